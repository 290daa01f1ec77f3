#include "tools/BatchWorkspace.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iostream>

#include "formats/TextInput.h"
#include "plugins/common/PluginInterface.h"
#include "project/ProfileFile.h"
#include "workspace/OutputFile.h"

namespace fs = std::filesystem;

namespace {

// Every setting a workspace reads and writes: those of a fresh workspace, with the two that
// it writes only when they differ from their default.
ProfileFile EverySetting(DataCommon& data, const fs::path& workDir)
{
    const std::string path = (workDir / "every-setting.cfg").string();
    ProfileFile seeded;
    seeded.Set("COMMON", "MaxResults", "");
    seeded.Set("FAMILY", "FamilyFile", "");
    seeded.Save(path);
    data.WriteIni(path);
    return ProfileFile::Load(path);
}

} // namespace

std::unique_ptr<BatchWorkspace> BatchWorkspace::Create(bool echoMessages, const std::string& program)
{
    std::error_code ec;
    fs::path startDir = fs::current_path(ec);
    fs::path temp = fs::temp_directory_path(ec);
    std::string pattern = (temp / "kelmor-batch-XXXXXX").string();
    if (ec || ::mkdtemp(pattern.data()) == nullptr) {
        if (echoMessages)
            std::cerr << program << ": error: cannot create a work directory: " << std::strerror(errno) << '\n';
        return nullptr;
    }
    return std::unique_ptr<BatchWorkspace>(new BatchWorkspace(startDir, pattern, echoMessages, program));
}

BatchWorkspace::BatchWorkspace(fs::path startDir, fs::path workDir, bool echoMessages, const std::string& program)
    : startDir_(std::move(startDir)), workDir_(std::move(workDir)), program_(program), ui_(echoMessages, program)
{
    // The workspace takes its settings from, and later writes them to, the private directory.
    data_ = std::make_unique<DataCommon>(ui_, workDir_.string());
}

BatchWorkspace::~BatchWorkspace()
{
    // A batch command saves only what it is asked to save.
    data_->SetFamilyChanged(0);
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

std::string BatchWorkspace::withSettings(const std::string& projectPath, const std::vector<std::string>& settings)
{
    ProfileFile project = ProfileFile::Load(projectPath);
    const ProfileFile known = EverySetting(*data_, workDir_);
    for (const std::string& setting : settings) {
        const std::size_t dot = setting.find('.');
        const std::size_t equals = setting.find('=', dot);
        const std::string section = setting.substr(0, dot);
        const std::string key = setting.substr(dot + 1, equals - dot - 1);
        if (!known.Get(section, key) && !project.Get(section, key)) {
            ui_.messageBox(program_, "--set " + setting + ": a project has no setting " + key + " in [" + section + "]",
                           MsgIcon::Stop, MsgButtons::Ok);
            return {};
        }
        project.Set(section, key, setting.substr(equals + 1));
    }
    const std::string changed = (workDir_ / "project.cfg").string();
    std::string why;
    if (!project.Save(changed, &why)) {
        ui_.messageBox(program_, "cannot write the changed project " + changed + ": " + why, MsgIcon::Stop,
                       MsgButtons::Ok);
        return {};
    }
    return changed;
}

bool BatchWorkspace::loadProject(const std::string& projectPath, const std::vector<std::string>& settings)
{
    // Opening a pipe would wait for a writer.
    std::error_code status;
    if (fs::exists(projectPath, status) && !fs::is_regular_file(projectPath, status)) {
        ui_.messageBox(program_, NotRegularFileText(projectPath), MsgIcon::Stop, MsgButtons::Ok);
        return false;
    }
    if (!std::ifstream(projectPath)) {
        ui_.messageBox(program_, "cannot read " + projectPath, MsgIcon::Stop, MsgButtons::Ok);
        return false;
    }
    // The settings changed for this run go into a copy in the private directory; the names
    // in the project are taken beside the project, whatever the current directory.
    const std::string readFrom = settings.empty() ? projectPath : withSettings(projectPath, settings);
    if (readFrom.empty()) return false;
    data_->inputDir = fs::path(projectPath).parent_path().string();
    data_->configPath = readFrom;
    data_->OpenProjectData();
    inputs_ = CurrentInputs(*data_);
    // Closing writes its settings file in the private directory.
    data_->configPath = (workDir_ / "kelmor.cfg").string();
    return !ui_.fatal();
}

bool BatchWorkspace::readFamily(const std::string& familyPath)
{
    DataCommon& data = *data_;
    data.SetFamilyFile(familyPath);
    if (const TextFileReader probe(data.family().file); !probe.isOpen()) {
        ui_.messageBox(program_, probe.notRegular() ? NotRegularFileText(familyPath) : "cannot read " + familyPath,
                       MsgIcon::Stop, MsgButtons::Ok);
        return false;
    }
    // Every format goes through the import modules as in the program; without a screen they
    // take every entry of the file. The readers report what is wrong with the file itself.
    data.pluginChoiceMode = plugin::kChooseAll;
    if (!data.DoDLLLibrary(0)) {
        ui_.messageBox(program_, "no family read from " + familyPath, MsgIcon::Stop, MsgButtons::Ok);
        return false;
    }
    data.CountEveryProteinActive();
    inputs_ = ProvenanceInputs{};
    inputs_.familyFile = familyPath;
    return true;
}

bool BatchWorkspace::readStructure(const std::string& structurePath, bool caOnly)
{
    DataCommon& data = *data_;
    data.SetStructureFile(structurePath);
    data.SetReadResidues(caOnly ? 0 : 1);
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
            for (int r = 0; r < data.results().count; ++r) {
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
    ui_.messageBox(program_, "cannot write the report " + reportPath + ": " + why, MsgIcon::Stop, MsgButtons::Ok);
    return false;
}
