// One import module with its sources linked in (KELMOR_FUZZ_EXTENSION names its files),
// driven through its exports.

#include <cstddef>
#include <cstdint>
#include <string>

#include "fuzz/ReaderDrivers.h"

extern "C" {
// These signatures have to match the module's definitions as well as the pointer types of
// ModuleExports: names with C linkage carry no parameter types, so the linker would not notice a
// difference.
int16_t ISVALIDFILE(const char* path, void* owner);
int16_t INITGETSEQ(const char* path, void* owner, int16_t mode);
int16_t GETSEQNUMSEQS();
char* GETSEQNAMEBYNUM(int16_t n);
int16_t GETSEQBYNUM(int16_t n, char* buffer);
int16_t GETSEQMAXLENGTH();
double GETACT(int16_t n);
int16_t FINISHGETSEQ();
}

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    fuzzing::EnterScratchDirectory();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string path =
        fuzzing::WriteModuleInput(KELMOR_FUZZ_EXTENSION, std::string(reinterpret_cast<const char*>(data), size));
    // The braces fill ModuleExports by position, so the order here has to follow the order of its
    // fields.
    fuzzing::DriveImportModule(path, {ISVALIDFILE, INITGETSEQ, GETSEQNUMSEQS, GETSEQNAMEBYNUM, GETSEQBYNUM,
                                      GETSEQMAXLENGTH, GETACT, FINISHGETSEQ});
    return 0;
}
