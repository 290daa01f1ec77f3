// What the plots draw, export and print, and the results viewer's edge cases.

#include <QFile>
#include <QImage>
#include <QLabel>
#include <QListWidget>
#include <QPainter>
#include <QPrinter>
#include <QPushButton>
#include <QtTest>

#include "dialogs/CalculationCommands.h"
#include "dialogs/GraphPrinting.h"
#include "dialogs/PictureExport.h"
#include "dialogs/TGraph.h"
#include "dialogs/TViewResult.h"
#include "resources/StringTable.h"
#include "support/DialogTestWorkspace.h"
#include "support/AnalysisFamily.h"
#include "support/ScriptedUserInterface.h"
#include "support/TempDir.h"
#include "support/WhenModal.h"
#include "workspace/DataCommon.h"

namespace {

bool IsRed(QRgb pixel) { return qRed(pixel) > 200 && qGreen(pixel) < 80 && qBlue(pixel) < 80; }
bool IsDark(QRgb pixel) { return qGray(pixel) < 100; }

int RedIn(const QImage& image, QRect area)
{
    int count = 0;
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x)
            if (image.valid(x, y) && IsRed(image.pixel(x, y))) ++count;
    return count;
}

QImage Render(TPlotView& view)
{
    view.resize(240, 200);
    return view.grab().toImage();
}

} // namespace

class DialogsPlotsTest : public QObject, private DialogTestWorkspace {
    Q_OBJECT


    // A two-factor result of a small run, set up by Prepare1Res.
    void PrepareTwoFactorResult()
    {
        LoadAnalysisFamily(*dc);
        DefineAnalysisSet(*dc, 0, {{0, 2}, {0, 1}, 0, 1, 2});
        DefineAnalysisSet(*dc, 1, {{0, 1}, {1}, 2, 1, 2});
        dc->minFactors = dc->maxFactors = 2;
        std::string text;
        QVERIFY(dc->InitCalc(text));
        while (dc->MainCalc(text)) text.clear();
        dc->OutFromCalc();
        QVERIFY(dc->resultCount > 0);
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

    void factorPlotShowsPointsAndTheClippedLine()
    {
        // Box 240 x 200: the axes run from x 30 to 230 and from y 10 (activity 10) to 170 (activity 0).
        PlotData plot;
        plot.range = {0, 10, 0, 10};
        plot.points = {{2, 2}, {8, 5}, {5, 9}};
        plot.hasLine = true;
        plot.b0 = -5; // Y = -5 + 5X leaves the activity range at X = 1 and X = 3
        plot.b1 = 5;
        TPlotView view(*dc, plot, false, nullptr);
        const QImage image = Render(view);

        QCOMPARE(QColor(image.pixel(120, 60)), QColor(128, 255, 128));
        for (const PlotPoint& p : plot.points) {
            const int x = 30 + int(200 * p.x / 10);
            const int y = 170 - int(160 * p.y / 10);
            QVERIFY(RedIn(image, QRect(x - 2, y - 2, 5, 5)) > 0);
            QVERIFY(!IsRed(image.pixel(x, y))); // a ring, not a dot
        }
        // The line runs from (50, 170) to (90, 10), and not beyond the axes.
        QVERIFY(IsRed(image.pixel(70, 90)));
        QCOMPARE(RedIn(image, QRect(34, 0, 200, 9)), 0);
        QCOMPARE(RedIn(image, QRect(34, 174, 200, 26)), 0);
    }

    void plotWithoutRangeShowsOnlyItsAxes()
    {
        PlotData plot;
        plot.range = {3, 3, 1, 2};
        plot.points = {{3, 1}, {3, 2}};
        plot.hasLine = true;
        plot.b1 = 1;
        TPlotView view(*dc, plot, false, nullptr);
        const QImage image = Render(view);
        QVERIFY(IsRed(image.pixel(30, 100)));
        QCOMPARE(RedIn(image, QRect(34, 14, 190, 150)), 0);
    }

    void measuredCalculatedPlotStaysSquare()
    {
        PrepareTwoFactorResult();
        TGraph graph(*dc, 0, 0, nullptr);
        graph.resize(760, 420);
        graph.show();
        QVERIFY(QTest::qWaitForWindowExposed(&graph));
        TPlotView* view = graph.plots()[0];
        QVERIFY(view->width() > view->height() + 50);
        const QImage image = view->grab().toImage();
        // The green box is as high as it is wide, and fills the height it is given.
        QRect green;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x)
                if (QColor(image.pixel(x, y)) == QColor(128, 255, 128)) green |= QRect(x, y, 1, 1);
        QCOMPARE(green.width(), green.height());
        QVERIFY(green.height() > view->height() - 4);
        QCOMPARE(view->box(), green.adjusted(-1, -1, 1, 1));
        QCOMPARE(view->plot().range.xMin, view->plot().range.yMin);
        QCOMPARE(view->plot().range.xMax, view->plot().range.yMax);
    }

