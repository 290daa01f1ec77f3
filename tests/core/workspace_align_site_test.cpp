// The Align command: the current site is aligned anew and spliced back into the family.

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "workspace/AlignSite.h"
#include "resources/StringTable.h"
#include "support/FamilyFixture.h"

namespace {

// An aligner that records the texts it gets and answers with fixed texts (or fails).
struct FakeAligner {
    std::vector<std::string> answer; // one text per entry; empty: fail
    std::vector<std::string> seen;
    int calls = 0;

    // The returned function holds a pointer to this object, so the object must outlive it. The
    // counts and texts it records can then be read from the same object after the command.
    Aligner fn()
    {
        return [this](char** blocks) {
            ++calls;
            // The blocks end with a null pointer. Their texts are copied here because the answers
            // are written over them below.
            for (char** b = blocks; *b; ++b) seen.emplace_back(*b);
            if (answer.empty()) return false;
            // The answer goes into the caller's own buffers, so these must have room for a text
            // wider than the one passed in. The loop stops at the shorter of the two lists.
            for (size_t i = 0; i < answer.size() && blocks[i]; ++i) std::strcpy(blocks[i], answer[i].c_str());
            return true;
        };
    }
};

// Sets an environment variable for the life of the object.
class ScopedEnv {
public:
    ScopedEnv(const char* name, const std::string& value) : name_(name)
    {
        // The old value is copied into a string first, since setenv may invalidate the pointer
        // that getenv returned.
        if (const char* old = std::getenv(name)) old_ = old;
        setenv(name, value.c_str(), 1);
    }
    ~ScopedEnv()
    {
        // A variable that was not set is removed again; leaving it empty would be a different
        // state for the code that reads it.
        if (old_) setenv(name_, old_->c_str(), 1);
        else unsetenv(name_);
    }

private:
    // Just the pointer is kept, so the name must outlive the object; the tests pass string
    // literals.
    const char* name_;
    std::optional<std::string> old_;
};

// Counts the entries whose name starts with the prefix: rfind with position 0 can match at the
// start and nowhere else. The tests use it to see that no work file stays behind.
int alignerFilesIn(const std::filesystem::path& directory)
{
    int count = 0;
    for (const auto& entry : std::filesystem::directory_iterator(directory))
        count += entry.path().filename().string().rfind("kelmor-align-", 0) == 0;
    return count;
}

} // namespace

class AlignSiteTest : public FamilyFixture {
protected:
    // Three active proteins and one grayed protein behind them.
    void SetGroupedFamily(const std::vector<std::string>& active, const std::string& grayed)
    {
        std::vector<std::string> rows = active;
        rows.push_back(grayed);
        SetFamily(rows);
        FamilyPart family = dc->family();
        // The active proteins come first, so activeCount is also the index of the grayed row
        // behind them. The change is made on a copy and takes effect with PutFamily.
        family.activeCount = static_cast<int>(active.size());
        family.seq[family.activeCount].group = 0;
        dc->PutFamily(family);
    }
    std::string LastMessage() const { return ui.messages.empty() ? "" : ui.messages.back().text; }

    FakeAligner fake;
};

// No aligner is passed here, so the command runs its default one, as it does in the next two
// tests.
TEST_F(AlignSiteTest, ClustalAlignsAGappedSiteAndKeepsGrayedRowsInPlace)
{
    SetGroupedFamily({"MKAC-DEFGH", "MKACD-EFGH", "MK-ACDEFGH"}, "MKACDEFGHW");
    SetStructureRow("MKA-CDEFGH");
    // The end of a site is exclusive: columns 2 to 7. The three active rows and the structure row
    // each hold ACDEF there with one gap, so five columns are enough and the site becomes {2, 7}.
    SetSite(2, 8);
    // Sends the temporary files to the test's own directory, where those left over can be counted.
    const ScopedEnv tmp("TMPDIR", dir.path().string());

    ASSERT_EQ(AlignSite(*dc), 1) << LastMessage();
    EXPECT_EQ(alignerFilesIn(dir.path()), 0);

    // The same residues everywhere: the site closes up to five columns; the tails move left and
    // the end is padded, so the splice itself never shortens the alignment.
    EXPECT_EQ(Rows(), (std::vector<std::string>{"MKACDEFGH-", "MKACDEFGH-", "MKACDEFGH-", "MKACDEFGHW"}));
    EXPECT_EQ(dc->family().structSeq, "MKACDEFGH-");
    EXPECT_EQ(dc->family().alignLength, 10);
    EXPECT_EQ(dc->sites().list[0], (Site{2, 7}));
    EXPECT_EQ(dc->family().changed, 1);
    EXPECT_EQ(dc->view().stale3D, 1);
    EXPECT_TRUE(ui.messages.empty());
}

