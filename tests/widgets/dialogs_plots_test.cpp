// What the plots draw, export and print, and the results viewer's edge cases.

#include <QCheckBox>
#include <QDoubleSpinBox>
#include <QFile>
#include <QHeaderView>
#include <QImage>
#include <QLabel>
#include <QPainter>
#include <QPrinter>
#include <QPushButton>
#include <QSpinBox>
#include <QTreeWidget>
#include <QtTest>

#include "analysis/ResultRows.h"
#include "analysis/ResultsCsv.h"
#include "analysis/StatisticTexts.h"
#include "dialogs/CalculationCommands.h"
#include "dialogs/GraphPrinting.h"
#include "dialogs/PictureExport.h"
#include "results/ResultFrames.h"
#include "results/ResultTexts.h"
#include "dialogs/TGraph.h"
#include "dialogs/TViewResult.h"
#include "support/AnalysisFamily.h"
#include "support/DialogTestWorkspace.h"
#include "support/ScriptedUserInterface.h"
#include "support/TempDir.h"
#include "support/WhenModal.h"
#include "workspace/DataCommon.h"

namespace {

// Checks plots by their pixels and by the data behind them: views are drawn into images and
// searched for red, blue or dark ink at positions taken from the view's own PlotFrame. The same
// plots are then exported, printed and shown for a result picked in the viewer, with file choices
// and messages going through the scripted ui. Most of these tests begin with
// PrepareTwoFactorResult, which runs a search and makes its first result the current one. A frame
// is read only after its view has been painted at the size under test.
bool IsRed(QRgb pixel) { return qRed(pixel) > 180 && qGreen(pixel) < 100 && qBlue(pixel) < 100; }
// The thin dashed y = x line is antialiased into lighter reds.
bool IsReddish(QRgb pixel) { return qRed(pixel) > qGreen(pixel) + 50 && qRed(pixel) > qBlue(pixel) + 50; }
bool IsBlue(QRgb pixel) { return qBlue(pixel) > 120 && qRed(pixel) < 120; }
bool IsDark(QRgb pixel) { return qGray(pixel) < 120; }

// QRect's bottom() and right() are the last row and column inside the rectangle, hence the <= in
// both loops. Pixels outside the image are skipped, so an area may hang over the edge and simply
// counts less.
int CountIn(const QImage& image, QRect area, bool (*kind)(QRgb))
{
    int count = 0;
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x)
            if (image.valid(x, y) && kind(image.pixel(x, y))) ++count;
    return count;
}

// The centre is cut to whole pixels and the square is 2 * radius + 1 wide. Around(100.7, 50.2, 2)
// covers columns 98 to 102 and rows 48 to 52.
QRect Around(double x, double y, int radius)
{
    return QRect(int(x) - radius, int(y) - radius, 2 * radius + 1, 2 * radius + 1);
}

// Shows the view at a size and returns what it drew.
QImage Render(TPlotView& view, QSize size = QSize(400, 320))
{
    // grab() paints a widget that was never shown, so no window is needed. Callers look up pixels
    // at widget coordinates, which match the image at a device pixel ratio of 1.
    view.resize(size);
    return view.grab().toImage();
}

// Answers the picture size dialog with a size and resolution.
void AnswerSize(QDialog* dialog, double width, double height, int dpi)
{
    // The boxes are found by object name, so renaming them in the dialog breaks this helper. Width
    // and height are in inches, and accept() lets the waiting export go on.
    dialog->findChild<QDoubleSpinBox*>("width")->setValue(width);
    dialog->findChild<QDoubleSpinBox*>("height")->setValue(height);
    dialog->findChild<QSpinBox*>("dpi")->setValue(dpi);
    dialog->accept();
}

} // namespace

// Each test gets a workspace of its own from init() and fills it itself, because some need a
// finished search and one needs there to be none.
class DialogsPlotsTest : public QObject, private DialogTestWorkspace {
    Q_OBJECT


