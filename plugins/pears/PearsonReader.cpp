// Pearson (FASTA-style) files: a header line starting with '>' whose whole text is
// the name, then residue lines of blank-separated groups.

#include "plugins/common/HeaderedEntries.h"
#include "plugins/common/TextFunctions.h"

namespace plugin {
namespace {

class PearsonReader : public HeaderedEntries {
public:
    PearsonReader() : HeaderedEntries({">", 1, 1, false}) {}

    const char* DisplayName() const override { return "PEARSON"; }
    const char* AboutText() const override { return "Pearson Import Filter. Version 1.1,1996."; }
    ReaderTraits Traits() const override { return {-1, {0, 0, true}}; }

    // An NBRF/PIR file starts with '>' too, and this reader is tried before the
    // NBRF/PIR one; read as Pearson its description and terminator would become
    // residues, so it is left to its own reader.
    bool HasMagic() override { return HeaderedEntries::HasMagic() && !StartsWith(in.text(), ">P1;"); }

protected:
    const char* NotValidMessage() const override { return "Not valid PEARSON file.\n No name provided."; }

    // The header line after the '>', as read.
    bool DescribeHere(std::string& description) override
    {
        description = After(in.text(), 1);
        return true;
    }
};

PearsonReader reader;

} // namespace

FormatReader& TheReader()
{
    return reader;
}

} // namespace plugin
