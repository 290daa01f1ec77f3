// The analysis progress dialog: a complete run, Cancel in the middle, and a run that
// cannot start; and what the Analysis command shows afterwards.

#include <QLabel>
#include <QProgressBar>
#include <QTreeWidget>
#include <QPushButton>
#include <QtTest>

#include "analysis/Combinations.h"
#include "dialogs/CalculationCommands.h"
#include "results/RunTexts.h"
#include "dialogs/TAnalysDialog.h"
#include "dialogs/TViewResult.h"
#include "support/DialogTestWorkspace.h"
#include "support/AnalysisFamily.h"
#include "support/WhenModal.h"
#include "support/SampleProject.h"
#include "support/ScriptedUserInterface.h"
#include "support/TempDir.h"
#include "workspace/DataCommon.h"

// Runs the analysis in three ways: through the core alone, through the progress dialog, and
// through the RunAnalysis command that goes on to the viewer. The core run gives the numbers the
// dialog must repeat. The scripted interface collects messages and menu changes, so a test can
// also tell that nothing was said. The workspace is made before each test and dropped after it.
class DialogsAnalysisProgressTest : public QObject, private DialogTestWorkspace {
    Q_OBJECT


    // Steps of a whole run of the sample project through the core alone.
    std::int64_t StepsOfAWholeRun()
    {
        // InitCalc prepares the run, MainCalc is called until it returns false, and OutFromCalc
        // closes it, in that order. A run that cannot start gives -1, which matches no real count.
        std::string text;
        if (!dc->InitCalc(text)) return -1;
        while (dc->MainCalc(text)) text.clear();
        dc->OutFromCalc();
        return dc->results().evaluatedCount;
    }

private slots:
    void init()
    {
        make();
    }
    void cleanup()
    {
        dc->SetFamilyChanged(0);
        drop();
    }

    void completeRunShowsItsCounters()
    {
        LoadSampleProject(*dc, dir->path());
        QCOMPARE(dc->CompactFactorSets(), 2);
        const std::int64_t steps = StepsOfAWholeRun();
        // Copied now, because the run in the dialog writes its own results into the same
        // workspace.
        const std::vector<ResultRecord> table(dc->results().records.begin(), dc->results().records.begin() + dc->results().count);

        TAnalysDialog run(*dc, nullptr);
        QCOMPARE(run.windowTitle(), QString("Analysis"));
        run.exec();
        QVERIFY(run.Complete());
        QCOMPARE(dc->results().evaluatedCount, steps);
        QCOMPARE((std::vector<ResultRecord>(dc->results().records.begin(), dc->results().records.begin() + dc->results().count)), table);
        QCOMPARE(run.resultsText()->text(), QString::number(dc->results().count));
        // The number is padded on the left to six characters, so 42 is shown with four spaces
        // before it.
        QCOMPARE(run.evaluatedText()->text(), QString("%1").arg(steps, 6));
        QVERIFY(ui->texts().empty());
    }

