#pragma once
// Runs kelmor-batch, built beside the test program, in the current directory.

#include <cstdlib>
#include <filesystem>
#include <string>
#include <sys/wait.h>

#include "support/JoinedText.h"

// Standard output goes to out.txt and standard error to errors.txt; returns the exit status.
inline int RunBatch(const std::string& arguments)
{
    const std::filesystem::path tool = std::filesystem::read_symlink("/proc/self/exe").parent_path() / "kelmor-batch";
    const std::string command = Joined("'", tool.string(), "' ", arguments, " >out.txt 2>errors.txt");
    const int status = std::system(command.c_str());
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}
