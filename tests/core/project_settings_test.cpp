/*
 * Checks that DataCommon takes its settings from a profile file, corrects what is out of range and
 * writes them back without loss. The constructor reads kelmor.cfg and the destructor writes it,
 * while ReadIni and WriteIni do the same with a named file. No path is passed to the constructor,
 * so each test creates its TempDir first; being destroyed last, the directory is also still there
 * for the write on exit. Parts such as settings or factor sets are fetched as copies, changed and
 * put back whole.
 */
#include <gtest/gtest.h>

#include "project/ProfileFile.h"
#include "support/ScriptedUserInterface.h"
#include "support/TempDir.h"
#include "workspace/DataCommon.h"

namespace {

// Only the presence of these keys is tested. FamilyFile and ClassicPlots are not listed because
// they are written only under conditions, which have tests of their own.
const char* const kEveryKey[][2] = {
    {"COMMON", "PropertyFile"}, {"COMMON", "PropertyInStatusString"}, {"COMMON", "Fragments"},
    {"COMMON", "GapMode"}, {"COMMON", "MaxFactor"}, {"COMMON", "MinFactor"},
    {"COLORS&SIZES", "Name and Activity"}, {"COLORS&SIZES", "Sequence"}, {"COLORS&SIZES", "Sites"},
    {"COLORS&SIZES", "Current site"}, {"COLORS&SIZES", "Neighbor"}, {"COLORS&SIZES", "Protein Backbone"},
    {"COLORS&SIZES", "Protein Side Chain"}, {"COLORS&SIZES", "Protein CA-atom"}, {"COLORS&SIZES", "Site Backbone"},
    {"COLORS&SIZES", "Site Side chain"}, {"COLORS&SIZES", "Site CA-atom"},
    {"COLORS&SIZES", "Current Site Backbone"}, {"COLORS&SIZES", "Current Site Side Chain"},
    {"COLORS&SIZES", "Current Site CA-atom"}, {"COLORS&SIZES", "Neighbor Backbone"},
    {"COLORS&SIZES", "Neighbor Side Chain"}, {"COLORS&SIZES", "Neighbor CA-atom"}, {"COLORS&SIZES", "Background"},
    {"COLORS&SIZES", "Seq1D"}, {"COLORS&SIZES", "Name1D"}, {"FAMILY", "LengthNamesInWin"},
    {"FAMILY", "LengthActivityInWin"}, {"FAMILY", "ModeOfReflectSequ"}, {"FAMILY", "SortOfFamily"},
    {"3DSTRUCTURE", "CutoffRadius"}, {"3DSTRUCTURE", "TypeOfAtomUseInCalcRadius"}, {"3DSTRUCTURE", "prStereo"},
    {"3DSTRUCTURE", "StereoAngle"}, {"3DSTRUCTURE", "prDrawNonActiveWindow"},
    {"3DSTRUCTURE", "DistanceBetweenStereo"}, {"3DSTRUCTURE", "prReadResid"},
};

// Leaves out sortOrder, since the two callers expect different values for it: 0 from their file
// and 2 without one.
void expectDefaults(const DataCommon& dc)
{
    EXPECT_EQ(dc.properties().file, "");
    EXPECT_EQ(dc.settings().statusProperty, 0);
    EXPECT_EQ(dc.sites().count, 0);
    EXPECT_EQ(dc.settings().gapMode, 0);
    EXPECT_EQ(dc.settings().maxFactors, 1);
    EXPECT_EQ(dc.settings().minFactors, 1);
    for (const FactorSet& f : dc.factorSets()) {
        EXPECT_EQ(f.ready, 0);
        EXPECT_EQ(f.functionCount, 0);
        EXPECT_EQ(f.propertyCount, 0);
        EXPECT_EQ(f.site, 0);
        EXPECT_EQ(f.maxFrame, 6);
        EXPECT_EQ(f.minFrame, 6);
    }
    const TextColours colours[] = {{0, 15}, {0, 15}, {0, 2}, {0, 6}, {4, 5}};
    for (int i = 0; i < kTextElements; ++i) EXPECT_EQ(dc.settings().textColours[i], colours[i]) << i;
    const int styleIndex[] = {4, 2, 6, 7}; // neighbours in cyan
    // Three styles in a row, for backbone, side chain and CA-atom, share one colour: styles 0 to 2
    // take palette entry 4, and style 8 gives 8 / 3 = 2 and so entry 6.
    for (int i = 0; i < kStyles3D; ++i) EXPECT_EQ(dc.settings().style3D[i], (Style3D{dc.settings().palette[styleIndex[i / 3]], 1})) << i;
    EXPECT_EQ(dc.settings().background3D, dc.settings().palette[0]);
    EXPECT_EQ(dc.settings().seqFont, (LogFont{-13, 0, 400, 0, 0, 49, "Courier New"}));
    EXPECT_EQ(dc.settings().nameFont, (LogFont{-13, 0, 400, 0, 0, 34, "Arial"}));
    EXPECT_EQ(dc.settings().nameWidth, 10);
    EXPECT_EQ(dc.settings().activityWidth, 5);
    EXPECT_EQ(dc.settings().differMode, 0);
    EXPECT_EQ(dc.family().file, "");
    EXPECT_EQ(dc.settings().cutoffRadius, 5);
    EXPECT_EQ(dc.settings().showAtoms, 1);
    EXPECT_EQ(dc.settings().stereo, 0);
    EXPECT_EQ(dc.settings().stereoAngle, 3);
    EXPECT_EQ(dc.settings().drawNonActive3D, 0);
    EXPECT_EQ(dc.settings().stereoDistance, 10);
    EXPECT_EQ(dc.settings().readResidues, 0);
}

} // namespace

