// The SWISS-PROT reader.

#include <gtest/gtest.h>

#include "support/ReaderModule.h"
#include "support/TempDir.h"

namespace {

using SpecialFirstFn = char* (*)(const char*, const char*, const char*);
using SpecialNextFn = char* (*)(const char*, const char*);

const char* const kPrefixNames =
    "ID   TOXIN_LONG     STANDARD;  PRT;  12 AA.\n"
    "DE   LONG TOXIN.\n"
    "DR   PDB; 1ABC; 01-JAN-95.\n"
    "DR   EMBL; X00001; G1.\n"
    "DR   PDB; 2XYZ; 01-MAR-96.\n"
    "SQ   SEQUENCE   12 AA;\n"
    "     ACDEFGHIKL MN\n"
    "//\n"
    "ID   TOXIN\n"
    "DE   SHORT TOXIN.\n"
    "SQ   SEQUENCE   5 AA;\n"
    "     PQRST\n"
    "//\n";

std::string Text(const char* text)
{
    return text ? std::string(text) : std::string("(null)");
}

// The dialog describes an entry by looking its list text up among the ID lines:
// the first entry whose ID text begins with it wins, so a name that is the prefix
// of an earlier one shows the earlier description. Data calls go by position.
TEST(PluginSwiss, TaggedLinesAreFoundByNamePrefix)
{
    TempDir dir;
    dir.write("toxins.ref", kPrefixNames);
    ReaderModule module("rdswiss");
    const auto first = module.entry<SpecialFirstFn>("SPECIALREADFIRSTLINE");
    const auto next = module.entry<SpecialNextFn>("SPECIALREADNEXTLINE");
    EXPECT_EQ(first("TOXIN", "DE", ""), nullptr); // not busy
    ASSERT_EQ(module.init(dir.file("toxins.ref")), 1);

    EXPECT_EQ(Text(first("TOXIN", "DE", "")), "LONG TOXIN.\n");
    EXPECT_EQ(Text(first("TOXIN_LONG", "DR", "PDB;")), " 1ABC; 01-JAN-95.\n");
    EXPECT_EQ(Text(next("DR", "PDB;")), " 2XYZ; 01-MAR-96.\n");
    EXPECT_EQ(next("DR", "PDB;"), nullptr); // the entry ends at "//"
    EXPECT_EQ(first("NOSUCH", "DE", ""), nullptr);

    EXPECT_EQ(module.name(2), "TOXIN");
    EXPECT_EQ(module.sequence(2).text, "PQRST");
    EXPECT_EQ(module.maxLength(), 12);
    module.finish();
}

TEST(PluginSwiss, EntriesWithoutNameOrLengthAreRefusedWithTheFormatsMessage)
{
    const std::string message = "SWISS-PROT: Not valid SWISS-PROT file.\n No name provided.\n";
    struct Case {
        const char* what;
        const char* file;
        int count;
        int maxLength;
    } cases[] = {
        {"ID line without a name", "ID   A1\nSQ   SEQUENCE 3 AA;\n     ACD\n//\nID\nSQ   SEQUENCE 2 AA;\n     EF\n//\n", 0, 0},
        {"entry without SQ line", "ID   A1\nSQ   SEQUENCE 3 AA;\n     ACD\n//\nID   A2\n     EF\n//\n", 2, 0},
        {"SQ line without a length", "ID   A1\nSQ   SEQUENCE\n     ACD\n//\n", 1, 0},
        {"zero length", "ID   A1\nSQ   SEQUENCE 0 AA;\n     ACD\n//\n", 1, 0},
    };
    TempDir dir;
    ReaderModule module("rdswiss");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        dir.write("bad.ref", c.file);
        testing::internal::CaptureStderr();
        EXPECT_EQ(module.init(dir.file("bad.ref")), c.count > 0 ? 1 : 0);
        EXPECT_EQ(module.count(), c.count);
        EXPECT_EQ(module.maxLength(), c.maxLength);
        EXPECT_EQ(testing::internal::GetCapturedStderr(), message);
        module.finish();
    }
}

// The last entry may lack its "//", and empty lines after the last one are no
// entry; a file cut inside the sequence data is refused.
TEST(PluginSwiss, EndOfFileEndsTheLastEntry)
{
    TempDir dir;
    ReaderModule module("rdswiss");
    for (const char* tail : {"", "//\n", "//\n\n\n"}) {
        SCOPED_TRACE(tail);
        dir.write("end.ref", std::string("ID   A1\nSQ   SEQUENCE 3 AA;\n     ACD\n//\n"
                                         "ID   A2\nSQ   SEQUENCE 4 AA;\n     EFGH\n") + tail);
        const auto family = module.readAll(dir.file("end.ref"));
        EXPECT_EQ(family.maxLength, 4);
        EXPECT_EQ(family.names, (std::vector<std::string>{"A1", "A2"}));
        EXPECT_EQ(family.texts, (std::vector<std::string>{"ACD", "EFGH"}));
    }
    dir.write("cut.ref", "ID   A1\nSQ   SEQUENCE 3 AA;\n     ACD\n//\nID   A2\nSQ   SEQUENCE 14 AA;\n     EFGHIKLMNP QR");
    testing::internal::CaptureStderr();
    EXPECT_EQ(module.readAll(dir.file("cut.ref")).texts, (std::vector<std::string>{"ACD", ""}));
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "SWISS-PROT: Not valid SWISS-PROT file.\n No name provided.\n");
}

} // namespace
