// The factor-set dialogs: set buttons in order, packing, the checks and their warning boxes.

#include <QCheckBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QtTest>

#include "dialogs/CalculationCommands.h"
#include "dialogs/TChoiceNumberFactorDialog.h"
#include "dialogs/TCutoff.h"
#include "dialogs/TFactorDialog.h"
#include "dialogs/TFunction1.h"
#include "dialogs/TGapDialog.h"
#include "support/DialogTestWorkspace.h"
#include "support/AnalysisFamily.h"
#include "support/View3DFixture.h"
#include "support/WhenModal.h"
#include "support/ScriptedUserInterface.h"
#include "support/TempDir.h"
#include "workspace/DataCommon.h"

namespace {

// Exercises the dialogs that define factor sets, their functions, the gap treatment and the
// distance cutoff, comparing the stored workspace before and after each one closes. Tests prepare
// workspace parts by copying one, changing it and putting it back, then fill in the widgets and
// press Return. Warning boxes are answered from a queue in ui, which also records their texts.
// Nested modal dialogs are handled by a WhenModal object that must exist before the call that
// opens them, since that call does not return until the dialog closes.
QStringList ButtonTexts(const TChoiceNumberFactorDialog& d)
{
    QStringList texts;
    for (int i = 0; i < 8; ++i) texts << d.setButton(i)->text() + (d.setButton(i)->isEnabled() ? "" : " (off)");
    return texts;
}

} // namespace

// Each test gets its own workspace with the analysis family loaded, so sets and settings changed
// in one do not reach the next.
class DialogsFactorSetsTest : public QObject, private DialogTestWorkspace {
    Q_OBJECT


private slots:
    void init()
    {
        // The family is loaded into dc, so the workspace has to be made first.
        make();
        LoadAnalysisFamily(*dc);
    }
    void cleanup()
    {
        drop();
    }

    void refusesToOpenWithoutPropertiesOrSites()
    {
        PropertyTablePart table = dc->properties();
        // A count of zero is enough to make the property table absent; its entries stay in the
        // copy, so raising the count again restores the table.
        table.count = 0;
        dc->PutPropertyTable(table);
        TChoiceNumberFactorDialog noProperties(*dc, nullptr);
        QCOMPARE(noProperties.exec(), int(QDialog::Rejected));
        // Properties come back before the sites are emptied, so the second refusal can be due to
        // the sites alone.
        table.count = 2;
        dc->PutPropertyTable(table);
        SitesPart sites = dc->sites();
        sites.count = 0;
        dc->PutSites(sites);
        TChoiceNumberFactorDialog noSites(*dc, nullptr);
        QCOMPARE(noSites.exec(), int(QDialog::Rejected));
        // Both texts are compared at once, which also fixes that each refused dialog gives one
        // message.
        QCOMPARE(ui->texts(), (std::vector<std::string>{"The set of amino acid properties is absent.",
                                                        "Select a site in the sequences"}));
        QCOMPARE(ui->messages[1].caption, std::string("ERROR"));
    }

    void emptySetsOpenInOrderAndClearingMovesTheNextSetUp()
    {
        // The initialiser lists functions, properties, site, smallest frame and largest frame, in
        // that order.
        DefineAnalysisSet(*dc, 0, {{0}, {0}, 0, 1, 2});
        DefineAnalysisSet(*dc, 1, {{1}, {1}, 1, 1, 1});
        DefineAnalysisSet(*dc, 2, {{2, 3}, {0, 1}, 2, 1, 2});
        // Taken as a copy, because clearing the second set overwrites the slots.
        const FactorSet third = dc->factorSets()[2];
        TChoiceNumberFactorDialog dialog(*dc, nullptr);
        QVERIFY(dialog.WMInitDialog());
        // Three defined sets leave the fourth button as the one free slot that can be opened; the
        // later ones stay off, so sets are filled without gaps.
        QCOMPARE(ButtonTexts(dialog), (QStringList{"Set 1 - Ok", "Set 2 - Ok", "Set 3 - Ok", "?", "? (off)", "? (off)",
                                                   "? (off)", "? (off)"}));

        // The click on the set button runs the set dialog modally, and this handler presses its
        // clear button from inside.
        WhenModal<TFactorDialog> clear([](TFactorDialog* set) { set->clearButton()->click(); });
        dialog.setButton(1)->click();
        QCOMPARE(clear.seen(), 1);
        // The third set now sits whole in slot 1 and slot 2 is empty, which moves the enabled
        // question mark from the fourth button to the third.
        QCOMPARE(dc->factorSets()[1], third);
        QCOMPARE(dc->factorSets()[2].ready, 0);
        QCOMPARE(ButtonTexts(dialog), (QStringList{"Set 1 - Ok", "Set 2 - Ok", "?", "? (off)", "? (off)", "? (off)",
                                                   "? (off)", "? (off)"}));
    }