TEST(Settings, OnlySortOrderGivenReadsEveryOtherDefault)
{
    TempDir dir;
    dir.write("kelmor.cfg", "[FAMILY]\nSortOfFamily=0\n");
    ScriptedUserInterface ui;
    DataCommon dc(ui);
    EXPECT_EQ(dc.settings().sortOrder, 0);
    expectDefaults(dc);
    // Missing keys are normal and must not bring up a message for the user.
    EXPECT_TRUE(ui.messages.empty());
}

TEST(Settings, NoFileReadsDefaultsAndExitWritesEveryKey)
{
    TempDir dir;
    ScriptedUserInterface ui;
    {
        // The inner block ends the life of dc, and its destructor writes the file that is loaded
        // next.
        DataCommon dc(ui);
        EXPECT_EQ(dc.settings().sortOrder, 2);
        expectDefaults(dc);
    }
    const ProfileFile written = ProfileFile::Load(dir.file("kelmor.cfg"));
    for (const auto& key : kEveryKey) EXPECT_TRUE(written.Get(key[0], key[1]).has_value()) << key[0] << ' ' << key[1];
    for (int k = 1; k <= 8; ++k) {
        const std::string section = "Factor" + std::to_string(k);
        // Comparing with a string also proves that the key exists, as a missing key gives an empty
        // optional, which is not equal to "". A set that is not ready still writes all its keys.
        EXPECT_EQ(written.Get(section, "prReady"), "0");
        for (const char* key : {"Function", "Property", "Frame", "MaxFrame", "MinFrame"})
            EXPECT_EQ(written.Get(section, key), "") << section << ' ' << key;
    }
    EXPECT_EQ(written.Get("COLORS&SIZES", "Seq1D"), "-13,0,400,0,0,49,Courier New");
    EXPECT_EQ(written.Get("COLORS&SIZES", "Neighbor"), "4,5");
    EXPECT_EQ(written.Get("COLORS&SIZES", "Current Site CA-atom"), "6,1");
    // Without a family the site list is empty, and no family file is named.
    EXPECT_EQ(written.Get("COMMON", "Fragments"), "");
    EXPECT_FALSE(written.Get("FAMILY", "FamilyFile").has_value());
}

