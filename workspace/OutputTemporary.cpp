/*
 * Keeps an flock on a new file beside the target from its creation until it is renamed or removed,
 * and uses that lock to tell live temporaries from abandoned ones. The constructor sweeps
 * abandoned files with the target's prefix, then creates and locks one with a random ending. The
 * owner writes through the descriptor and calls commit(); without a successful commit the
 * destructor deletes the file. Failures travel through errno, so the sweep and the destructor
 * restore it.
 */
#include "workspace/OutputTemporary.h"

#include <cerrno>
#include <cstdio>
#include <filesystem>
#include <random>

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

constexpr std::string_view kMark = ".kelmor-";
constexpr int kRandomLetters = 6;

std::string DirectoryOf(const fs::path& target)
{
    // A bare name such as "out.txt" has no parent, so "." stands in; the temporary must share the
    // target's directory because rename() cannot cross file systems.
    return target.has_parent_path() ? target.parent_path().string() : std::string(".");
}

std::string TemporaryPrefix(const fs::path& target)
{
    std::string prefix(1, '.');
    prefix += target.filename().string();
    prefix += kMark;
    return prefix;
}

// Removes the temporaries of `target` that no living writer holds: ours, regular and unlocked.
void RemoveStaleTemporaries(const fs::path& target)
{
    const std::string directory = DirectoryOf(target);
    const std::string prefix = TemporaryPrefix(target);
    DIR* listing = opendir(directory.c_str());
    if (!listing) return;
    const int directoryFd = dirfd(listing);
    const int savedErrno = errno;
    while (const dirent* entry = readdir(listing)) {
        const std::string_view name(entry->d_name);
        // For "out.txt" the prefix ".out.txt.kelmor-" has 16 characters, so only names of exactly
        // 22 are considered.
        if (name.size() != prefix.size() + kRandomLetters || !name.starts_with(prefix)) continue;
        // O_NONBLOCK keeps a FIFO of that name from hanging the open, and O_NOFOLLOW refuses a
        // symlink.
        const int fd = openat(directoryFd, entry->d_name, O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
        if (fd < 0) continue;
        struct stat status {};
        if (fstat(fd, &status) == 0 && S_ISREG(status.st_mode) && status.st_uid == geteuid() &&
            flock(fd, LOCK_EX | LOCK_NB) == 0)
            unlinkat(directoryFd, entry->d_name, 0);
        close(fd);
    }
    closedir(listing);
    errno = savedErrno;
}

std::string RandomLetters()
{
    static constexpr char kLetters[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
    thread_local std::mt19937 generator{std::random_device{}()};
    // The bounds are inclusive and sizeof counts the closing NUL: 63 - 2 gives indexes 0 to 61.
    std::uniform_int_distribution<std::size_t> pick(0, sizeof kLetters - 2);
    std::string letters;
    for (int i = 0; i < kRandomLetters; ++i) letters += kLetters[pick(generator)];
    return letters;
}

} // namespace

OutputTemporary::OutputTemporary(const std::string& target) : target_(target)
{
    RemoveStaleTemporaries(target_);
    const fs::path base = fs::path(DirectoryOf(target_)) / TemporaryPrefix(target_);
    for (int attempt = 0; attempt < 100; ++attempt) {
        path_ = base.string() + RandomLetters();
        fd_ = open(path_.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd_ < 0) {
            if (errno == EEXIST) continue;
            return;
        }
        // Another writer's cleaning may have taken the file before it was locked: then
        // it has no name any more, and another one is made.
        struct stat status {};
        if (flock(fd_, LOCK_EX) == 0 && fstat(fd_, &status) == 0 && status.st_nlink > 0) return;
        close(fd_);
        fd_ = -1;
    }
    errno = EEXIST;
}

OutputTemporary::~OutputTemporary()
{
    if (fd_ < 0) return;
    const int savedErrno = errno;
    unlink(path_.c_str());
    close(fd_);
    errno = savedErrno;
}

bool OutputTemporary::commit()
{
    // Synced before the rename, so the target's name never refers to data still unwritten. On
    // failure fd_ stays open, which leaves the removal to the destructor.
    if (fsync(fd_) != 0 || std::rename(path_.c_str(), target_.c_str()) != 0) return false;
    // Closed only now: the lock keeps the cleaning of other writers away until the rename.
    close(fd_);
    fd_ = -1;
    return true;
}
