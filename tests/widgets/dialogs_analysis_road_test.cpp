// The road of one analysis on the sample data, through the dialogs: define the sets and the
// number of factors, run, list the results, describe one, plot it, save both reports, and
// turn a result's frames into sites.

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTreeWidget>
#include <QtTest>

#include "dialogs/CalculationCommands.h"
#include "dialogs/ReportParts.h"
#include "results/ResultTexts.h"
#include "dialogs/TAnalysDialog.h"
#include "dialogs/TChoiceNumberFactorDialog.h"
#include "dialogs/TFactorDialog.h"
#include "dialogs/TFunction1.h"
#include "dialogs/TGraph.h"
#include "dialogs/TSave1Res.h"
#include "dialogs/TSaveTable.h"
#include "dialogs/TView1Result.h"
#include "dialogs/TViewResult.h"
#include "support/DialogTestWorkspace.h"
#include "support/WhenModal.h"
#include "support/SampleProject.h"
#include "support/ScriptedUserInterface.h"
#include "support/TempDir.h"
#include "workspace/DataCommon.h"

namespace {

// What to choose in the two dialogs of one set. Site, properties and functions are given as
// positions or codes; the frame limits are strings because they are typed into edit fields.
struct SetChoice {
    int site;
    std::vector<int> properties;
    std::vector<int> functions;
    const char* minFrame;
    const char* maxFrame;
};

// Clicks the real button instead of calling accept(), so whatever the dialog does on OK takes
// place. The dialog must have a button box with OK in it.
void PressOk(QDialog* dialog)
{
    dialog->findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Ok)->click();
}

// Defines the set behind the button through the set dialog and its functions dialog.
void DefineThroughDialogs(QPushButton* setButton, const SetChoice& choice)
{
    WhenModal<TFactorDialog> define([choice](TFactorDialog* set) {
        set->siteList()->item(choice.site)->setSelected(true);
        for (int p : choice.properties) set->propertyList()->item(p)->setSelected(true);
        set->minimalFrameEdit()->setText(choice.minFrame);
        set->maximalFrameEdit()->setText(choice.maxFrame);
        // Set up inside the handler of the outer dialog, because the functions dialog opens while
        // that one is still running.
        WhenModal<TFunction1> chooseFunctions([choice](TFunction1* functions) {
            for (int code : choice.functions) functions->functionBox(code)->setChecked(true);
            PressOk(functions);
        });
        set->functionsButton()->click();
        // If the inner dialog did not open, the set would keep its old functions; this check tells
        // where the road was left.
        QCOMPARE(chooseFunctions.seen(), 1);
        PressOk(set);
    });
    setButton->click();
    QCOMPARE(define.seen(), 1);
}

// Finds the first button with exactly this text, or null. Callers click the result at once, so the
// captions must match letter for letter.
QPushButton* Button(QWidget* dialog, const QString& text)
{
    for (QPushButton* b : dialog->findChildren<QPushButton*>())
        if (b->text() == text) return b;
    return nullptr;
}

// True when the pixel is the blue of the points of the fit.
bool IsBlue(QRgb pixel) { return qBlue(pixel) > 120 && qRed(pixel) < 120; }

// Looks at the square around the point: radius 2 means 5 x 5 = 25 pixels. Those outside the image
// are skipped before they are read.
bool BlueNear(const QImage& image, int x, int y, int radius)
{
    for (int dy = -radius; dy <= radius; ++dy)
        for (int dx = -radius; dx <= radius; ++dx)
            if (image.valid(x + dx, y + dy) && IsBlue(image.pixel(x + dx, y + dy))) return true;
    return false;
}

} // namespace

// Drives the sample project from the definition of sets to the written reports, with each dialog
// answered by a handler nested in the one that opens it. The control flow is therefore inside out:
// the handlers are set up first, and RunAnalysis then sets them all going. Every test starts from
// the sample with its factor sets removed.
class DialogsAnalysisRoadTest : public QObject, private DialogTestWorkspace {
    Q_OBJECT


private slots:
    void init()
    {
        make();
        LoadSampleProject(*dc, dir->path());
        QCOMPARE(dc->family().seqCount, 149);
        // The road below chooses property 11, so the table needs at least twelve entries.
        QVERIFY(dc->properties().count > 11);
        QCOMPARE(dc->sites().count, 2);
        // The sample brings factor sets of its own; they must go, so that the sets checked later
        // are those defined here.
        dc->DelFactor();
    }
    void cleanup()
    {
        dc->SetFamilyChanged(0);
        drop();
    }

