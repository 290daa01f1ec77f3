// Outputs that never destroy: what is not a regular file is written into, a failure leaves
// neither a changed file nor a temporary, and appending never reads what is there.

#include <gtest/gtest.h>

#include <csignal>
#include <filesystem>
#include <functional>
#include <optional>
#include <set>
#include <string>
#include <thread>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include "support/TempDir.h"
#include "workspace/OutputFile.h"

namespace {

namespace fs = std::filesystem;

using Writer = std::function<bool(const std::string&, std::string_view, std::string*)>;

const std::vector<std::pair<const char*, Writer>> kWriters = {{"write", WriteOutputFile},
                                                              {"append", AppendOutputFile}};

std::set<std::string> Names(const fs::path& directory)
{
    std::set<std::string> names;
    for (const auto& entry : fs::directory_iterator(directory)) names.insert(entry.path().filename().string());
    return names;
}

// Everything the FIFO at `path` receives until its writer closes it, read by a thread.
class FifoReader {
public:
    explicit FifoReader(const std::string& path)
        : thread_([this, path] { received_ = ReadFile(path); })
    {
    }
    std::string received()
    {
        thread_.join();
        return received_;
    }

private:
    std::string received_;
    std::thread thread_;
};

// A character device of our own with the numbers of a system one, or nothing when this
// process may not make or open devices (not root, or a file system mounted nodev).
std::optional<std::string> PrivateDevice(const TempDir& dir, const char* name, unsigned minorNumber)
{
    const std::string path = dir.file(name);
    if (mknod(path.c_str(), S_IFCHR | 0666, makedev(1, minorNumber)) != 0) return std::nullopt;
    const int fd = open(path.c_str(), O_WRONLY);
    if (fd < 0) {
        unlink(path.c_str());
        return std::nullopt;
    }
    close(fd);
    return path;
}

constexpr unsigned kNullMinor = 3;
constexpr unsigned kFullMinor = 7;

TEST(OutputFile, ASymlinkStaysALinkAndItsTargetTakesTheData)
{
    for (const auto& [name, write] : kWriters) {
        TempDir dir;
        fs::create_directory(dir.path() / "data");
        dir.write("data/real.csv", "old\n");
        // A chain of two links, the first relative; and one whose target is not there yet.
        fs::create_symlink("data/real.csv", dir.path() / "middle");
        fs::create_symlink(dir.path() / "middle", dir.path() / "link.csv");
        fs::create_symlink("data/new.csv", dir.path() / "dangling.csv");
        std::string why;
        ASSERT_TRUE(write(dir.file("link.csv"), "new\n", &why)) << name << ": " << why;
        ASSERT_TRUE(write(dir.file("dangling.csv"), "made\n", &why)) << name << ": " << why;
        EXPECT_TRUE(fs::is_symlink(dir.path() / "link.csv")) << name;
        EXPECT_TRUE(fs::is_symlink(dir.path() / "middle")) << name;
        EXPECT_TRUE(fs::is_symlink(dir.path() / "dangling.csv")) << name;
        const std::string expected = std::string(name) == "append" ? "old\nnew\n" : "new\n";
        EXPECT_EQ(dir.read("data/real.csv"), expected) << name;
        EXPECT_EQ(dir.read("data/new.csv"), "made\n") << name;
        EXPECT_EQ(Names(dir.path() / "data"), (std::set<std::string>{"real.csv", "new.csv"})) << name;
    }
}

TEST(OutputFile, AFifoIsWrittenIntoNotReplaced)
{
    for (const auto& [name, write] : kWriters) {
        TempDir dir;
        const std::string fifo = dir.file("pipe");
        ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
        const std::string text(200000, 'x'); // more than a pipe holds at once
        FifoReader reader(fifo);
        std::string why;
        EXPECT_TRUE(write(fifo, text, &why)) << name << ": " << why;
        EXPECT_EQ(reader.received(), text) << name;
        EXPECT_TRUE(fs::is_fifo(fifo)) << name;
        EXPECT_EQ(Names(dir.path()), std::set<std::string>{"pipe"}) << name;
    }
}

TEST(OutputFile, ADeviceStaysADevice)
{
    TempDir dir;
    const std::optional<std::string> device = PrivateDevice(dir, "null", kNullMinor);
    if (!device) GTEST_SKIP() << "making a device needs root";
    for (const auto& [name, write] : kWriters) {
        std::string why;
        EXPECT_TRUE(CheckOutputPath(*device, OutputMode::Replace, &why)) << why;
        EXPECT_TRUE(write(*device, std::string(16384, 'x'), &why)) << name << ": " << why;
        struct stat status {};
        ASSERT_EQ(stat(device->c_str(), &status), 0);
        EXPECT_TRUE(S_ISCHR(status.st_mode)) << name;
        EXPECT_EQ(status.st_rdev, makedev(1, kNullMinor)) << name;
    }
    EXPECT_EQ(Names(dir.path()), std::set<std::string>{"null"});
}

TEST(OutputFile, AFullDiskIsAReasonNotACrash)
{
    TempDir dir;
    // /dev/full itself only where this process could not replace it anyway.
    const std::optional<std::string> private_ = PrivateDevice(dir, "full", kFullMinor);
    if (!private_ && geteuid() == 0) GTEST_SKIP() << "no device of our own";
    const std::string full = private_.value_or("/dev/full");
    for (const auto& [name, write] : kWriters) {
        std::string why;
        EXPECT_FALSE(write(full, std::string(100000, 'x'), &why)) << name;
        EXPECT_EQ(why, "No space left on device") << name;
        struct stat status {};
        ASSERT_EQ(stat(full.c_str(), &status), 0);
        EXPECT_TRUE(S_ISCHR(status.st_mode)) << name;
    }
}

TEST(OutputFile, AnExistingFileKeepsItsModeAndOwnerANewOneFollowsTheUmask)
{
    TempDir dir;
    const mode_t before = umask(027);
    for (const auto& [name, write] : kWriters) {
        const std::string kept = dir.file(std::string(name) + "-kept.csv");
        const std::string made = dir.file(std::string(name) + "-made.csv");
        dir.write(fs::path(kept).filename(), "old\n");
        ASSERT_EQ(chmod(kept.c_str(), 0604), 0);
        // Only root can give the file to somebody else.
        const bool givenAway = geteuid() == 0 && chown(kept.c_str(), 4321, 4321) == 0;
        ASSERT_TRUE(write(kept, "new\n", nullptr)) << name;
        ASSERT_TRUE(write(made, "new\n", nullptr)) << name;
        struct stat status {};
        ASSERT_EQ(stat(kept.c_str(), &status), 0);
        EXPECT_EQ(status.st_mode & 07777, 0604u) << name;
        if (givenAway) {
            EXPECT_EQ(status.st_uid, 4321u) << name;
        }
        ASSERT_EQ(stat(made.c_str(), &status), 0);
        EXPECT_EQ(status.st_mode & 07777, 0640u) << name;
    }
    umask(before);
}

// Paths that no one, root included, can write: each is refused before and when written,
// with the system's reason, and leaves the directory as it was.
TEST(OutputFile, AnUnwritablePathIsRefusedWithItsReasonAndLeavesNothing)
{
    TempDir dir;
    dir.write("plain", "data\n");
    fs::create_directory(dir.path() / "folder");
    fs::create_symlink("loop", dir.path() / "loop");
    const std::set<std::string> before = Names(dir.path());
    const struct {
        const char* path;
        const char* reason;
    } cases[] = {
        {"missing/out.csv", "No such file or directory"},
        {"plain/out.csv", "Not a directory"},
        {"folder", "Is a directory"},
        {"loop", "Too many levels of symbolic links"},
    };
    for (const auto& c : cases) {
        for (const OutputMode mode : {OutputMode::Replace, OutputMode::Append}) {
            std::string why;
            EXPECT_FALSE(CheckOutputPath(dir.file(c.path), mode, &why)) << c.path;
            EXPECT_EQ(why, c.reason) << c.path;
        }
        for (const auto& [name, write] : kWriters) {
            std::string why;
            EXPECT_FALSE(write(dir.file(c.path), "new\n", &why)) << name << " " << c.path;
            EXPECT_EQ(why, c.reason) << name << " " << c.path;
        }
    }
    EXPECT_EQ(Names(dir.path()), before);
    EXPECT_EQ(Names(dir.path() / "folder"), std::set<std::string>{});
    EXPECT_EQ(dir.read("plain"), "data\n");

    // What can be written passes the check and is not made by it.
    for (const OutputMode mode : {OutputMode::Replace, OutputMode::Append}) {
        EXPECT_TRUE(CheckOutputPath(dir.file("new.csv"), mode));
        EXPECT_TRUE(CheckOutputPath(dir.file("plain"), mode));
        EXPECT_TRUE(CheckOutputPath("-", mode));
    }
    EXPECT_EQ(Names(dir.path()), before);
    EXPECT_EQ(dir.read("plain"), "data\n");
}

// A write cut short (here by a file size limit, which binds root too) leaves the old file
// whole and no temporary; an append is cut back to the old end.
TEST(OutputFile, AWriteCutShortLeavesTheOldFile)
{
    TempDir dir;
    const std::string old(1000, 'o');
    dir.write("report.res", old);
    dir.write("table.csv", old);
    std::signal(SIGXFSZ, SIG_IGN);
    rlimit before{};
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &before), 0);
    rlimit small = before;
    small.rlim_cur = 1500;
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
    std::string appendWhy, writeWhy;
    const bool appended = AppendOutputFile(dir.file("report.res"), std::string(2000, 'n'), &appendWhy);
    const bool written = WriteOutputFile(dir.file("table.csv"), std::string(2000, 'n'), &writeWhy);
    const bool madeNew = AppendOutputFile(dir.file("new.res"), std::string(2000, 'n'), nullptr);
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &before), 0);
    EXPECT_FALSE(appended);
    EXPECT_FALSE(written);
    EXPECT_FALSE(madeNew);
    EXPECT_EQ(appendWhy, "File too large");
    EXPECT_EQ(dir.read("report.res"), old);
    EXPECT_EQ(dir.read("table.csv"), old);
    EXPECT_EQ(Names(dir.path()), (std::set<std::string>{"report.res", "table.csv"}));
}

