/*
 * Estimates the memory held by the structure model and the property table, adding the buffers of
 * their vectors and strings to the size of the part itself.
 */
#include "workspace/WorkspaceParts.h"

#include "workspace/DataCommon.h"

namespace {

template <typename T>
std::size_t VectorBytes(const std::vector<T>& v)
{
    // Capacity, not size, because reserved but unused room is held too.
    return v.capacity() * sizeof(T);
}

} // namespace

std::size_t StructurePart::Bytes() const
{
    std::size_t bytes = sizeof(StructurePart) + residueLetter.capacity() + VectorBytes(firstAtom) +
                        VectorBytes(linkedToPrevious) + VectorBytes(drawOrder);
    // Each coordinate vector is listed by hand, so a new one must be added here to be counted.
    for (const auto* column : {&caX, &caXStereo, &caY, &caZ, &atomX, &atomXStereo, &atomY, &atomZ})
        bytes += VectorBytes(*column);
    // Strings need both their own object and their character buffer.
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