    // A two-factor result of a small run, set up by Prepare1Res.
    void PrepareTwoFactorResult()
    {
        // The search must yield a result before number 0 can be prepared. Prepare1Res fills the
        // slotSet, factorSlot and coef that the tests compare the plots with. A failure here
        // leaves only this helper, and the calling test continues.
        QVERIFY(RunTwoSetAnalysis(*dc) > 0);
        QCOMPARE(dc->Prepare1Res(0), 1);
    }

private slots:
    void init()
    {
        make();
    }
    void cleanup()
    {
        drop();
    }

    void factorPlotShowsGridPointsAndTheClippedLine()
    {
        PlotData plot;
        plot.range = {0, 10, 0, 10};
        plot.points = {{2, 2, 0, 0.5}, {8, 5, 1}, {5, 9, 2}};
        plot.hasLine = true;
        plot.b0 = -5; // Y = -5 + 5X leaves the activity range at X = 1 and X = 3
        plot.b1 = 5;
        plot.xTitle = "1: [3-7] Average for site / Hydropathy";
        plot.yTitle = "measured activity";
        // The view takes the plot made above as it is, so the expected positions follow from these
        // numbers and not from a search.
        TPlotView view(*dc, plot, nullptr);
        const QImage image = Render(view);
        const PlotFrame& f = view.frame();
        // Five ticks over 0 to 10 stand 2.5 apart. The probes below rely on it: X = 1.25 is midway
        // between two grid lines and X = 2.5 is on one.
        QCOMPARE(f.xTicks.size(), std::size_t(5));
        QVERIFY(f.yTicks.size() >= 5);
        // White, with a light grid line on every inner tick.
        const double between = f.MapX(1.25);
        QCOMPARE(QColor(image.pixel(int(between), int(f.MapY(6.2)))), QColor(Qt::white));
        // The grid is light, so anything under 250 counts as a line. At Y = 6.2 the red line
        // passes at X = 2.24, to the left of this probe, and cannot be mistaken for the grid.
        QVERIFY(qGray(image.pixel(int(f.MapX(2.5)), int(f.MapY(6.2)))) < 250);
        for (const PlotPoint& p : plot.points) QVERIFY(CountIn(image, Around(f.MapX(p.x), f.MapY(p.y), 2), IsBlue) > 0);
        // The line runs from (1, 0) to (3, 10).
        QVERIFY(CountIn(image, Around(f.MapX(2), f.MapY(5), 1), IsRed) > 0);
        // Three pixels above the bottom edge with a radius of 2 covers the rows 1 to 5 pixels
        // above it, so the search stays inside the box and off its border.
        QVERIFY(CountIn(image, Around(f.MapX(1), f.MapY(0) - 3, 2), IsRed) > 0);
        // At X = 5 the line would be at Y = 20, twice the top of the range. Red here would mean
        // that it was drawn beyond the point where it leaves the box.
        QCOMPARE(CountIn(image, Around(f.MapX(5), f.MapY(2), 6), IsRed), 0);
    }

    void hoverNamesTheProteinAndAClickSelectsIt()
    {
        PrepareTwoFactorResult();
        // With these two arguments the graph has one plot per factor, so plots()[1] belongs to the
        // second factor.
        TGraph graph(*dc, 1, 1, nullptr);
        graph.resize(800, 420);
        graph.show();
        QVERIFY(QTest::qWaitForWindowExposed(&graph));
        TPlotView* view = graph.plots()[1];
        // repaint() paints at once where update() would only queue it, so the frame used for
        // mapping fits the size now on screen.
        view->repaint();
        const PlotPoint& p = view->plot().points[3];
        const QPointF at(view->frame().MapX(p.x), view->frame().MapY(p.y));
        // Two pixels right and one up of the centre: the pointer need not hit a point exactly.
        const int found = view->pointAt(at + QPointF(2, -1));
        QVERIFY(found >= 0);
        const PlotPoint& hit = view->plot().points[found];
        // Another point may lie nearer to the shifted position, so only X is compared with p. What
        // follows uses the point that was found, not the one aimed at.
        QCOMPARE(hit.x, p.x);
        const QString text = view->pointText(found);
        QVERIFY(text.contains(QString::fromStdString(dc->family().seq[hit.sequence].name)));
        QVERIFY(text.contains(QString::number(hit.residual, 'g', 6)));
        // A spot in the view's corner, away from the points, gives -1 and not the nearest point.
        QCOMPARE(view->pointAt(QPointF(1, 1)), -1);

        QTest::mouseClick(view, Qt::LeftButton, {}, at.toPoint());
        QCOMPARE(ui->selectedProteins, std::vector<int>{hit.sequence});
        // The grayed protein is a predicted point of its own colour.
        QVERIFY(view->plot().points.back().predicted);
        // The predicted point is last in the list, after the points of the fit, and its sequence
        // is a zero-based index into the family.
        QCOMPARE(view->plot().points.back().sequence, 8);
    }

