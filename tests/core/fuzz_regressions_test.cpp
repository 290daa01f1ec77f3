// Every kept hostile input runs through the reader of its file extension, driven as the fuzz
// targets drive it (a sanitizer finding or a changed round trip fails the test). The fuzz
// finds under hostile/fuzz/<target>/ are run by the fuzz targets themselves (fuzz_*_corpus).

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "fuzz/ReaderDrivers.h"
#include "support/ReaderModule.h"
#include "support/TempDir.h"
#include "support/TestData.h"

namespace {

namespace fs = std::filesystem;

fs::path HostileDirectory()
{
    return fs::path(TestDataDirectory()) / "hostile";
}

struct Module {
    const char* name;
    const char* extension;
};
constexpr Module kModules[] = {{"rdswiss", "ref"}, {"rdint1", "seq"},  {"rdig", "ig"},
                               {"rdpir", "pir"},   {"rdpears", "ssq"}, {"rdclust", "aln"}};

const Module* ModuleOf(const std::string& extension)
{
    for (const Module& m : kModules)
        if (extension == m.extension) return &m;
    return nullptr;
}

fuzzing::ModuleExports Exports(const ReaderModule& m)
{
    return {m.entry<plugin::IsValidFileFn>("ISVALIDFILE"),      m.entry<plugin::InitGetSeqFn>("INITGETSEQ"),
            m.entry<plugin::GetSeqNumSeqsFn>("GETSEQNUMSEQS"),  m.entry<plugin::GetSeqNameByNumFn>("GETSEQNAMEBYNUM"),
            m.entry<plugin::GetSeqByNumFn>("GETSEQBYNUM"),      m.entry<plugin::GetSeqMaxLengthFn>("GETSEQMAXLENGTH"),
            m.entry<plugin::GetActFn>("GETACT"),                m.entry<plugin::FinishGetSeqFn>("FINISHGETSEQ")};
}

// Runs a file through the reader of its extension (a core reader or a module).
void Drive(const std::string& extension, const std::string& path)
{
    if (extension == "nsa") return fuzzing::DriveFamily(path);
    if (extension == "ppt") return fuzzing::DriveProperty(path);
    if (extension == "cfg") return fuzzing::DriveSettings(path);
    const Module* module = ModuleOf(extension);
    ASSERT_NE(module, nullptr) << extension;
    const ReaderModule reader(module->name);
    fuzzing::DriveImportModule(path, Exports(reader));
}

TEST(FuzzRegressions, KeptHostileInputsRunThroughTheirReaders)
{
    TempDir scratch; // the family reader may write beside the current directory
    int run = 0;
    for (const auto& entry : fs::directory_iterator(HostileDirectory())) {
        const std::string extension = entry.path().extension().string();
        if (!entry.is_regular_file() || extension.size() < 2 || extension == ".md" || extension == ".ali" ||
            extension == ".act")
            continue;
        SCOPED_TRACE(entry.path().filename().string());
        Drive(extension.substr(1), entry.path().string());
        ++run;
    }
    EXPECT_GT(run, 10);
}

} // namespace
