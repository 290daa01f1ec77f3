#include "tools/BatchWorkspace.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iostream>

#include "formats/TextInput.h"
#include "plugins/common/PluginInterface.h"
#include "workspace/OutputFile.h"

namespace fs = std::filesystem;

namespace {

// The current directory for the life of the object; false from entered() when it could
// not be changed. Back where it was afterwards.
class CurrentDirectoryScope {
public:
    explicit CurrentDirectoryScope(const fs::path& directory) : before_(fs::current_path(error_))
    {
        if (!error_) fs::current_path(directory, error_);
    }
    ~CurrentDirectoryScope()
    {
        std::error_code ignored;
        if (!before_.empty()) fs::current_path(before_, ignored);
    }
    CurrentDirectoryScope(const CurrentDirectoryScope&) = delete;
    CurrentDirectoryScope& operator=(const CurrentDirectoryScope&) = delete;

    bool entered() const { return !error_; }

private:
    std::error_code error_;
    fs::path before_;
};

} // namespace

std::unique_ptr<BatchWorkspace> BatchWorkspace::Create(bool echoMessages)
{
    std::error_code ec;
    fs::path startDir = fs::current_path(ec);
    fs::path temp = fs::temp_directory_path(ec);
    std::string pattern = (temp / "kelmor-batch-XXXXXX").string();
    if (ec || ::mkdtemp(pattern.data()) == nullptr) {
        if (echoMessages) std::cerr << "kelmor-batch: cannot create a work directory: " << std::strerror(errno) << '\n';
        return nullptr;
    }
    return std::unique_ptr<BatchWorkspace>(new BatchWorkspace(startDir, pattern, echoMessages));
}

BatchWorkspace::BatchWorkspace(fs::path startDir, fs::path workDir, bool echoMessages)
    : startDir_(std::move(startDir)), workDir_(std::move(workDir)), ui_(echoMessages)
{
    // The workspace takes its settings from, and later writes them to, the private directory.
    CurrentDirectoryScope inPrivate(workDir_);
    data_ = std::make_unique<DataCommon>(ui_);
}

BatchWorkspace::~BatchWorkspace()
{
    // A batch command saves only what it is asked to save.
    data_->familyChanged = 0;
    data_.reset();
    std::error_code ignored;
    fs::remove_all(workDir_, ignored);
}

std::string BatchWorkspace::path(const std::string& argument) const
{
    return (startDir_ / argument).lexically_normal().string();
}

std::string BatchWorkspace::outputPath(const std::string& argument) const
{
    return IsStandardOutput(argument) ? argument : path(argument);
}

bool BatchWorkspace::loadProject(const std::string& projectPath)
{
    // Opening a pipe would wait for a writer.
    std::error_code status;
    if (fs::exists(projectPath, status) && !fs::is_regular_file(projectPath, status)) {
        ui_.messageBox("kelmor-batch", NotRegularFileText(projectPath), MsgIcon::Stop, MsgButtons::Ok);
        return false;
    }
    if (!std::ifstream(projectPath)) {
        ui_.messageBox("kelmor-batch", "cannot read " + projectPath, MsgIcon::Stop, MsgButtons::Ok);
        return false;
    }
    CurrentDirectoryScope beside(fs::path(projectPath).parent_path());
    if (!beside.entered()) {
        ui_.messageBox("kelmor-batch", "cannot enter the directory of " + projectPath, MsgIcon::Stop,
                       MsgButtons::Ok);
        return false;
    }
    data_->configPath = projectPath;
    data_->OpenProjectData();
    inputs_ = CurrentInputs(*data_);
    // Closing writes its settings file in the private directory.
    data_->configPath = (workDir_ / "kelmor.cfg").string();
    return !ui_.fatal();
}

bool BatchWorkspace::readFamily(const std::string& familyPath)
{
    DataCommon& data = *data_;
    data.familyFile = familyPath;
    if (const TextFileReader probe(data.familyFile); !probe.isOpen()) {
        ui_.messageBox("kelmor-batch", probe.notRegular() ? NotRegularFileText(familyPath) : "cannot read " + familyPath,
                       MsgIcon::Stop, MsgButtons::Ok);
        return false;
    }
    // Every format goes through the import modules as in the program; without a screen they
    // take every entry of the file. The readers report what is wrong with the file itself.
    data.pluginChoiceMode = plugin::kChooseAll;
    if (!data.DoDLLLibrary(0)) {
        ui_.messageBox("kelmor-batch", "no family read from " + familyPath, MsgIcon::Stop, MsgButtons::Ok);
        return false;
    }
    data.activeCount = data.seqCount;
    inputs_ = ProvenanceInputs{};
    inputs_.familyFile = familyPath;
    return true;
}

bool BatchWorkspace::readStructure(const std::string& structurePath, bool caOnly)
{
    DataCommon& data = *data_;
    data.structureFile = structurePath;
    data.readResidues = caOnly ? 0 : 1;
    return data.Load3DStructure() != 0;
}

bool BatchWorkspace::appendReports(const std::string& reportPath, bool details, const std::string& call)
{
    DataCommon& data = *data_;
    auto reports = [&] {
        const std::tm now = LocalTimeNow();
        std::string text = data.TableReport(reportPath, TableReportOptions{}, now);
        if (details) {
            const OneResultReportOptions one;
            for (int r = 0; r < data.resultCount; ++r) {
                data.Prepare1Res(r);
                text += data.OneResultReport(reportPath, one, now);
            }
        }
        return WithProvenance(text, call, inputs_, now);
    };
    // The reports of a large table take time to make: a file that cannot take them is
    // refused first.
    std::string why;
    if (CheckOutputPath(reportPath, OutputMode::Append, &why) && AppendOutputFile(reportPath, reports(), &why))
        return true;
    ui_.messageBox("kelmor-batch", "cannot write the report " + reportPath + ": " + why, MsgIcon::Stop, MsgButtons::Ok);
    return false;
}
