// A workspace within the sizes the program always held writes the very bytes it wrote
// before proteins, columns, scales and results became bounded by memory only.

#include <gtest/gtest.h>

#include "support/ProjectOutputs.h"
#include "support/SampleProject.h"
#include "support/ScriptedUserInterface.h"
#include "support/TempDir.h"

namespace {

TEST(WrittenFiles, SampleProjectWritesTheSameBytesAsBefore)
{
    TempDir dir;
    ScriptedUserInterface ui;
    DataCommon dc{ui};
    LoadSampleProject(dc, dir.path());
    ASSERT_EQ(dc.family().seqCount, 149);
    const std::filesystem::path expected = SampleDirectory() / "written";
    for (const std::string& name : WriteProjectOutputs(dc)) {
        // The family as saved is the sample's own file, byte for byte.
        const auto before = name == "family.nsa" ? SampleDirectory() / "peptides.nsa" : expected / name;
        const std::string written = ReadFile(dir.path() / name);
        ASSERT_FALSE(written.empty()) << name;
        EXPECT_TRUE(written == ReadFile(before)) << name;
    }
    dc.SetFamilyChanged(0);
}

} // namespace