TEST(Settings, WrittenWorkspaceReadsBackTheSame)
{
    TempDir dir;
    ScriptedUserInterface ui;
    DataCommon dc(ui);
    // An alignment of 40 columns has room for both sites set below, which end at 10 and 22.
    FamilyPart family = dc.family();
    family.alignLength = 40;
    dc.PutFamily(family);
    dc.GetFragments("[3;10],[15;22]");
    // The blank in the directory name must survive the round trip.
    dc.SetPropertyFile("/data/My Scales/kd.ppt");
    dc.SetFamilyFile("/data/Family/Peptides.Nsa");
    dc.SetStatusProperty(4);
    SettingsPart settings = dc.settings();
    settings.gapMode = 1;
    settings.maxFactors = 3;
    settings.minFactors = 2;
    dc.PutSettings(settings);
    FactorSetsPart sets = dc.factorSets();
    // Each set gets other values, so that sets mixed up on the way would show. For k = 3 the
    // functions are 3 and 11, the properties 3, 13 and 98, the site is 1 with the range 15 to 22,
    // and minFrame is 2 + 0 = 2.
    for (int k = 0; k < kFactorSets; ++k) {
        FactorSet& f = sets[k];
        f.ready = 1;
        f.functionCount = 2;
        f.function[0] = k;
        f.function[1] = 14 - k;
        f.propertyCount = 3;
        f.property = {k, 10 + k, 98};
        f.site = k % 2;
        // The range must agree with the site list, because whole sets are compared after reading
        // and the Factor sections checked above have keys for a site number but not for its begin
        // and end.
        f.siteBegin = dc.sites().list[f.site].begin;
        f.siteEnd = dc.sites().list[f.site].end;
        f.maxFrame = 7;
        f.minFrame = 2 + k % 3;
    }
    dc.PutFactorSets(sets);
    settings = dc.settings();
    // No number occurs twice, so a swapped pair or a swapped foreground and background would be
    // noticed.
    settings.textColours = {{{1, 2}, {3, 4}, {5, 6}, {7, 8}, {9, 10}}};
    for (int i = 0; i < kStyles3D; ++i) settings.style3D[i] = {settings.palette[i], i + 1};
    settings.background3D = settings.palette[15];
    settings.seqFont = {-16, 0, 700, 1, 0, 49, "DejaVu Sans Mono"};
    settings.nameFont = {-11, 0, 400, 0, 0, 34, "DejaVu Sans"};
    settings.nameWidth = 20;
    settings.activityWidth = 8;
    settings.differMode = 1;
    settings.sortOrder = 1;
    settings.cutoffRadius = 9;
    dc.PutSettings(settings);
    dc.SetShowAtoms(2);
    // Fetched again because SetShowAtoms has changed the stored settings; putting back the older
    // copy would bring its old showAtoms with it.
    settings = dc.settings();
    settings.stereo = 1;
    settings.stereoAngle = 5;
    settings.drawNonActive3D = 1;
    settings.stereoDistance = 30;
    dc.PutSettings(settings);
    dc.SetReadResidues(1);
    ASSERT_TRUE(dc.WriteIni(dir.file("project.cfg")));

    // A second workspace starts from defaults, so values that match can only have come through
    // project.cfg.
    ScriptedUserInterface ui2;
    DataCommon back(ui2);
    back.ReadIni(dir.file("project.cfg"));
    EXPECT_EQ(back.properties().file, dc.properties().file);
    // The path is kept exactly as it was; its extension is compared without regard to case.
    EXPECT_EQ(back.family().file, dc.family().file);
    EXPECT_EQ(back.sites().count, 2);
    EXPECT_EQ(back.sites().list[0], (Site{3, 10}));
    EXPECT_EQ(back.sites().list[1], (Site{15, 22}));
    EXPECT_EQ(back.factorSets(), dc.factorSets());
    EXPECT_EQ(back.settings().textColours, dc.settings().textColours);
    EXPECT_EQ(back.settings().style3D, dc.settings().style3D);
    EXPECT_EQ(back.settings().background3D, dc.settings().background3D);
    EXPECT_EQ(back.settings().seqFont, dc.settings().seqFont);
    EXPECT_EQ(back.settings().nameFont, dc.settings().nameFont);
    // The first element spells out std::pair so that the type of the list can be deduced; the bare
    // braces after it could not supply one.
    for (auto [a, b] : {std::pair{back.settings().statusProperty, 4}, {back.settings().gapMode, 1}, {back.settings().maxFactors, 3},
                        {back.settings().minFactors, 2}, {back.settings().nameWidth, 20}, {back.settings().activityWidth, 8}, {back.settings().differMode, 1},
                        {back.settings().sortOrder, 1}, {back.settings().cutoffRadius, 9}, {back.settings().showAtoms, 2}, {back.settings().stereo, 1},
                        {back.settings().stereoAngle, 5}, {back.settings().drawNonActive3D, 1}, {back.settings().stereoDistance, 30},
                        {back.settings().readResidues, 1}})
        EXPECT_EQ(a, b);
}