// Where the aligner puts its gaps is not laid down here. The test checks what must hold for any
// alignment: equal row lengths, the same residues in the same order and case, and untouched
// columns on both sides.
TEST_F(AlignSiteTest, ClustalResultKeepsEveryRowsResiduesAndCase)
{
    SetFamily({"GGWWWKLLAAGG", "GGAAKL-WWWGG", "GG-WWWaaa-GG"});
    SetSite(2, 10);

    ASSERT_EQ(AlignSite(*dc), 1) << LastMessage();

    // The new width is read from the site after the command, because the aligner may have widened
    // or narrowed it.
    const int width = dc->sites().list[0].end - dc->sites().list[0].begin;
    // The residues of columns 2 to 9 with the gaps taken out; the lower-case aaa must come back in
    // lower case.
    const std::vector<std::string> given = {"WWWKLLAA", "AAKLWWW", "WWWaaa"};
    for (int i = 0; i < dc->family().seqCount; ++i) {
        const std::string& row = dc->family().seq[i].aligned;
        ASSERT_EQ(static_cast<int>(row.size()), dc->family().alignLength);
        std::string residues;
        for (char c : row.substr(2, width))
            if (c != '-') residues += c;
        EXPECT_EQ(residues, given[i]);
        EXPECT_EQ(row.substr(0, 2), "GG");
        EXPECT_EQ(row.substr(2 + width, 2), "GG");
    }
}

TEST_F(AlignSiteTest, MissingAlignerProgramIsReportedAndLeavesTheFamily)
{
    SetFamily({"MKAC-DEFGH", "MKACD-EFGH"});
    SetSite(2, 8);
    const ScopedEnv tmp("TMPDIR", dir.path().string());
    // The search path names a directory that was not created, so the aligner program cannot be
    // found.
    const ScopedEnv path("PATH", (dir.path() / "nowhere").string());

    EXPECT_EQ(AlignSite(*dc), 0);

    EXPECT_EQ(LastMessage(), "Error load Library");
    EXPECT_EQ(Rows(), (std::vector<std::string>{"MKAC-DEFGH", "MKACD-EFGH"}));
    EXPECT_EQ(alignerFilesIn(dir.path()), 0);
}

TEST_F(AlignSiteTest, WiderResultShiftsActiveTailsAndAppendsGapsToGrayedRows)
{
    SetGroupedFamily({"AABCDZ", "AAB-DZ", "AA---Z"}, "QRSTUV");
    // Columns 2 to 4 hold BCD, B-D and three gaps. The third row has no residues there, so the
    // aligner gets two texts, and the command itself fills that row with gaps.
    SetSite(2, 5);
    fake.answer = {"B-CD-", "B--D-"};

    ASSERT_EQ(AlignSite(*dc, fake.fn()), 1);

    EXPECT_EQ(fake.seen, (std::vector<std::string>{"BCD", "B-D"}));
    // The answers are five columns wide in place of three, so the tail Z moves right by two and
    // the length grows from 6 to 8. The grayed row is not realigned: its letters keep their
    // columns and it gets two gaps at its end.
    EXPECT_EQ(Rows(), (std::vector<std::string>{"AAB-CD-Z", "AAB--D-Z", "AA-----Z", "QRSTUV--"}));
    EXPECT_EQ(dc->family().alignLength, 8);
    EXPECT_EQ(dc->sites().list[0], (Site{2, 7}));

    // One undo brings back the rows, the length and the site as they were.
    ASSERT_TRUE(dc->history.Undo(*dc));
    EXPECT_EQ(Rows(), (std::vector<std::string>{"AABCDZ", "AAB-DZ", "AA---Z", "QRSTUV"}));
    EXPECT_EQ(dc->family().alignLength, 6);
    EXPECT_EQ(dc->sites().list[0], (Site{2, 5}));
}

