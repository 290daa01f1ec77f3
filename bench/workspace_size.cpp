// The workspace at today's sizes: the peak memory of opening a 100,000 x 10,000 family
// file, and the sort of 100,000 proteins beside the exchange sort it replaced (the
// selection sort with exchanges, run here on the same proteins).

#include <sys/resource.h>

#include <chrono>
#include <cstdio>
#include <random>
#include <string>
#include <vector>

#include "support/ScriptedUserInterface.h"
#include "support/TempDir.h"
#include "workspace/AminoAcids.h"
#include "workspace/DataCommon.h"

namespace {

double PeakMegabytes()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss / 1024.0; // kilobytes on Linux
}

// Written row by row, so writing adds nothing to the peak.
void WriteFamily(const std::string& path, int proteins, int columns)
{
    std::mt19937 random(5);
    std::uniform_int_distribution<int> residue(0, 19);
    FILE* out = std::fopen(path.c_str(), "wb");
    std::fputs("//Kelmor data format\r\n\r\n\r\n\r\n", out);
    std::string row(static_cast<std::size_t>(columns), '-');
    for (int i = 0; i < proteins; ++i) {
        for (char& c : row) c = kAminoAcidLetters[residue(random)];
        std::fprintf(out, "protein%d\r\n%s\r\n%d\r\n1\r\n", i, row.c_str(), i % 97);
    }
    std::fclose(out);
}

void MeasureMemory(DataCommon& dc, const TempDir& dir)
{
    constexpr int kProteins = 100000, kColumns = 10000;
    const std::string path = dir.file("memory.nsa");
    WriteFamily(path, kProteins, kColumns);
    const double before = PeakMegabytes();
    dc.SetFamilyFile(path);
    const int read = dc.DoDLLLibrary(0);
    std::printf("family %d x %d opened: %s, %d proteins\n", kProteins, kColumns, read ? "yes" : "no", dc.family().seqCount);
    std::printf("peak before opening MB %.0f\n", before);
    std::printf("peak MB %.0f (limit 1536)\n", PeakMegabytes());
    dc.FreeSeqMem();
    std::remove(path.c_str());
}

bool ExchangeSortsBefore(const SequenceRecord& a, const SequenceRecord& b) { return a.activity < b.activity; }

// The exchange sort the workspace used: the least remaining protein is exchanged into place.
void ExchangeSort(std::vector<SequenceRecord>& seq)
{
    const std::size_t n = seq.size();
    for (std::size_t j = 0; j < n; ++j) {
        std::size_t best = j;
        for (std::size_t k = j + 1; k < n; ++k)
            if (ExchangeSortsBefore(seq[k], seq[best])) best = k;
        std::swap(seq[best], seq[j]);
    }
}

void MeasureSort(DataCommon& dc)
{
    constexpr int kProteins = 100000;
    std::mt19937 random(3);
    std::uniform_int_distribution<int> hundredths(0, 999); // many equal activities
    FamilyPart family = dc.family();
    family.seq.assign(kProteins, SequenceRecord{});
    for (int i = 0; i < kProteins; ++i) {
        SequenceRecord& s = family.seq[i];
        s.name = "protein" + std::to_string(i);
        s.aligned = "ACDEFGHIKL";
        s.activity = hundredths(random) / 100.0;
        s.group = 1;
        s.fileOrder = i;
    }
    family.seqCount = family.activeCount = kProteins;
    family.alignLength = 10;
    dc.PutFamily(family);
    SettingsPart settings = dc.settings();
    settings.sortOrder = 0;
    dc.PutSettings(settings);
    std::vector<SequenceRecord> copy(dc.family().seq.begin(), dc.family().seq.begin() + kProteins);

    auto start = std::chrono::steady_clock::now();
    dc.Sort();
    const double sortMs = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
    start = std::chrono::steady_clock::now();
    ExchangeSort(copy);
    const double exchangeMs = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
    bool same = true;
    for (int i = 0; i < kProteins; ++i) same = same && copy[i].activity == dc.family().seq[i].activity;
    std::printf("sort of %d proteins: ms %.2f; exchange sort: ms %.0f; same activities in order: %s\n", kProteins,
                sortMs, exchangeMs, same ? "yes" : "no");
    std::printf("sort / exchange sort %% %.4f\n", 100.0 * sortMs / exchangeMs);

    // Every other protein grayed, then all of them back among the active ones.
    family = dc.family();
    for (int i = 0; i < kProteins; i += 2) family.seq[i].group = 0;
    dc.PutFamily(family);
    dc.SortByGroup();
    start = std::chrono::steady_clock::now();
    dc.SortWithoutGroup();
    const double returnMs = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
    std::printf("return of %d grayed proteins among %d active: ms %.2f\n", kProteins / 2, kProteins / 2, returnMs);
    dc.FreeSeqMem();
}

} // namespace

int main()
{
    TempDir dir; // the workspace reads and writes "kelmor.cfg" in the current directory
    ScriptedUserInterface ui;
    DataCommon dc(ui);
    MeasureMemory(dc, dir);
    MeasureSort(dc);
    dc.SetFamilyChanged(0);
    return 0;
}