TEST(Settings, ClassicPlotColoursAreWrittenOnlyOnceChosen)
{
    TempDir dir;
    ScriptedUserInterface ui;
    DataCommon dc(ui);
    // With the default in force the key stays out of the file altogether, rather than being
    // written as 0.
    ASSERT_TRUE(dc.WriteIni(dir.file("plain.cfg")));
    EXPECT_FALSE(ProfileFile::Load(dir.file("plain.cfg")).Get("COLORS&SIZES", "ClassicPlots").has_value());
    SettingsPart settings = dc.settings();
    settings.classicPlots = 1;
    dc.PutSettings(settings);
    ASSERT_TRUE(dc.WriteIni(dir.file("plain.cfg")));
    DataCommon back(ui);
    back.ReadIni(dir.file("plain.cfg"));
    EXPECT_EQ(back.settings().classicPlots, 1);
    // Chosen back: the key stays, now saying no.
    settings = back.settings();
    settings.classicPlots = 0;
    back.PutSettings(settings);
    ASSERT_TRUE(back.WriteIni(dir.file("plain.cfg")));
    EXPECT_EQ(ProfileFile::Load(dir.file("plain.cfg")).Get("COLORS&SIZES", "ClassicPlots"), "0");
}

TEST(Settings, ForeignFamilyKeepsTheLastNativeOne)
{
    TempDir dir;
    // WriteIni works on a file that already exists, so both the old family name and a section
    // unknown to the program have to come through.
    dir.write("p.cfg", "[FAMILY]\nFamilyFile=old.nsa\n[Extra]\nKeep=1\n");
    ScriptedUserInterface ui;
    DataCommon dc(ui);
    // The extension .ssq is not that of a native family file, so this path must not replace the
    // name in the file.
    dc.SetFamilyFile("/data/family.ssq");
    ASSERT_TRUE(dc.WriteIni(dir.file("p.cfg")));
    const ProfileFile written = ProfileFile::Load(dir.file("p.cfg"));
    EXPECT_EQ(written.Get("FAMILY", "FamilyFile"), "old.nsa");
    EXPECT_EQ(written.Get("Extra", "Keep"), "1");
}

TEST(Settings, LongSiteAndPropertyListsSurviveSaveAndLoad)
{
    // Ten sites of 12 characters and 300 scales of a large table: both used to stop at 79
    // characters on save, losing sites and chosen scales.
    TempDir dir;
    ScriptedUserInterface ui;
    DataCommon dc(ui);
    FamilyPart family = dc.family();
    // Long enough to hold every site below, the last of which ends at 2009.
    family.alignLength = 6499;
    dc.PutFamily(family);
    SitesPart manySites = dc.sites();
    manySites.count = 10;
    for (int i = 0; i < 10; ++i) manySites.list[i] = {1000 + i, 2000 + i};
    dc.PutSites(manySites);
    FactorSetsPart sets = dc.factorSets();
    FactorSet& f = sets[0];
    f.ready = 1;
    f.property.clear();
    // The numbers fall from 1000 to 103 without repeating, so lost, sorted or merged entries would
    // all be seen in the comparison.
    for (int i = 0; i < 300; ++i) f.property.push_back(1000 - 3 * i);
    // The count is a separate field and has to be kept in step with the vector by hand.
    f.propertyCount = static_cast<int>(f.property.size());
    dc.PutFactorSets(sets);
    const std::string sites = dc.PutFragments();
    // A site such as "[1000;2000]" takes 11 characters and a comma, and the last has no comma: 10
    // * 12 - 1 = 119.
    EXPECT_EQ(sites.size(), 10u * 12 - 1);
    EXPECT_EQ(sites.substr(sites.size() - 11), "[1009;2009]");
    ASSERT_TRUE(dc.WriteIni(dir.file("p.cfg")));

    DataCommon back(ui);
    back.ReadIni(dir.file("p.cfg"));
    EXPECT_EQ(back.sites().count, 10);
    EXPECT_EQ(back.sites().list[9].begin, 1009);
    EXPECT_EQ(back.sites().list[9].end, 2009);
    EXPECT_EQ(back.factorSets()[0].propertyCount, 300);
    EXPECT_EQ(back.factorSets()[0].property, f.property);
}

