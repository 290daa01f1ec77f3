/*
 * Runs the convert command of kelmor-batch as a child process and checks the exit status, the text
 * on standard error and the written file. Each test opens with a TempDir, and the commands use
 * bare output names that are read back through dir.file, so that directory has to be the working
 * directory while the tool runs. RunBatch builds the shell command and sends standard error to the
 * file it is given, where the tests look for messages and warnings. Expected results come from
 * stored sample files or are spelled out in the tests.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <sys/wait.h>

#include "support/JoinedText.h"
#include "support/TempDir.h"
#include "support/TestData.h"

namespace {

namespace fs = std::filesystem;

std::string DataFile(const std::string& name)
{
    return TestDataDirectory() + "/formats/" + name;
}

// Runs kelmor-batch (built beside the test program) and returns its exit status.
int RunBatch(const std::string& arguments, const fs::path& errors)
{
    // The link names the running test program, so the tool is found whatever the working directory
    // is.
    const fs::path tool = fs::read_symlink("/proc/self/exe").parent_path() / "kelmor-batch";
    // The arguments reach the shell as they stand and are split there, so callers put their own
    // quotes round data paths. The redirection empties the errors file at each run, which leaves
    // just the last run's messages in it.
    const std::string command = Joined("'", tool.string(), "' ", arguments, " 2>'", errors.string(), "'");
    const int status = std::system(command.c_str());
    // std::system gives a wait status, not the exit code, so a 2 has to be unpacked before it can
    // be compared. -1 stands for a shell that did not exit normally.
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

TEST(BatchConvert, WritesTheFormatOfTheOutputExtension)
{
    TempDir dir;
    for (const std::string extension : {"aln", "ssq"}) {
        const std::string out = "family." + extension;
        ASSERT_EQ(RunBatch("convert '" + DataFile("structure_family.nsa") + "' " + out, dir.file("errors")), 0)
            << ReadFile(dir.file("errors"));
        EXPECT_EQ(ReadFile(dir.file(out)), ReadFile(DataFile("structure_family." + extension))) << out;
    }
    ASSERT_EQ(RunBatch("convert '" + DataFile("mixed_groups.nsa") + "' copy.nsa", dir.file("errors")), 0);
    EXPECT_EQ(ReadFile(dir.file("copy.nsa")), ReadFile(DataFile("mixed_groups.nsa")));
    // The tool neither reads nor writes the settings of the directory it runs in.
    EXPECT_FALSE(fs::exists(dir.file("kelmor.cfg")));
}

TEST(BatchConvert, RefusesInputItCannotReadWithoutCreatingTheOutput)
{
    TempDir dir;
    dir.write("unknown.txt", "neither a family nor a sequence file\n");
    // A complete first record is followed by a bare > with no name, so a good start is not enough
    // to be accepted.
    dir.write("noname.ssq", ">p1\nACDE\n>\nFGH\n");
    struct Case {
        std::string input;
        std::string message;
    };
    const Case cases[] = {
        {"unknown.txt", "Invalid file format"},
        {"noname.ssq", "Not valid PEARSON file."},
        {"missing.nsa", "cannot read"},
    };
    for (const Case& c : cases) {
        // Any nonzero status passes, even the -1 of RunBatch, so the message check below ties the
        // refusal to its reason.
        EXPECT_NE(RunBatch("convert " + c.input + " out.aln", dir.file("errors")), 0) << c.input;
        EXPECT_NE(ReadFile(dir.file("errors")).find(c.message), std::string::npos) << ReadFile(dir.file("errors"));
        EXPECT_FALSE(fs::exists(dir.file("out.aln"))) << c.input;
    }
    EXPECT_EQ(RunBatch("convert only-one-argument", dir.file("errors")), 2);
}

// Foreign formats are read through the import modules, every entry without a dialog.
TEST(BatchConvert, ReadsEveryFormatThroughTheImportModules)
{
    struct Case {
        const char* input;
        // Texts are filled with - up to the longest of the family: RPPGFSPFR has 9 letters and
        // gets three gaps to match the 12 of KRPPGFSPFRLA.
        std::vector<std::pair<std::string, std::string>> family; // names and padded texts
    } cases[] = {
        {"sample.seq", {{"Bradykinin analogue B1", "RPPGFSPFR---"}, {"Bradykinin analogue B2", "RPPGFS-FRK--"},
                        {"Bradykinin analogue B3", "KRPPGFSPFRLA"}}},
        {"sample.ssq", {{"SUBP1 substance P, tachykinin family", "RPKPQQFFGLM-"}, {"NKA neurokinin A", "HKTDSFVGLM--"},
                        {"ELED eledoisin (frog) synthetic", "pEPSKDAFIGLM"}}},
        {"sample.aln", {{"ENK_LEU", "YGGFL--RKQYGGFL---NQ"}, {"ENK_MET", "YGGFM--RRVYGGFM---GL"},
                        {"DYN_A", "YGGFLRRIRPKLKWDNQ---"}}},
        {"sample.ig", {{"OXYT_A", "CYIQNCPLG-----"}, {"VASO_B", "CYFQNCPRGGKRW-"}, {"OXYT_C", "CYIQNCPL------"}}},
        {"sample.pir", {{"ANGI1", "DRVYIHPFHL"}, {"ANGI2", "DRVYIHPF--"}, {"ANGI3", "RVYIHPF---"}}},
        {"sample.ref", {{"NXS1_TESTA     STANDARD;      PRT;    32 AA.", "LECHNQQSSQPPTTKTCSGETNCYKKWWSDHR---------"},
                        {"NXS2_TESTB     STANDARD;      PRT;    25 AA.", "RICFNHQSSQPQTTKTCSPGESSCY----------------"},
                        {"NXL1_TESTC     STANDARD;      PRT;    41 AA.", "IRCFITPDITSKDCPNGHVCYTKTWCDAFCSIRGKRVDLGK"}}},
    };
    TempDir dir;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.input);
        const std::string input = TestDataDirectory() + "/plugins/" + c.input;
        // All cases write the same out.ssq, so a failed run has to end the test here, or the
        // previous case's file would be compared.
        ASSERT_EQ(RunBatch("convert '" + input + "' out.ssq", dir.file("errors")), 0) << ReadFile(dir.file("errors"));
        std::string expected;
        for (const auto& [name, text] : c.family) expected += ">" + name + "\r\n" + text + "\r\n";
        EXPECT_EQ(ReadFile(dir.file("out.ssq")), expected);
    }
}

// The writer follows the extension, FASTA included; an extension no writer knows is
// refused with the list, before anything is read or written.
TEST(BatchConvert, TheExtensionChoosesTheWriterOrIsRefused)
{
    TempDir dir;
    ASSERT_EQ(RunBatch("convert '" + DataFile("mixed_groups.nsa") + "' out.FASTA", dir.file("errors")), 0);
    // The capital extension still picks the .fasta writer, which ends lines with a bare line feed
    // where the .ssq writer uses CRLF.
    EXPECT_EQ(ReadFile(dir.file("out.FASTA")), ">alpha\nAC-DE\n>beta\nACQDE\n>gamma\nA--DE\n>delta\nSCQDE\n");

    EXPECT_EQ(RunBatch("convert '" + DataFile("mixed_groups.nsa") + "' out.txt", dir.file("errors")), 2);
    EXPECT_NE(ReadFile(dir.file("errors")).find("cannot write a family as out.txt; the extensions known are .nsa .aln "
                                                ".ssq .fa .fasta .faa"),
              std::string::npos);
    EXPECT_FALSE(fs::exists(dir.file("out.txt")));
}

// An export says what its format cannot hold, with the counts; names cut to the same ClustalV
// label are numbered apart.
TEST(BatchConvert, ExportsListWhatTheFormatCannotHold)
{
    TempDir dir;
    ASSERT_EQ(RunBatch("convert '" + DataFile("mixed_groups.nsa") + "' out.ssq", dir.file("errors")), 0);
    std::string errors = ReadFile(dir.file("errors"));
    EXPECT_NE(errors.find("kelmor-batch: warning: "), std::string::npos) << errors;
    EXPECT_NE(errors.find("4 activities (read back as 0)"), std::string::npos) << errors;
    EXPECT_NE(errors.find("2 groups other than 1 (read back as 1)"), std::string::npos) << errors;

    // After four opening lines each record takes four: name, sequence, activity, group. Activity 0
    // and group 1 are what other formats read back as, so no warning about them is due. The two
    // long names have 11 characters and both cut to INS_HUMAN_; the second becomes INS_HUMA~2,
    // still 10 long.
    dir.write("long.nsa", "//Kelmor data format\n\n\n\nINS_HUMAN_A\nAC\n0\n1\nINS_HUMAN_B\nAD\n0\n1\nshort\nAE\n0\n1\n");
    ASSERT_EQ(RunBatch("convert long.nsa out.aln", dir.file("errors")), 0);
    errors = ReadFile(dir.file("errors"));
    EXPECT_NE(errors.find("2 names cut to 10 characters"), std::string::npos) << errors;
    EXPECT_NE(errors.find("1 cut names numbered to keep them apart"), std::string::npos) << errors;
    EXPECT_EQ(errors.find("activities"), std::string::npos) << errors;
    ASSERT_EQ(RunBatch("convert out.aln back.ssq", dir.file("errors")), 0);
    EXPECT_EQ(ReadFile(dir.file("back.ssq")), ">INS_HUMAN_\r\nAC\r\n>INS_HUMA~2\r\nAD\r\n>short\r\nAE\r\n");

    // Nothing to say when the format holds it all.
    ASSERT_EQ(RunBatch("convert '" + DataFile("mixed_groups.nsa") + "' copy.nsa", dir.file("errors")), 0);
    // The redirection has cleared the warnings of the earlier runs, so an empty file shows that
    // this run was silent.
    EXPECT_EQ(ReadFile(dir.file("errors")), "");
}

} // namespace