TEST_F(AlignSiteTest, NarrowerResultPadsTheEndAndOnlyTheGapCutShortens)
{
    SetFamily({"AB-CDE", "A-BCDE"});
    SetSite(0, 4);
    // Four columns become three, so the rows are first ABCDE with one gap at the end. That last
    // column is then all gaps and is cut, which brings the length from 6 to 5.
    fake.answer = {"ABC", "ABC"};

    ASSERT_EQ(AlignSite(*dc, fake.fn()), 1);

    EXPECT_EQ(Rows(), (std::vector<std::string>{"ABCDE", "ABCDE"}));
    EXPECT_EQ(dc->family().alignLength, 5);
    EXPECT_EQ(dc->sites().list[0], (Site{0, 3}));
}

TEST_F(AlignSiteTest, DifferDisplayIsLiftedForTheAlignerAndComesBack)
{
    SetFamily({"AKCDE", "AK-DE", "AKCD-"});
    dc->SequMode(1);
    SettingsPart settings = dc->settings();
    // In this mode a residue equal to the one in the first row is shown as a dot, so AK-DE under
    // AKCDE reads "..-..". The aligner must get the letters, not the dots, and the dots must be
    // back afterwards.
    settings.differMode = 1;
    dc->PutSettings(settings);
    SetSite(1, 4);
    fake.answer = {"KCD", "K-D", "KCD"};

    ASSERT_EQ(AlignSite(*dc, fake.fn()), 1);

    EXPECT_EQ(fake.seen, (std::vector<std::string>{"KCD", "K-D", "KCD"}));
    EXPECT_EQ(dc->family().seq[1].aligned, "..-..");
    EXPECT_EQ(dc->family().seq[2].aligned, "....-");
}

