// Undo and redo through the frame: every kind of change made in the windows and dialogs goes
// back with Ctrl+Z (or Edit > Undo) and comes again with Ctrl+Y / Ctrl+Shift+Z.

#include <functional>

#include <QAction>
#include <QDialogButtonBox>
#include <QLabel>
#include <QListWidget>
#include <QMenu>
#include <QMessageBox>
#include <QPushButton>
#include <QRadioButton>
#include <QStatusBar>
#include <QtTest>

#include "app/CommandIds.h"
#include "app/TFrame.h"
#include "app/TMDIApp.h"
#include "app/TShowSite.h"
#include "dialogs/TChoiceNumberFactorDialog.h"
#include "dialogs/TFactorDialog.h"
#include "seqview/T1D.h"
#include "seqview/TGetAct.h"
#include "seqview/TSort.h"
#include "struct3d/window/T3D.h"
#include "support/JoinedText.h"
#include "support/TempDir.h"
#include "support/WhenModal.h"
#include "workspace/DataCommon.h"

namespace {

// What a change may alter, compared as a whole.
struct State {
    QStringList rows;
    QList<double> activities;
    std::string structure;
    // Held beside the list so that a changed number of sites shows up on its own.
    int siteCount;
    std::vector<Site> sites;
    std::array<FactorSet, kFactorSets> sets;
    int sortOrder;
    // Compares member by member, so a field added here takes part at once, provided now() fills it
    // in.
    bool operator==(const State&) const = default;
};

} // namespace

// Takes snapshots of the workspace before and after a change and expects undo and redo to move
// exactly between them. Changes are made as a user would make them, by keys, menu actions and
// dispatched commands, with helpers answering the modal dialogs. Each test gets a new program with
// three short sequences, one site, a structure and an empty history, all set up by init().
class AppUndoTest : public QObject {
    Q_OBJECT

private slots:
    void init()
    {
        dir_ = std::make_unique<TempDir>();
        app_ = std::make_unique<TMDIApp>();
        frame().show();
        // Keys reach the focused widget of an active window, so nothing may be typed before this.
        QVERIFY(QTest::qWaitForWindowActive(&frame()));
        DataCommon& dc = common();
        const std::vector<std::string> rows = {"ACDEFGHI", "KLMNPQRS", "ACDEFGHK"};
        FamilyPart family = dc.family();
        family.seqCount = family.activeCount = 3;
        family.seq.resize(3);
        family.alignLength = 8;
        // The activities fall from 3.0 to 1.0, so sorting by increasing activity has to turn the
        // order round.
        for (int i = 0; i < 3; ++i)
            family.seq[i] = SequenceRecord{Joined("P", std::to_string(i)), 3.0 - i, rows[i], 1, i};
        family.structSeq = "ACDEFGHI";
        dc.PutFamily(family);
        StructurePart model;
        model.name = "1ABC";
        dc.PutStructure(model);
        SitesPart sites = dc.sites();
        sites.list[0] = {1, 5};
        sites.count = 1;
        sites.current = 0;
        dc.PutSites(sites);
        dc.AllowChanges(true);
        // The set-up above must not count as a step, or one undo too many would take the test data
        // apart.
        dc.history.Clear(dc);
        sequences().MyBeginScr();
        sequences().setFocus();
    }
    void cleanup()
    {
        // The changed mark is cleared before the program is destroyed, so that it goes down with
        // nothing left to save.
        common().SetFamilyChanged(0);
        common().history.Clear(common());
        // The program goes first, while its directory is still there.
        app_.reset();
        dir_.reset();
    }