    void measuredCalculatedPlotIsSquareWithItsSummary()
    {
        PrepareTwoFactorResult();
        TGraph graph(*dc, 0, 0, nullptr);
        graph.resize(900, 480);
        graph.show();
        QVERIFY(QTest::qWaitForWindowExposed(&graph));
        TPlotView* view = graph.plots()[0];
        const QImage image = view->grab().toImage();
        const PlotFrame& f = view->frame();
        // The view has to be clearly wider than high. In a square view the box would come out
        // square whatever the plot did, and the next check would prove nothing.
        QVERIFY(view->width() > view->height() + 50);
        QCOMPARE(f.box.width, f.box.height);
        QVERIFY(f.box.height > view->height() / 2);
        // Both axes share one range, so equal values sit at equal distances and y = x becomes the
        // diagonal. With a range of 2 to 10, the point looked for below is (8, 8).
        QCOMPARE(f.xTicks, f.yTicks);
        QCOMPARE(view->plot().xTitle, std::string("calculated activity"));
        QVERIFY(view->plot().cornerText.find("R\u00b2 = ") == 0);
        // y = x runs from corner to corner (dashed: some of it is drawn near three quarters).
        QVERIFY(CountIn(image, Around(f.MapX(f.range.xMin + 0.75 * (f.range.xMax - f.range.xMin)),
                                      f.MapY(f.range.xMin + 0.75 * (f.range.xMax - f.range.xMin)), 8),
                        IsReddish) > 0);

        // The specified colours stay a choice, and the settings keep it.
        QCOMPARE(QColor(image.pixel(2, 2)), QColor(Qt::white));
        // Checking the box must take effect at once, in the settings as well as on the plot. The
        // view is grabbed again for this, as the earlier image still has the white margin.
        graph.classicColours()->setChecked(true);
        QCOMPARE(dc->settings().classicPlots, 1);
        QCOMPARE(QColor(view->grab().toImage().pixel(2, 2)), QColor(128, 255, 128));
    }

    void graphShowsOnePlotPerFactorTitledWithItsFactor()
    {
        PrepareTwoFactorResult();
        TGraph graph(*dc, 1, 1, nullptr);
        QCOMPARE(graph.windowTitle(), QString("Regression Projections"));
        QCOMPARE(graph.plots().size(), std::size_t(2));
        QCOMPARE(graph.plots()[1]->plot().xTitle, FactorFullText(dc->slotSet[1], dc->factorSlot[1], dc->properties().names));
        QCOMPARE(graph.plots()[1]->plot().yTitle, std::string("measured activity"));
        // The slope of factor 1 is coef[2]: coefficients are numbered one further on than the
        // entries of slotSet and factorSlot.
        QCOMPARE(graph.plots()[1]->plot().b1, dc->coef[2]);
        // The same first argument with 0 as the second gives the window its other title.
        TGraph single(*dc, 1, 0, nullptr);
        QCOMPARE(single.windowTitle(), QString("Graphic Factor - Activity"));
    }

