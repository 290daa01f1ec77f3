// What the sequence window draws: colour runs, grayed rows, differ dots, the empty window.

#include <QtTest>

#include "seqview/TTextStr.h"
#include "support/SeqViewFixture.h"

namespace {

const std::vector<std::string> kRows = {
    "MKVLAAGIVGLLLAAQPAMAAEKTVLVFGS",
    "MKVLSAGIVG-LLAAQPAMAAEKTILVFGS",
    "MRVLAAGLVGLLLSAQPAMAAEKSVLVYGS",
    "MKILAAGIVGLLLAAQPSMAAEKTVLVFGA",
};

} // namespace

class SeqviewPaintTest : public QObject {
    Q_OBJECT
private slots:
    void cellsTakeTheColoursOfTheirRuns()
    {
        SeqViewFixture f;
        f.setFamily(kRows);
        f.setStructure("MKVLAAGIVGLLLAAQPAMAAEKTVLVFGS");
        // Plain, site, plain, current site, plain, neighbour, plain; closed at the alignment's end.
        f.dc->segments = {{0, 1}, {2, 2}, {5, 1}, {8, 3}, {12, 1}, {15, 4}, {16, 1}, {30, 1}};
        f.dc->segmentCount = 7;
        const QImage image = f.render();
        const int structureRow = f.view->nRowInWin + 2;
        QVERIFY(structureRow > 5);
        const std::vector<std::pair<int, int>> columnElements = {{0, 1}, {3, 2}, {6, 1}, {9, 3}, {11, 3},
                                                                 {13, 1}, {15, 4}, {16, 1}};
        for (const auto& [column, element] : columnElements)
            for (int row : {2, 5, structureRow})
                QCOMPARE(SeqViewFixture::dominant(image, f.cell(column, row)), f.elementBackground(element));
        // The border line above the structure row is black.
        QCOMPARE(image.pixel(f.view->posNames, structureRow * f.dc->view().charHeight) & 0xFFFFFF, 0u);
    }

    void sitesOfANewViewAreColoured()
    {
        SeqViewFixture f;
        f.setFamily(kRows);
        SitesPart sites = f.dc->sites();
        sites.list[0] = {4, 9};
        sites.count = 1;
        sites.current = 1;
        f.dc->PutSites(sites);
        f.view->MyBeginScr();
        QCOMPARE(SeqViewFixture::dominant(f.render(), f.cell(5, 2)), f.elementBackground(2));
    }

    void grayedRowsAreWhiteOnSilverWithoutSites()
    {
        SeqViewFixture f;
        f.setFamily(kRows, 2);
        f.dc->segments = {{0, 3}, {30, 1}};
        f.dc->segmentCount = 1;
        const QImage image = f.render();
        const QRgb silver = f.paletteRgb(4);
        for (int column : {0, 7, 20}) {
            QCOMPARE(SeqViewFixture::dominant(image, f.cell(column, 3)), f.elementBackground(3));
            for (int row : {4, 5}) {
                QCOMPARE(SeqViewFixture::dominant(image, f.cell(column, row)), silver);
                // The letters are drawn lighter than the silver.
                QVERIFY(SeqViewFixture::brightest(image, f.cell(column, row)) > qGray(silver) + 40);
            }
        }
        // No row below the last protein.
        QCOMPARE(SeqViewFixture::dominant(image, f.cell(0, 6)), f.elementBackground(1));
    }

