// One reader of the core, chosen when built (KELMOR_FUZZ_READER), fed each input as a file.

#include <cstddef>
#include <cstdint>
#include <string>

#include "fuzz/ReaderDrivers.h"

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    // The drivers write into the current directory, so this has to happen before the first input
    // runs.
    fuzzing::EnterScratchDirectory();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string bytes(reinterpret_cast<const char*>(data), size);
    const std::string reader = KELMOR_FUZZ_READER;
    // The structure reader takes its atom mode from the input's length, so that one corpus reaches
    // both: 101 bytes ask for all atoms, 100 bytes do not.
    if (reader == "family") fuzzing::DriveFamily(fuzzing::WriteScratch("family.nsa", bytes));
    else if (reader == "property") fuzzing::DriveProperty(fuzzing::WriteScratch("scales.ppt", bytes));
    else if (reader == "settings") fuzzing::DriveSettings(fuzzing::WriteScratch("settings.cfg", bytes));
    else if (reader == "structure") fuzzing::DriveStructure(fuzzing::WriteScratch("structure", bytes), size % 2 == 1);
    return 0;
}
