// Families and structures read on their own, each in a private workspace of its own; the
// files are read without the interpreter lock, so other Python threads go on meanwhile.

#include <pybind11/numpy.h>
#include <pybind11/stl.h>

#include "python/Session.h"

namespace {

// A private workspace after read(workspace); KelmorError with its messages, or `fallback`,
// when that fails.
template <typename Read>
std::unique_ptr<BatchWorkspace> ReadUnlocked(Read read, const std::string& fallback)
{
    py::gil_scoped_release unlocked;
    auto workspace = QuietWorkspace();
    if (!read(*workspace)) throw KelmorError(MessagesSince(*workspace, 0, fallback));
    return workspace;
}

py::dict ReadFamily(const std::string& path)
{
    const auto workspace =
        ReadUnlocked([&path](BatchWorkspace& w) { return w.readFamily(path); }, "no family read from " + path);
    return FamilyOf(workspace->data());
}

py::dict ReadStructure(const std::string& path)
{
    const auto workspace = ReadUnlocked([&path](BatchWorkspace& w) { return w.readStructure(path, true); },
                                        "Invalid 3D Structure " + path);
    const DataCommon& data = workspace->data();

    py::list subunits;
    for (const StructureSubunit& subunit : data.structure().subunits)
        subunits.append(py::make_tuple(std::string(1, subunit.chain), subunit.sequence));
    // The model keeps view units around the centre of the CA atoms; back to ångströms.
    const auto count = static_cast<py::ssize_t>(data.structure().residueLetter.size());
    py::array_t<double> ca({count, py::ssize_t{3}});
    auto xyz = ca.mutable_unchecked<2>();
    for (py::ssize_t i = 0; i < count; ++i) {
        const auto r = static_cast<std::size_t>(i);
        xyz(i, 0) = data.structure().caX[r] / data.structure().viewScale;
        xyz(i, 1) = data.structure().caY[r] / data.structure().viewScale;
        xyz(i, 2) = data.structure().caZ[r] / data.structure().viewScale;
    }
    py::list labels;
    for (py::ssize_t i = 0; i < count; ++i) labels.append(data.structure().residueLabel[static_cast<std::size_t>(i)]);

    py::dict structure;
    structure["subunits"] = subunits;
    structure["residues"] = data.structure().residueLetter;
    structure["ca"] = ca;
    structure["labels"] = labels;
    structure["models_left_out"] = data.structureNotes.modelsLeftOut;
    structure["unusable_residues"] = data.structureNotes.unusableResidues;
    structure["first_unusable"] = data.structureNotes.firstUnusable;
    return structure;
}

} // namespace

void BindReading(py::module_& m)
{
    m.def("read_family", &ReadFamily, py::arg("path"));
    m.def("read_structure", &ReadStructure, py::arg("path"));
}