TEST_F(AlignSiteTest, NothingHappensWithoutAWorkableSite)
{
    struct Case {
        const char* what;
        std::vector<Site> sites;
        int current;
        std::vector<std::string> rows;
        std::string message; // empty: silent
    };
    // In the third case the current index equals the number of sites, which stands for a site not
    // yet marked. In the fourth, columns 1 and 2 hold residues in ABCDE alone, and one entry
    // cannot be aligned.
    const Case cases[] = {
        {"site of width 0", {{3, 3}}, 0, {"ABCDE", "ABCDE"}, ""},
        {"no site", {}, 0, {"ABCDE", "ABCDE"}, StringText(113)},
        {"current site is a new one", {{1, 3}}, 1, {"ABCDE", "ABCDE"}, StringText(113)},
        {"one row with residues in the site", {{1, 3}}, 0, {"A--DE", "ABCDE", "A--DE"}, StringText(114)},
        {"no family", {{1, 3}}, 0, {}, StringText(1026)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ui.messages.clear();
        SetFamily(c.rows);
        SitesPart sites = dc->sites();
        sites.count = static_cast<int>(c.sites.size());
        for (size_t i = 0; i < c.sites.size(); ++i) sites.list[i] = c.sites[i];
        sites.current = c.current;
        dc->PutSites(sites);
        // The fake would answer if it were asked, so zero calls show that the command stopped
        // before the aligner.
        fake = FakeAligner{{"XX", "XX"}, {}, 0};

        EXPECT_EQ(AlignSite(*dc, fake.fn()), 0);

        EXPECT_EQ(fake.calls, 0);
        EXPECT_EQ(Rows(), c.rows);
        EXPECT_EQ(LastMessage(), c.message);
        EXPECT_EQ(dc->family().changed, 0);
    }
    // The messages are cleared at the start of each case, so this one belongs to the last case,
    // the one without a family.
    EXPECT_EQ(ui.messages.back().caption, "Message");
}

TEST_F(AlignSiteTest, StructureRowCountsAsAnEntry)
{
    SetFamily({"A--DE", "ABCDE"});
    FamilyPart family = dc->family();
    // The active protein has nothing in columns 1 and 2, and the grayed one does not count
    // although it has BC there. The structure row's WC is then the one entry, which is too few.
    family.activeCount = 1;
    family.seq[1].group = 0;
    dc->PutFamily(family);
    SetStructureRow("AWCDE");
    SetSite(1, 3);
    fake.answer = {"WC"};

    ASSERT_EQ(AlignSite(*dc, fake.fn()), 0);
    EXPECT_EQ(LastMessage(), StringText(114));
    EXPECT_EQ(ui.messages.back().caption, "error");

    // With the second protein active again there are two entries, BC and WC, and the command runs.
    // The structure row is passed after the proteins.
    family = dc->family();
    family.activeCount = 2;
    family.seq[1].group = 1;
    dc->PutFamily(family);
    fake = FakeAligner{{"BC", "WC"}, {}, 0};
    ASSERT_EQ(AlignSite(*dc, fake.fn()), 1);
    // The protein with nothing in the site gets gaps of the new width.
    EXPECT_EQ(fake.seen, (std::vector<std::string>{"BC", "WC"}));
    EXPECT_EQ(Rows(), (std::vector<std::string>{"A--DE", "ABCDE"}));
}

TEST_F(AlignSiteTest, UnusableAlignerAnswersLeaveTheFamilyAsItWas)
{
    struct Case {
        const char* what;
        std::vector<std::string> answer; // empty: the aligner fails
        std::string message;
    };
    // The third case answers with widths 3 and 4. The fourth has the right width, but its first
    // row returns ABD for ABC, so a residue would have been replaced.
    const Case cases[] = {
        {"aligner fails", {}, StringText(121)},
        {"empty result", {"", ""}, StringText(112)},
        {"rows of different widths", {"ABC", "AB-C"}, StringText(121)},
        {"residues changed", {"ABD", "ABC"}, StringText(121)},
    };
    // With the four columns of the site the rows are 6499 long, so a change in the tail or the
    // length shows as well.
    const std::string tail(6495, 'W');
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ui.messages.clear();
        SetFamily({"AB-C" + tail, "A-BC" + tail});
        SetSite(0, 4);
        fake = FakeAligner{c.answer, {}, 0};

        EXPECT_EQ(AlignSite(*dc, fake.fn()), 0);

        // One call shows that the refusal came from judging the answer and not from a check made
        // beforehand.
        EXPECT_EQ(fake.calls, 1);
        EXPECT_EQ(Rows(), (std::vector<std::string>{"AB-C" + tail, "A-BC" + tail}));
        EXPECT_EQ(dc->family().alignLength, 6499);
        EXPECT_EQ(LastMessage(), c.message);
        EXPECT_EQ(ui.messages.back().caption, "error");
        EXPECT_EQ(dc->family().changed, 0);
    }
}

TEST_F(AlignSiteTest, AlignmentGrowsPastTheOnceGreatestLength)
{
    const std::string tail(6495, 'W');
    SetFamily({"AB-C" + tail, "A-BC" + tail});
    SetSite(0, 4);
    // Six columns replace four, so the length goes from 6499 to 6501 and the whole tail moves
    // right by two.
    fake = FakeAligner{{"A--B-C", "A--B-C"}, {}, 0};
    ASSERT_EQ(AlignSite(*dc, fake.fn()), 1);
    EXPECT_EQ(dc->family().alignLength, 6501);
    EXPECT_EQ(Rows(), (std::vector<std::string>{"A--B-C" + tail, "A--B-C" + tail}));
}

TEST_F(AlignSiteTest, CancelledResultsQuestionStopsTheCommand)
{
    SetFamily({"AB-C", "A-BC"});
    SetSite(0, 4);
    ResultsPart table = dc->results();
    // A count above zero is enough to make the command ask about the result table; no real results
    // are needed.
    table.count = 3;
    dc->PutResults(table);
    ui.answers = {MsgAnswer::Cancel};
    fake.answer = {"ABC", "ABC"};

    EXPECT_EQ(AlignSite(*dc, fake.fn()), 0);
    // The question comes before the aligner, so a cancel costs no alignment run and the table
    // stays.
    EXPECT_EQ(fake.calls, 0);
    EXPECT_EQ(Rows(), (std::vector<std::string>{"AB-C", "A-BC"}));
    EXPECT_EQ(dc->results().count, 3);
}
