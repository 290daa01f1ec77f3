/*
 * Checks the section and key store behind the settings: text is loaded, looked up or changed by
 * section and key, and saved again. Lookups fall back to the caller's default, and a save must
 * keep foreign lines and report failure.
 */
#include <gtest/gtest.h>

#include "project/ProfileFile.h"
#include "support/TempDir.h"

TEST(ProfileFile, FindsSectionsAndKeysWithoutRegardToCase)
{
    TempDir dir;
    // The CR must not hide the section name, nor the blank before '=' become part of the key.
    dir.write("a.cfg", "[Family]\r\nsortoffamily = 1\r\n[COMMON]\nGapMode=3\n");
    const ProfileFile p = ProfileFile::Load(dir.file("a.cfg"));
    EXPECT_EQ(p.GetInt("FAMILY", "SortOfFamily", 2), 1);
    EXPECT_EQ(p.GetInt("common", "gapmode", 0), 3);
    EXPECT_EQ(p.GetInt("COMMON", "Missing", 7), 7);
    EXPECT_EQ(p.GetInt("Nowhere", "GapMode", 9), 9);
}

TEST(ProfileFile, IntegersFollowProfileRules)
{
    const std::pair<const char*, int> cases[] = {
        {"12", 12}, {"  7abc", 7}, {"-13", -13}, {"abc", 0}, {"", 0}, {"+4", 4}, {"99999999999", 2147483647},
    };
    for (const auto& [text, value] : cases) EXPECT_EQ(ProfileFile::ParseInt(text), value) << text;
}

TEST(ProfileFile, WritingKeepsWhatItDoesNotKnow)
{
    TempDir dir;
    dir.write("a.cfg", "; comment\n[Mine]\nOwn=keep me\n\n[COMMON]\nGapMode=1\nOther=x\n");
    ProfileFile p = ProfileFile::Load(dir.file("a.cfg"));
    p.SetInt("common", "GAPMODE", 0);
    p.Set("COMMON", "New", "v");
    p.Set("Fresh", "Key", "w");
    ASSERT_TRUE(p.Save(dir.file("a.cfg")));
    // GapMode keeps its place and spelling, New joins the end of its existing section, and the
    // unknown section Fresh goes last.
    EXPECT_EQ(dir.read("a.cfg"),
              "; comment\n[Mine]\nOwn=keep me\n\n[COMMON]\nGapMode=0\nOther=x\nNew=v\n[Fresh]\nKey=w\n");
}

TEST(ProfileFile, FailedSaveLeavesTheFileAndNoLitter)
{
    TempDir dir;
    ProfileFile p;
    p.Set("A", "B", "C");
    // A path below a regular file cannot be created, even by root.
    dir.write("plain", "x");
    std::string error;
    EXPECT_FALSE(p.Save(dir.file("plain/kelmor.cfg"), &error));
    EXPECT_FALSE(error.empty());
    EXPECT_EQ(dir.read("plain"), "x");
}
