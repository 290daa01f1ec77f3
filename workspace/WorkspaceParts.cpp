#include "workspace/WorkspaceParts.h"

#include "workspace/DataCommon.h"

namespace {

template <typename T>
std::size_t VectorBytes(const std::vector<T>& v)
{
    return v.capacity() * sizeof(T);
}

} // namespace

StructurePart StructurePart::Capture(const DataCommon& dc)
{
    return {dc.structureFile, dc.structName, dc.residueCount, dc.atomCount, dc.caX, dc.caXStereo, dc.caY, dc.caZ,
            dc.atomX, dc.atomXStereo, dc.atomY, dc.atomZ, dc.residueLetter, dc.firstAtom, dc.residueLabel,
            dc.linkedToPrevious, dc.drawOrder, dc.subunits, dc.branchFlags, dc.viewScale};
}

void StructurePart::Apply(DataCommon& dc) const
{
    dc.structureFile = file;
    dc.structName = name;
    dc.residueCount = residueCount;
    dc.atomCount = atomCount;
    dc.caX = caX;
    dc.caXStereo = caXStereo;
    dc.caY = caY;
    dc.caZ = caZ;
    dc.atomX = atomX;
    dc.atomXStereo = atomXStereo;
    dc.atomY = atomY;
    dc.atomZ = atomZ;
    dc.residueLetter = residueLetter;
    dc.firstAtom = firstAtom;
    dc.residueLabel = residueLabel;
    dc.linkedToPrevious = linkedToPrevious;
    dc.drawOrder = drawOrder;
    dc.subunits = subunits;
    dc.branchFlags = branchFlags;
    dc.viewScale = viewScale;
    dc.SetDistanceBounds();
    dc.stale3D = 1;
}

std::size_t StructurePart::Bytes() const
{
    std::size_t bytes = sizeof(StructurePart) + residueLetter.capacity() + VectorBytes(firstAtom) +
                        VectorBytes(linkedToPrevious) + VectorBytes(drawOrder);
    for (const auto* column : {&caX, &caXStereo, &caY, &caZ, &atomX, &atomXStereo, &atomY, &atomZ})
        bytes += VectorBytes(*column);
    for (const auto& label : residueLabel) bytes += sizeof(label) + label.capacity();
    for (const auto& subunit : subunits) bytes += sizeof(subunit) + subunit.sequence.capacity();
    return bytes;
}

PropertyTablePart PropertyTablePart::Capture(const DataCommon& dc)
{
    return {dc.propertyFile, dc.propertyNames, dc.propertyValues, dc.propertyCount};
}

void PropertyTablePart::Apply(DataCommon& dc) const
{
    dc.propertyFile = file;
    dc.propertyNames = names;
    dc.propertyValues = values;
    dc.propertyCount = count;
}

std::size_t PropertyTablePart::Bytes() const
{
    std::size_t bytes = sizeof(PropertyTablePart) + VectorBytes(values);
    for (const auto& name : names) bytes += sizeof(name) + name.capacity();
    return bytes;
}
