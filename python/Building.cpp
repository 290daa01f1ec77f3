// What a project built in Python needs from the program's own code: its family written in
// the program's formats and property tables read as the program reads them.

#include <pybind11/numpy.h>
#include <pybind11/stl.h>

#include <algorithm>
#include <new>

#include "factors/FactorSlot.h"
#include "resources/StringTable.h"
#include "workspace/AminoAcids.h"
#include "python/Session.h"

namespace {

constexpr int kStringMemoryError = 112;

// Writes the proteins (checked by the package) in the format of path's extension, as the
// program's Save Family does; KelmorError with the program's message when not written.
// Returns what the format could not hold (empty when it held everything), for a warning.
std::string WriteFamily(const std::string& path, const std::vector<std::string>& names,
                 const std::vector<std::string>& sequences, const std::vector<double>& activities,
                 const std::vector<int>& groups)
{
    py::gil_scoped_release unlocked;
    auto workspace = QuietWorkspace();
    DataCommon& data = workspace->data();
    const auto count = static_cast<int>(names.size());
    const std::size_t length = sequences.empty() ? 0 : sequences.front().size();
    FamilyPart family;
    try {
        // A spare record after the last, as the readers leave it.
        family.seq.resize(static_cast<std::size_t>(count) + 1);
    } catch (const std::bad_alloc&) {
        throw KelmorError(StringText(kStringMemoryError));
    }
    for (int i = 0; i < count; ++i) {
        const auto k = static_cast<std::size_t>(i);
        family.seq[k] = {.name = names[k], .activity = activities[k], .aligned = sequences[k], .group = groups[k],
                         .fileOrder = i};
    }
    family.seqCount = count;
    family.alignLength = static_cast<int>(length);
    family.activeCount = static_cast<int>(std::count(groups.begin(), groups.end(), 1));
    data.PutFamily(std::move(family));
    if (!data.SaveSequencesAs(path)) throw KelmorError(MessagesSince(*workspace, 0, "cannot write " + path));
    return MessagesSince(*workspace, 0, "");
}

py::dict ReadProperties(const std::string& path)
{
    std::unique_ptr<BatchWorkspace> workspace;
    {
        py::gil_scoped_release unlocked;
        workspace = QuietWorkspace();
        workspace->data().SetPropertyFile(path);
        if (!workspace->data().PropertyInMemory() || workspace->data().properties().count == 0)
            throw KelmorError(MessagesSince(*workspace, 0, "no property table read from " + path));
    }
    const DataCommon& data = workspace->data();
    const auto count = static_cast<py::ssize_t>(data.properties().count);
    py::array_t<double> values({count, py::ssize_t{kPropertyColumns}});
    auto cell = values.mutable_unchecked<2>();
    for (py::ssize_t p = 0; p < count; ++p)
        for (py::ssize_t a = 0; a < kPropertyColumns; ++a) cell(p, a) = data.properties().values[static_cast<std::size_t>(p)][static_cast<std::size_t>(a)];
    py::dict table;
    table["names"] = std::vector<std::string>(data.properties().names.begin(), data.properties().names.begin() + count);
    table["values"] = values;
    return table;
}

} // namespace

void BindBuilding(py::module_& m)
{
    m.def("write_family", &WriteFamily, py::arg("path"), py::arg("names"), py::arg("sequences"),
          py::arg("activities"), py::arg("groups"));
    m.def("read_properties", &ReadProperties, py::arg("path"));
    m.attr("amino_acids") = std::string(kAminoAcidLetters);
    std::vector<std::string> functions;
    for (int code = 0; code < kFunctionCount; ++code) functions.push_back(StringText(code));
    m.attr("function_names") = functions;
    m.attr("sequence_function_count") = static_cast<int>(kSequenceFunctionCount);
}
