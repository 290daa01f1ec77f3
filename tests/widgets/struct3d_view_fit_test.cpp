// The 3D window shows what it holds: a loaded structure at once, fitted and centred; nothing
// after closing; zoom about the cursor; a clicked residue becomes the current column; and a
// structure unrelated to the family is loaded only after a question.

#include <cmath>

#include <QAbstractButton>
#include <QLineEdit>
#include <QSignalSpy>
#include <QtTest>

#include "struct3d/window/QtPictureCanvas.h"
#include "struct3d/Settings3D.h"
#include "struct3d/window/TReadError.h"
#include "seqview/TTextStr.h"
#include "struct3d/window/TTool3D.h"
#include "support/View3DFixture.h"
#include "support/WhenModal.h"

namespace {

// Bounding box of the pixels of the picture area that differ from the background.
QRect DrawnBox(const T3D& view, const DataCommon& dc)
{
    const QImage& picture = view.picture();
    const QColor background = QColorOfRef(dc.drawingObjects.background);
    QRect box;
    for (int y = 0; y < view.rcClient.height(); ++y)
        for (int x = 0; x < view.rcClient.width(); ++x)
            if (picture.pixelColor(x, y) != background) box |= QRect(x, y, 1, 1);
    return box;
}

QPointF ResiduePixel(const T3D& view, const DataCommon& dc, int r)
{
    return QPointF(view.PictureOrigin()) + QPointF(dc.structure().caX[r], dc.structure().caY[r]);
}

void Wheel(QWidget* area, QPoint at, int delta)
{
    QWheelEvent event(at, area->mapToGlobal(at), QPoint(), QPoint(0, delta), Qt::NoButton, Qt::NoModifier,
                      Qt::NoScrollPhase, false);
    QApplication::sendEvent(area, &event);
}

} // namespace

class Struct3DViewFitTest : public QObject {
    Q_OBJECT

private slots:
    void aLoadedStructureIsDrawnFittedAndCentredWithoutTheFocus()
    {
        View3DFixture f;
        PutDefault3DSettings(*f.dc); // drawn only in the active window
        QLineEdit elsewhere;
        elsewhere.show();
        elsewhere.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&elsewhere));
        f.load("1tii.pdb", 0);
        QVERIFY(!f.view->hasFocus());

        for (const QSize size : {QSize(640, 480), QSize(900, 400)}) {
            f.view->resize(size);
            QTest::qWait(0);
            f.dc->MarkPictureStale();
            f.paint();
            const QRect box = DrawnBox(*f.view, *f.dc);
            const QRect area = f.view->rcClient;
            QVERIFY2(!box.isEmpty(), "nothing drawn");
            QVERIFY(area.contains(box));
            QVERIFY(std::abs(box.center().x() - area.center().x()) < area.width() / 8);
            QVERIFY(std::abs(box.center().y() - area.center().y()) < area.height() / 8);
            // It fills the window: the larger side of the molecule takes most of the smaller side.
            const int room = std::min(area.width(), area.height());
            QVERIFY2(std::max(box.width(), box.height()) > room / 2, qPrintable(QString::number(box.width())));
        }

        // Closing clears the picture at once, without the focus too.
        f.view->CM3DClose();
        f.paint();
        QVERIFY(DrawnBox(*f.view, *f.dc).isEmpty());
    }

    void wheelZoomsAboutTheCursorAndFitComesBack()
    {
        View3DFixture f;
        f.load("3al1.pdb", 0);
        T3D& v = *f.view;
        const std::vector<double> fitted = f.dc->structure().caX;
        const double scale = f.dc->structure().viewScale;
        const QPointF residue = ResiduePixel(v, *f.dc, 5);
        const QPointF other = ResiduePixel(v, *f.dc, 20);
        const QPoint at = residue.toPoint();

        Wheel(v.viewport(), at, 120);
        QVERIFY(f.dc->structure().viewScale > scale);
        const QPointF afterIn = ResiduePixel(v, *f.dc, 5);
        QVERIFY(std::hypot(afterIn.x() - at.x(), afterIn.y() - at.y()) < 2.0);
        const QPointF otherAfter = ResiduePixel(v, *f.dc, 20);
        QVERIFY(std::hypot(otherAfter.x() - at.x(), otherAfter.y() - at.y()) >
                std::hypot(other.x() - at.x(), other.y() - at.y()));

        Wheel(v.viewport(), at, -120);
        QVERIFY(std::abs(f.dc->structure().viewScale - scale) < 1e-9 * scale);
        const QPointF back = ResiduePixel(v, *f.dc, 5);
        QVERIFY(std::hypot(back.x() - residue.x(), back.y() - residue.y()) < 2.0);

        // Zoomed and moved, the Fit key brings back the fitted picture.
        Wheel(v.viewport(), QPoint(10, 10), 120);
        QTest::keyClick(&v, Qt::Key_F);
        QVERIFY(std::abs(f.dc->structure().viewScale - scale) < 1e-9 * scale);
        QCOMPARE(v.PictureOrigin(), v.rcClient.center());
        for (std::size_t i = 0; i < fitted.size(); ++i) QVERIFY(std::abs(f.dc->structure().caX[i] - fitted[i]) < 1e-6);
    }

    void clickingAResidueMakesItTheCurrentColumn()
    {
        View3DFixture f;
        f.load("3al1.pdb", 0);
        T3D& v = *f.view;
        // Chain B's third residue is column 14 (the rows are ungapped).
        const int residue = 14;
        QSignalSpy clicked(&v, &T3D::residueClicked);
        const QPoint at = ResiduePixel(v, *f.dc, residue).toPoint();
        QTest::mouseClick(v.viewport(), Qt::LeftButton, {}, at);
        QCOMPARE(v.iCurCol, residue);
        QCOMPARE(clicked.count(), 1);
        QCOMPARE(clicked.at(0).at(0).toInt(), residue);
        QCOMPARE(f.status[2], "pdb B 203  LEU");
        QCOMPARE(v.strip()->iFirstCol + v.strip()->iCaretCol, residue);

        // Far from every residue a click changes nothing.
        QTest::mouseClick(v.viewport(), Qt::LeftButton, {}, QPoint(1, v.rcClient.height() - 2));
        QCOMPARE(v.iCurCol, residue);
        QCOMPARE(clicked.count(), 1);
    }

    void anUnrelatedStructureAsksAndCancelChangesNothing()
    {
        View3DFixture f;
        f.load("3al1.pdb", 0); // the family: the peptide's own residues
        SitesPart sites = f.dc->sites();
        sites.count = 1;
        sites.list[0] = {2, 5};
        f.dc->PutSites(sites);
        const std::string file = f.dc->structure().file;
        const int columns = f.dc->family().alignLength;
        f.ui.fileAnswers = {FileDialogAnswer{StructureTestData("1tii.pdb"), 0}};
        WhenModal<TReadError> read([](TReadError* d) { d->accept(); });
        AnswerMessageBox question(QMessageBox::Cancel);
        f.view->CM3DOpen();
        QCOMPARE(read.seen(), 1);
        QCOMPARE(question.seen(), 1);
        QVERIFY2(question.text.contains(" % identity"), qPrintable(question.text));
        QCOMPARE(f.dc->structure().file, file);
        QCOMPARE(f.dc->structure().residueCount, 24);
        QCOMPARE(f.dc->family().alignLength, columns);
        QCOMPARE(f.dc->sites().count, 1);
    }
};

QTEST_MAIN(Struct3DViewFitTest)
#include "struct3d_view_fit_test.moc"