TEST(Settings, FontTextParsing)
{
    LogFont font;
    DataCommon::GetFont("-13,0,400,0,0,49,Courier New", font);
    EXPECT_EQ(font, (LogFont{-13, 0, 400, 0, 0, 49, "Courier New"}));
    EXPECT_EQ(DataCommon::PutFont(font), "-13,0,400,0,0,49,Courier New");
    DataCommon::GetFont("-20,3,700", font); // a missing comma ends the parsing
    // The same font object is used again, so this also shows that fields absent from the text are
    // reset: the earlier 49 and Courier New must not remain.
    EXPECT_EQ(font, (LogFont{-20, 3, 700, 0, 0, 0, ""}));
    // The face name is the seventh field and takes the rest of the text, commas included.
    DataCommon::GetFont("-9,0,400,1,0,2,Face, with comma", font);
    EXPECT_EQ(font.faceName, "Face, with comma");
}

TEST(Settings, ValuesOutsideTheWorkspaceStayInside)
{
    TempDir dir;
    // The values break different limits: a negative site begin, more functions than a set holds,
    // frames without a site, and colours outside the palette of entries 0 to 15.
    dir.write("kelmor.cfg",
              "[COMMON]\nFragments=[-5;3],[2;9]\n"
              "[Factor1]\nprReady=1\nFunction=1,2,3,4,5,6,7,8,9,10,11,12,13,14,0,1,2,3\nFrame=77\n"
              "[Factor2]\nprReady=2\nFrame=-1\n"
              "[COLORS&SIZES]\nSequence=-1,16\nSite Backbone=99,3\nBackground=40\n");
    ScriptedUserInterface ui;
    DataCommon dc(ui);
    // Eighteen functions are given and the count stops at the limit. Element 14 is the fifteenth
    // number of the list, the 0 after 14.
    EXPECT_EQ(dc.factorSets()[0].functionCount, kMaxSetFunctions);
    EXPECT_EQ(dc.factorSets()[0].function[14], 0);
    EXPECT_EQ(dc.factorSets()[0].ready, 1);
    EXPECT_EQ(dc.factorSets()[0].site, 77); // kept, so the analysis check drops the set
    EXPECT_EQ(dc.factorSets()[0].siteEnd, 0);
    EXPECT_EQ(dc.factorSets()[1].ready, 0);
    // Both -1 and 16 lie just outside the palette, and each becomes 0.
    EXPECT_EQ(dc.settings().textColours[1], (TextColours{0, 0}));
    // Only the colour 99 is replaced by entry 0; the second number, 3, is kept.
    EXPECT_EQ(dc.settings().style3D[3], (Style3D{dc.settings().palette[0], 3}));
    EXPECT_EQ(dc.settings().background3D, dc.settings().palette[0]);
    // A negative site begin never colours a column outside the alignment.
    FamilyPart family = dc.family();
    family.alignLength = 12;
    dc.PutFamily(family);
    dc.PrepareToDrawFrag();
    // The site from -5 to 3 colours nothing. The site [2;9] starts its colour at column 2, plain
    // returns at 9, and the last entry stands at the alignment length, 12.
    EXPECT_EQ(dc.segments, (std::vector<Segment>{{0, kPlainColumn}, {2, kSiteColumn}, {9, kPlainColumn}, {12, kPlainColumn}}));
}
