#pragma once
// The state of one reading, from InitGetSeq to FinishGetSeq, and the behaviour of
// the exported functions on top of the module's FormatReader. Sequence positions
// here count from 0 in the order of the chosen entries; positions past either
// end are taken as the nearest chosen entry.

#include <cstdint>
#include <string>
#include <vector>

#include "plugins/common/Dialogs.h"
#include "plugins/common/FormatReader.h"

namespace plugin {

class ReaderSession {
public:
    explicit ReaderSession(FormatReader& reader) : reader_(reader) {}

    // 1 when the file is in this format, 0 when not or not readable, `streamFailure` on a stream failure.
    int16_t IsValidFile(const char* path, void* owner, int16_t streamFailure);
    int16_t Init(const char* path, void* owner, int mode, ChoiceStyle style, const InitResults& results);
    int16_t NumSeqs() const;
    int16_t MaxLength();
    // The same without the 16-bit bound, for the wider entries.
    int32_t NumSeqsWide() const;
    int32_t MaxLengthWide();
    char* NameAt(int position);
    int16_t SequenceAt(int position, char* buffer);
    double ActivityAt(int position);
    int16_t Finish();

    bool Busy() const { return busy_; }
    FormatReader& Reader() { return reader_; }

private:
    bool HasEntries() const { return busy_ && !chosen_.empty(); }
    int EntryAt(int position) const;

    FormatReader& reader_;
    bool busy_ = false;
    std::string path_;
    std::vector<int> chosen_; // entries in ascending file order
    int limit_ = -1;          // maximum length last reported, -1 before the first report
    char name_[80] = {};
};

// The session of this module.
ReaderSession& Session();

} // namespace plugin
