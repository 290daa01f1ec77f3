// The host side of the import modules: the file-type table, the file dialogs and
// reading families through the modules built beside the test program.

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

#include "formats/ImportModule.h"
#include "plugins/common/PluginInterface.h"
#include "resources/StringTable.h"
#include "support/ScriptedUserInterface.h"
#include "support/TempDir.h"
#include "support/TestData.h"
#include "workspace/DataCommon.h"

namespace {

std::string DataFile(const std::string& name)
{
    return TestDataDirectory() + "/plugins/" + name;
}

// A workspace in a fresh directory that reads families without dialogs.
struct Host {
    TempDir dir;
    ScriptedUserInterface ui;
    DataCommon data{ui};
    Host() { data.pluginChoiceMode = plugin::kChooseAll; }

    int open(const std::string& path, int add = 0)
    {
        data.SetFamilyFile(path);
        return data.DoDLLLibrary(add);
    }
    std::vector<std::string> names() const
    {
        std::vector<std::string> out;
        for (int i = 0; i < data.family().seqCount; ++i) out.push_back(data.family().seq[i].name);
        return out;
    }
    std::vector<std::string> texts() const
    {
        std::vector<std::string> out;
        for (int i = 0; i < data.family().seqCount; ++i) out.push_back(data.family().seq[i].aligned);
        return out;
    }
};

TEST(PluginHost, SettingsFillTheFileTypeTableInTryingOrder)
{
    Host host;
    EXPECT_EQ(host.data.fileTypeCount, 8);
    const std::vector<std::string> modules(host.data.fileTypeModule.begin(), host.data.fileTypeModule.begin() + 8);
    EXPECT_EQ(modules, (std::vector<std::string>{"rdint1.so", "rdpears.so", "rdclust.so", "rdswiss.so", "rdig.so",
                                                 "rdpir.so", "rdstock.so", "NULL"}));
    EXPECT_EQ(host.data.fileTypeName[3], "SWISS-PROT(EMBL) files");
    EXPECT_EQ(host.data.fileTypeName[7], "KELMOR files");
}

// Each format reaches its module through the table; texts are padded to the
// module's maximum length with gaps. A native file is refused by every module
// and read by the native reader.
TEST(PluginHost, EveryFormatIsReadThroughTheTable)
{
    struct Case {
        const char* file;
        int alignLength;
        std::vector<std::string> names;
        std::vector<std::string> texts;
        std::vector<double> activities;
    } cases[] = {
        {"sample.seq", 12, {"Bradykinin analogue B1", "Bradykinin analogue B2", "Bradykinin analogue B3"},
         {"RPPGFSPFR---", "RPPGFS-FRK--", "KRPPGFSPFRLA"}, {2.35, -0.5, 7.0}},
        {"sample.ig", 14, {"OXYT_A", "VASO_B", "OXYT_C"}, {"CYIQNCPLG-----", "CYFQNCPRGGKRW-", "CYIQNCPL------"},
         {0, 0, 0}},
        {"sample.pir", 10, {"ANGI1", "ANGI2", "ANGI3"}, {"DRVYIHPFHL", "DRVYIHPF--", "RVYIHPF---"}, {0, 0, 0}},
        {"sample.ref", 41, {"NXS1_TESTA     STANDARD;      PRT;    32 AA.", "NXS2_TESTB     STANDARD;      PRT;    25 AA.",
          "NXL1_TESTC     STANDARD;      PRT;    41 AA."},
         {"LECHNQQSSQPPTTKTCSGETNCYKKWWSDHR---------", "RICFNHQSSQPQTTKTCSPGESSCY----------------",
          "IRCFITPDITSKDCPNGHVCYTKTWCDAFCSIRGKRVDLGK"},
         {0, 0, 0}},
        {"sample.nsa", 6, {"DIAL_1", "DIAL_2"}, {"ACDEFG", "ACD-FG"}, {1.5, 2.0}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        Host host;
        ASSERT_EQ(host.open(DataFile(c.file)), 1);
        EXPECT_EQ(host.data.family().alignLength, c.alignLength);
        EXPECT_EQ(host.names(), c.names);
        EXPECT_EQ(host.texts(), c.texts);
        for (int i = 0; i < host.data.family().seqCount; ++i) {
            EXPECT_DOUBLE_EQ(host.data.family().seq[i].activity, c.activities[i]);
            EXPECT_EQ(host.data.family().seq[i].group, 1);
            EXPECT_EQ(host.data.family().seq[i].fileOrder, i);
        }
        EXPECT_TRUE(host.ui.messages.empty());
    }
}

// Adding pads the loaded family to the longer alignment and keeps the order of
// reading; an add that fails leaves the family exactly as it was.
TEST(PluginHost, AddingAppendsAndAFailedAddKeepsTheFamily)
{
    Host host;
    ASSERT_EQ(host.open(DataFile("sample.ssq")), 1);
    const auto namesBefore = host.names();
    const auto textsBefore = host.texts();
    const int lengthBefore = host.data.family().alignLength;

    // A header without a name is counted but gives an empty name: the whole add fails.
    host.dir.write("noname.pir", ">P1;A1\nfirst\nACDEFGHIKLMNPQRSTVWYACDEF*\n>P1;\nsecond\nEFG*\n");
    EXPECT_EQ(host.open(host.dir.file("noname.pir"), 1), 0);
    EXPECT_EQ(host.names(), namesBefore);
    EXPECT_EQ(host.texts(), textsBefore);
    EXPECT_EQ(host.data.family().alignLength, lengthBefore);
    EXPECT_EQ(host.data.family().seq[host.data.family().seqCount].name, "");
    EXPECT_TRUE(host.ui.messages.empty());

    ASSERT_EQ(host.open(DataFile("sample.aln"), 1), 1);
    EXPECT_EQ(host.data.family().seqCount, 6);
    EXPECT_EQ(host.data.family().alignLength, 20);
    EXPECT_EQ(host.data.family().seq[1].aligned, "HKTDSFVGLM----------");
    EXPECT_EQ(host.data.family().seq[5].aligned, "YGGFLRRIRPKLKWDNQ---");
    EXPECT_EQ(host.data.family().seq[5].fileOrder, 5);
    EXPECT_EQ(host.data.readSize().nEnd, 6);

    // Replacing the family with a file that fails leaves no sequences.
    EXPECT_EQ(host.open(host.dir.file("noname.pir")), 0);
    EXPECT_EQ(host.data.family().seqCount, 0);
    EXPECT_EQ(host.data.family().alignLength, 0);
    EXPECT_EQ(host.data.readSize().nLen, 0);
    EXPECT_EQ(host.data.readSize().nNum, 0);
}

TEST(PluginHost, FamiliesPastTheOnceLimitsAreReadAndRefusalsLoadNothing)
{
    Host host;
    std::string many;
    for (int i = 0; i < 150; ++i) many += ">S" + std::to_string(i) + "\nACDE\n";
    host.dir.write("many.ssq", many);
    // Past 16-bit numbers the modules' wider entries carry every protein.
    std::string beyond16Bits;
    for (int i = 0; i < 33000; ++i) beyond16Bits += ">S" + std::to_string(i) + "\nACDE\n";
    host.dir.write("beyond16bits.ssq", beyond16Bits);
    host.dir.write("wide.seq", "DE   one\n//\n");
    host.dir.write("wide.act", "1\n");
    host.dir.write("wide.ali", "Seq.file 6500\n" + std::string(6500, 'A') + "\n");
    host.dir.write("unknown.txt", "just some text\n");

    struct Case {
        const char* file;
        int proteins, columns;
    };
    for (const Case& c : {Case{"many.ssq", 150, 4}, Case{"beyond16bits.ssq", 33000, 4}, Case{"wide.seq", 1, 6500}}) {
        SCOPED_TRACE(c.file);
        EXPECT_EQ(host.open(host.dir.file(c.file)), 1);
        EXPECT_EQ(host.data.family().seqCount, c.proteins);
        EXPECT_EQ(host.data.family().alignLength, c.columns);
        EXPECT_TRUE(host.ui.messages.empty());
    }
    // Without a screen the modules cannot show their choice dialog: nothing is read.
    host.data.pluginChoiceMode = 0;
    EXPECT_EQ(host.open(DataFile("sample.ssq")), 0);
    EXPECT_TRUE(host.ui.messages.empty());

    // A file no module accepts reaches the native reader, whose message is shown.
    EXPECT_EQ(host.open(host.dir.file("unknown.txt")), 0);
    ASSERT_EQ(host.ui.messages.size(), 1u);
    EXPECT_EQ(host.ui.messages[0].text, "Invalid file format");
    EXPECT_EQ(host.ui.messages[0].caption, "Read Family ERROR");
}

// Modules come only from the program's directory, whatever lies in the current one.
TEST(PluginHost, ModulesAreLoadedOnlyFromTheProgramDirectory)
{
    Host host;
    host.dir.write("rdpears.so", "not a module");
    ImportModule pearson("rdpears.so");
    ASSERT_TRUE(pearson.loaded());
    EXPECT_NE(pearson.find<plugin::IsValidFileFn>("IsValidFile"), nullptr);
    EXPECT_EQ(pearson.find<plugin::IsValidFileFn>("isvalidfile"), pearson.find<plugin::IsValidFileFn>("ISVALIDFILE"));
    EXPECT_EQ(pearson.find<plugin::IsValidFileFn>("NoSuchEntry"), nullptr);
    EXPECT_FALSE(ImportModule("./rdpears.so").loaded());
    EXPECT_FALSE(ImportModule(host.dir.file("rdpears.so")).loaded());
    EXPECT_FALSE(ImportModule("libc.so.6").loaded());
    EXPECT_EQ(host.open(DataFile("sample.ssq")), 1);
}

TEST(PluginHost, OpenDialogRemembersTheFilterOfTheRun)
{
    Host host;
    host.data.dataDir = host.dir.path().string();
    host.ui.fileAnswers = {FileDialogAnswer{"/data/family.pir", 5}, std::nullopt};
    ASSERT_EQ(host.data.GetSeqFileName(), 1);
    EXPECT_EQ(host.data.family().file, "/data/family.pir");
    EXPECT_EQ(host.data.GetSeqFileName(), 0);
    EXPECT_EQ(host.data.family().file, "/data/family.pir");

    ASSERT_EQ(host.ui.fileRequests.size(), 2u);
    const auto& first = host.ui.fileRequests[0];
    EXPECT_FALSE(first.save);
    EXPECT_EQ(first.filterIndex, 0);
    EXPECT_EQ(first.directory, host.data.dataDir);
    ASSERT_EQ(first.filters.size(), 10u);
    // Every pattern together first, then each reader by a readable name, then every file.
    EXPECT_EQ(first.filters[0], (std::pair<std::string, std::string>{
                                    "All sequence files",
                                    "*.nsa;*.seq;*.fa;*.fasta;*.faa;*.ssq;*.aln;*.ref;*.ig;*.pir;*.sto;*.stk"}));
    EXPECT_EQ(first.filters[3], (std::pair<std::string, std::string>{"FASTA/Pearson files", "*.fa;*.fasta;*.faa;*.ssq"}));
    EXPECT_EQ(first.filters[8], (std::pair<std::string, std::string>{"Stockholm alignments", "*.sto;*.stk"}));
    EXPECT_EQ(first.filters[9], (std::pair<std::string, std::string>{"All files", "*"}));
    EXPECT_EQ(host.ui.fileRequests[1].filterIndex, 5);
}

TEST(PluginHost, GeneralDialogTakesTheFilterText)
{
    Host host;
    std::string destination = "unchanged";
    host.ui.fileAnswers = {std::nullopt, FileDialogAnswer{"/data/out.aln", 1}};
    EXPECT_EQ(host.data.PrepareFileName(StringText(104), destination, 0), 0);
    EXPECT_EQ(destination, "unchanged");
    EXPECT_EQ(host.data.PrepareFileName(StringText(104), destination, 0), 1);
    EXPECT_EQ(destination, "/data/out.aln");
    const auto& request = host.ui.fileRequests[1];
    EXPECT_TRUE(request.save);
    EXPECT_EQ(request.filters, (std::vector<std::pair<std::string, std::string>>{
                                   {"KELMOR files", "*.nsa"}, {"CLUSTALV files", "*.aln"}, {"PEARSON files", "*.ssq"}}));
}

} // namespace
