#pragma once
// A workspace without a screen, for a batch command or a script. It lives in a private
// temporary directory, so the "kelmor.cfg" of the directory the caller runs in is neither
// read nor rewritten; the current directory of the process is never changed, so that
// several workspaces may read projects at once on different threads.

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "analysis/Provenance.h"
#include "tools/ConsoleUserInterface.h"
#include "workspace/DataCommon.h"

class BatchWorkspace {
public:
    // The workspace, or nothing (after a message on standard error when messages are
    // echoed) when no private directory could be made. Without echo the workspace's
    // messages are only recorded in ui(); program names the tool in the messages.
    static std::unique_ptr<BatchWorkspace> Create(bool echoMessages = true,
                                                  const std::string& program = "kelmor-batch");
    ~BatchWorkspace();
    BatchWorkspace(const BatchWorkspace&) = delete;
    BatchWorkspace& operator=(const BatchWorkspace&) = delete;

    DataCommon& data() { return *data_; }
    const DataCommon& data() const { return *data_; }
    ConsoleUserInterface& ui() { return ui_; }
    const ConsoleUserInterface& ui() const { return ui_; }
    // A file name from the command line as an absolute path.
    std::string path(const std::string& argument) const;
    // The same for an output, "-" (standard output) left as it is.
    std::string outputPath(const std::string& argument) const;
    // Loads a project file and everything it names as the program's Load Project does, with
    // the file names in it taken relative to the project's directory, and the settings
    // ("SECTION.Key=value") changed for this workspace only. False (after a message) when the
    // project cannot be read or a setting is not one a project has.
    bool loadProject(const std::string& projectPath, const std::vector<std::string>& settings = {});
    // The files the last project loaded was read from.
    const ProvenanceInputs& inputs() const { return inputs_; }
    // Reads a family in any known format as the program's Open Family does, every entry of a
    // foreign file taken. False (after a message) when nothing was read.
    bool readFamily(const std::string& familyPath);
    // Reads a structure as the 3D window's load command does, every subunit chosen; with
    // caOnly only the CA atoms. False (after the reader's message) when it cannot be used.
    bool readStructure(const std::string& structurePath, bool caOnly);
    // Appends the table report of the results in the workspace (and with details the report
    // of each result), opened by the provenance block of `call`. False (after a message)
    // when the file cannot be written.
    bool appendReports(const std::string& reportPath, bool details, const std::string& call);

private:
    BatchWorkspace(std::filesystem::path startDir, std::filesystem::path workDir, bool echoMessages,
                   const std::string& program);
    // A copy of the project with the settings changed, in the private directory; empty
    // (after a message) when a setting is unknown or the copy cannot be written.
    std::string withSettings(const std::string& projectPath, const std::vector<std::string>& settings);

    std::filesystem::path startDir_;
    std::filesystem::path workDir_;
    std::string program_;
    ConsoleUserInterface ui_;
    std::unique_ptr<DataCommon> data_;
    ProvenanceInputs inputs_;
};