    void wholeRoadOfOneAnalysis()
    {
        // Two sets and N from 1 to 2.
        {
            TChoiceNumberFactorDialog numbers(*dc, nullptr);
            // This dialog is shown and not executed, so that the test can go on driving it; its
            // set-up is therefore called by hand.
            QVERIFY(numbers.WMInitDialog());
            numbers.show();
            DefineThroughDialogs(numbers.setButton(0), {0, {0, 1}, {0, 1, 2}, "1", "2"});
            DefineThroughDialogs(numbers.setButton(1), {1, {4, 11}, {0, 3}, "2", "3"});
            QCOMPARE(numbers.setButton(1)->text(), QString("Set 2 - Ok"));
            numbers.minimalEdit()->setText("1");
            numbers.maximalEdit()->setText("2");
            PressOk(&numbers);
            QCOMPARE(numbers.result(), int(QDialog::Accepted));
        }
        QCOMPARE(dc->settings().minFactors, 1);
        QCOMPARE(dc->settings().maxFactors, 2);
        // Three functions from {0, 1, 2}; in the second set, property 11 comes second in {4, 11}.
        // The third set was not touched and must not be ready.
        QCOMPARE(dc->factorSets()[0].functionCount, 3);
        QCOMPARE(dc->factorSets()[1].propertyCount, 2);
        QCOMPARE(dc->factorSets()[1].property[1], 11);
        QCOMPARE(dc->factorSets()[2].ready, 0);

        // The dialogs are not told this path. It serves the expected texts and the reading at the
        // end, so the test also checks which file they choose.
        const std::string reportPath = dir->file("peptides.res");
        std::vector<std::string> expectedReports; // each with the time before and after writing
        WhenModal<TViewResult> viewerSteps([&](TViewResult* viewer) {
            QTreeWidget* table = viewer->resultTable();
            QCOMPARE(table->topLevelItemCount(), dc->results().count);
            for (int r = 0; r < dc->results().count; ++r) {
                const ResultRecord& kept = dc->results().records[r];
                QCOMPARE(table->topLevelItem(r)->text(TViewResult::ConfidenceColumn),
                         QString::number(kept.confidence, 'f', 3));
                // One line per factor, then a title and a line for each equivalent fit.
                const auto others = static_cast<int>(dc->results().equivalentFits[r].size());
                // The last line has no line break after it. Two factors (lastFactor 1) with three
                // equivalent fits make 2 + 1 + 3 = 6 lines and so 1 + 4 = 5 breaks.
                QCOMPARE(table->topLevelItem(r)->toolTip(TViewResult::FactorsColumn).count('\n'),
                         kept.lastFactor + (others > 0 ? others + 1 : 0));
                // Compares two truth values, so the ending must also be absent when there are no
                // equivalent fits.
                QCOMPARE(table->topLevelItem(r)->text(TViewResult::FactorsColumn).endsWith(
                             QString("(+%1 equivalent)").arg(others)),
                         others > 0);
            }
            // Not the first row, so that a viewer that ignored the selection would be noticed. It
            // needs at least four results.
            const int chosen = 3;
            viewer->selectResult(chosen);
            const ResultRecord result = dc->results().records[chosen];

            // The description and the one-result report.
            WhenModal<TView1Result> describe([&](TView1Result* description) {
                QCOMPARE(description->equationEdit()->text().toStdString(), dc->GetEquation(result.lastFactor));
                // lastFactor is an index, so there are lastFactor + 1 factors, and the list has
                // one line more than that.
                QCOMPARE(description->coefficientList()->count(), result.lastFactor + 2);
                QCOMPARE(description->factorList()->item(0)->text().toStdString(), dc->GetFactors(0));
                // The field shows four decimals, so the exact value is rounded the same way:
                // 12.34567 is compared as 12.3457.
                QCOMPARE(description->fisherEdit()->text().trimmed().toDouble(), std::round(result.fisher * 1e4) / 1e4);
                // R² is 1 − SSE/SST and R its root, each shown to two decimals.
                const double r2 = description->correlationEdit()->text().trimmed().toDouble();
                const double r = description->multipleCorrelationEdit()->text().trimmed().toDouble();
                QCOMPARE(r2, std::round(dc->CorrelationValue() * 100) / 100);
                // R is off by up to 0.005 after rounding. Squaring about doubles that when R is
                // near 1, hence the margin of 0.01.
                QVERIFY(std::fabs(r * r - dc->CorrelationValue()) < 0.01);
                WhenModal<TSave1Res> saveResult([&](TSave1Res* save) {
                    save->header()->userText->setPlainText("Road test");
                    // Switched off to see that the choice reaches both the options and the written
                    // text.
                    save->findChild<QCheckBox*>("fragment")->setChecked(false);
                    const OneResultReportOptions options = save->Options();
                    QVERIFY(!options.fragment);
                    // The report contains the time. It is built before and after the writing, so
                    // that one of the two still fits if the clock moves on in between.
                    expectedReports.push_back(dc->OneResultReport(reportPath, options, LocalTimeNow()));
                    PressOk(save);
                    expectedReports.push_back(dc->OneResultReport(reportPath, options, LocalTimeNow()));
                    QCOMPARE(save->result(), int(QDialog::Accepted));
                });
                Button(description, "Save")->click();
                QCOMPARE(saveResult.seen(), 1);
                description->accept();
            });
            Button(viewer, "Description")->click();
            QCOMPARE(describe.seen(), 1);
            // The description leaves the chosen record in the workspace, where the plots that
            // follow can find it.
            QCOMPARE(dc->res, result);

            // Activity against each factor, with the projection line.
            WhenModal<TGraph> factorPlots([&](TGraph* graph) {
                QCOMPARE(graph->mode(), 1);
                QCOMPARE(int(graph->plots().size()), result.lastFactor + 1);
                QCOMPARE(graph->plots()[0]->plot().xTitle,
                         FactorFullText(result.set[0], result.slot[0], dc->properties().names));
                TPlotView* view = graph->plots()[0];
                // The widget is drawn into an image, so the points can be looked for where the
                // frame says they should be.
                const QImage image = view->grab().toImage();
                const PlotData& plot = view->plot();
                // Predicted points did not take part in the fit, so they are left out both here
                // and in the search for blue pixels.
                const auto fitted = std::count_if(plot.points.begin(), plot.points.end(),
                                                  [](const PlotPoint& p) { return !p.predicted; });
                QCOMPARE(int(fitted), dc->rowCount);
                const PlotFrame& f = view->frame();
                // The mapped position is cut to whole pixels, which the radius of 2 makes up for.
                for (const PlotPoint& p : plot.points)
                    if (!p.predicted) QVERIFY(BlueNear(image, int(f.MapX(p.x)), int(f.MapY(p.y)), 2));
                graph->reject();
            });
            Button(viewer, "Factor - Activity")->click();
            QCOMPARE(factorPlots.seen(), 1);

            // Measured against calculated activity, on one range.
            WhenModal<TGraph> measuredCalculated([&](TGraph* graph) {
                QCOMPARE(graph->mode(), 0);
                QCOMPARE(graph->windowTitle(), QString("Measured - Calculated Activity Plot"));
                QCOMPARE(graph->plots()[0]->plot().xTitle, std::string("calculated activity"));
                // With the same range on both axes, a perfect fit lies on the diagonal of the
                // plot.
                const PlotRange r = graph->plots()[0]->plot().range;
                QCOMPARE(r.xMin, r.yMin);
                QCOMPARE(r.xMax, r.yMax);
                graph->reject();
            });
            Button(viewer, "Calculated - Measured Activity")->click();
            QCOMPARE(measuredCalculated.seen(), 1);

            // The table report down to P = 0.9.
            WhenModal<TSaveTable> saveTable([&](TSaveTable* save) {
                save->minimalSignificance()->setText("0.9");
                const TableReportOptions options = save->Options();
                QCOMPARE(options.minimalProbability, 0.9);
                // As with the first report, one text from before the writing and one from after
                // it.
                expectedReports.push_back(dc->TableReport(reportPath, options, LocalTimeNow()));
                PressOk(save);
                expectedReports.push_back(dc->TableReport(reportPath, options, LocalTimeNow()));
            });
            Button(viewer, "Save")->click();
            QCOMPARE(saveTable.seen(), 1);
            // Closing the viewer lets RunAnalysis return, and the checks below can begin.
            viewer->accept();
        });
        RunAnalysis(*dc, nullptr);

        // Checks inside a handler leave just that handler, so this one makes sure that the viewer
        // was opened at all.
        QCOMPARE(viewerSteps.seen(), 1);
        QVERIFY(dc->results().count > 3);
        QVERIFY(ui->texts().empty());
        const auto enabled = [&](int command) {
            return std::count(ui->menuChanges.begin(), ui->menuChanges.end(), std::pair{MenuChange::Enable, command});
        };
        // Both commands must be enabled exactly once by a run that has results.
        QCOMPARE(enabled(1031), 1L);
        QCOMPARE(enabled(1068), 1L);

        // Both reports went into one file, one after the other.
        QCOMPARE(int(expectedReports.size()), 4);
        const std::string written = ReadFile(reportPath);
        // Searching backwards from position 0 can match at the start alone, so this asks whether
        // the file begins with the report.
        const bool oneResult = written.rfind(expectedReports[0], 0) == 0 || written.rfind(expectedReports[1], 0) == 0;
        QVERIFY(oneResult);
        // The table begins where the matching version of the first report ends.
        const std::size_t tableStart = written.rfind(expectedReports[0], 0) == 0 ? expectedReports[0].size()
                                                                                 : expectedReports[1].size();
        const std::string table = written.substr(tableStart);
        // The rest is compared whole, so nothing may stand between the two reports or after the
        // second.
        QVERIFY(table == expectedReports[2] || table == expectedReports[3]);
        QVERIFY(table.find("   TABLE OF RESULTS\n") != std::string::npos);
    }

