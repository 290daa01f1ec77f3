/*
 * Builds the text block that identifies a run. CurrentInputs takes the paths from the workspace,
 * and ProvenanceBlock writes them with the version, date and call. The files are hashed while the
 * block is built, so it describes them as they are at that moment.
 */
#include "analysis/Provenance.h"

#include <filesystem>

#include "analysis/Sha256.h"
#include "workspace/DataCommon.h"

namespace fs = std::filesystem;

namespace {

std::string Absolute(const fs::path& path)
{
    if (path.empty()) return {};
    std::error_code error;
    const fs::path absolute = fs::absolute(path, error);
    // The error_code overload reports failure without throwing; the path then stays as given, only
    // normalised.
    return (error ? path : absolute).lexically_normal().string();
}

// A shell word: left bare when it holds only characters no shell treats specially.
std::string ShellWord(const std::string& argument)
{
    // An empty argument must be quoted too, or it would vanish from the line.
    const bool bare = !argument.empty() && argument.find_first_not_of("ABCDEFGHIJKLMNOPQRSTUVWXYZ"
                                                                      "abcdefghijklmnopqrstuvwxyz"
                                                                      "0123456789_./:=@%+,-") == std::string::npos;
    if (bare) return argument;
    std::string word = "'";
    // Nothing can be escaped inside single quotes, so a quote closes the word, adds an escaped
    // quote and opens it again: it's becomes 'it'\''s'.
    for (const char c : argument) word += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return word + "'";
}

// One line: a control character in a name or a call must not start a line of its own.
std::string OneLine(std::string text)
{
    // Where char is signed, UTF-8 bytes from 0x80 up are negative; without the cast they would
    // compare below 0x20 and be replaced.
    for (char& c : text)
        if (static_cast<unsigned char>(c) < 0x20 || c == 0x7f) c = '?';
    return text;
}

std::string FileLine(const char* label, const std::string& path)
{
    std::string line = std::string(label) + ": ";
    if (path.empty()) return line + "none\n";
    // A file that cannot be read is noted in its line and does not stop the block.
    const auto hash = FileSha256Hex(path);
    return line + OneLine(path) + (hash ? "  SHA-256 " + *hash : std::string("  (cannot be read)")) + '\n';
}

} // namespace

std::string KelmorVersion()
{
    return KELMOR_VERSION;
}

ProvenanceInputs CurrentInputs(const DataCommon& data)
{
    ProvenanceInputs inputs;
    // A file is named only when the workspace holds something from it, here at least one sequence.
    if (data.family().seqCount > 0) inputs.familyFile = Absolute(data.family().file);
    if (data.properties().count > 0) inputs.propertyFile = Absolute(data.properties().file);
    if (data.Lock3D() && !data.structure().file.empty()) inputs.structureFile = Absolute(data.StructurePath());
    return inputs;
}

std::string QuotedCommandLine(const std::vector<std::string>& arguments)
{
    std::string line;
    for (const std::string& argument : arguments) {
        if (!line.empty()) line += ' ';
        line += ShellWord(argument);
    }
    return line;
}

std::string ProvenanceBlock(const std::string& call, const ProvenanceInputs& inputs, const std::tm& now)
{
    char date[64];
    std::strftime(date, sizeof date, "%Y-%m-%d %H:%M:%S %z", &now);
    return "Kelmor " + KelmorVersion() + '\n' + "Date: " + date + '\n' + "Call: " + OneLine(call) + '\n' +
           FileLine("Family", inputs.familyFile) + FileLine("Properties", inputs.propertyFile) +
           FileLine("Structure", inputs.structureFile) + '\n';
}

std::string WithProvenance(const std::string& report, const std::string& call, const ProvenanceInputs& inputs,
                           const std::tm& now)
{
    return ProvenanceBlock(call, inputs, now) + report;
}
