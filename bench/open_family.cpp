// Opening speed of large family files: 100,000 proteins of 300 columns as a native family
// file and as FASTA (Pearson, through its import module), each read as the Open command
// reads it. Prints the input rate of each; the last line is the slower one,
// "open MB/s X".

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <random>
#include <string>

#include "support/ScriptedUserInterface.h"
#include "support/TempDir.h"
#include "workspace/AminoAcids.h"
#include "workspace/DataCommon.h"

namespace {

constexpr int kProteins = 100000;
constexpr int kColumns = 300;
constexpr int kRounds = 3;

std::string RandomRow(std::mt19937& random)
{
    std::uniform_int_distribution<int> residue(0, 19);
    std::string row(kColumns, '-');
    for (char& c : row) c = kAminoAcidLetters[residue(random)];
    return row;
}

void WriteFiles(const std::string& native, const std::string& fasta)
{
    std::mt19937 random(11);
    std::string nativeText = "//Kelmor data format\r\n\r\n\r\n\r\n";
    std::string fastaText;
    for (int i = 0; i < kProteins; ++i) {
        const std::string name = "protein" + std::to_string(i);
        const std::string row = RandomRow(random);
        nativeText += name + "\r\n" + row + "\r\n" + std::to_string(i % 1000 / 100.0) + "\r\n1\r\n";
        fastaText += ">" + name + "\n" + row + "\n";
    }
    for (const auto& [path, text] : {std::pair{native, nativeText}, std::pair{fasta, fastaText}}) {
        FILE* out = std::fopen(path.c_str(), "wb");
        std::fwrite(text.data(), 1, text.size(), out);
        std::fclose(out);
    }
}

// Best rate over a few openings, in MB (10^6 bytes) of input per second; 0 when the file
// did not open with every protein.
double OpenRate(DataCommon& dc, const std::string& path)
{
    double best = 0;
    for (int round = 0; round < kRounds; ++round) {
        dc.FreeSeqMem();
        dc.SetFamilyFile(path);
        const auto start = std::chrono::steady_clock::now();
        const int read = dc.DoDLLLibrary(0);
        const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        if (!read || dc.family().seqCount != kProteins || dc.family().alignLength != kColumns) return 0;
        best = std::max(best, std::filesystem::file_size(path) / 1e6 / seconds);
    }
    return best;
}

} // namespace

int main()
{
    TempDir dir; // the workspace reads and writes "kelmor.cfg" in the current directory
    const std::string native = dir.file("large.nsa");
    const std::string fasta = dir.file("large.ssq");
    WriteFiles(native, fasta);
    ScriptedUserInterface ui;
    DataCommon dc(ui);
    dc.pluginChoiceMode = 2; // every entry, no dialog
    const double nativeRate = OpenRate(dc, native);
    std::printf("native %d x %d (%.1f MB): MB/s %.1f\n", kProteins, kColumns,
                std::filesystem::file_size(native) / 1e6, nativeRate);
    const double fastaRate = OpenRate(dc, fasta);
    std::printf("FASTA %d x %d (%.1f MB): MB/s %.1f\n", kProteins, kColumns, std::filesystem::file_size(fasta) / 1e6,
                fastaRate);
    dc.SetFamilyChanged(0);
    std::printf("open MB/s %.1f\n", std::min(nativeRate, fastaRate));
    return nativeRate > 0 && fastaRate > 0 ? 0 : 1;
}