    void sitesFromAThreeFactorResult()
    {
        // The sample's two sets and a third on a small frame of the second site.
        const auto define = [&](int index, std::vector<int> functions, std::vector<int> properties, int site,
                                int minFrame, int maxFrame) {
            // Works on a copy of all the sets and puts it back with one of them replaced; the
            // others stay as they were.
            FactorSetsPart sets = dc->factorSets();
            FactorSet& s = sets[index];
            // Emptied first, so that no function or property of an earlier definition is left
            // behind.
            s = FactorSet{};
            std::copy(functions.begin(), functions.end(), s.function.begin());
            s.functionCount = int(functions.size());
            s.property.assign(properties.begin(), properties.end());
            s.propertyCount = int(properties.size());
            s.site = site;
            s.minFrame = minFrame;
            s.maxFrame = maxFrame;
            s.ready = 1;
            dc->PutFactorSets(sets);
        };
        // Each set has one function, one property and a fixed frame length, which keeps the run
        // short.
        define(0, {0}, {0}, 0, 2, 2);
        define(1, {3}, {4}, 1, 3, 3);
        define(2, {2}, {11}, 1, 3, 3);
        SettingsPart settings = dc->settings();
        // With both limits at 3, a result has to use exactly three factors.
        settings.minFactors = 3;
        settings.maxFactors = 3;
        dc->PutSettings(settings);
        QCOMPARE(dc->CompactFactorSets(), 3);
        {
            TAnalysDialog run(*dc, nullptr);
            run.exec();
            QVERIFY(run.Complete());
        }
        QVERIFY(dc->results().count > 1);
        // A copy, so the record can still be compared after the viewer has changed the workspace.
        // Its lastFactor of 2 is the index of the third factor.
        const ResultRecord result = dc->results().records[1];
        QCOMPARE(result.lastFactor, 2);

        const int before = dc->sites().count;
        TViewResult viewer(*dc, nullptr);
        QVERIFY(viewer.WMInitDialog());
        viewer.show();
        viewer.selectResult(1);
        Button(&viewer, "Create site")->click();
        // One site for each of the three factors, added behind those already there.
        QCOMPARE(dc->sites().count, before + 3);
        for (int j = 0; j < 3; ++j) {
            const FactorSlot& s = result.slot[j];
            // The end of a site is the column after its last one: a frame of 3 that begins at 10
            // gives {10, 13}.
            QCOMPARE(dc->sites().list[before + j], (Site{s.frameBegin, s.frameBegin + s.frameSize}));
        }
        // The last new site becomes the current one: with two sites before, the new ones are 2, 3
        // and 4, and 4 is current.
        QCOMPARE(dc->sites().current, before + 2);
        // One message for the whole command, not one for each site.
        QCOMPARE(ui->texts(), std::vector<std::string>{"Site is created"});
        QCOMPARE(ui->messages[0].caption, std::string("Kelmor"));
        QCOMPARE(dc->family().changed, 1);
        QVERIFY(ui->sequenceRedraws > 0);
        viewer.accept();
    }
};

QTEST_MAIN(DialogsAnalysisRoadTest)
#include "dialogs_analysis_road_test.moc"
