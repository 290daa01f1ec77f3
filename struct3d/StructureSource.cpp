// The only place that reads mmCIF and gzip: gemmi's headers are heavy, so they stay here.

#include "struct3d/StructureSource.h"

#include <cctype>
#include <cmath>
#include <climits>
#include <cstdio>
#include <fstream>
#include <map>
#include <set>
#include <sstream>

#include <gemmi/cif.hpp>
#include <gemmi/mmcif.hpp>
#include <zlib.h>

namespace {

bool IsGzip(std::istream& in)
{
    const int first = in.get();
    const int second = in.get();
    in.clear();
    in.seekg(0);
    return first == 0x1f && second == 0x8b;
}

// An mmCIF file opens, after blank and comment lines, with a data block header.
bool IsMmcif(std::istream& in)
{
    std::string line;
    bool found = false;
    for (int n = 0; n < 1000 && std::getline(in, line); ++n) {
        const std::size_t start = line.find_first_not_of(" \t\r");
        if (start == std::string::npos || line[start] == '#') continue;
        found = line.compare(start, 5, "data_") == 0 || line.compare(start, 5, "DATA_") == 0;
        break;
    }
    in.clear();
    in.seekg(0);
    return found;
}

std::string Gunzip(const std::filesystem::path& file)
{
    const std::unique_ptr<gzFile_s, int (*)(gzFile)> in(gzopen(file.c_str(), "rb"), gzclose);
    if (!in) throw StructureFormatError("cannot open " + file.string());
    std::string text;
    char buffer[1 << 16];
    int got = 0;
    while ((got = gzread(in.get(), buffer, sizeof buffer)) > 0) text.append(buffer, got);
    int code = Z_OK;
    if (got < 0 || (gzerror(in.get(), &code), code != Z_OK))
        throw StructureFormatError("damaged compressed file " + file.string());
    return text;
}

// A field of `width` columns holding `value`; the rightmost columns when it is wider, so that
// neighbouring residues still differ.
std::string Fitted(const std::string& value, std::size_t width)
{
    if (value.size() >= width) return value.substr(value.size() - width);
    return std::string(width - value.size(), ' ') + value;
}

// Eight columns with three decimals; blanks (an unreadable coordinate, as in a PDB file)
// when the number does not fit.
std::string Coordinate(double value)
{
    char field[32];
    std::snprintf(field, sizeof field, "%8.3f", value);
    if (!std::isfinite(value) || std::string_view(field).size() != 8) return std::string(8, ' ');
    return field;
}

// Columns 13-16 aligned as Protein Data Bank files align names: a shorter name starts in
// column 14 when its element has one letter, unless it starts with a digit ("1HB").
std::string AtomName(const gemmi::Atom& atom)
{
    std::string name = atom.name.substr(0, 4);
    const bool digitFirst = !name.empty() && std::isdigit(static_cast<unsigned char>(name[0]));
    if (name.size() < 4 && !digitFirst && std::string_view(atom.element.uname()).size() < 2)
        name.insert(0, 1, ' ');
    name.resize(4, ' ');
    return name;
}

// One-character chain names: author identifiers of one character stay, each longer one gets
// a character no chain of the model uses yet.
std::vector<char> ChainLetters(const gemmi::Model& model)
{
    std::set<char> used;
    for (const gemmi::Chain& chain : model.chains)
        if (chain.name.size() == 1) used.insert(chain.name[0]);
    static constexpr std::string_view kPool = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
    std::vector<char> letters;
    std::map<std::string, char> given;
    std::size_t next = 0;
    std::size_t reused = 0;
    for (const gemmi::Chain& chain : model.chains) {
        if (chain.name.size() <= 1) {
            letters.push_back(chain.name.empty() ? ' ' : chain.name[0]);
            continue;
        }
        auto found = given.find(chain.name);
        if (found == given.end()) {
            while (next < kPool.size() && used.count(kPool[next])) ++next;
            char letter = next < kPool.size() ? kPool[next++] : kPool[reused++ % kPool.size()];
            // Once every character is taken they come round again, never the previous chain's.
            if (!letters.empty() && letter == letters.back()) letter = kPool[reused++ % kPool.size()];
            used.insert(letter);
            found = given.emplace(chain.name, letter).first;
        }
        letters.push_back(found->second);
    }
    return letters;
}

// gemmi reads integers without looking for overflow (undefined behaviour) and makes one
// operator of an assembly per number of a range ("1-60"): a number beyond an int, or a range
// of more operators than any assembly has, is refused before gemmi reads the values.
constexpr long long kMaxOperatorRange = 100000;

// Where gemmi may start reading an integer: at the start of a value, after blanks, a sign or a
// quote, and after the separators of an operator expression.
bool StartsNumber(std::string_view value, std::size_t at)
{
    return at == 0 || std::string_view("(),-+'\"; \t\r\n").find(value[at - 1]) != std::string_view::npos;
}

void CheckNumbers(std::string_view tag, std::string_view value, int line)
{
    const auto refuse = [&](const char* what) {
        throw StructureFormatError("line " + std::to_string(line) + ": " + std::string(tag) + " " + what);
    };
    constexpr std::string_view kOperators = "oper_expression";
    const bool operators = tag.size() >= kOperators.size() && tag.substr(tag.size() - kOperators.size()) == kOperators;
    long long rangeFirst = -1; // the number before the '-' of a range
    for (std::size_t i = 0; i < value.size();) {
        if (!std::isdigit(static_cast<unsigned char>(value[i]))) {
            ++i;
            continue;
        }
        const bool starts = StartsNumber(value, i);
        const bool rangeLast = operators && rangeFirst >= 0 && value[i - 1] == '-';
        long long number = 0;
        for (; i < value.size() && std::isdigit(static_cast<unsigned char>(value[i])); ++i)
            number = std::min(number * 10 + (value[i] - '0'), 1LL + INT_MAX);
        if (starts && number > INT_MAX) refuse("holds a number out of range");
        // gemmi counts up to the range's last number, one past which must still be an int.
        if (rangeLast && (number >= INT_MAX || number - rangeFirst > kMaxOperatorRange)) refuse("holds too long a range");
        rangeFirst = i < value.size() && value[i] == '-' ? number : -1;
    }
}

// Every value of the block and of its save frames.
void CheckNumbers(const gemmi::cif::Block& block)
{
    for (const gemmi::cif::Item& item : block.items) {
        if (item.type == gemmi::cif::ItemType::Pair) CheckNumbers(item.pair[0], item.pair[1], item.line_number);
        if (item.type == gemmi::cif::ItemType::Frame) CheckNumbers(item.frame);
        if (item.type != gemmi::cif::ItemType::Loop || item.loop.tags.empty()) continue;
        const std::size_t width = item.loop.tags.size();
        for (std::size_t v = 0; v < item.loop.values.size(); ++v)
            CheckNumbers(item.loop.tags[v % width], item.loop.values[v], item.line_number);
    }
}

} // namespace

