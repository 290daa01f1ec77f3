// The mutation scan's heat map and the predictions table of the results viewer.

#include <QComboBox>
#include <QImage>
#include <QTreeWidget>
#include <QtTest>

#include <cmath>
#include <fstream>

#include "analysis/MutationScan.h"
#include "dialogs/TMutationScan.h"
#include "dialogs/TPredict.h"
#include "support/AnalysisFamily.h"
#include "support/DialogTestWorkspace.h"
#include "workspace/DataCommon.h"

// Drives the heat map of the mutation scan and the predictions table through real widgets and
// checks what they paint, select and report. Each test starts from a workspace on which an
// analysis has already produced results. The heat map tests paint the view, grab it as an image,
// and then ask the view itself where a cell lies, so pixels are read by cell and not by fixed
// coordinates. The table test writes sequence files and reads them back through the dialog.
class DialogsDesignTest : public QObject, private DialogTestWorkspace {
    Q_OBJECT

    // The centre of a cell of the view's last paint.
    static QPoint CellCentre(const THeatMapView& view, int columnIndex, int aminoAcid)
    {
        // Scans row by row for the first pixel inside the cell, then walks right and down until
        // the view reports another cell; the middle of that span is the centre. The 0.5 offsets
        // probe pixel centres. A cell that was not painted gives (-1, -1).
        for (int y = 0; y < view.height(); ++y)
            for (int x = 0; x < view.width(); ++x)
                if (view.cellAt(QPointF(x + 0.5, y + 0.5)) == view.map().CellIndex(columnIndex, aminoAcid)) {
                    int right = x, bottom = y;
                    while (view.cellAt(QPointF(right + 1.5, y + 0.5)) == view.map().CellIndex(columnIndex, aminoAcid)) ++right;
                    while (view.cellAt(QPointF(x + 0.5, bottom + 1.5)) == view.map().CellIndex(columnIndex, aminoAcid)) ++bottom;
                    return QPoint((x + right) / 2, (y + bottom) / 2);
                }
        return QPoint(-1, -1);
    }

private slots:
    void init()
    {
        // The workspace must exist before the analysis, which dereferences dc.
        make();
        QVERIFY(RunTwoSetAnalysis(*dc) > 0);
    }
    void cleanup() { drop(); }