    // Keys of the sequence window: each change, undone by Ctrl+Z and redone by Ctrl+Y.
    void sequenceWindowChangesUndoAndRedoByKeys()
    {
        struct Case {
            const char* what;
            std::function<void(T1D&)> keys;
            // The first sequence before the keys. Deleting a gap needs one under the caret: column
            // 2 of "AC-DEFGH" is the dash, and the row keeps the length of eight.
            std::string firstRow = "ACDEFGHI";
        };
        const std::vector<Case> cases = {
            {"typed residue", [](T1D& w) { QTest::keyClick(&w, Qt::Key_W); }},
            {"gap insertion", [](T1D& w) { w.iCaretCol = 2; QTest::keyClick(&w, Qt::Key_Insert); }},
            {"gap deletion", [](T1D& w) { w.iCaretCol = 2; QTest::keyClick(&w, Qt::Key_Delete); }, "AC-DEFGH"},
            {"group switched", [](T1D& w) { QTest::keyClick(&w, Qt::Key_Space); }},
            {"site marked", [](T1D& w) {
                 // Column 6 lies outside the site {1, 5}. All these keys must make up one step,
                 // since a single Ctrl+Z has to bring back the earlier state.
                 w.iCaretCol = 6;
                 QTest::keyClick(&w, Qt::Key_Plus, Qt::KeypadModifier); // no current site: a new one
                 QTest::keyPress(&w, Qt::Key_Shift, Qt::ShiftModifier);
                 QTest::keyClick(&w, Qt::Key_Right, Qt::ShiftModifier);
                 QTest::keyRelease(&w, Qt::Key_Shift);
             }},
            {"site deleted", [](T1D& w) { QTest::keyClick(&w, Qt::Key_C, Qt::ControlModifier); }},
        };
        for (const Case& c : cases) {
            // The row is put back before the snapshot is taken, so preparing a case is not
            // mistaken for its change.
            FamilyPart family = common().family();
            family.seq[0].aligned = c.firstRow;
            common().PutFamily(family);
            const State before = now();
            // The caret is not part of State and may have been moved by the case before, so it is
            // set anew.
            sequences().iCaretCol = sequences().iCaretRow = 0;
            c.keys(sequences());
            const State after = now();
            // Without this check a key that did nothing would pass all the comparisons that
            // follow.
            QVERIFY2(!(after == before), c.what);
            QTest::keyClick(&sequences(), Qt::Key_Z, Qt::ControlModifier);
            QVERIFY2(now() == before, c.what);
            QTest::keyClick(&sequences(), Qt::Key_Y, Qt::ControlModifier);
            QVERIFY2(now() == after, c.what);
            QTest::keyClick(&sequences(), Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
            QVERIFY2(now() == after, c.what); // nothing left to redo
            // Takes the change back once more, so that the next case starts from the same sites
            // and groups; the last case, for one, needs the site from init().
            common().history.Undo(common());
        }
    }

    void ctrlCDeletesTheSiteAndSaysHowToGetItBack()
    {
        QTest::keyClick(&sequences(), Qt::Key_C, Qt::ControlModifier);
        QCOMPARE(common().sites().count, 0);
        QCOMPARE(frame().statusBar()->currentMessage(), QString::fromUtf8("Site deleted — Ctrl+Z to undo"));
        // Undo is triggered through the menu action here, which must work the same as the key.
        frame().menuAction(CmUndo)->trigger();
        QCOMPARE(common().sites().count, 1);
        QCOMPARE(common().sites().list[0], (Site{1, 5}));
    }

    void structureWindowKeepsCtrlZForZoomButUndoesFromTheMenu()
    {
        auto& structure = *static_cast<T3D*>(frame().structureWindow());
        structure.setFocus();
        const State before = now();
        // Ctrl+C deletes the site from this window as well, which gives the menu something to
        // undo.
        QTest::keyClick(&structure, Qt::Key_C, Qt::ControlModifier);
        const State after = now();
        QVERIFY(!(after == before));
        QTest::keyClick(&structure, Qt::Key_Z, Qt::ControlModifier);
        QVERIFY2(now() == after, "Ctrl+Z zooms the 3D window, it does not undo there");
        frame().menuAction(CmUndo)->trigger();
        QVERIFY(now() == before);
    }

    void sortingAndActivitiesUndo()
    {
        const State before = now();
        {
            // The helper is set up before the command, because Dispatch stays inside the modal
            // dialog until it is closed.
            WhenModal<TSort> increasing([](TSort* dialog) {
                dialog->increasing->setChecked(true);
                dialog->accept();
            });
            frame().Dispatch(CmSortSequences);
        }
        const State sorted = now();
        // P2 has the lowest activity, 1.0, so its row comes first.
        QCOMPARE(sorted.rows.front(), QString("ACDEFGHK"));
        {
            WhenModal<TGetAct> edit([](TGetAct* dialog) {
                // The dialog follows the sorted order, and 9.0 differs from each of the three
                // activities, so the state is sure to change.
                dialog->working[0] = 9.0;
                dialog->accept();
            });
            frame().Dispatch(CmChangeActivity);
        }
        QVERIFY(!(now() == sorted));
        // Two commands make two steps, taken back newest first: the activity, then the order of
        // the rows.
        frame().Dispatch(CmUndo);
        QVERIFY(now() == sorted);
        frame().Dispatch(CmUndo);
        QVERIFY(now() == before);
        // Undo brings back the changed mark along with the data: with both steps gone, the family
        // counts as unchanged.
        QCOMPARE(common().family().changed, 0);
    }

    void sitesDeletedInTheListUndo()
    {
        const State before = now();
        WhenModal<TShowSite> remove([](TShowSite* dialog) {
            for (QPushButton* button : dialog->findChildren<QPushButton*>())
                if (button->text() == "Delete all") button->click();
            dialog->accept();
        });
        frame().Dispatch(CmShowSites);
        QCOMPARE(common().sites().count, 0);
        frame().Dispatch(CmUndo);
        QVERIFY(now() == before);
    }

    void factorSetDefinedInTheDialogsUndoes()
    {
        DataCommon& dc = common();
        PropertyTablePart table = dc.properties();
        // One property is enough, and it keeps the number of factors small enough to work out by
        // hand.
        table.names = {"Volume"};
        table.values.assign(1, {});
        table.count = 1;
        dc.PutPropertyTable(table);
        const State before = now();
        // The set dialog opens from within the dialog of the factor range.
        WhenModal<TFactorDialog> defineSet([](TFactorDialog* dialog) {
            // The function is set directly in the factor, so the separate dialog for functions is
            // not needed.
            dialog->Factor().function[0] = 0;
            dialog->Factor().functionCount = 1;
            // Item 0 is the site {1, 5}, four columns wide. Frames of 1 to 4 columns fit in 4 + 3
            // + 2 + 1 = 10 places, and with one property and one function that makes 10 factors.
            dialog->siteList()->item(0)->setSelected(true);
            dialog->propertyList()->item(0)->setSelected(true);
            QVERIFY(dialog->combinationsText()->text().contains("Factors in this set: 10"));
            dialog->findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Ok)->click();
        });
        QString shown;
        WhenModal<TChoiceNumberFactorDialog> range([&shown](TChoiceNumberFactorDialog* dialog) {
            // The click comes back after the inner dialog has closed, so the text read next
            // already counts the new set.
            dialog->setButton(0)->click();
            shown = dialog->combinationsText()->text();
            dialog->accept();
        });
        frame().Dispatch(CmFactorsDefinition);
        QCOMPARE(range.seen(), 1);
        QVERIFY(now().sets[0].ready == 1);
        QCOMPARE(shown, QString("Combinations the analysis will try: 10"));
        frame().Dispatch(CmUndo);
        QVERIFY(now() == before);
    }

