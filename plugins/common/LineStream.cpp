/*
 * Opens regular files through a descriptor and serves their text in bounded pieces or whole lines,
 * turning CR LF and a lone CR into LF on the way. Opening and reading move the mark, so a caller
 * can tell whether the stream still stands where it left it.
 */
#include "plugins/common/LineStream.h"

#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace plugin {

LineStream::OpenResult LineStream::open(const std::string& path)
{
    close();
    ++mark_.file;
    mark_.line = 0;
    // Without O_NONBLOCK, opening a pipe that has no writer would wait here, before fstat could
    // reject it.
    const int handle = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (handle < 0) return OpenResult::NotOpened;
    struct stat info {};
    if (fstat(handle, &info) != 0 || !S_ISREG(info.st_mode)) {
        ::close(handle);
        return OpenResult::NotOpened;
    }
    file_ = fdopen(handle, "r");
    if (!file_) {
        ::close(handle);
        return OpenResult::StreamFailed;
    }
    return OpenResult::Opened;
}

void LineStream::close()
{
    if (file_) std::fclose(file_);
    file_ = nullptr;
    buffer_[0] = '\0';
    unterminated_ = false;
}

namespace {

// The next character, with CR LF and CR alone both read as one LF.
int NextChar(std::FILE* file)
{
    const int c = std::getc(file);
    if (c != '\r') return c;
    const int next = std::getc(file);
    // Only an LF belongs to the CR; another character goes back to be read next.
    if (next != '\n' && next != EOF) std::ungetc(next, file);
    return '\n';
}

} // namespace

bool LineStream::read()
{
    ++mark_.line;
    unterminated_ = false;
    buffer_[0] = '\0';
    if (!file_) return false;
    std::size_t length = 0;
    // One byte stays free for the NUL: a line of 300 characters and its LF arrives as 255 and then
    // 46.
    while (length < kLineSize - 1) {
        const int c = NextChar(file_);
        if (c == EOF) break;
        buffer_[length++] = static_cast<char>(c);
        if (c == '\n') break;
    }
    buffer_[length] = '\0';
    if (length == 0) return false;
    unterminated_ = buffer_[length - 1] != '\n' && std::feof(file_);
    return true;
}

bool LineStream::seekStart()
{
    buffer_[0] = '\0';
    unterminated_ = false;
    mark_.line = 0;
    if (!file_) return false;
    std::rewind(file_);
    return true;
}

bool LineStream::rewind()
{
    return seekStart() && read();
}

bool LineStream::readWhole(std::string& text)
{
    ++mark_.line;
    text.clear();
    buffer_[0] = '\0';
    if (!file_) return false;
    int c = NextChar(file_);
    if (c == EOF) return false;
    // Characters past the limit are read but dropped, so the next read starts on the next line.
    for (; c != EOF && c != '\n'; c = NextChar(file_))
        if (text.size() < kWholeLineLimit) text.push_back(static_cast<char>(c));
    return true;
}

bool LineStream::skipWhole()
{
    std::string ignored;
    return readWhole(ignored);
}

} // namespace plugin
