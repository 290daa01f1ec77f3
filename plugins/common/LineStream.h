#pragma once
// A text file read line by line the way every reader needs it: lines of at most
// 255 characters (a longer line arrives in pieces) for the tagged formats, and whole
// lines for files whose lines are records of any length.

#include <cstdio>
#include <string>
#include <string_view>

namespace plugin {

class LineStream {
public:
    static constexpr int kLineSize = 256;
    // Whole lines longer than this are cut (no sequence format comes near it).
    static constexpr std::size_t kWholeLineLimit = std::size_t{1} << 26;
    enum class OpenResult { Opened, NotOpened, StreamFailed };

    LineStream() = default;
    ~LineStream() { close(); }
    LineStream(const LineStream&) = delete;
    LineStream& operator=(const LineStream&) = delete;

    // Only regular files are opened, so that a pipe or a device cannot block a reader.
    OpenResult open(const std::string& path);
    void close();
    bool isOpen() const { return file_ != nullptr; }

    // Reads the next line (line break included) into the current line; false when
    // nothing is left, and the current line is then empty. A last line without a
    // line break is read like any other.
    bool read();
    // Back to the start, with the first line read.
    bool rewind();
    // Back to the start with nothing read.
    bool seekStart();
    // Whole physical lines without their line break. Every read takes LF, CR LF and CR
    // alone as a line break (a line read in pieces ends with one LF).
    bool readWhole(std::string& text);
    bool skipWhole();

    std::string_view text() const { return buffer_; }
    // Where the stream stands: equal marks mean the same file at the same line.
    struct Mark {
        unsigned long long file = 0;
        unsigned long long line = 0;
        bool operator==(const Mark&) const = default;
    };
    Mark mark() const { return mark_; }
    // True when the last line read was the end of the file without a line break.
    bool lastLineUnterminated() const { return unterminated_; }

private:
    std::FILE* file_ = nullptr;
    char buffer_[kLineSize] = {};
    bool unterminated_ = false;
    Mark mark_;
};

} // namespace plugin
