#include "workspace/OutputFile.h"

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <iostream>
#include <optional>
#include <vector>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "workspace/OutputTemporary.h"

namespace fs = std::filesystem;

namespace {

// As many links as the kernel follows before it gives up (ELOOP).
constexpr int kMostLinks = 40;

bool Fail(std::string* error, int code)
{
    if (error) *error = std::strerror(code);
    return false;
}

// Where the bytes written to `path` end up: symlinks followed to their last target, which
// need not exist yet. Nothing when the links go round in a loop.
std::optional<fs::path> FinalTarget(const std::string& path)
{
    fs::path at(path);
    for (int links = 0; links < kMostLinks; ++links) {
        struct stat status {};
        if (lstat(at.c_str(), &status) != 0 || !S_ISLNK(status.st_mode)) return at;
        std::vector<char> text(static_cast<std::size_t>(status.st_size > 0 ? status.st_size : PATH_MAX) + 1);
        const ssize_t length = readlink(at.c_str(), text.data(), text.size());
        if (length < 0) return at;
        const fs::path next(std::string(text.data(), static_cast<std::size_t>(length)));
        at = next.is_absolute() ? next : at.parent_path() / next;
    }
    errno = ELOOP;
    return std::nullopt;
}

// 0 when every byte went out, else the errno of the write that failed.
int WriteAll(int fd, std::string_view contents)
{
    while (!contents.empty()) {
        const ssize_t written = write(fd, contents.data(), contents.size());
        if (written < 0) {
            if (errno == EINTR) continue;
            return errno;
        }
        contents.remove_prefix(static_cast<std::size_t>(written));
    }
    return 0;
}

bool WriteStandardOutput(std::string_view contents, std::string* error)
{
    // Whatever the program printed before comes first.
    std::cout.flush();
    std::fflush(stdout);
    const int failure = WriteAll(STDOUT_FILENO, contents);
    return failure == 0 || Fail(error, failure);
}

// Devices and FIFOs take the bytes as they come; they are never replaced.
bool WriteStream(const fs::path& target, std::string_view contents, int flags, std::string* error)
{
    const int fd = open(target.c_str(), O_WRONLY | O_CLOEXEC | flags);
    if (fd < 0) return Fail(error, errno);
    int failure = WriteAll(fd, contents);
    if (close(fd) != 0 && failure == 0) failure = errno;
    return failure == 0 || Fail(error, failure);
}

// Only root may give a file away; anyone else keeps at least its group when a member of it.
bool KeepOwner(int fd, const struct stat& old)
{
    return fchown(fd, old.st_uid, old.st_gid) == 0 || fchown(fd, static_cast<uid_t>(-1), old.st_gid) == 0;
}

// Back to the old end after a failed append: the old file, never a part of the new text.
bool CutBack(int fd, off_t length)
{
    return ftruncate(fd, length) == 0;
}

bool ReplaceRegularFile(const fs::path& target, const struct stat* old, std::string_view contents, std::string* error)
{
    OutputTemporary temporary(target.string());
    if (!temporary.ok()) return Fail(error, errno);
    if (old) {
        // The owner before the mode, which a change of owner may clear.
        KeepOwner(temporary.fd(), *old);
        if (fchmod(temporary.fd(), old->st_mode & 07777) != 0) return Fail(error, errno);
    }
    if (const int failure = WriteAll(temporary.fd(), contents)) return Fail(error, failure);
    return temporary.commit() || Fail(error, errno);
}

} // namespace

bool IsStandardOutput(const std::string& path)
{
    return path == "-";
}

bool CheckOutputPath(const std::string& path, OutputMode mode, std::string* error)
{
    if (IsStandardOutput(path)) return true;
    const std::optional<fs::path> target = FinalTarget(path);
    if (!target) return Fail(error, errno);
    struct stat status {};
    if (stat(target->c_str(), &status) == 0) {
        if (S_ISDIR(status.st_mode)) return Fail(error, EISDIR);
        // Opening a device or a FIFO to try it could already do something.
        if (access(target->c_str(), W_OK) != 0) return Fail(error, errno);
        if (!S_ISREG(status.st_mode) || mode == OutputMode::Append) return true;
    } else if (errno != ENOENT) {
        return Fail(error, errno);
    }
    // The file is to be made, or replaced by a new one: its directory must take one.
    const OutputTemporary probe(target->string());
    return probe.ok() || Fail(error, errno);
}

bool WriteOutputFile(const std::string& path, std::string_view contents, std::string* error)
{
    if (IsStandardOutput(path)) return WriteStandardOutput(contents, error);
    const std::optional<fs::path> target = FinalTarget(path);
    if (!target) return Fail(error, errno);
    struct stat status {};
    if (stat(target->c_str(), &status) != 0) {
        if (errno != ENOENT) return Fail(error, errno);
        return ReplaceRegularFile(*target, nullptr, contents, error);
    }
    if (S_ISDIR(status.st_mode)) return Fail(error, EISDIR);
    if (!S_ISREG(status.st_mode)) return WriteStream(*target, contents, 0, error);
    // A file its owner keeps from being written is not swapped for a writable one.
    if (access(target->c_str(), W_OK) != 0) return Fail(error, errno);
    return ReplaceRegularFile(*target, &status, contents, error);
}

bool AppendOutputFile(const std::string& path, std::string_view contents, std::string* error)
{
    if (IsStandardOutput(path)) return WriteStandardOutput(contents, error);
    const std::optional<fs::path> target = FinalTarget(path);
    if (!target) return Fail(error, errno);
    bool created = false;
    int fd = open(target->c_str(), O_WRONLY | O_APPEND | O_CLOEXEC);
    if (fd < 0 && errno == ENOENT) {
        fd = open(target->c_str(), O_WRONLY | O_APPEND | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        created = fd >= 0;
    }
    if (fd < 0) return Fail(error, errno);
    struct stat status {};
    if (fstat(fd, &status) != 0) {
        const int failure = errno;
        close(fd);
        return Fail(error, failure);
    }
    int failure = WriteAll(fd, contents);
    if (S_ISREG(status.st_mode)) {
        if (failure == 0 && fsync(fd) != 0) failure = errno;
        if (failure != 0 && created) unlink(target->c_str());
        else if (failure != 0) CutBack(fd, status.st_size);
    }
    if (close(fd) != 0 && failure == 0) failure = errno;
    return failure == 0 || Fail(error, failure);
}