TEST(OutputFile, AppendingGoesToTheEndWithoutReadingWhatIsThere)
{
    TempDir dir;
    // A gigabyte of reports, sparse so that it costs no disk: reading it would take seconds
    // and the memory of its size.
    const std::string path = dir.file("big.res");
    const off_t size = off_t{1} << 30;
    {
        const int fd = open(path.c_str(), O_WRONLY | O_CREAT, 0644);
        ASSERT_GE(fd, 0);
        ASSERT_EQ(ftruncate(fd, size), 0);
        close(fd);
    }
    const std::string text = "the new report\n";
    ASSERT_TRUE(AppendOutputFile(path, text));
    EXPECT_EQ(fs::file_size(path), static_cast<std::uintmax_t>(size) + text.size());
    std::string tail(text.size(), '\0');
    const int fd = open(path.c_str(), O_RDONLY);
    ASSERT_EQ(pread(fd, tail.data(), tail.size(), size), static_cast<ssize_t>(tail.size()));
    close(fd);
    EXPECT_EQ(tail, text);
}

// A writer killed before its rename leaves ".NAME.kelmor-XXXXXX"; the next write removes
// it, unless a living writer still holds it.
TEST(OutputFile, TemporariesOfAKilledWriterAreRemovedByTheNextWrite)
{
    TempDir dir;
    dir.write(".out.csv.kelmor-Ab3xQ9", "half of a killed run");
    dir.write(".out.csv.kelmor-Live01", "a run going on");
    dir.write(".other.csv.kelmor-Ab3xQ9", "another file's");
    const int living = open(dir.file(".out.csv.kelmor-Live01").c_str(), O_RDONLY);
    ASSERT_EQ(flock(living, LOCK_EX), 0);
    ASSERT_TRUE(WriteOutputFile(dir.file("out.csv"), "new\n"));
    close(living);
    EXPECT_EQ(Names(dir.path()),
              (std::set<std::string>{"out.csv", ".out.csv.kelmor-Live01", ".other.csv.kelmor-Ab3xQ9"}));
    EXPECT_EQ(dir.read("out.csv"), "new\n");
}

} // namespace