    void plotsExportAsPngSvgAndPdfAtTheChosenSize()
    {
        PrepareTwoFactorResult();
        TGraph graph(*dc, 1, 1, nullptr);
        // Answers are used in order, one per export, and the number in each is the index of the
        // chosen file type: 0 PNG, 1 SVG, 2 PDF. The first name has no extension, so the export
        // must add .png itself.
        ui->fileAnswers = {FileDialogAnswer{dir->file("plots"), 0}, FileDialogAnswer{dir->file("plots.svg"), 1},
                           FileDialogAnswer{dir->file("plots.pdf"), 2}};
        {
            // The size first proposed is 6 x 6 in at 300 dpi.
            WhenModal<QDialog> size([](QDialog* d) {
                QCOMPARE(d->findChild<QDoubleSpinBox*>("width")->value(), 6.0);
                QCOMPARE(d->findChild<QSpinBox*>("dpi")->value(), 300);
                AnswerSize(d, 4, 2, 150);
            });
            // The export asks for the size in a modal dialog, so the answer above has to be
            // waiting before this call.
            graph.ExportPlots();
        }
        const QImage png(QString::fromStdString(dir->file("plots.png")));
        // 4 x 2 in at 150 dpi make 600 x 300 pixels.
        QCOMPARE(png.size(), QSize(600, 300));
        // The resolution is stored per metre: 150 / 0.0254 = 5905.5, rounded to 5906.
        QCOMPARE(png.dotsPerMeterX(), 5906);
        QVERIFY(CountIn(png, png.rect(), IsBlue) > 50);
        QVERIFY(CountIn(png, png.rect(), IsRed) > 50);
        for (int n = 0; n < 2; ++n) {
            WhenModal<QDialog> size([](QDialog* d) { AnswerSize(d, 6, 6, 300); });
            graph.ExportPlots();
        }
        QFile svg(QString::fromStdString(dir->file("plots.svg")));
        QVERIFY(svg.open(QIODevice::ReadOnly));
        const QByteArray drawing = svg.readAll();
        QVERIFY(drawing.contains("<svg"));
        // The titles can be found as plain text in the SVG, so they are written as text and not as
        // outlines.
        QVERIFY(drawing.contains("measured activity"));
        QVERIFY(drawing.contains("Irregular scale"));
        QFile pdf(QString::fromStdString(dir->file("plots.pdf")));
        QVERIFY(pdf.open(QIODevice::ReadOnly));
        QVERIFY(pdf.read(5) == "%PDF-");

        // A file that cannot be written, and a picture too large to paint, are reported.
        ui->fileAnswers = {FileDialogAnswer{dir->file("missing/plot.png"), 0}, FileDialogAnswer{dir->file("huge.png"), 0}};
        // The sizes pair up with the two file answers. At 2 in the picture is 2400 pixels a side,
        // small enough to paint, and fails only on the missing directory. At 150 in it would be
        // 180,000 pixels a side and must be refused before a file appears.
        for (double inches : {2.0, 150.0}) {
            WhenModal<QDialog> size([inches](QDialog* d) { AnswerSize(d, inches, inches, 1200); });
            graph.ExportPlots();
        }
        QCOMPARE(ui->messages.size(), std::size_t(2));
        QVERIFY(ui->messages[0].text.find("could not be written") != std::string::npos);
        QVERIFY(ui->messages[1].text.find("too large") != std::string::npos);
        QVERIFY(!QFile::exists(QString::fromStdString(dir->file("huge.png"))));
    }