    void openingDropsUnusableSets()
    {
        // Only spatial functions and no structure: the set cannot be used and goes.
        DefineAnalysisSet(*dc, 0, {{0}, {0}, 0, 1, 1});
        DefineAnalysisSet(*dc, 1, {{11, 12}, {0}, 0, 1, 1});
        FactorSetsPart sets = dc->factorSets();
        // The flag is set by hand, so the set is dropped for its functions, 11 and 12, and not for
        // being unfinished.
        sets[1].ready = 1;
        dc->PutFactorSets(sets);
        DefineAnalysisSet(*dc, 2, {{1}, {1}, 1, 1, 1});
        TChoiceNumberFactorDialog dialog(*dc, nullptr);
        QVERIFY(dialog.WMInitDialog());
        // Function 1 belonged to the third set; finding it in slot 1 shows that the gap was closed
        // on opening.
        QCOMPARE(dc->factorSets()[1].function[0], 1);
        QCOMPARE(ButtonTexts(dialog).mid(0, 3), (QStringList{"Set 1 - Ok", "Set 2 - Ok", "?"}));
    }

    void numberChecksReturnToTheDialogOrAcceptTheValue()
    {
        DefineAnalysisSet(*dc, 0, {{0}, {0}, 0, 1, 2});
        DefineAnalysisSet(*dc, 1, {{1}, {1}, 1, 1, 1});
        SettingsPart settings = dc->settings();
        settings.minFactors = 1;
        settings.maxFactors = 2;
        dc->PutSettings(settings);
        TChoiceNumberFactorDialog dialog(*dc, nullptr);
        QVERIFY(dialog.WMInitDialog());
        QCOMPARE(dialog.minimalEdit()->text(), QString("1"));
        QCOMPARE(dialog.maximalEdit()->text(), QString("2"));
        dialog.show();

        // OK in the box: back to the dialog, nothing stored.
        dialog.minimalEdit()->setText("0");
        // Answers are queued before the key press, because the box is asked for while the press is
        // being handled.
        ui->answers = {MsgAnswer::Ok};
        QTest::keyClick(&dialog, Qt::Key_Return);
        QCOMPARE(ui->texts(), std::vector<std::string>{"Minimum < 1"});
        // The box offers a choice: Ok returns to the edit, Cancel lets the value through.
        QCOMPARE(ui->messages[0].buttons, MsgButtons::OkCancel);
        QVERIFY(dialog.isVisible());
        QCOMPARE(dc->settings().minFactors, 1);

        // Cancel in "Min > Max" accepts a minimum above the maximum.
        dialog.minimalEdit()->setText("2");
        dialog.maximalEdit()->setText("1");
        // Recorded messages pile up, so they are cleared to compare the next press alone.
        ui->messages.clear();
        ui->answers = {MsgAnswer::Cancel};
        QTest::keyClick(&dialog, Qt::Key_Return);
        QCOMPARE(ui->texts(), std::vector<std::string>{"Min > Max"});
        QCOMPARE(dialog.result(), int(QDialog::Accepted));
        // The two defined sets are not fewer than the minimum of 2, so the order of the limits is
        // the one thing warned about.
        QCOMPARE(dc->settings().minFactors, 2);
        QCOMPARE(dc->settings().maxFactors, 1);
    }

