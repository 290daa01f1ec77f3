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

bool LineStream::read()
{
    ++mark_.line;
    unterminated_ = false;
    if (!file_ || !std::fgets(buffer_, kLineSize, file_)) {
        buffer_[0] = '\0';
        return false;
    }
    const size_t length = std::strlen(buffer_);
    unterminated_ = (length == 0 || buffer_[length - 1] != '\n') && std::feof(file_);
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
    int c = std::getc(file_);
    if (c == EOF) return false;
    while (c != EOF && c != '\n') {
        text.push_back(static_cast<char>(c));
        c = std::getc(file_);
    }
    if (!text.empty() && text.back() == '\r') text.pop_back();
    return true;
}

bool LineStream::skipWhole()
{
    std::string ignored;
    return readWhole(ignored);
}

} // namespace plugin
