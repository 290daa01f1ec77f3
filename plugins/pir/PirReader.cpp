// NBRF/PIR files: a ">P1;" header with the name, one description line, then residue
// lines of blank-separated groups ending with the terminator '*'.

#include "plugins/common/HeaderedEntries.h"

namespace plugin {
namespace {

class PirReader : public HeaderedEntries {
public:
    PirReader() : HeaderedEntries({">P1;", 4, 2, true}) {}

    const char* DisplayName() const override { return "NBRF/PIR"; }
    const char* AboutText() const override { return "NBRF/PIR Import Filter. Version 1.0,1996."; }
    ReaderTraits Traits() const override { return {-1, {0, 0, true}}; }

protected:
    const char* NotValidMessage() const override { return "Not valid Make file.\n No name provided."; }

    // The line after the header, as read.
    bool DescribeHere(std::string& description) override
    {
        if (!in.read()) return false;
        description = in.text();
        return true;
    }
};

PirReader reader;

} // namespace

FormatReader& TheReader()
{
    return reader;
}

} // namespace plugin