    void cancelKeepsTheResultsAndTheViewerShowsThem()
    {
        // Two more sets and N up to 4: a run far too long to wait for.
        LoadSampleProject(*dc, dir->path());
        FactorSetsPart sets = dc->factorSets();
        sets[2] = AnalysisSet({{0, 2, 3}, {0, 1, 4, 11}, 1, 2, 3});
        sets[3] = AnalysisSet({{1, 4}, {2, 5, 7}, 0, 1, 3});
        dc->PutFactorSets(sets);
        SettingsPart settings = dc->settings();
        // The number of combinations grows steeply with the factors allowed in one, so four sets
        // and N up to 4 leave ample time to cancel.
        settings.maxFactors = 4;
        dc->PutSettings(settings);
        QCOMPARE(dc->CompactFactorSets(), 4);

        bool cancelledMidway = false;
        QString total;
        // Stays at -1 if the timer never gets as far as reading the bar, which the range check
        // below would report.
        int shownShare = -1;
        WhenModal<TAnalysDialog> cancel([&](TAnalysDialog* run) {
            // Cancel once the counters show the first combinations.
            auto* watch = new QTimer(run);
            // The pointers are captured by value, since the outer lambda has returned by the time
            // the timer fires. The references lead to variables of the test, which outlive the
            // run.
            connect(watch, &QTimer::timeout, run, [&, run, watch] {
                if (run->evaluatedText()->text().trimmed() == "0") return;
                // Stopped before the click, so that the timer cannot fire again while the dialog
                // is closing.
                watch->stop();
                total = run->totalText()->text();
                shownShare = run->progressBar()->value();
                QVERIFY(run->timeText()->text().startsWith("Elapsed: "));
                run->cancelButton()->click();
                cancelledMidway = !run->Complete();
            });
            watch->start(5);
        });
        int listed = -1;
        QString partial;
        // Set up along with the first helper, because RunAnalysis opens the viewer itself, right
        // after the cancelled run.
        WhenModal<TViewResult> viewerShown([&](TViewResult* viewer) {
            listed = viewer->resultTable()->topLevelItemCount();
            if (auto* note = viewer->findChild<QLabel*>("partialNote")) partial = note->text();
            viewer->accept();
        });
        RunAnalysis(*dc, nullptr);
        QVERIFY(cancelledMidway);
        // The total is worked out anew from the sets, so the dialog's figure is compared with a
        // count made outside it.
        const double all = CombinationCount(dc->factorSets(), 4, dc->settings().minFactors, 4);
        QCOMPARE(total, QString::fromStdString(GroupedCount(all)));
        QVERIFY(shownShare >= 0 && shownShare < 1000);
        QVERIFY2(partial.startsWith("partial: cancelled after ") &&
                     partial.endsWith(" of " + total + " combinations"),
                 qPrintable(partial));
        QVERIFY(dc->results().evaluatedCount > 0);
        QVERIFY(dc->results().count > 0);
        QCOMPARE(listed, dc->results().count);
        // A cancelled run must leave its table sorted too, by falling confidence; equal neighbours
        // are allowed.
        for (int r = 1; r < dc->results().count; ++r) QVERIFY(dc->results().records[r - 1].confidence >= dc->results().records[r].confidence);
        QVERIFY(ui->texts().empty());
    }

    void runWithoutSignificantResultsSaysSo()
    {
        LoadAnalysisFamily(*dc);
        // Column 0 holds one residue in every protein: its factor is constant and fits nothing.
        FamilyPart family = dc->family();
        for (int i = 0; i < family.seqCount; ++i) family.seq[i].aligned[0] = 'A';
        dc->PutFamily(family);
        SitesPart sites = dc->sites();
        // The site covers column 0 alone, so no factor of the set can see a column that varies.
        sites.list[0] = {0, 1};
        dc->PutSites(sites);
        DefineAnalysisSet(*dc, 0, {{0, 1}, {0, 1}, 0, 1, 1});
        RunAnalysis(*dc, nullptr);
        QCOMPARE(dc->results().count, 0);
        QCOMPARE(ui->texts(), std::vector<std::string>{"Significant results are absent"});
        // An empty table must not switch on the commands that work with results.
        QVERIFY(ui->menuChanges.empty());
    }

    void analysisRefusedBeforeARun()
    {
        LoadAnalysisFamily(*dc);
        // One property, one function and a frame of one column give a single factor, fewer than
        // the two asked for below.
        DefineAnalysisSet(*dc, 0, {{0}, {0}, 0, 1, 1});
        SettingsPart settings = dc->settings();
        settings.minFactors = 2;
        dc->PutSettings(settings);
        RunAnalysis(*dc, nullptr);
        QCOMPARE(ui->texts(),
                 std::vector<std::string>{"The number of regression factors is less than chosen minimal number."});
        // The command refuses under the program's own caption. The dialog, when it is started
        // directly, reports the same text as "ERROR".
        QCOMPARE(ui->messages[0].caption, std::string("Kelmor"));
    }

    void runThatCannotStartShowsWhy()
    {
        LoadAnalysisFamily(*dc);
        DefineAnalysisSet(*dc, 0, {{0}, {0}, 0, 1, 1});
        SettingsPart settings = dc->settings();
        settings.minFactors = 2;
        dc->PutSettings(settings);
        TAnalysDialog run(*dc, nullptr);
        // Nobody presses a button in this test, so exec() has to come back by itself.
        QCOMPARE(run.exec(), int(QDialog::Rejected));
        QCOMPARE(run.cancelButton()->text(), QString("OK"));
        QCOMPARE(ui->messages.size(), std::size_t(1));
        QCOMPARE(ui->messages[0].caption, std::string("ERROR"));
        QCOMPARE(ui->messages[0].text, std::string("The number of regression factors is less than chosen minimal number."));
    }
};

QTEST_MAIN(DialogsAnalysisProgressTest)
#include "dialogs_analysis_progress_test.moc"
