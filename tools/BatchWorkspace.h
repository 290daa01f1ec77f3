#pragma once
// A workspace for one batch command. It runs in a private temporary directory, so the
// "kelmor.cfg" of the directory the tool was started in is neither read nor rewritten;
// file names from the command line are taken relative to the starting directory.

#include <filesystem>
#include <memory>
#include <string>

#include "tools/ConsoleUserInterface.h"
#include "workspace/DataCommon.h"

class BatchWorkspace {
public:
    // The workspace, or nothing (after a message on standard error) when no private
    // directory could be made.
    static std::unique_ptr<BatchWorkspace> Create();
    ~BatchWorkspace();
    BatchWorkspace(const BatchWorkspace&) = delete;
    BatchWorkspace& operator=(const BatchWorkspace&) = delete;

    DataCommon& data() { return *data_; }
    ConsoleUserInterface& ui() { return ui_; }
    // A file name from the command line as an absolute path.
    std::string path(const std::string& argument) const;
    // Loads a project file and everything it names as the program's Load Project does, with
    // the file names in it taken relative to the project's directory. False (after a
    // message on standard error) when the project cannot be read.
    bool loadProject(const std::string& projectPath);

private:
    BatchWorkspace(std::filesystem::path startDir, std::filesystem::path workDir);

    std::filesystem::path startDir_;
    std::filesystem::path workDir_;
    ConsoleUserInterface ui_;
    std::unique_ptr<DataCommon> data_;
};
