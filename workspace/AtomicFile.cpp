/*
 * Writes the contents to a hidden temporary file, flushes it with fsync and renames it onto the
 * target. The steps depend on their order, because a rename before the flush could expose
 * incomplete data after a crash. A failing step removes the temporary file and reports through
 * fail, which takes the reason from errno.
 */
#include "workspace/AtomicFile.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

bool fail(std::string* error, const std::string& what)
{
    if (error) *error = what + ": " + std::strerror(errno);
    return false;
}

} // namespace

bool WriteFileAtomically(const std::string& path, const std::string& contents, std::string* error)
{
    namespace fs = std::filesystem;
    const fs::path target(path);
    const fs::path dir = target.has_parent_path() ? target.parent_path() : fs::path(".");
    std::string hidden = ".";
    hidden += target.filename().string();
    // The temporary file shares the target's directory because rename cannot cross file systems.
    // mkstemp overwrites the X's in place, so pattern then holds the real name.
    std::string pattern = (dir / (hidden + ".XXXXXX")).string();
    int fd = mkstemp(pattern.data());
    if (fd < 0) return fail(error, "cannot create a temporary file in " + dir.string());

    // Keep the permissions of the file we replace.
    struct stat old {};
    if (stat(path.c_str(), &old) == 0) fchmod(fd, old.st_mode & 07777);
    else fchmod(fd, 0644);

    const char* data = contents.data();
    size_t left = contents.size();
    while (left > 0) {
        ssize_t n = write(fd, data, left);
        if (n < 0) {
            if (errno == EINTR) continue;
            close(fd);
            unlink(pattern.c_str());
            return fail(error, "cannot write " + path);
        }
        // write may accept fewer bytes than asked, so the loop resumes after those taken.
        data += n;
        left -= static_cast<size_t>(n);
    }
    if (fsync(fd) != 0 || close(fd) != 0) {
        unlink(pattern.c_str());
        return fail(error, "cannot write " + path);
    }
    if (std::rename(pattern.c_str(), path.c_str()) != 0) {
        // unlink may overwrite errno, so the reason for the failed rename is kept.
        int saved = errno;
        unlink(pattern.c_str());
        errno = saved;
        return fail(error, "cannot replace " + path);
    }
    return true;
}
