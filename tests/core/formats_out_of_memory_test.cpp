// Memory running out while a family or a property table is read: the memory message, and
// the workspace as it was. Allocations are made to fail by a replaced operator new that
// refuses blocks above a size while armed (the sanitizers bring their own operator new,
// so there the tests are skipped).

#include <gtest/gtest.h>

#include <cstdlib>
#include <new>
#include <string>

#include "support/JoinedText.h"
#include "support/ScriptedUserInterface.h"
#include "support/TempDir.h"
#include "workspace/DataCommon.h"

#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
#define KELMOR_OWN_OPERATOR_NEW 0
#else
#define KELMOR_OWN_OPERATOR_NEW 1
#endif

namespace {

// Blocks larger than this fail while it is not 0.
std::size_t refusedAbove = 0;

class RefuseLargeBlocks {
public:
    explicit RefuseLargeBlocks(std::size_t bytes) { refusedAbove = bytes; }
    ~RefuseLargeBlocks() { refusedAbove = 0; }
};

} // namespace

#if KELMOR_OWN_OPERATOR_NEW
// GCC 12 takes the free() below for a mismatch with the operator new whose block it is given;
// these are the matching replacements of both.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
void* operator new(std::size_t size)
{
    if (refusedAbove != 0 && size > refusedAbove) throw std::bad_alloc();
    if (void* p = std::malloc(size ? size : 1)) return p;
    throw std::bad_alloc();
}
void* operator new[](std::size_t size) { return operator new(size); }
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }
#pragma GCC diagnostic pop
#endif

namespace {

class OutOfMemory : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (!KELMOR_OWN_OPERATOR_NEW) GTEST_SKIP() << "the sanitizers own operator new";
    }
    ~OutOfMemory() override { dc.SetFamilyChanged(0); }

    TempDir dir;
    ScriptedUserInterface ui;
    DataCommon dc{ui};
};

constexpr std::size_t kLimit = 1 << 20;

TEST_F(OutOfMemory, AddingAFamilyTooLargeForMemoryKeepsTheLoadedOne)
{
    dir.write("small.nsa", "//Kelmor data format\n\n\n\nfirst\nACDEF\n1.5\n1\nsecond\nGHIKL\n2\n0\n");
    dc.SetFamilyFile(dir.file("small.nsa"));
    ASSERT_EQ(dc.DoDLLLibrary(0), 1);
    const auto rows = [this] {
        std::vector<std::string> out;
        for (int i = 0; i < dc.family().seqCount; ++i) out.push_back(dc.family().seq[i].name + " " + dc.family().seq[i].aligned);
        return out;
    };
    const std::vector<std::string> before = rows();

    // Rows of twice the block size: the first line that long cannot be held.
    dir.write("huge.nsa", "//Kelmor data format\n\n\n\nhuge\n" + std::string(2 * kLimit, 'A') + "\n1\n1\n");
    dc.SetFamilyFile(dir.file("huge.nsa"));
    {
        RefuseLargeBlocks refuse(kLimit);
        EXPECT_EQ(dc.DoDLLLibrary(1), 0);
    }
    ASSERT_EQ(ui.messages.size(), 1u);
    EXPECT_EQ(ui.messages[0].text, "Memory error. Close the program and try again.");
    EXPECT_EQ(ui.messages[0].caption, "Read Family ERROR");
    EXPECT_EQ(rows(), before);
    EXPECT_EQ(dc.family().alignLength, 5);
    EXPECT_EQ(dc.family().activeCount, 1);
}

TEST_F(OutOfMemory, APropertyTableTooLargeForMemoryKeepsTheLoadedOne)
{
    dir.write("one.ppt", "first\nletters\n1 2 3\n4\n");
    dc.SetPropertyFile(dir.file("one.ppt"));
    dc.PropertyInMemory();
    ASSERT_EQ(dc.properties().count, 1);
    dc.SetStatusProperty(1);

    std::string many;
    for (int i = 0; i < 20000; ++i) many += Joined("p", std::to_string(i), "\nletters\n1\n2\n");
    dir.write("many.ppt", many);
    dc.SetPropertyFile(dir.file("many.ppt"));
    {
        RefuseLargeBlocks refuse(kLimit);
        dc.PropertyInMemory();
    }
    ASSERT_EQ(ui.messages.size(), 1u);
    EXPECT_EQ(ui.messages[0].text, "Memory error. Close the program and try again.");
    EXPECT_EQ(dc.properties().count, 1);
    EXPECT_EQ(dc.properties().names, std::vector<std::string>{"first"});
    EXPECT_EQ(dc.properties().values[0][2], 3);
    EXPECT_EQ(dc.settings().statusProperty, 1);
}

} // namespace