    void theHeatMapColoursChangesAroundZeroAndAClickMovesTheCarets()
    {
        TMutationScan dialog(*dc, 0, nullptr);
        dialog.resize(700, 640);
        dialog.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));
        dialog.proteins()->setCurrentIndex(2);
        THeatMapView* view = dialog.view();
        // Cell positions come from the last paint, so the view is painted at its final size and
        // protein before any lookup.
        view->repaint();
        const QImage image = view->grab().toImage();
        const MutationScan& scan = view->scan();
        QCOMPARE(scan.sequence, 2);
        // The cells of the largest gain and loss at the ends of the scale, the own residue white.
        int gain = 0, loss = 0;
        for (int i = 0; i < static_cast<int>(scan.rows.size()); ++i) {
            if (scan.rows[i].delta > scan.rows[gain].delta) gain = i;
            if (scan.rows[i].delta < scan.rows[loss].delta) loss = i;
        }
        // Both signs must occur, or the red and blue checks below would have nothing to look at.
        QVERIFY(scan.rows[gain].delta > 0 && scan.rows[loss].delta < 0);
        auto pixelOf = [&](int row) {
            // Rows run column by column with 20 variants each: row 25 is cell 5 of column index 1.
            const QPoint at = CellCentre(*view, row / 20, row % 20);
            return image.pixel(at);
        };
        // A gain is red, a loss blue; the largest change of either sign at the end of the scale.
        const QRgb red = pixelOf(gain), blue = pixelOf(loss);
        QVERIFY2(qRed(red) > qBlue(red) + 40, qPrintable(QColor(red).name()));
        QVERIFY2(qBlue(blue) > qRed(blue) + 40, qPrintable(QColor(blue).name()));
        // One scale serves both signs, so just the larger change reaches an end colour. With a
        // gain of 0.8 and a loss of -0.5, the red cell is compared exactly and the blue one merely
        // has to look blue.
        const bool gainIsLargest = scan.rows[gain].delta >= -scan.rows[loss].delta;
        QCOMPARE(QColor(gainIsLargest ? red : blue), gainIsLargest ? QColor(178, 24, 43) : QColor(33, 102, 172));
        // The first row belongs to column index 0, where the row number equals the letter's
        // position in the string: K, for example, is row 8.
        const char own = scan.rows.front().residue;
        const QRgb white = pixelOf(static_cast<int>(std::string("ACDEFGHIKLMNPQRSTVWY").find(own)));
        QVERIFY2(qRed(white) > 240 && qGreen(white) > 240 && qBlue(white) > 240, qPrintable(QColor(white).name()));

        // A click on a cell puts the carets on its column, for the scanned protein.
        QTest::mouseClick(view, Qt::LeftButton, {}, CellCentre(*view, 1, 5));
        QCOMPARE(ui->selectedCells.size(), std::size_t(1));
        // The first row of column index 1 is row 20, which names the alignment column; 2 is the
        // protein chosen in the combo box.
        QCOMPARE(ui->selectedCells[0], std::make_pair(scan.rows[20].column, 2));
    }

    void outOfDomainCellsAreHatchedAndUnpredictedOnesGrey()
    {
        // Two columns; every cell gains a little, one lies outside the domain, one has no prediction.
        MutationScan scan;
        scan.sequence = 0;
        scan.own.predicted = true;
        for (int column : {3, 4})
            for (char variant : std::string("ACDEFGHIKLMNPQRSTVWY")) {
                ScanRow row{.column = column, .residue = 'K', .variant = variant, .prediction = {}, .delta = 0.1};
                row.prediction.predicted = true;
                row.prediction.inDomain = true;
                scan.rows.push_back(row);
            }
        // One large gain stretches the scale, so the cells at 0.1 stay pale. Were 0.1 the largest
        // change, they would take the end red, whose grey value of about 79 counts as dark below.
        scan.rows[0].delta = 1.0;
        scan.rows[1].prediction.inDomain = false;
        scan.rows[2].prediction.predicted = false;
        scan.rows[2].delta = NAN;
        THeatMapView view(*dc, nullptr);
        view.setScan(scan, "synthetic");
        view.resize(500, 600);
        view.show();
        QVERIFY(QTest::qWaitForWindowExposed(&view));
        view.repaint();
        const QImage image = view.grab().toImage();
        // Counts dark pixels in the 9 by 9 square around a centre, 81 in total.
        auto darkAround = [&](QPoint centre) {
            int dark = 0;
            for (int dy = -4; dy <= 4; ++dy)
                for (int dx = -4; dx <= 4; ++dx) dark += qGray(image.pixel(centre + QPoint(dx, dy))) < 120;
            return dark;
        };
        QCOMPARE(darkAround(CellCentre(view, 0, 3)), 0);
        const int hatched = darkAround(CellCentre(view, 0, 1));
        // Hatching must leave some dark pixels but not fill the square, which a solid dark cell
        // would do.
        QVERIFY2(hatched > 4 && hatched < 60, qPrintable(QString::number(hatched)));
        const QRgb grey = image.pixel(CellCentre(view, 0, 2));
        QCOMPARE(QColor(grey), QColor(kNoPredictionColour.red, kNoPredictionColour.green, kNoPredictionColour.blue));
    }

    void predictionsOfAFamilyFileFillTheTable()
    {
        {
            // The inner block closes both streams, so the text is on disk before the dialog reads
            // it.
            std::ofstream fasta("own.fa");
            for (int i = 0; i < dc->family().seqCount; ++i) fasta << '>' << dc->family().seq[i].name << '\n' << dc->family().seq[i].aligned << '\n';
            std::ofstream wrong("long.fa");
            wrong << ">long\nACDEFGH\n";
        }
        TPredict dialog(*dc, 0, nullptr);
        QVERIFY(dialog.Predict("own.fa"));
        QCOMPARE(dialog.table()->topLevelItemCount(), dc->family().seqCount);
        QCOMPARE(dialog.table()->topLevelItem(0)->text(0), QString::fromStdString(dc->family().seq[0].name));
        QVERIFY(dialog.Csv().starts_with("name,predicted,lower,upper,leverage,in_domain\r\n"));

        // The seven letters of the second file do not fit the family's alignment; the message must
        // name both the protein and its length.
        QVERIFY(!dialog.Predict("long.fa"));
        QVERIFY(!ui->messages.empty());
        QVERIFY(ui->messages.back().text.find("protein long has 7 alignment columns") != std::string::npos);
    }
};

QTEST_MAIN(DialogsDesignTest)
#include "dialogs_design_test.moc"