    void resultsKeptIsASettingWithinItsBounds()
    {
        DefineAnalysisSet(*dc, 0, {{0}, {0}, 0, 1, 2});
        SettingsPart settings = dc->settings();
        settings.maxResults = 120;
        dc->PutSettings(settings);
        TChoiceNumberFactorDialog dialog(*dc, nullptr);
        QVERIFY(dialog.WMInitDialog());
        QCOMPARE(dialog.keptResultsEdit()->text(), QString("120"));
        dialog.show();

        // These are the nearest values outside the range of 1 to 10000. No answer is queued:
        // unlike the factor limits, this check leaves the dialog open and the stored 120
        // untouched.
        for (const char* wrong : {"0", "10001"}) {
            ui->messages.clear();
            dialog.keptResultsEdit()->setText(wrong);
            QTest::keyClick(&dialog, Qt::Key_Return);
            QCOMPARE(ui->texts(), std::vector<std::string>{"The number of results kept must lie between 1 and 10000."});
            QVERIFY(dialog.isVisible());
            QCOMPARE(dc->settings().maxResults, 120);
        }
        // The upper bound itself is accepted.
        dialog.keptResultsEdit()->setText("10000");
        QTest::keyClick(&dialog, Qt::Key_Return);
        QCOMPARE(dialog.result(), int(QDialog::Accepted));
        QCOMPARE(dc->settings().maxResults, 10000);
    }

    void numberChecksComeInOrder()
    {
        DefineAnalysisSet(*dc, 0, {{0}, {0}, 0, 1, 2});
        TChoiceNumberFactorDialog dialog(*dc, nullptr);
        QVERIFY(dialog.WMInitDialog());
        // With one set defined, a maximum of 9 exceeds the limit of 8 and a minimum of 3 exceeds
        // the number of sets. As 3 is below 9, the check of minimum against maximum stays silent.
        dialog.minimalEdit()->setText("3");
        dialog.maximalEdit()->setText("9");
        dialog.show();
        // The first Cancel lets the checks go on to the second; an Ok there would have returned to
        // the dialog.
        ui->answers = {MsgAnswer::Cancel, MsgAnswer::Cancel};
        QTest::keyClick(&dialog, Qt::Key_Return);
        QCOMPARE(ui->texts(), (std::vector<std::string>{"Maximal Number > 8", "Number of Factors < Minimal Number"}));
        QCOMPARE(dc->settings().maxFactors, 9);
    }

    void zeroFrameMinimumIsSentBackWithOne()
    {
        TFactorDialog dialog(*dc, 0, nullptr);
        QCOMPARE(dialog.minimalFrameEdit()->text(), QString("1"));
        QCOMPARE(dialog.maximalFrameEdit()->text(), QString("5"));
        dialog.show();
        dialog.siteList()->item(2)->setSelected(true);
        dialog.propertyList()->item(1)->setSelected(true);
        // The function is written straight into the dialog's own set, so the function dialog need
        // not be opened. Without a function the set would have none to store.
        dialog.Factor().function[0] = 4;
        dialog.Factor().functionCount = 1;
        dialog.minimalFrameEdit()->setText("0");
        ui->answers = {MsgAnswer::Ok};
        QTest::keyClick(&dialog, Qt::Key_Return);
        QCOMPARE(ui->texts(), std::vector<std::string>{"Minimum < 1"});
        QVERIFY(dialog.isVisible());
        // The refused 0 has been replaced by 1, so the second Return below passes without another
        // box or queued answer.
        QCOMPARE(dialog.minimalFrameEdit()->text(), QString("1"));
        QCOMPARE(dc->factorSets()[0].ready, 0);

        QTest::keyClick(&dialog, Qt::Key_Return);
        QCOMPARE(dialog.result(), int(QDialog::Accepted));
        const FactorSet& set = dc->factorSets()[0];
        QCOMPARE(set.ready, 1);
        QCOMPARE(set.minFrame, 1);
        QCOMPARE(set.maxFrame, 5);
        QCOMPARE(set.site, 2);
        // The limits are copied from site 2 of the workspace, so the stored set carries its own
        // range beside the site number.
        QCOMPARE(set.siteBegin, 4);
        QCOMPARE(set.siteEnd, 6);
        QCOMPARE(set.propertyCount, 1);
        QCOMPARE(set.property[0], 1);
        QCOMPARE(set.functionCount, 1);
        QCOMPARE(set.function[0], 4);
    }

