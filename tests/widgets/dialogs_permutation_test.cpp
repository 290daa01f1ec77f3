// Calculation > Permutation test, and what the results viewer says of it afterwards.

#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QSpinBox>
#include <QtTest>

#include "analysis/FastEngine.h"
#include "analysis/StatisticTexts.h"
#include "dialogs/CalculationCommands.h"
#include "dialogs/TPermutationDialog.h"
#include "dialogs/TViewResult.h"
#include "support/AnalysisFamily.h"
#include "support/DialogTestWorkspace.h"
#include "support/WhenModal.h"

class DialogsPermutationTest : public QObject, DialogTestWorkspace {
    Q_OBJECT

private slots:
    void init()
    {
        make();
        LoadAnalysisFamily(*dc);
        DefineAnalysisSet(*dc, 0, {{0, 2}, {0, 1}, 0, 1, 3});
        DefineAnalysisSet(*dc, 1, {{0, 4}, {1}, 2, 1, 2});
        dc->minFactors = 1;
        dc->maxFactors = 2;
    }
    void cleanup() { drop(); }

    void runsThePermutationsAndTheViewerSaysWhatTheyGave()
    {
        std::string text;
        QCOMPARE(RunFastAnalysis(*dc, {}, text), 1);
        const int kept = dc->resultCount;
        WhenModal<TPermutationDialog> permute([](TPermutationDialog* dialog) {
            dialog->permutationsBox()->setValue(4);
            dialog->seedBox()->setValue(7);
            QPushButton* start = nullptr;
            for (QPushButton* b : dialog->findChildren<QPushButton*>())
                if (b->text() == "Start") start = b;
            QVERIFY(start);
            start->click();
            QVERIFY(!start->isEnabled());
            QCOMPARE(dialog->progressBar()->maximum(), 4);
        });
        RunPermutationDialog(*dc, nullptr);
        QCOMPARE(permute.seen(), 1);
        QCOMPARE(dc->permutationTest.Permutations(), 4);
        QCOMPARE(dc->resultCount, kept);

        WhenModal<TViewResult> view([&](TViewResult* viewer) {
            auto* summary = viewer->findChild<QLabel*>("permutationSummary");
            QVERIFY(summary);
            QCOMPARE(summary->text().toStdString(), PermutationText(dc->permutationTest));
            viewer->accept();
        });
        RunResultsViewer(*dc, nullptr);
        QCOMPARE(view.seen(), 1);
    }

    void cancellingLeavesTheWorkspaceAsItWas()
    {
        std::string text;
        QCOMPARE(RunFastAnalysis(*dc, {}, text), 1);
        WhenModal<TPermutationDialog> permute([](TPermutationDialog* dialog) {
            dialog->permutationsBox()->setValue(500);
            for (QPushButton* b : dialog->findChildren<QPushButton*>())
                if (b->text() == "Start") b->click();
            dialog->reject();
        });
        RunPermutationDialog(*dc, nullptr);
        QCOMPARE(permute.seen(), 1);
        QCOMPARE(dc->permutationTest.Permutations(), 0);
    }
};

QTEST_MAIN(DialogsPermutationTest)
#include "dialogs_permutation_test.moc"
