// Behaviour every import module shares, checked on all six through their exports.

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <sstream>

#include "support/ReaderModule.h"
#include "support/TempDir.h"
#include "support/TestData.h"

namespace {

std::string DataFile(const std::string& name)
{
    return TestDataDirectory() + "/plugins/" + name;
}

// What one module must report for its own sample file. maxLength is the module's own figure, not
// always the longest text: rdig gives 14 for a longest sequence of 13 residues, because it counts
// the terminator, while rdpears gives 12 for 12.
struct Sample {
    const char* module;
    const char* file;
    int maxLength;
    std::vector<std::string> names;
    std::vector<std::string> texts;
};

// The table is built on the first call and lives until the program ends, so the tests may keep
// references into it. A module added here is picked up by every loop over the samples; the tests
// also rely on three entries per file and on names of the form "sample." plus extension.
const std::vector<Sample>& Samples()
{
    static const std::vector<Sample> samples = {
        {"rdswiss", "sample.ref", 41,
         {"NXS1_TESTA     STANDARD;      PRT;    32 AA.", "NXS2_TESTB     STANDARD;      PRT;    25 AA.",
          "NXL1_TESTC     STANDARD;      PRT;    41 AA."},
         {"LECHNQQSSQPPTTKTCSGETNCYKKWWSDHR", "RICFNHQSSQPQTTKTCSPGESSCY",
          "IRCFITPDITSKDCPNGHVCYTKTWCDAFCSIRGKRVDLGK"}},
        {"rdint1", "sample.seq", 12,
         {"Bradykinin analogue B1", "Bradykinin analogue B2", "Bradykinin analogue B3"},
         {"RPPGFSPFR---", "RPPGFS-FRK--", "KRPPGFSPFRLA"}},
        {"rdig", "sample.ig", 14, {"OXYT_A", "VASO_B", "OXYT_C"}, {"CYIQNCPLG", "CYFQNCPRGGKRW", "CYIQNCPL"}},
        {"rdpir", "sample.pir", 10, {"ANGI1", "ANGI2", "ANGI3"}, {"DRVYIHPFHL", "DRVYIHPF", "RVYIHPF"}},
        {"rdpears", "sample.ssq", 12,
         {"SUBP1 substance P, tachykinin family", "NKA neurokinin A", "ELED eledoisin (frog) synthetic"},
         {"RPKPQQFFGLM", "HKTDSFVGLM", "pEPSKDAFIGLM"}},
        {"rdclust", "sample.aln", 20, {"ENK_LEU", "ENK_MET", "DYN_A"},
         {"YGGFL--RKQYGGFL---NQ", "YGGFM--RRVYGGFM---GL", "YGGFLRRIRPKLKWDNQ---"}},
    };
    return samples;
}

TEST(PluginFrame, EveryModuleReadsItsSampleFile)
{
    for (const auto& sample : Samples()) {
        SCOPED_TRACE(sample.module);
        ReaderModule module(sample.module);
        EXPECT_EQ(module.entry<plugin::IsValidGetSeqDllFn>("ISVALIDGETSEQDLL")(), 1);
        EXPECT_EQ(module.isValidFile(DataFile(sample.file)), 1);
        const auto family = module.readAll(DataFile(sample.file));
        EXPECT_EQ(family.init, 1);
        EXPECT_EQ(family.maxLength, sample.maxLength);
        EXPECT_EQ(family.names, sample.names);
        EXPECT_EQ(family.texts, sample.texts);
    }
}

TEST(PluginFrame, ModulesClaimOnlyTheirOwnFormat)
{
    // Seven files meet six modules: sample.nsa belongs to none of them, so each module has to turn
    // it down.
    const std::vector<std::string> files = {"sample.ref", "sample.seq", "sample.ig", "sample.pir",
                                            "sample.ssq", "sample.aln", "sample.nsa"};
    for (const auto& sample : Samples()) {
        ReaderModule module(sample.module);
        for (const auto& file : files) {
            SCOPED_TRACE(std::string(sample.module) + " on " + file);
            // Internal 1 is recognised through any of its three files.
            const bool own = file == sample.file;
            EXPECT_EQ(module.isValidFile(DataFile(file)), own ? 1 : 0);
        }
        // A file that does not exist gives the plain answer 0 from both calls, and finish may
        // still follow the failed init.
        EXPECT_EQ(module.isValidFile(DataFile("no-such-file.txt")), 0);
        EXPECT_EQ(module.init(DataFile("no-such-file.txt")), 0);
        module.finish();
    }
}

TEST(PluginFrame, DataCallsOutsideAReadingAreEmpty)
{
    for (const auto& sample : Samples()) {
        SCOPED_TRACE(sample.module);
        ReaderModule module(sample.module);
        EXPECT_EQ(module.finish(), 1); // also harmless without a reading
        // Run three times: on a fresh module, after a file was only tested, and after finish. The
        // group is the one value that is not zero or empty without a reading; it falls back to 1.
        const auto check = [&] {
            EXPECT_EQ(module.count(), 0);
            EXPECT_EQ(module.maxLength(), 0);
            EXPECT_EQ(module.name(1), "");
            EXPECT_EQ(module.sequence(1).result, 0);
            EXPECT_EQ(module.activity(1), 0.0);
            EXPECT_EQ(module.group(1), 1);
        };
        check();
        ASSERT_EQ(module.isValidFile(DataFile(sample.file)), 1);
        check(); // testing a file starts no reading
        ASSERT_EQ(module.init(DataFile(sample.file)), 1);
        // The three entries prove that a reading is really open, so the empty answers after finish
        // come from finish and not from a failed init.
        ASSERT_EQ(module.count(), 3);
        EXPECT_EQ(module.group(2), 1);
        EXPECT_EQ(module.finish(), 1);
        check();
    }
}

TEST(PluginFrame, SequenceNumbersOutsideTheChoiceTakeTheNearestEntry)
{
    for (const auto& sample : Samples()) {
        SCOPED_TRACE(sample.module);
        ReaderModule module(sample.module);
        ASSERT_EQ(module.init(DataFile(sample.file)), 1);
        // Called for its effect, as the result is dropped: the length is asked for before any
        // sequence is fetched, the same order as in the damaged-file test.
        module.maxLength();
        EXPECT_EQ(module.name(0), sample.names.front());
        EXPECT_EQ(module.name(-5), sample.names.front());
        // Each sample has three entries, so 4 is the first number past the end, while 0 and -5 lie
        // below the start.
        EXPECT_EQ(module.name(4), sample.names.back());
        EXPECT_EQ(module.sequence(99).text, sample.texts.back());
        module.finish();
    }
}

// Without a running Qt application no dialog can be shown: the module says so
// instead of crashing, and mode 2 still works.
TEST(PluginFrame, ChoiceDialogWithoutApplicationIsRefused)
{
    for (const auto& sample : Samples()) {
        SCOPED_TRACE(sample.module);
        ReaderModule module(sample.module);
        // The answer -1 sets a dialog that could not be shown apart from 0, which stands for a
        // file that cannot be read.
        EXPECT_EQ(module.init(DataFile(sample.file), 0), -1);
        EXPECT_EQ(module.init(DataFile(sample.file), 1), -1);
        EXPECT_EQ(module.count(), 0);
        // The same module reads normally straight after the two refusals, with no finish in
        // between, so a refused init must leave nothing behind.
        EXPECT_EQ(module.init(DataFile(sample.file), 2), 1);
        EXPECT_EQ(module.count(), 3);
        module.finish();
    }
}

// No file can make a reader write past the buffer the interface promises, crash or
// hang: every sample cut at every length, and each sample with damaged lines.
TEST(PluginFrame, DamagedFilesNeverOverrunTheBuffer)
{
    TempDir dir;
    for (const auto& sample : Samples()) {
        SCOPED_TRACE(sample.module);
        ReaderModule module(sample.module);
        const std::string whole = ReadFile(DataFile(sample.file));
        std::vector<std::string> variants;
        // The bound is inclusive: cut 0 gives an empty file and the last cut the intact one, so a
        // file of 10 bytes yields 11 variants.
        for (size_t cut = 0; cut <= whole.size(); ++cut) variants.push_back(whole.substr(0, cut));
        std::string longLines = whole;
        // The filler goes in before the line break and pushes it 600 bytes on, so the next search
        // has to start beyond that. A break at 50 moves to 650 and the search resumes at 750; a
        // step of 600 or less would find the same break again and never end.
        for (size_t at = longLines.find('\n', 40); at != std::string::npos; at = longLines.find('\n', at + 700))
            longLines.insert(at, std::string(600, 'W'));
        variants.push_back(longLines);
        std::string binary = whole;
        // Every seventh byte from offset 3 is overwritten with the low 8 bits of i * 37: offset 3
        // gets 111, offset 10 gets 370 - 256 = 114. Line breaks and bytes outside plain text can
        // turn up anywhere.
        for (size_t i = 3; i < binary.size(); i += 7) binary[i] = static_cast<char>(i * 37);
        variants.push_back(binary);

        // Dropping the 7 characters of "sample." keeps the extension, so sample.ref becomes
        // damaged.ref.
        const std::string path = dir.file(std::string("damaged.") + (std::string(sample.file).substr(7)));
        // This module's data is spread over three files with a common stem, so the two intact
        // companions are placed beside the damaged one; without them the variants would not be
        // tried with their companion data.
        if (std::string(sample.module) == "rdint1") {
            for (const char* companion : {"sample.ali", "sample.act"})
                dir.write(std::string("damaged.") + (companion + 7), ReadFile(DataFile(companion)));
        }
        testing::internal::CaptureStderr();
        for (const auto& variant : variants) {
            // The temporary stream is closed at the end of this statement, so the bytes are in the
            // file before the module opens it. Binary mode keeps them unchanged.
            std::ofstream(path, std::ios::binary) << variant;
            // The answer is ignored: a damaged file may be accepted or refused, as long as the
            // call returns.
            module.isValidFile(path);
            if (module.init(path) != 1) {
                module.finish();
                continue;
            }
            const int max = module.maxLength();
            // This has to come before the cast below: a negative maximum would become a huge
            // size_t and the length check would pass for any text.
            ASSERT_GE(max, 0);
            for (int n = 1; n <= module.count(); ++n) {
                const auto read = module.sequence(n);
                ASSERT_TRUE(read.guardIntact) << "variant of " << variant.size() << " bytes";
                ASSERT_LE(read.text.size(), static_cast<size_t>(max));
                ASSERT_LE(module.name(n).size(), 79u);
            }
            module.finish();
        }
        testing::internal::GetCapturedStderr();
    }
}

} // namespace