    void printedPageIsTitledAndFilledByThePlots()
    {
        PrepareTwoFactorResult();
        // The sheet has both factors' plots even though the second argument is 0, which gave
        // TGraph its single-factor title.
        const GraphSheet sheet = MakeGraphSheet(*dc, 1, 0);
        QCOMPARE(sheet.plots.size(), std::size_t(2));
        QVERIFY(sheet.title[0].find("result 1") != std::string::npos);
        QCOMPARE(sheet.title.back(), "X2 = set " + FactorFullText(dc->slotSet[1], dc->factorSlot[1], dc->properties().names));

        QImage page(850, 1100, QImage::Format_RGB32);
        // Qt::gray has a gray value of 160, over IsDark's limit of 120, so parts of the page left
        // unpainted do not count as ink.
        page.fill(Qt::gray);
        {
            // The painter lives in a block of its own so that painting has ended before the page's
            // pixels are read.
            QPainter painter(&page);
            PaintGraphSheet(painter, page.width(), page.height(), sheet, PlainLook());
        }
        // Ink in the title band, and plots across the page's width.
        QVERIFY(CountIn(page, QRect(0, 0, 850, 60), IsDark) > 100);
        // These start crossed over. If no column holds ink, right - left is -850 and the width
        // check fails as it should.
        int left = page.width(), right = 0;
        for (int x = 0; x < page.width(); ++x)
            if (CountIn(page, QRect(x, 150, 1, 500), IsDark) > 0) {
                // Each step looks at a strip one pixel wide, rows 150 to 649, below the title
                // band. The outermost strips with dark pixels give the width the plots take up,
                // which must exceed 637 of the 850 columns.
                left = std::min(left, x);
                right = std::max(right, x);
            }
        QVERIFY(right - left > page.width() * 3 / 4);

        QPrinter printer(QPrinter::HighResolution);
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(QString::fromStdString(dir->file("plots.pdf")));
        QVERIFY(PrintGraphSheet(printer, sheet));
        QFile pdf(QString::fromStdString(dir->file("plots.pdf")));
        QVERIFY(pdf.open(QIODevice::ReadOnly));
        QVERIFY(pdf.read(5) == "%PDF-");
        QVERIFY(pdf.size() > 1000);
    }

    void viewerSortsShowsFactorsAndHighlightsTheirFrames()
    {
        QVERIFY(RunTwoSetAnalysis(*dc) > 2);
        TViewResult viewer(*dc, nullptr);
        // The dialog is filled by calling its start-up directly instead of exec(), so the test can
        // work on it without a modal loop.
        QVERIFY(viewer.WMInitDialog());
        QTreeWidget* table = viewer.resultTable();
        QCOMPARE(table->topLevelItemCount(), dc->results().count);
        // Record 1 is the second result: records count from 0, while the rank column and the texts
        // count from 1. Its row is also 1 as long as the table keeps its first order.
        const ResultRecord& second = dc->results().records[1];
        QTreeWidgetItem* row = table->topLevelItem(1);
        QCOMPARE(row->text(TViewResult::FisherColumn), QString::number(second.fisher, 'f', 3));
        const QString full = QString::fromStdString(FactorFullText(second.set[1], second.slot[1], dc->properties().names));
        QVERIFY(row->toolTip(TViewResult::FactorsColumn).contains(full));
        QVERIFY(row->text(TViewResult::FactorsColumn).contains(" / "));
        // The statistics of each result, as the description gives them; no permutation test, no column.
        ResultStatistics s;
        QVERIFY(StatisticsOfResult(*dc, 1, s));
        QCOMPARE(row->text(TViewResult::PValueColumn).toStdString(), PValueText(s.logP));
        QCOMPARE(row->text(TViewResult::Q2Column), QString::number(s.q2, 'f', 3));
        QCOMPARE(row->text(TViewResult::CooksColumn), QString::number(s.maxCooksDistance, 'f', 3));
        // The search alone gives no familywise figure, so the column is hidden rather than left
        // blank.
        QVERIFY(table->isColumnHidden(TViewResult::FamilywiseColumn));

        // Sorted by F as numbers, not as texts; the rank column brings the table's order back.
        table->sortByColumn(TViewResult::FisherColumn, Qt::AscendingOrder);
        // Compared as texts, "10.500" would come before "9.200". Converting neighbouring cells to
        // numbers catches an ordering by characters.
        for (int r = 1; r < dc->results().count; ++r)
            QVERIFY(table->topLevelItem(r - 1)->text(TViewResult::FisherColumn).toDouble()
                    <= table->topLevelItem(r)->text(TViewResult::FisherColumn).toDouble());
        table->header()->setSortIndicator(TViewResult::RankColumn, Qt::AscendingOrder);
        for (int r = 0; r < dc->results().count; ++r)
            QCOMPARE(table->topLevelItem(r)->text(TViewResult::RankColumn), QString::number(r + 1));

        // The selection drives the detail pane and the highlighted frames, whatever the order.
        table->sortByColumn(TViewResult::FisherColumn, Qt::AscendingOrder);
        // selectResult takes the record's index, not a row. The table has just been sorted by F,
        // so taking it for a row could pick another result.
        viewer.selectResult(1);
        QVERIFY(viewer.detailPane()->text().startsWith("Result 2:"));
        QVERIFY(viewer.detailPane()->text().contains("X2 = set " + full));
        QCOMPARE(dc->results().highlightedFrames, ResultFrames(second));
        QVERIFY(ui->sequenceRedraws > 0);

        // The selected result's factor matrix.
        ui->fileAnswers = {FileDialogAnswer{dir->file("second"), 0}};
        viewer.SaveFactorMatrix();
        // The answer was "second" without an extension, so the save has to add .csv.
        const std::string csv = dir->read("second.csv");
        // rfind with position 0 can match only at the very start, so this tests that the file
        // begins with these columns.
        QVERIFY(csv.rfind("protein,group,activity,", 0) == 0);
        // The proteins of the fit, then the grayed ones it predicts.
        QCOMPARE(int(std::count(csv.begin(), csv.end(), '\n')), 1 + dc->rowCount + int(PredictableGrayedSequences(*dc).size()));
        // Saving the matrix makes the selected result the current one in the workspace.
        QCOMPARE(dc->res, second);
        ui->fileAnswers = {FileDialogAnswer{dir->file("table.csv"), 0}};
        viewer.SaveTable();
        QVERIFY(dir->read("table.csv").rfind(std::string(kResultsCsvHeader) + "\r\n", 0) == 0);
        viewer.accept();
    }

