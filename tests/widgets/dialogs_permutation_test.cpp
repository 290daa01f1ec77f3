// Calculation > Permutation test and Cross-validate search, and what the results viewer
// says of them afterwards.

#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QSpinBox>
#include <QtTest>

#include <cmath>

#include "analysis/FastEngine.h"
#include "analysis/NestedValidation.h"
#include "analysis/StatisticTexts.h"
#include "dialogs/CalculationCommands.h"
#include "dialogs/NullHistogramView.h"
#include "dialogs/TCrossValidateDialog.h"
#include "dialogs/TPermutationDialog.h"
#include "dialogs/TViewResult.h"
#include "support/AnalysisFamily.h"
#include "support/DialogTestWorkspace.h"
#include "support/WhenModal.h"

// Drives the permutation and cross-validation dialogs as a user would, then opens the results
// viewer and compares its labels and histogram with the figures kept in the workspace. Each test
// runs the fast search first, so that there are results for these calculations to judge. A
// WhenModal object has to exist before the Run... call it answers, because the dialog comes up and
// is dealt with inside that call. Figures pass from dialog to viewer through dc->results(), and a
// cancelled run must leave them as they were.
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
        const int kept = dc->results().count;
        // A failed check in here returns from the lambda only, and the test function runs on. That
        // is why seen() is compared afterwards: it shows that the dialog did come up and was
        // answered.
        WhenModal<TPermutationDialog> permute([](TPermutationDialog* dialog) {
            dialog->permutationsBox()->setValue(4);
            dialog->seedBox()->setValue(7);
            QPushButton* start = nullptr;
            for (QPushButton* b : dialog->findChildren<QPushButton*>())
                if (b->text() == "Start") start = b;
            QVERIFY(start);
            start->click();
            // The click returns with Start disabled and the bar scaled to the 4 permutations asked
            // for. Nothing in this lambda closes the dialog.
            QVERIFY(!start->isEnabled());
            QCOMPARE(dialog->progressBar()->maximum(), 4);
        });
        RunPermutationDialog(*dc, nullptr);
        QCOMPARE(permute.seen(), 1);
        QCOMPARE(dc->results().permutationTest.Permutations(), 4);
        // The permutations are stored beside the search's results and must not add to them or
        // replace them.
        QCOMPARE(dc->results().count, kept);

        WhenModal<TViewResult> view([&](TViewResult* viewer) {
            auto* summary = viewer->findChild<QLabel*>("permutationSummary");
            QVERIFY(summary);
            QCOMPARE(summary->text().toStdString(), PermutationText(dc->results().permutationTest));
            // Every permutation in a bar, the observed best fit's −log10 p marked.
            auto* histogram = viewer->findChild<NullHistogramView*>("nullHistogram");
            QVERIFY(histogram);
            int counted = 0;
            for (int c : histogram->histogram().counts) counted += c;
            QCOMPARE(counted, 4);
            // logP is a natural logarithm, so the best fit has the lowest value, and starting from
            // 0 stands for p = 1. Dividing by ln 10 gives the histogram's scale: a logP of -6.908
            // becomes 6.908 / 2.303 = 3, which is p = 0.001.
            double best = 0;
            for (int r = 0; r < dc->results().count; ++r) best = std::min(best, dc->results().records[r].logP);
            QCOMPARE(histogram->histogram().observed, -best / std::log(10.0));
            // No cross-validation has run in this workspace, so the viewer must not even create
            // the label. The next test checks the reverse for the histogram.
            QVERIFY(!viewer->findChild<QLabel*>("nestedValidation"));
            viewer->accept();
        });
        RunResultsViewer(*dc, nullptr);
        QCOMPARE(view.seen(), 1);
    }

    void crossValidatesTheSearchAndTheViewerShowsItsQ2()
    {
        std::string text;
        QCOMPARE(RunFastAnalysis(*dc, {}, text), 1);
        const int kept = dc->results().count;
        WhenModal<TCrossValidateDialog> validate([](TCrossValidateDialog* dialog) {
            QCOMPARE(dialog->foldsBox()->maximum(), 8); // the active proteins: leave-one-out
            dialog->foldsBox()->setValue(4);
            dialog->seedBox()->setValue(3);
            for (QPushButton* b : dialog->findChildren<QPushButton*>())
                if (b->text() == "Start") b->click();
        });
        RunCrossValidateDialog(*dc, nullptr);
        QCOMPARE(validate.seen(), 1);
        QCOMPARE(dc->results().count, kept);
        QCOMPARE(dc->results().nestedValidation.folds, 4);
        // Copied before the direct call below stores its own figure in the same place; otherwise
        // the comparison would set that figure against itself.
        const double q2 = dc->results().nestedValidation.q2;
        // Folds and seed repeat what was entered in the dialog, 4 and 3, since another seed could
        // split the proteins differently.
        QVERIFY(RunNestedValidation(*dc, 4, 3, 1, text));
        QCOMPARE(dc->results().nestedValidation.q2, q2); // the program's dialog gives what kelmor-batch gives

        WhenModal<TViewResult> view([&](TViewResult* viewer) {
            auto* nested = viewer->findChild<QLabel*>("nestedValidation");
            QVERIFY(nested);
            QCOMPARE(nested->text().toStdString(), NestedValidationText(dc->results().nestedValidation));
            QVERIFY(!viewer->findChild<NullHistogramView*>("nullHistogram"));
            viewer->accept();
        });
        RunResultsViewer(*dc, nullptr);
        QCOMPARE(view.seen(), 1);

        // Cancelled at once, it keeps the figure it had.
        WhenModal<TCrossValidateDialog> cancel([](TCrossValidateDialog* dialog) {
            // Eight folds instead of four, so that a cancelled run which stored anything would
            // show up as folds == 8 below.
            dialog->foldsBox()->setValue(8);
            for (QPushButton* b : dialog->findChildren<QPushButton*>())
                if (b->text() == "Start") b->click();
            dialog->reject();
        });
        RunCrossValidateDialog(*dc, nullptr);
        QCOMPARE(dc->results().nestedValidation.folds, 4);
        QCOMPARE(dc->results().nestedValidation.q2, q2);
    }

    void cancellingLeavesTheWorkspaceAsItWas()
    {
        std::string text;
        QCOMPARE(RunFastAnalysis(*dc, {}, text), 1);
        WhenModal<TPermutationDialog> permute([](TPermutationDialog* dialog) {
            // Enough permutations that the run is still under way when reject() follows the click.
            dialog->permutationsBox()->setValue(500);
            for (QPushButton* b : dialog->findChildren<QPushButton*>())
                if (b->text() == "Start") b->click();
            dialog->reject();
        });
        RunPermutationDialog(*dc, nullptr);
        QCOMPARE(permute.seen(), 1);
        // The workspace was made anew by init(), so 0 is also the number it held before the dialog
        // opened.
        QCOMPARE(dc->results().permutationTest.Permutations(), 0);
    }
};

QTEST_MAIN(DialogsPermutationTest)
#include "dialogs_permutation_test.moc"