    void cancelInASetWarningStoresTheSetEmpty()
    {
        DefineAnalysisSet(*dc, 0, {{0, 2}, {0, 1}, 1, 2, 3});
        TFactorDialog dialog(*dc, 0, nullptr);
        // A defined set shows what it holds.
        QCOMPARE(dialog.siteList()->selectedItems().size(), 1);
        QCOMPARE(dialog.siteList()->row(dialog.siteList()->selectedItems()[0]), 1);
        QCOMPARE(dialog.propertyList()->selectedItems().size(), 2);
        QCOMPARE(dialog.minimalFrameEdit()->text(), QString("2"));
        QCOMPARE(dialog.maximalFrameEdit()->text(), QString("3"));
        dialog.show();

        // The largest frame falls below the smallest, 2, and no property stays selected: two
        // faults, hence two queued answers.
        dialog.maximalFrameEdit()->setText("1");
        dialog.propertyList()->clearSelection();
        ui->answers = {MsgAnswer::Cancel, MsgAnswer::Cancel};
        QTest::keyClick(&dialog, Qt::Key_Return);
        QCOMPARE(ui->texts(), (std::vector<std::string>{"Min > Max", "Property is not specified"}));
        // The edit is raised to the smallest frame, while the stored set below keeps the 1 that
        // was typed.
        QCOMPARE(dialog.maximalFrameEdit()->text(), QString("2"));
        QCOMPARE(dialog.result(), int(QDialog::Accepted));
        // The dialog counts as accepted, yet the set is not ready for use.
        QCOMPARE(dc->factorSets()[0].ready, 0);
        QCOMPARE(dc->factorSets()[0].maxFrame, 1);
    }

    void cancelLeavesTheSetAsItWas()
    {
        DefineAnalysisSet(*dc, 0, {{0, 2}, {0, 1}, 1, 2, 3});
        // A copy, since a reference would follow a wrongly stored change and the comparison would
        // prove nothing.
        const FactorSet before = dc->factorSets()[0];
        TFactorDialog dialog(*dc, 0, nullptr);
        dialog.show();
        dialog.minimalFrameEdit()->setText("3");
        dialog.siteList()->item(0)->setSelected(true);
        dialog.reject();
        QCOMPARE(dc->factorSets()[0], before);
    }

    void functionsWithoutStructureKeepTheSequenceFunctions()
    {
        FactorSet set;
        // Codes 0 and 3 lie below the limit of 10 given to the dialog, 11 and 12 above it. The
        // constructor removes the latter from the caller's set at once, before any button is
        // pressed.
        set.function = {0, 3, 11, 12};
        set.functionCount = 4;
        TFunction1 dialog(set, 10, nullptr);
        QCOMPARE(set.functionCount, 2);
        // The boxes from 10 to 14 exist but are disabled.
        for (int code = 0; code < 15; ++code) {
            QCOMPARE(dialog.functionBox(code)->isEnabled(), code < 10);
            QCOMPARE(dialog.functionBox(code)->isChecked(), code == 0 || code == 3);
        }
        QCOMPARE(dialog.functionBox(9)->text(), QString("3/10-helix Periodicity Moment "));
        dialog.functionBox(0)->setChecked(false);
        // 7 is ticked before 5, yet the set comes out as 3, 5, 7: codes are stored in ascending
        // order, not in the order of the clicks.
        dialog.functionBox(7)->setChecked(true);
        dialog.functionBox(5)->setChecked(true);
        dialog.show();
        QTest::keyClick(&dialog, Qt::Key_Return);
        QCOMPARE(set.functionCount, 3);
        QCOMPARE((std::vector<int>(set.function.begin(), set.function.begin() + 3)), (std::vector<int>{3, 5, 7}));
    }

