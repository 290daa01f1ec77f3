// Every kept input that once broke a reader runs through that reader again, driven as the
// fuzz targets drive it (a sanitizer finding or a changed round trip fails the test): the
// hostile set by its file extension, and the fuzz finds under hostile/fuzz/<target>/.

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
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

std::string Bytes(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

struct Module {
    const char* name;
    const char* extension;
};
constexpr Module kModules[] = {{"rdswiss", "ref"}, {"rdint1", "seq"},  {"rdig", "ig"},
                               {"rdpir", "pir"},   {"rdpears", "ssq"}, {"rdclust", "aln"}};

const Module* ModuleOf(const std::string& nameOrExtension)
{
    for (const Module& m : kModules)
        if (nameOrExtension == m.name || nameOrExtension == m.extension) return &m;
    return nullptr;
}

fuzzing::ModuleExports Exports(const ReaderModule& m)
{
    return {m.entry<plugin::IsValidFileFn>("ISVALIDFILE"),      m.entry<plugin::InitGetSeqFn>("INITGETSEQ"),
            m.entry<plugin::GetSeqNumSeqsFn>("GETSEQNUMSEQS"),  m.entry<plugin::GetSeqNameByNumFn>("GETSEQNAMEBYNUM"),
            m.entry<plugin::GetSeqByNumFn>("GETSEQBYNUM"),      m.entry<plugin::GetSeqMaxLengthFn>("GETSEQMAXLENGTH"),
            m.entry<plugin::GetActFn>("GETACT"),                m.entry<plugin::FinishGetSeqFn>("FINISHGETSEQ")};
}

// Runs a file through the reader of `target` (a core reader or an extension's module).
void Drive(const std::string& target, const std::string& path)
{
    if (target == "nsa" || target == "family") return fuzzing::DriveFamily(path);
    if (target == "ppt" || target == "property") return fuzzing::DriveProperty(path);
    if (target == "cfg" || target == "settings") return fuzzing::DriveSettings(path);
    if (target == "pdb") {
        fuzzing::DrivePdb(path, true);
        return fuzzing::DrivePdb(path, false);
    }
    const Module* module = ModuleOf(target);
    ASSERT_NE(module, nullptr) << target;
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

TEST(FuzzRegressions, FuzzFindsRunThroughTheirTargets)
{
    TempDir scratch;
    const fs::path finds = HostileDirectory() / "fuzz";
    if (!fs::exists(finds)) GTEST_SKIP() << "no fuzz finds kept";
    for (const auto& targetDirectory : fs::directory_iterator(finds)) {
        const std::string target = targetDirectory.path().filename().string();
        for (const auto& input : fs::directory_iterator(targetDirectory.path())) {
            SCOPED_TRACE(target + "/" + input.path().filename().string());
            const Module* module = ModuleOf(target);
            // Module finds are raw inputs: written the way the module's fuzz target writes them.
            Drive(target, module ? fuzzing::WriteModuleInput(module->extension, Bytes(input.path())) : input.path().string());
        }
    }
}

} // namespace
