#include "tools/BatchWorkspace.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iostream>

#include "formats/TextInput.h"

namespace fs = std::filesystem;

std::unique_ptr<BatchWorkspace> BatchWorkspace::Create()
{
    std::error_code ec;
    fs::path startDir = fs::current_path(ec);
    fs::path temp = fs::temp_directory_path(ec);
    std::string pattern = (temp / "kelmor-batch-XXXXXX").string();
    if (ec || ::mkdtemp(pattern.data()) == nullptr) {
        std::cerr << "kelmor-batch: cannot create a work directory: " << std::strerror(errno) << '\n';
        return nullptr;
    }
    return std::unique_ptr<BatchWorkspace>(new BatchWorkspace(startDir, pattern));
}

BatchWorkspace::BatchWorkspace(fs::path startDir, fs::path workDir)
    : startDir_(std::move(startDir)), workDir_(std::move(workDir))
{
    fs::current_path(workDir_);
    data_ = std::make_unique<DataCommon>(ui_);
}

BatchWorkspace::~BatchWorkspace()
{
    // A batch command saves only what it is asked to save.
    data_->familyChanged = 0;
    data_.reset();
    std::error_code ignored;
    fs::current_path(startDir_, ignored);
    fs::remove_all(workDir_, ignored);
}

std::string BatchWorkspace::path(const std::string& argument) const
{
    return (startDir_ / argument).lexically_normal().string();
}

bool BatchWorkspace::loadProject(const std::string& projectPath)
{
    // Opening a pipe would wait for a writer.
    std::error_code status;
    if (fs::exists(projectPath, status) && !fs::is_regular_file(projectPath, status)) {
        std::cerr << "kelmor-batch: " << NotRegularFileText(projectPath) << '\n';
        return false;
    }
    if (!std::ifstream(projectPath)) {
        std::cerr << "kelmor-batch: cannot read " << projectPath << '\n';
        return false;
    }
    std::error_code ec;
    fs::current_path(fs::path(projectPath).parent_path(), ec);
    if (ec) {
        std::cerr << "kelmor-batch: cannot enter the directory of " << projectPath << '\n';
        return false;
    }
    data_->configPath = projectPath;
    data_->OpenProjectData();
    // Back to the private directory, where closing writes its settings file.
    fs::current_path(workDir_, ec);
    data_->configPath = (workDir_ / "kelmor.cfg").string();
    return !ui_.fatal();
}