    void functionsWithStructureOfferEveryCode()
    {
        FactorSet set;
        set.function = {1, 10};
        set.functionCount = 2;
        // With a limit of 15 code 10 survives the constructor, and closing without OK leaves both
        // functions in the set.
        TFunction1 dialog(set, 15, nullptr);
        QVERIFY(dialog.functionBox(14)->isEnabled());
        QVERIFY(dialog.functionBox(10)->isChecked());
        dialog.reject();
        QCOMPARE(set.functionCount, 2);
    }

    void cutoffOfAStructureWithCaAtomsOnly()
    {
        dc->SetReadResidues(0);
        // The values are 0 for all atoms, 1 for CA and 2 for CA with CB. Without residues read,
        // the constructor itself lowers the stored choice from 2 to 1.
        dc->SetShowAtoms(2);
        TCutoff dialog(*dc, nullptr);
        QCOMPARE(dc->settings().showAtoms, 1);
        QVERIFY(dialog.caButton()->isChecked());
        QVERIFY(!dialog.allAtomsButton()->isEnabled());
        QVERIFY(!dialog.caCbButton()->isEnabled());
    }

    void cutoffTakesRadiusAndAtoms()
    {
        dc->SetReadResidues(1);
        dc->SetShowAtoms(2);
        SettingsPart settings = dc->settings();
        settings.cutoffRadius = 5;
        dc->PutSettings(settings);
        StructurePart model;
        // The scale goes in before the dialog is used, because OK turns the radius into scaled
        // units.
        model.viewScale = 2.5;
        dc->PutStructure(model);
        TCutoff dialog(*dc, nullptr);
        QVERIFY(dialog.caCbButton()->isChecked());
        QCOMPARE(dialog.radiusEdit()->text(), QString("5"));
        dialog.radiusEdit()->setText("7");
        dialog.allAtomsButton()->setChecked(true);
        dialog.show();
        QTest::keyClick(&dialog, Qt::Key_Return);
        QCOMPARE(dialog.result(), int(QDialog::Accepted));
        QCOMPARE(dc->settings().cutoffRadius, 7);
        QCOMPARE(dc->settings().showAtoms, 0);
        // The radius is scaled and then squared: 7 * 2.5 is 17.5, and its square is 306.25.
        QCOMPARE(dc->cutoffSquared, 7 * 2.5 * 7 * 2.5);
    }

