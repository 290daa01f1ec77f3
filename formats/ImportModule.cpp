/*
 * Loads a shared library from a set directory, or else the executable's own, and resolves its
 * entry points; after a failed load the handle stays null and each lookup returns null.
 */
#include "formats/ImportModule.h"

#include <dlfcn.h>

#include <cctype>
#include <filesystem>

std::string ProgramDirectory()
{
    std::error_code error;
    const auto executable = std::filesystem::read_symlink("/proc/self/exe", error);
    // An empty result makes the ImportModule constructor stop before dlopen.
    return error ? std::string() : executable.parent_path().string();
}

namespace {

std::string& ModuleDirectory()
{
    static std::string directory;
    return directory;
}

} // namespace

std::mutex& ImportModuleReading()
{
    static std::mutex reading;
    return reading;
}

void SetModuleDirectory(const std::string& directory)
{
    ModuleDirectory() = directory;
}

ImportModule::ImportModule(const std::string& fileName)
{
    const std::string directory = ModuleDirectory().empty() ? ProgramDirectory() : ModuleDirectory();
    // A bare name would make dlopen search the library path; only a module in the
    // program's directory is ever loaded.
    if (directory.empty() || fileName.empty() || fileName.find('/') != std::string::npos) return;
    // RTLD_NOW makes an unresolved function fail the load here instead of at its first call;
    // RTLD_LOCAL keeps the module's symbols from resolving those of libraries loaded later.
    handle_ = dlopen((std::filesystem::path(directory) / fileName).c_str(), RTLD_NOW | RTLD_LOCAL);
}

ImportModule::~ImportModule()
{
    // Pointers obtained from find() must not be called after this.
    if (handle_) dlclose(handle_);
}

void* ImportModule::symbol(const std::string& name) const
{
    if (!handle_) return nullptr;
    std::string upper = name, lower = name;
    for (char& c : upper) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    for (char& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    // "IsValidFile" is tried as given, then ISVALIDFILE, then isvalidfile; an export spelled
    // isValidFile is not found.
    for (const std::string& spelling : {name, upper, lower})
        if (void* found = dlsym(handle_, spelling.c_str())) return found;
    return nullptr;
}
