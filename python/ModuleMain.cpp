// The compiled half of the kelmor package: reading files, projects and analysis runs.
// The package's __init__.py wraps it in documented classes.

#include <dlfcn.h>
#include <pybind11/numpy.h>

#include <filesystem>

#include "analysis/Provenance.h"
#include "formats/ImportModule.h"
#include "python/Session.h"

namespace {

// The directory this extension was loaded from: the import modules sit beside it.
std::string OwnDirectory()
{
    Dl_info info{};
    if (dladdr(reinterpret_cast<void*>(&OwnDirectory), &info) == 0 || info.dli_fname == nullptr) return {};
    std::error_code error;
    const auto file = std::filesystem::canonical(info.dli_fname, error);
    return error ? std::string() : file.parent_path().string();
}

} // namespace

PYBIND11_MODULE(_kelmor, m)
{
    const std::string directory = OwnDirectory();
    // Never the executable's directory: that is the interpreter's.
    if (directory.empty()) throw std::runtime_error("kelmor: cannot find the directory of its own modules");
    SetModuleDirectory(directory);

    // pybind11 imports numpy on the first array it makes, under a guard of its own; a second
    // thread holding the interpreter lock on that guard would wait for good while the first
    // waits for the lock the import gave up. Made here, under the import's own lock.
    py::detail::npy_api::get();

    py::register_exception<KelmorError>(m, "Error");
    m.attr("__version__") = KelmorVersion();
    BindReading(m);
    BindBuilding(m);
    BindProject(m);
    BindResults(m);
}
