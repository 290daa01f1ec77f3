#pragma once
// The Align command: the residues of the current site are aligned anew by the aligner module
// and spliced back into the family.

#include <functional>

class DataCommon;

// Runs an aligner over the texts as the module's DoClustalV takes them (see
// aligner/AlignerInterface.h); false when it could not be loaded or failed.
using Aligner = std::function<bool(char** blocks)>;

// The aligner module in the program's directory, loaded for this one call.
bool RunAlignerModule(char** blocks);

// Aligns the current site of the family. Returns 1 when the alignment changed, 0 when it was
// left as it was (the reason has been shown, or there was nothing to do).
int AlignSite(DataCommon& common, const Aligner& aligner = RunAlignerModule);