    void differModeShowsDotsAndLeavesTheTextsAlone()
    {
        SeqViewFixture f;
        f.setFamily(kRows);
        const std::string structure = "MKVLSAGIVGLLLAAQPAMAAEKTVLVFGS";
        f.setStructure(structure);
        const QImage total = f.render();

        // Texts held restored while differ mode is on: dots are made for the paint only.
        SettingsPart settings = f.dc->settings();
        settings.differMode = 1;
        f.dc->PutSettings(settings);
        f.dc->displaySwitched = 1;
        const QImage held = f.render();
        QCOMPARE(f.dc->family().structSeq, structure);
        QCOMPARE(f.dc->family().seq[1].aligned, kRows[1]);
        QVERIFY(!SeqViewFixture::samePixels(held, total));

        // The same family stored in the dotted form paints the same picture.
        FamilyPart family = f.dc->family();
        for (int i = 1; i < 4; ++i)
            for (int c = 0; c < 30; ++c)
                if (family.seq[i].aligned[c] != '-' && family.seq[i].aligned[c] == kRows[0][c]) family.seq[i].aligned[c] = '.';
        f.dc->PutFamily(family);
        f.dc->displaySwitched = 0;
        QVERIFY(SeqViewFixture::samePixels(f.render(), held));

        // A dot in the structure row looks like a dot in a protein row; the first row keeps its residues.
        // (Below the border line, which runs along the structure row's top pixels.)
        const int structureRow = f.view->nRowInWin + 2;
        auto below = [](QRect r) { return r.adjusted(0, 1, 0, 0); };
        QVERIFY(SeqViewFixture::samePixels(held.copy(below(f.cell(0, structureRow))), held.copy(below(f.cell(0, 3)))));
        QVERIFY(SeqViewFixture::samePixels(held.copy(f.cell(0, 2)), total.copy(f.cell(0, 2))));
        QVERIFY(!SeqViewFixture::samePixels(held.copy(below(f.cell(4, structureRow))), held.copy(below(f.cell(4, 4))))); // S, not a dot
    }

    void structureStripPaintsTheRowInRunColours()
    {
        SeqViewFixture f;
        f.setFamily(kRows);
        TTextStr strip(*f.dc);
        strip.resize(300, f.dc->view().lineHeight);
        const int W = f.dc->view().charWidth;
        const int H = f.dc->view().charHeight;
        const int cellTop = (f.dc->view().lineHeight - H) / 2 + 1;
        auto stripCell = [&](int column) { return QRect((column - strip.iFirstCol) * W, cellTop, W, H - 1); };

        // Without a structure: one plain colour below the border line.
        QImage plain = strip.grab().toImage();
        QCOMPARE(plain.pixel(0, 0) & 0xFFFFFF, 0u);
        QCOMPARE(SeqViewFixture::dominant(plain, QRect(5 * W, 1, 10 * W, H)), f.elementBackground(1));

        f.setStructure("MKVLAAGIVGLLLAAQPAMAAEKTVLVFGS");
        f.dc->segments = {{0, 1}, {4, 3}, {8, 1}, {30, 1}};
        f.dc->segmentCount = 3;
        strip.CMInvalidText(1, 2);
        const QImage image = strip.grab().toImage();
        QCOMPARE(SeqViewFixture::dominant(image, stripCell(6)), f.elementBackground(3));
        QCOMPARE(SeqViewFixture::dominant(image, stripCell(9)), f.elementBackground(1));
        // The caret: two inverted pixel columns at the start of its cell.
        const QRect caret = stripCell(3);
        QCOMPARE(image.pixel(caret.left() + 1, caret.top()) & 0xFFFFFF, 0u);

        // Marking from the 3D window shows inverted between the anchor and the caret.
        strip.marking = true;
        strip.markAnchor = 6;
        const QImage marked = strip.grab().toImage();
        QCOMPARE(SeqViewFixture::dominant(marked, stripCell(4)), 0xFFFFFFu ^ f.elementBackground(3));
        QCOMPARE(SeqViewFixture::dominant(marked, stripCell(7)), f.elementBackground(3));
    }

    void emptyFamilyPaintsOnlyTheTwoBackgrounds()
    {
        SeqViewFixture f;
        SettingsPart settings = f.dc->settings();
        settings.textColours[0].bg = 12;
        settings.textColours[1].bg = 5;
        f.dc->PutSettings(settings);
        f.view->viewport()->update();
        const QImage image = f.render();
        const int posSeq = f.view->posSeq;
        QVERIFY(posSeq > 0 && posSeq < image.width());
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x)
                QCOMPARE(image.pixel(x, y) & 0xFFFFFF, x < posSeq ? f.paletteRgb(12) : f.paletteRgb(5));
    }
};

QTEST_MAIN(SeqviewPaintTest)
#include "seqview_paint_test.moc"
