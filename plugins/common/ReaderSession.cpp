/*
 * Carries one reading from Init to Finish: Init opens the file and fills the list of chosen
 * entries, and the queries turn a position into a file entry and ask the format's reader for it.
 * Without chosen entries the queries answer with zero or empty text. The maximum length last
 * reported is kept, because it bounds what SequenceAt writes.
 */
#include "plugins/common/ReaderSession.h"

#include <algorithm>
#include <cstring>
#include <numeric>

#include "formats/NameCut.h"
#include "plugins/common/TextFunctions.h"

namespace plugin {

namespace {

// Counts and lengths cross the interface as 16-bit integers; larger values are
// reported as the largest one so that they cannot wrap into an acceptable size.
int16_t Clamp16(int value)
{
    // 40000 becomes 32767, where a plain cast would give -25536; negative values become 0.
    return static_cast<int16_t>(std::clamp(value, 0, static_cast<int>(INT16_MAX)));
}

} // namespace

ReaderSession& Session()
{
    static ReaderSession session(TheReader());
    return session;
}

int16_t ReaderSession::IsValidFile(const char* path, void* owner, int16_t streamFailure)
{
    if (!path) return 0;
    SetMessageOwner(owner);
    switch (reader_.Open(path)) {
    case LineStream::OpenResult::NotOpened: return 0;
    case LineStream::OpenResult::StreamFailed:
        ShowMessage(reader_.DisplayName(), "Internal error.\nConverting handle to stream.");
        return streamFailure;
    case LineStream::OpenResult::Opened: break;
    }
    const bool valid = reader_.HasMagic();
    reader_.Close();
    return valid ? 1 : 0;
}

int16_t ReaderSession::Init(const char* path, void* owner, int mode, ChoiceStyle style, const InitResults& results)
{
    // Drops an earlier reading first, so a failed Init leaves no old entries to query.
    Finish();
    if (!path) return results.notOpened;
    SetMessageOwner(owner);
    switch (reader_.Open(path)) {
    case LineStream::OpenResult::NotOpened: return results.notOpened;
    case LineStream::OpenResult::StreamFailed:
        ShowMessage(reader_.DisplayName(), "Internal error.\nConverting handle to stream.");
        return results.streamFailure;
    case LineStream::OpenResult::Opened: break;
    }
    path_ = path;

    if (style == ChoiceStyle::Standard && mode == 2) {
        busy_ = true;
        // A file with three entries gives 0, 1, 2; an invalid file counts 0 entries and leaves the
        // list empty.
        chosen_.resize(static_cast<size_t>(std::max(0, reader_.CountEntries())));
        std::iota(chosen_.begin(), chosen_.end(), 0);
        return chosen_.empty() ? 0 : 1;
    }
    const int result = RunSequenceChoice(owner, mode, style, reader_, path_, chosen_);
    if (result == -1) {
        reader_.Close();
        return -1;
    }
    busy_ = true;
    if (chosen_.empty() && results.nothingChosenIsZero) return 0;
    return static_cast<int16_t>(result);
}

int16_t ReaderSession::NumSeqs() const
{
    return busy_ ? static_cast<int16_t>(std::min<size_t>(chosen_.size(), INT16_MAX)) : 0;
}

int32_t ReaderSession::NumSeqsWide() const
{
    return busy_ ? static_cast<int32_t>(std::min<size_t>(chosen_.size(), INT32_MAX)) : 0;
}

int ReaderSession::EntryAt(int position) const
{
    // Callers check HasEntries first, since an empty list would give clamp an upper bound of -1.
    // With entries 2, 5, 7 chosen, position 9 gives 7 and position -1 gives 2.
    const int last = static_cast<int>(chosen_.size()) - 1;
    return chosen_[static_cast<size_t>(std::clamp(position, 0, last))];
}

int16_t ReaderSession::MaxLength()
{
    if (!HasEntries()) return 0;
    limit_ = Clamp16(reader_.MaxLength());
    return static_cast<int16_t>(limit_);
}

int32_t ReaderSession::MaxLengthWide()
{
    if (!HasEntries()) return 0;
    limit_ = std::max(reader_.MaxLength(), 0);
    return limit_;
}

char* ReaderSession::NameAt(int position)
{
    // Zeroing the whole array supplies the NUL after the copied name. The returned pointer stays
    // the same, and the next call overwrites its text.
    std::memset(name_, 0, sizeof name_);
    if (HasEntries()) {
        const std::string name = CutName(reader_.EntryName(EntryAt(position)), kNameLimit);
        std::memcpy(name_, name.data(), name.size());
    }
    return name_;
}

int16_t ReaderSession::SequenceAt(int position, char* buffer)
{
    if (!HasEntries() || !buffer) return 0;
    // The caller's buffer holds the reported maximum length and a NUL, never more.
    if (limit_ < 0) MaxLength();
    std::string text;
    const bool read = reader_.EntrySequence(EntryAt(position), limit_, text);
    // With a limit of 100, a text of 120 characters is cut to 100 and the NUL goes to buffer[100],
    // so the buffer needs 101 bytes.
    const size_t length = std::min(text.size(), static_cast<size_t>(std::max(limit_, 0)));
    std::memcpy(buffer, text.data(), length);
    buffer[length] = '\0';
    return read ? 1 : 0;
}

double ReaderSession::ActivityAt(int position)
{
    return HasEntries() ? reader_.EntryActivity(EntryAt(position)) : 0.0;
}

int16_t ReaderSession::Finish()
{
    reader_.Close();
    chosen_.clear();
    chosen_.shrink_to_fit();
    busy_ = false;
    // Makes the next reading measure its own file instead of taking the old length as its bound.
    limit_ = -1;
    path_.clear();
    return 1;
}

} // namespace plugin