    void cutoffOkFindsTheNeighboursOfTheCurrentSiteOnce()
    {
        // One protein laid on both chains of a real structure; the current site is two residues.
        dc->SetStructureFile(StructureTestData("3al1.pdb"));
        dc->SetReadResidues(1);
        dc->SetSubunitChoice(kEverySubunit);
        // Loading must succeed first, as the family below is built from the sequence of the
        // structure.
        QCOMPARE(dc->StructInMemory(0), 1);
        FamilyPart family = dc->family();
        family.seqCount = family.activeCount = 1;
        family.seq.resize(static_cast<std::size_t>(family.seqCount));
        // The aligned row is the structure's own sequence, so protein and structure match column
        // for column; the alignment length has to follow it.
        family.seq[0].aligned = family.structSeq;
        family.alignLength = static_cast<int>(family.structSeq.size());
        dc->PutFamily(family);
        SitesPart sites = dc->sites();
        sites.count = 1;
        sites.list[0] = {4, 6};
        sites.current = 0;
        dc->PutSites(sites);
        dc->SetShowNeighbours(1);
        dc->SetShowAtoms(1);
        SettingsPart settings = dc->settings();
        settings.cutoffRadius = 1; // closer than any two CA atoms
        dc->PutSettings(settings);
        // One pass by hand gives the state with no neighbours that the dialog's effect is measured
        // against.
        dc->MakeInterTmp();
        dc->PrepareToDrawFrag();
        // These helpers count afresh on every call, so the same names serve before and after the
        // dialog.
        const auto marked = [&] { return std::count(dc->neighbourFlags.begin(), dc->neighbourFlags.end(), 1); };
        const auto neighbourResidues = [&] { return std::count(dc->residueClass.begin(), dc->residueClass.end(), 3); };
        const auto neighbourRuns = [&] {
            return std::count_if(dc->segments.begin(), dc->segments.end(),
                                 [](const Segment& s) { return s.kind == kNeighbourColumn; });
        };
        // The site's own two residues are flagged as well, which is why neighbours are later
        // counted as marked() - 2.
        QCOMPARE(marked(), 2L);
        QCOMPARE(neighbourResidues(), 0L);
        QCOMPARE(neighbourRuns(), 0L);
        // Marks the picture as current, so a stale flag found later was raised by the command.
        dc->PictureDrawn();
        ui->focus3D = true;
        ui->waitCursorsShown = 0;

        // A wider radius between CA and CB atoms: one search, whose wait cursor is counted.
        WhenModal<TCutoff> widen([](TCutoff* dialog) {
            dialog->radiusEdit()->setText("8");
            dialog->caCbButton()->setChecked(true);
            QTest::keyClick(dialog, Qt::Key_Return);
        });
        RunCutoffSettings(*dc, nullptr);
        QCOMPARE(widen.seen(), 1);
        QCOMPARE(dc->settings().cutoffRadius, 8);
        QCOMPARE(dc->settings().showAtoms, 2);
        QCOMPARE(ui->waitCursorsShown, 1);
        QVERIFY(marked() > 4);
        // Flags and residue classes must agree: whatever is flagged beyond the site has class 3.
        QCOMPARE(neighbourResidues(), marked() - 2);
        QVERIFY(neighbourRuns() > 0); // the rows show them too
        QCOMPARE(dc->view().stale3D, 1);
        QVERIFY(ui->redraws3D > 0);
        QVERIFY(ui->sequenceRedraws > 0);
        QVERIFY(ui->stripRedraws > 0);

        // Closing the dialog without OK leaves the environment alone.
        dc->PictureDrawn();
        ui->redraws3D = 0;
        WhenModal<TCutoff> close([](TCutoff* dialog) {
            dialog->radiusEdit()->setText("1");
            dialog->reject();
        });
        RunCutoffSettings(*dc, nullptr);
        QCOMPARE(close.seen(), 1);
        QCOMPARE(dc->settings().cutoffRadius, 8);
        QCOMPARE(ui->waitCursorsShown, 1);
        QVERIFY(marked() > 4);
        QCOMPARE(dc->view().stale3D, 0);
        QCOMPARE(ui->redraws3D, 0);
    }

    void gapModeFollowsTheRadioButtons()
    {
        SettingsPart settings = dc->settings();
        // Mode 1 ignores gaps and mode 0 uses them, as the buttons below show.
        settings.gapMode = 1;
        dc->PutSettings(settings);
        TGapDialog dialog(*dc, nullptr);
        QVERIFY(dialog.ignoreButton()->isChecked());
        dialog.useButton()->setChecked(true);
        dialog.show();
        QTest::keyClick(&dialog, Qt::Key_Return);
        QCOMPARE(dc->settings().gapMode, 0);
    }
};

// Expands to main with the application object that widgets need. The moc output is included after
// it because the class with Q_OBJECT is declared in a source file.
QTEST_MAIN(DialogsFactorSetsTest)
#include "dialogs_factor_sets_test.moc"