    void viewerWithoutResultTableDoesNotOpen()
    {
        LoadAnalysisFamily(*dc);
        TViewResult viewer(*dc, nullptr);
        // The family is loaded but no search has run. No step waits to close a dialog here, so
        // exec() has to return by itself, with Rejected, after the message.
        QCOMPARE(viewer.exec(), int(QDialog::Rejected));
        QCOMPARE(ui->texts(), std::vector<std::string>{"Memory error. Close the program and try again."});
        QCOMPARE(ui->messages[0].caption, std::string("ERROR"));
    }

    void sitesCreatedFromAResultUndo()
    {
        PrepareTwoFactorResult();
        // Preparing the result may leave entries in the history. Once it is cleared, the label and
        // the undo below can come only from CreateInt.
        dc->history.Clear(*dc);
        const int sites = dc->sites().count;
        WhenModal<TViewResult> create([](TViewResult* viewer) {
            viewer->CreateInt();
            viewer->accept();
        });
        RunResultsViewer(*dc, nullptr);
        QCOMPARE(create.seen(), 1);
        // Both factors of the result bring a site each. They form one history entry, so a single
        // Undo removes the two together.
        QCOMPARE(dc->sites().count, sites + 2);
        QCOMPARE(dc->history.UndoLabel(), std::string("Create site"));
        QVERIFY(dc->history.Undo(*dc));
        QCOMPARE(dc->sites().count, sites);
    }

    void createSiteNeedsRoomForEveryFrame()
    {
        PrepareTwoFactorResult();
        SitesPart sites = dc->sites();
        // One place is left but the result needs two: 49 + 2 = 51 exceeds the 50 named in the
        // message.
        sites.count = kMaxSites - 1;
        // The first three sites stay as loaded and the others are filler of two neighbouring
        // numbers; i = 9 gives {3, 4}.
        for (int i = 3; i < sites.count; ++i) sites.list[i] = {i % 6, i % 6 + 1};
        dc->PutSites(sites);
        TViewResult viewer(*dc, nullptr);
        QVERIFY(viewer.WMInitDialog());
        viewer.CreateInt();
        QCOMPARE(dc->sites().count, kMaxSites - 1);
        // It is all or nothing: the one free place must not be used for the first frame when the
        // second has no room.
        QCOMPARE(dc->sites().list, sites.list);
        QCOMPARE(ui->messages.size(), std::size_t(1));
        QVERIFY(ui->messages[0].text.find("at most 50 sites") != std::string::npos);
        viewer.reject();
    }
};

QTEST_MAIN(DialogsPlotsTest)
#include "dialogs_plots_test.moc"