    void graphShowsOnePlotPerFactorWithItsTexts()
    {
        PrepareTwoFactorResult();
        TGraph graph(*dc, 1, 1, nullptr);
        QCOMPARE(graph.windowTitle(), QString("Regression Projections"));
        QCOMPARE(graph.plots().size(), std::size_t(2));
        const FactorSlot& slot = dc->factorSlot[1];
        QCOMPARE(graph.factorText(1)->text(), QString("X - [%1-%2] %3,")
                                                  .arg(slot.frameBegin + 1)
                                                  .arg(slot.frameBegin + slot.frameSize)
                                                  .arg(QString::fromStdString(StringText(slot.function))));
        QCOMPARE(graph.propertyText(1)->text(), QString("Irregular scale"));
        QCOMPARE(graph.plots()[1]->plot().b1, dc->coef[2]);
        TGraph single(*dc, 1, 0, nullptr);
        QCOMPARE(single.windowTitle(), QString("Graphic Factor - Activity"));
    }

    void plotsExportAsPngAndSvg()
    {
        PrepareTwoFactorResult();
        TGraph graph(*dc, 1, 1, nullptr);
        graph.resize(700, 420);
        graph.show();
        QVERIFY(QTest::qWaitForWindowExposed(&graph));
        ui->fileAnswers = {FileDialogAnswer{dir->file("plots"), 0}, FileDialogAnswer{dir->file("plots.svg"), 1}};
        ExportPicture(*dc, graph.picture());
        ExportPicture(*dc, graph.picture());
        QCOMPARE(ui->fileRequests[0].filters.size(), std::size_t(2));

        const QImage png(QString::fromStdString(dir->file("plots.png")));
        QCOMPARE(png.size(), graph.picture()->size());
        QVERIFY(RedIn(png, png.rect()) > 100);
        QFile svg(QString::fromStdString(dir->file("plots.svg")));
        QVERIFY(svg.open(QIODevice::ReadOnly));
        const QByteArray drawing = svg.readAll();
        QVERIFY(drawing.contains("<svg"));
        QVERIFY(drawing.contains("measured activity"));
        QVERIFY(drawing.contains("Irregular scale"));

        // A file that cannot be written is reported.
        ui->fileAnswers = {FileDialogAnswer{dir->file("missing/plot.png"), 0}};
        ExportPicture(*dc, graph.plots()[0]);
        QCOMPARE(ui->messages.size(), std::size_t(1));
        QVERIFY(ui->messages[0].text.find("could not be written") != std::string::npos);
    }

    void printedSheetHoldsTheFactorPlots()
    {
        PrepareTwoFactorResult();
        const GraphSheet sheet = MakeGraphSheet(*dc, 1, 1);
        QCOMPARE(sheet.plots.size(), std::size_t(2));
        QCOMPARE(sheet.plots[1].factorText, dc->GetFactors(1));

        QImage page(850, 1100, QImage::Format_RGB32);
        page.fill(Qt::white);
        {
            QPainter painter(&page);
            PaintGraphSheet(painter, page.width(), page.height(), sheet);
        }
        const PrintPageLayout layout = PrintLayout(page.width(), page.height(), QFontMetrics(QFont()).averageCharWidth());
        auto axisCorner = [&](int p) {
            const PixelPoint at = layout.place[p];
            return IsDark(page.pixel(at.x, at.y + layout.side));
        };
        QVERIFY(axisCorner(0));
        QVERIFY(axisCorner(1));
        QVERIFY(!axisCorner(2));

        // Printing to a PDF file.
        QPrinter printer(QPrinter::HighResolution);
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(QString::fromStdString(dir->file("plots.pdf")));
        QVERIFY(PrintGraphSheet(printer, sheet));
        QFile pdf(QString::fromStdString(dir->file("plots.pdf")));
        QVERIFY(pdf.open(QIODevice::ReadOnly));
        QVERIFY(pdf.read(5) == "%PDF-");
        QVERIFY(pdf.size() > 1000);
    }

    void viewerWithoutResultTableDoesNotOpen()
    {
        LoadAnalysisFamily(*dc);
        TViewResult viewer(*dc, nullptr);
        QCOMPARE(viewer.exec(), int(QDialog::Rejected));
        QCOMPARE(ui->texts(), std::vector<std::string>{"Memory error. Close the program and try again."});
        QCOMPARE(ui->messages[0].caption, std::string("ERROR"));
    }

    void sitesCreatedFromAResultUndo()
    {
        PrepareTwoFactorResult();
        dc->history.Clear(*dc);
        const int sites = dc->siteCount;
        WhenModal<TViewResult> create([](TViewResult* viewer) {
            viewer->CreateInt();
            viewer->accept();
        });
        RunResultsViewer(*dc, nullptr);
        QCOMPARE(create.seen(), 1);
        QCOMPARE(dc->siteCount, sites + 2);
        QCOMPARE(dc->history.UndoLabel(), std::string("Create site"));
        QVERIFY(dc->history.Undo(*dc));
        QCOMPARE(dc->siteCount, sites);
    }

    void createSiteNeedsRoomForEveryFrame()
    {
        PrepareTwoFactorResult();
        dc->siteCount = kMaxSites - 1;
        for (int i = 3; i < dc->siteCount; ++i) dc->site[i] = {i % 6, i % 6 + 1};
        const auto sites = dc->site;
        TViewResult viewer(*dc, nullptr);
        QVERIFY(viewer.WMInitDialog());
        viewer.CreateInt();
        QCOMPARE(dc->siteCount, kMaxSites - 1);
        QCOMPARE(dc->site, sites);
        QCOMPARE(ui->messages.size(), std::size_t(1));
        QVERIFY(ui->messages[0].text.find("at most 50 sites") != std::string::npos);
        viewer.reject();
    }
};

QTEST_MAIN(DialogsPlotsTest)
#include "dialogs_plots_test.moc"
