// The calculation and result commands, dispatched by the frame of a program started on the
// sample project.

#include <QAction>
#include <QPushButton>
#include <QTreeWidget>
#include <QMessageBox>
#include <QtTest>

#include "app/CommandIds.h"
#include "app/TFrame.h"
#include "app/TMDIApp.h"
#include "dialogs/TChoiceNumberFactorDialog.h"
#include "dialogs/TGapDialog.h"
#include "dialogs/TSaveTable.h"
#include "dialogs/TViewResult.h"
#include "support/SampleProject.h"
#include "support/TempDir.h"
#include "support/WhenModal.h"
#include "workspace/DataCommon.h"

// Starts the whole program on a copy of the sample project and sends commands through its frame,
// as the menu would. The tests follow the results table: an analysis fills it and enables its menu
// commands, and a change of the gap treatment empties it after a warning. Commands that open modal
// dialogs block inside Dispatch, so the object that closes the dialog is set up first.
class DialogsFrameCommandsTest : public QObject {
    Q_OBJECT

    std::unique_ptr<TempDir> dir_;
    // Declared after the directory, so it is also destroyed before it if cleanup does not run.
    std::unique_ptr<TMDIApp> app_;

    // Valid between init and cleanup, while the program exists.
    TFrame& frame() { return *app_->frame(); }
    DataCommon& common() { return *app_->common(); }

private slots:
    void init()
    {
        dir_ = std::make_unique<TempDir>();
        // Working on copies keeps the samples unchanged. The files must be in place before the
        // program is constructed, which loads the project; the 149 sequences confirm it.
        for (const char* name : {"peptides.nsa", "aaindex.ppt"})
            std::filesystem::copy_file(SampleDirectory() / name, dir_->path() / name);
        std::filesystem::copy_file(SampleDirectory() / "sample.cfg", dir_->path() / "kelmor.cfg");
        app_ = std::make_unique<TMDIApp>();
        QCOMPARE(common().family().seqCount, 149);
    }
    void cleanup()
    {
        common().SetFamilyChanged(0);
        // The program goes before the directory that holds its files.
        app_.reset();
        dir_.reset();
    }

    void analysisShowsTheResultsAndEnablesTheirCommands()
    {
        QVERIFY(!frame().menuAction(CmResults)->isEnabled());
        QVERIFY(!frame().menuAction(CmSaveResults)->isEnabled());
        // Stays at -1 if the viewer never opens, which differs from a viewer with no rows.
        int listed = -1;
        WhenModal<TViewResult> viewer([&](TViewResult* dialog) {
            listed = dialog->resultTable()->topLevelItemCount();
            dialog->accept();
        });
        // Runs the analysis and then shows the viewer before returning, so the counts can be
        // compared straight away.
        frame().Dispatch(CmAnalysis);
        QVERIFY(common().results().count > 0);
        QCOMPARE(listed, common().results().count);
        QVERIFY(frame().menuAction(CmResults)->isEnabled());
        QVERIFY(frame().menuAction(CmSaveResults)->isEnabled());

        WhenModal<TViewResult> again([](TViewResult* dialog) { dialog->accept(); });
        frame().Dispatch(CmResults);
        QCOMPARE(again.seen(), 1);
        WhenModal<TSaveTable> save([](TSaveTable* dialog) { dialog->reject(); });
        frame().Dispatch(CmSaveResults);
        QCOMPARE(save.seen(), 1);
    }

    void gapsTreatmentAsksBeforeTheResultsGo()
    {
        WhenModal<TViewResult> viewer([](TViewResult* dialog) { dialog->accept(); });
        frame().Dispatch(CmAnalysis);
        const int results = common().results().count;
        QVERIFY(results > 0);
        {
            // The block ends these two helpers before the second round sets up its own. After
            // Cancel the dialog does not open and the results stay.
            AnswerMessageBox keep(QMessageBox::Cancel);
            WhenModal<TGapDialog> gaps([](TGapDialog* dialog) { dialog->reject(); });
            frame().Dispatch(CmGapsMode);
            QCOMPARE(keep.text, QString("Table of results will be lost"));
            QCOMPARE(gaps.seen(), 0);
            QCOMPARE(common().results().count, results);
        }
        AnswerMessageBox drop(QMessageBox::Ok);
        WhenModal<TGapDialog> gaps([](TGapDialog* dialog) { dialog->reject(); });
        frame().Dispatch(CmGapsMode);
        QCOMPARE(gaps.seen(), 1);
        // The results go as soon as the warning is confirmed, even though the gap dialog itself
        // was then rejected.
        QCOMPARE(common().results().count, 0);
        QVERIFY(!frame().menuAction(CmResults)->isEnabled());
    }

    void factorsDefinitionOpensOnTheProjectsSets()
    {
        QString secondSet;
        WhenModal<TChoiceNumberFactorDialog> numbers([&](TChoiceNumberFactorDialog* dialog) {
            // The text is copied out while the dialog is open; index 1 is the second set, which
            // came with the project.
            secondSet = dialog->setButton(1)->text();
            dialog->reject();
        });
        frame().Dispatch(CmFactorsDefinition);
        QCOMPARE(secondSet, QString("Set 2 - Ok"));
    }
};

QTEST_MAIN(DialogsFrameCommandsTest)
#include "dialogs_frame_commands_test.moc"