    void undoAsksBeforeTheResultTableGoes()
    {
        // The deletion comes first and the table after it, so that the undo finds results that no
        // longer match.
        QTest::keyClick(&sequences(), Qt::Key_C, Qt::ControlModifier);
        ResultsPart table = common().results();
        table.count = 1;
        common().PutResults(table);
        {
            // Cancel must leave both sides alone: the site stays deleted and the table stays.
            AnswerMessageBox keep(QMessageBox::Cancel);
            frame().Dispatch(CmUndo);
            QCOMPARE(keep.text, QString("Table of results will be lost"));
        }
        QCOMPARE(common().sites().count, 0);
        QCOMPARE(common().results().count, 1);
        // With OK the undo goes through, and the table is emptied in the same step.
        AnswerMessageBox drop(QMessageBox::Ok);
        frame().Dispatch(CmUndo);
        QCOMPARE(common().sites().count, 1);
        QCOMPARE(common().results().count, 0);
    }

    void editMenuNamesWhatItUndoes()
    {
        sequences().iCaretCol = 2;
        QTest::keyClick(&sequences(), Qt::Key_Insert);
        // The menu is found through the action itself. If the first object holding the action is
        // not a menu, the cast gives null and the check below stops the test.
        QMenu* edit = frame().menuAction(CmUndo)->associatedObjects().isEmpty()
                          ? nullptr
                          : qobject_cast<QMenu*>(frame().menuAction(CmUndo)->associatedObjects().front());
        QVERIFY(edit);
        // The text with the name of the change is read after this signal, as it would be when the
        // menu opens.
        emit edit->aboutToShow();
        QCOMPARE(frame().menuAction(CmUndo)->text(), QString("&Undo Gap insertion"));
        QVERIFY(!frame().menuAction(CmRedo)->isEnabled());
        emit edit->aboutToHide();
    }

private:
    TFrame& frame() { return *app_->frame(); }
    DataCommon& common() { return *app_->common(); }
    T1D& sequences() { return *static_cast<T1D*>(frame().sequenceWindow()); }
    // Copies everything by value, so a snapshot stays as it was whatever happens to the workspace
    // later.
    State now()
    {
        DataCommon& dc = common();
        State s;
        for (int i = 0; i < dc.family().seqCount; ++i) {
            s.rows << QString::fromStdString(dc.family().seq[i].aligned);
            s.activities << dc.family().seq[i].activity;
        }
        s.structure = dc.family().structSeq;
        s.siteCount = dc.sites().count;
        // Takes just the sites in use. Leftovers behind the count would make two equal states look
        // different.
        s.sites.assign(dc.sites().list.begin(), dc.sites().list.begin() + dc.sites().count);
        s.sets = dc.factorSets();
        s.sortOrder = dc.settings().sortOrder;
        return s;
    }

    std::unique_ptr<TempDir> dir_;
    std::unique_ptr<TMDIApp> app_;
};

QTEST_MAIN(AppUndoTest)
#include "app_undo_test.moc"
