#pragma once
// One import module loaded from the program's own directory for as long as the
// object lives. Entry points are looked up by name without regard to case.

#include <mutex>
#include <string>
#include <utility>
#include <vector>

class ImportModule {
public:
    // Loads `fileName` from the directory of the running program (or the one given to
    // SetModuleDirectory); never from the current directory or the library search path.
    explicit ImportModule(const std::string& fileName);
    ~ImportModule();
    ImportModule(const ImportModule&) = delete;
    ImportModule& operator=(const ImportModule&) = delete;

    bool loaded() const { return handle_ != nullptr; }

    // The entry point `name` ("IsValidFile" finds ISVALIDFILE), or null.
    template <class Fn> Fn find(const std::string& name) const { return reinterpret_cast<Fn>(symbol(name)); }

private:
    void* symbol(const std::string& name) const;

    void* handle_ = nullptr;
};

// The directory of the running program's executable.
std::string ProgramDirectory();

// Where modules are loaded from instead of the executable's directory: for a host whose
// own files do not sit beside the executable (the Python package, run by the interpreter).
// Set once, before the first module is loaded.
void SetModuleDirectory(const std::string& directory);

// A module keeps one reading per process: whoever reads through a module holds this for
// the whole reading, so that workspaces on different threads read families at once.
std::mutex& ImportModuleReading();

// The filters of the dialogs that open a family: every pattern together first, then each format.
extern const std::vector<std::pair<std::string, std::string>> kFamilyFilters;
