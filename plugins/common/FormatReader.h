#pragma once
// What one import module knows about its format. The common frame (ReaderSession,
// the dialogs, the exports) drives a FormatReader; each module defines one and
// hands it out through TheReader().

#include <cstdint>
#include <string>
#include <vector>

#include "plugins/common/LineStream.h"

namespace plugin {

// The few points where the modules' answers differ.
struct InitResults {
    int16_t notOpened = 0;           // InitGetSeq: the file cannot be opened
    int16_t streamFailure = -1;      // InitGetSeq: the stream cannot be set up
    bool nothingChosenIsZero = true; // InitGetSeq: OK with nothing chosen gives 0, not the dialog's result
};

struct ReaderTraits {
    int16_t streamFailureWhenTesting = -1; // IsValidFile: the stream cannot be set up
    InitResults init;
};

class FormatReader {
public:
    virtual ~FormatReader() = default;

    // Caption of the module's message boxes and suffix of its dialog caption.
    virtual const char* DisplayName() const = 0;
    virtual const char* AboutText() const = 0;
    virtual ReaderTraits Traits() const { return {}; }

    // Opens the family's file(s); the default opens the one file given.
    virtual LineStream::OpenResult Open(const std::string& path) { return in.open(path); }
    virtual void Close() { in.close(); }
    // After Open: whether the file starts the way this format does.
    virtual bool HasMagic() = 0;

    // Names of all entries in file order, for the choice dialog. False when the file
    // is not valid (the format's message was shown); the names before stay listed.
    virtual bool ListEntries(std::vector<std::string>& names) = 0;
    // Number of entries when every entry is taken; 0 when the file is not valid.
    virtual int CountEntries();
    // Description of list item `index` with text `listText`; false when none is found.
    virtual bool Describe(int index, const std::string& listText, std::string& description) = 0;
    // Length of the longest sequence of the file; 0 when the file is not valid.
    virtual int MaxLength() = 0;
    // Name and residues of entry `entry` (0-based position in the file). `limit` is
    // the maximum length last reported; longer texts are cut by the caller.
    virtual std::string EntryName(int entry) = 0;
    virtual bool EntrySequence(int entry, int limit, std::string& text) = 0;
    virtual double EntryActivity(int /*entry*/) { return 0.0; }

protected:
    // Shows the format's message for an entry without a name or length.
    void ShowNotValid() const;
    virtual const char* NotValidMessage() const { return ""; }

    LineStream in;
};

// The reader of this module, defined once per module.
FormatReader& TheReader();

} // namespace plugin
