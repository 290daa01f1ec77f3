// The aligner module: aligns the texts it is given with Clustal Omega ("clustalo"), through
// temporary FASTA files that are always removed. The program runs without a shell.

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include "aligner/AlignerInterface.h"

extern char** environ;

namespace {

// A temporary file made with mkstemps, removed when the object goes.
class TempFile {
public:
    TempFile()
    {
        std::error_code error;
        const auto directory = std::filesystem::temp_directory_path(error);
        std::string pattern = ((error ? std::filesystem::path("/tmp") : directory) / "kelmor-align-XXXXXX.fasta").string();
        const int fd = mkstemps(pattern.data(), 6);
        if (fd < 0) return;
        close(fd);
        path_ = pattern;
    }
    ~TempFile()
    {
        if (!path_.empty()) unlink(path_.c_str());
    }
    TempFile(const TempFile&) = delete;
    TempFile& operator=(const TempFile&) = delete;

    bool made() const { return !path_.empty(); }
    const std::string& path() const { return path_; }

private:
    std::string path_;
};

// The residues of a text: everything but the gaps.
std::string residuesOf(const char* text)
{
    std::string residues;
    for (const char* p = text; *p; ++p)
        if (*p != '-') residues += *p;
    return residues;
}

// Clustal Omega reads letters only; anything else is given to it as an unknown residue.
std::string forAligner(const std::string& residues)
{
    std::string text = residues;
    for (char& c : text) {
        const auto u = static_cast<unsigned char>(c);
        c = std::isalpha(u) ? static_cast<char>(std::toupper(u)) : 'X';
    }
    return text;
}

bool writeFasta(const std::string& path, const std::vector<std::string>& entries)
{
    std::ofstream out(path, std::ios::trunc);
    for (size_t i = 0; i < entries.size(); ++i) out << ">s" << i << '\n' << forAligner(entries[i]) << '\n';
    out.close();
    return static_cast<bool>(out);
}

// Runs clustalo with an argument list; true when it ended with status 0.
bool runClustalo(const std::string& input, const std::string& output)
{
    const std::string in = "--infile=" + input;
    const std::string out = "--outfile=" + output;
    std::vector<std::string> args = {"clustalo",  in,         out,        "--outfmt=fasta", "--seqtype=Protein",
                                     "--output-order=input-order", "--force", "--threads=1"};
    std::vector<char*> argv;
    for (std::string& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
    pid_t pid = 0;
    const int started = posix_spawnp(&pid, "clustalo", &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (started != 0) return false;
    int status = 0;
    while (waitpid(pid, &status, 0) < 0)
        if (errno != EINTR) return false;
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

// The aligned rows of a FASTA file, in file order.
std::vector<std::string> readFasta(const std::string& path)
{
    std::vector<std::string> rows;
    std::ifstream in(path);
    std::string line;
    while (std::getline(in, line)) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (line.empty()) continue;
        if (line[0] == '>') rows.emplace_back();
        else if (!rows.empty()) rows.back() += line;
    }
    return rows;
}

// Lays the entry's own residues (case and all) on the aligner's row; nullopt when the row
// does not hold exactly that many residues.
std::optional<std::string> layResidues(const std::string& residues, const std::string& row)
{
    std::string aligned;
    size_t next = 0;
    for (const char c : row) {
        if (c == '-' || c == '.') {
            aligned += '-';
        } else {
            if (next >= residues.size()) return std::nullopt;
            aligned += residues[next++];
        }
    }
    if (next != residues.size()) return std::nullopt;
    return aligned;
}

} // namespace

extern "C" __attribute__((visibility("default"))) std::int16_t DoClustalV(char** blocks)
{
    if (!blocks || !blocks[0] || !blocks[1]) return -1;
    const size_t width = std::strlen(blocks[0]);
    std::vector<std::string> entries;
    for (char** block = blocks; *block; ++block) {
        if (std::strlen(*block) != width) return -1;
        entries.push_back(residuesOf(*block));
        if (entries.back().empty()) return -1;
    }

    TempFile input;
    TempFile output;
    if (!input.made() || !output.made() || !writeFasta(input.path(), entries)) return -1;
    if (!runClustalo(input.path(), output.path())) return -1;

    const std::vector<std::string> rows = readFasta(output.path());
    if (rows.size() != entries.size()) return -1;
    std::vector<std::string> aligned;
    for (size_t i = 0; i < rows.size(); ++i) {
        auto text = layResidues(entries[i], rows[i]);
        if (!text || text->size() != rows[0].size() || text->size() > kAlignerGrowth * width) return -1;
        aligned.push_back(std::move(*text));
    }
    for (size_t i = 0; i < aligned.size(); ++i) std::memcpy(blocks[i], aligned[i].c_str(), aligned[i].size() + 1);
    return 0;
}
