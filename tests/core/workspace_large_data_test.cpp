// Families, alignments and property tables far beyond what the workspace once held: a
// hundred thousand proteins, a hundred thousand columns, a thousand scales.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <string>

#include "project/ProfileFile.h"
#include "support/JoinedText.h"
#include "support/ScriptedUserInterface.h"
#include "support/TempDir.h"
#include "workspace/DataCommon.h"

namespace {

class LargeData : public ::testing::Test {
protected:
    ~LargeData() override { dc.SetFamilyChanged(0); }

    int Read(const std::string& name, const std::string& text, int add = 0)
    {
        dir.write(name, text);
        dc.SetFamilyFile(dir.file(name));
        return dc.DoDLLLibrary(add);
    }

    TempDir dir;
    ScriptedUserInterface ui;
    DataCommon dc{ui};
};

// Activity of protein i: a scramble of i, so the file order is not the sorted order.
double ScrambledActivity(int i)
{
    return static_cast<double>((i * 7919) % 100003) / 100.0;
}

TEST_F(LargeData, AHundredThousandProteinsAreReadSortedAndGroupedWithoutLoss)
{
    constexpr int kProteins = 100000;
    std::string text = "//Kelmor data format\n\n\n\n";
    char activity[32];
    for (int i = 0; i < kProteins; ++i) {
        std::snprintf(activity, sizeof activity, "%.2f", ScrambledActivity(i));
        // Every tenth protein is grayed; longer rows are cut to the first protein's length.
        text += Joined("p", std::to_string(i), "\nACDEFGHIKL", std::string(i % 3, 'M'), "\n", activity, "\n",
                       i % 10 == 9 ? "0" : "1", "\n");
    }
    SettingsPart settings = dc.settings();
    settings.sortOrder = 0; // increasing activity
    dc.PutSettings(settings);
    ASSERT_EQ(Read("large.nsa", text), 1);
    ASSERT_EQ(dc.family().seqCount, kProteins);
    EXPECT_EQ(dc.family().activeCount, kProteins - kProteins / 10);
    EXPECT_EQ(dc.family().alignLength, 10);
    EXPECT_TRUE(ui.messages.empty());

    std::vector<int> seen(kProteins, 0);
    for (int i = 0; i < dc.family().seqCount; ++i) {
        const SequenceRecord& s = dc.family().seq[i];
        const int order = s.fileOrder;
        ASSERT_EQ(s.name, Joined("p", std::to_string(order)));
        ++seen[order];
        EXPECT_EQ(s.group, i < dc.family().activeCount ? 1 : 0) << i;
        EXPECT_EQ(s.aligned, "ACDEFGHIKL") << i;
        EXPECT_NEAR(s.activity, ScrambledActivity(order), 1e-9);
        if (i > 0 && i != dc.family().activeCount) {
            EXPECT_LE(dc.family().seq[i - 1].activity, s.activity) << i;
        }
    }
    EXPECT_EQ(std::count(seen.begin(), seen.end(), 1), kProteins);

    // Sorting again by file position restores the order of the file within each group.
    settings = dc.settings();
    settings.sortOrder = 2;
    dc.PutSettings(settings);
    dc.Sort();
    for (int i = 1; i < dc.family().seqCount; ++i)
        if (i != dc.family().activeCount) {
            ASSERT_LT(dc.family().seq[i - 1].fileOrder, dc.family().seq[i].fileOrder) << i;
        }
}

TEST_F(LargeData, AHundredThousandColumnsAreReadEditedAndColoured)
{
    constexpr int kColumns = 100000;
    std::string row;
    for (int c = 0; c < kColumns; ++c) row += "ACDEFGHIKLMNPQRSTVWY"[c % 20];
    const std::string text = "//Kelmor data format\n\n\n\nfirst\n" + row + "\n1\n1\nsecond\n" + row + "\n2\n1\n";
    ASSERT_EQ(Read("long.nsa", text), 1);
    ASSERT_EQ(dc.family().alignLength, kColumns);
    EXPECT_EQ(dc.family().seq[0].aligned, row);
    EXPECT_EQ(dc.family().seq[1].aligned, row);

    // A site near the far end: a gap inserted where no gap can be taken grows every row.
    SitesPart sites = dc.sites();
    sites.list[0] = {kColumns - 5, kColumns};
    sites.count = 1;
    sites.current = 0;
    dc.PutSites(sites);
    FamilyPart family = dc.family();
    for (int i = 0; i < 2; ++i) family.seq[i].aligned.shrink_to_fit(); // rows read without room to spare
    dc.PutFamily(std::move(family));
    dc.InsertGap(kColumns - 3, 0, 1);
    ASSERT_EQ(dc.family().alignLength, kColumns + 1);
    EXPECT_EQ(dc.family().seq[0].aligned.substr(kColumns - 4), row.substr(kColumns - 4, 1) + "-" + row.substr(kColumns - 3));
    EXPECT_EQ(dc.family().seq[1].aligned, row + "-");
    // Growing by one column must not double what the rows hold.
    for (int i = 0; i < 2; ++i) EXPECT_LT(dc.family().seq[i].aligned.capacity(), dc.family().seq[i].aligned.size() + 1000);

    dc.MakeInter();
    dc.PrepareToDrawFrag();
    EXPECT_EQ(dc.segments.front(), (Segment{0, kPlainColumn}));
    EXPECT_NE(std::find(dc.segments.begin(), dc.segments.end(), Segment{kColumns - 5, kCurrentSiteColumn}),
              dc.segments.end());
}

// A property file of `count` scales; scale k holds k + column / 100 in each column.
std::string PropertyFileText(int count)
{
    std::string text;
    char values[16];
    for (int k = 0; k < count; ++k) {
        text += "Scale " + std::to_string(k) + "\n";
        text += "   A/M    C/N    D/P    E/Q    F/R    G/S    H/T    I/V    K/W    L/Y\n";
        for (int line = 0; line < 2; ++line) {
            for (int c = 0; c < 10; ++c) {
                std::snprintf(values, sizeof values, " %6.2f", k + (line * 10 + c) / 100.0);
                text += values;
            }
            text += "\n";
        }
    }
    return text;
}

TEST_F(LargeData, AThousandScalesAreReadAndAnyOfThemServesAFactorSet)
{
    constexpr int kScales = 1000;
    dir.write("scales.ppt", PropertyFileText(kScales));
    dc.SetPropertyFile(dir.file("scales.ppt"));
    dc.PropertyInMemory();
    ASSERT_EQ(dc.properties().count, kScales);
    ASSERT_EQ(dc.properties().names.size(), static_cast<std::size_t>(kScales));
    EXPECT_EQ(dc.properties().names.back(), "Scale 999");
    EXPECT_DOUBLE_EQ(dc.properties().values.back()[0], 999.0);
    EXPECT_DOUBLE_EQ(dc.properties().values.back()[19], 999.19);

    // A set naming scales past the old hundred keeps them through the settings file.
    FactorSetsPart sets = dc.factorSets();
    FactorSet& set = sets[0];
    set.ready = 1;
    set.function[0] = 0;
    set.functionCount = 1;
    set.property = {999, 150, 998};
    set.propertyCount = 3;
    dc.PutFactorSets(sets);
    ASSERT_TRUE(dc.WriteIni(dir.file("project.cfg")));
    dc.PutFactorSets({});
    dc.ReadIni(dir.file("project.cfg"));
    EXPECT_EQ(dc.factorSets()[0].propertyCount, 3);
    EXPECT_EQ(dc.factorSets()[0].property, (std::vector<int>{999, 150, 998}));
}

TEST_F(LargeData, ResultsKeptAreASettingWithinItsBounds)
{
    struct Case {
        const char* line; // the [COMMON] line, empty: none
        int expected;
    };
    const Case cases[] = {{"", 49}, {"MaxResults=500\n", 500}, {"MaxResults=0\n", 1}, {"MaxResults=10001\n", 10000},
                          {"MaxResults=-3\n", 1}, {"MaxResults=10000\n", 10000}};
    for (const Case& c : cases) {
        dir.write("project.cfg", std::string("[COMMON]\n") + c.line);
        dc.ReadIni(dir.file("project.cfg"));
        EXPECT_EQ(dc.settings().maxResults, c.expected) << c.line;
        ASSERT_TRUE(dc.WriteIni(dir.file("project.cfg")));
        // A file that never named the setting does not gain it while it has its default.
        const auto written = ProfileFile::Load(dir.file("project.cfg")).Get("COMMON", "MaxResults");
        if (*c.line == '\0') EXPECT_FALSE(written.has_value());
        else EXPECT_EQ(written, std::to_string(c.expected)) << c.line;
    }
}

} // namespace