std::string MmcifAtomLines(const std::string& mmcif, const std::string& name)
{
    gemmi::Structure structure;
    try {
        const gemmi::cif::Document document = gemmi::cif::read_memory(mmcif.data(), mmcif.size(), name.c_str());
        for (const gemmi::cif::Block& block : document.blocks) CheckNumbers(block);
        structure = gemmi::make_structure(document);
    } catch (const StructureFormatError&) {
        throw;
    } catch (const std::exception& error) {
        throw StructureFormatError(error.what());
    }
    std::string lines;
    if (structure.models.empty()) return lines;
    const gemmi::Model& model = structure.models.front();
    const std::vector<char> letters = ChainLetters(model);
    int serial = 0;
    for (std::size_t c = 0; c < model.chains.size(); ++c) {
        for (const gemmi::Residue& residue : model.chains[c].residues) {
            if (residue.het_flag == 'H') continue;
            const std::string residueName = residue.name.size() <= 3 ? residue.name : "UNK";
            const std::string number =
                residue.seqid.num.has_value() ? std::to_string(residue.seqid.num.value) : std::string();
            for (const gemmi::Atom& atom : residue.atoms) {
                serial = serial % 99999 + 1;
                lines += "ATOM  " + Fitted(std::to_string(serial), 5) + ' ' + AtomName(atom) +
                         (atom.altloc ? atom.altloc : ' ') + Fitted(residueName, 3) + ' ' + letters[c] +
                         Fitted(number, 4) + (residue.seqid.icode ? residue.seqid.icode : ' ') + "   " +
                         Coordinate(atom.pos.x) + Coordinate(atom.pos.y) + Coordinate(atom.pos.z) + '\n';
            }
        }
    }
    return lines;
}

std::unique_ptr<std::istream> OpenStructureFile(const std::filesystem::path& file)
{
    std::error_code error;
    if (!std::filesystem::is_regular_file(file, error)) return nullptr;
    auto plain = std::make_unique<std::ifstream>(file, std::ios::binary);
    if (!plain->is_open()) return nullptr;
    const bool gzip = IsGzip(*plain);
    if (!gzip && !IsMmcif(*plain)) return plain;

    std::string text;
    if (gzip) {
        plain.reset();
        text = Gunzip(file);
    } else {
        std::ostringstream whole;
        whole << plain->rdbuf();
        text = whole.str();
    }
    std::istringstream content(text);
    if (IsMmcif(content)) text = MmcifAtomLines(text, file.string());
    return std::make_unique<std::istringstream>(std::move(text));
}

std::string StructureName(const std::string& path)
{
    std::filesystem::path name = std::filesystem::path(path).filename();
    if (name.extension() == ".gz") name = name.stem();
    return name.stem().string();
}
