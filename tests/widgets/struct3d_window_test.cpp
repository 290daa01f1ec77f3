// The 3D window: moving through the columns, marking sites, stepping through the sites, the
// palette's turns, the grey trace of a drag, and loading and closing a structure.

#include <cmath>

#include <QAbstractButton>
#include <QCheckBox>
#include <QLineEdit>
#include <QScrollBar>
#include <QRadioButton>
#include <QtTest>

#include "results/ResultFrames.h"
#include "struct3d/Settings3D.h"
#include "struct3d/window/TReadError.h"
#include "struct3d/window/TSelectBranch.h"
#include "seqview/TTextStr.h"
#include "struct3d/window/TTool3D.h"
#include "support/View3DFixture.h"
#include "support/WhenModal.h"

namespace {

// Holds copies of the coordinates, since turning the structure changes the originals in place.
struct Snapshot {
    std::vector<double> x, y, z;
};

Snapshot Coordinates(const DataCommon& dc)
{
    return {dc.structure().caX, dc.structure().caY, dc.structure().caZ};
}

// Looks at x and y, not z, and gives 0 for an empty structure. It serves as the scale for a
// rounding tolerance.
double Largest(const DataCommon& dc)
{
    double r = 0;
    for (int i = 0; i < dc.structure().residueCount; ++i) r = std::max({r, std::abs(dc.structure().caX[i]), std::abs(dc.structure().caY[i])});
    return r;
}

// Pixels whose green clearly exceeds red and blue: the default colours of the sites.
int GreenPixels(const QImage& image)
{
    int count = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) {
            const QColor c = image.pixelColor(x, y);
            // The margin keeps greys and weak tints out: (60, 130, 70) counts, as 130 exceeds both
            // 100 and 110, but (100, 130, 60) does not, as 130 is below 140.
            if (c.green() > c.red() + 40 && c.green() > c.blue() + 40) ++count;
        }
    return count;
}

// Black, white and an empty picture with a grey background pass as well. A caller has to show
// separately that colours were there before.
bool OnlyGreys(const QImage& image)
{
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) {
            const QColor c = image.pixelColor(x, y);
            if (c.red() != c.green() || c.green() != c.blue()) return false;
        }
    return true;
}

// A key with Shift held, as the keyboard sends it (the test helpers press and release Shift
// around every key).
void Key(QWidget& widget, QEvent::Type type, Qt::Key key)
{
    QKeyEvent event(type, key, Qt::ShiftModifier);
    QApplication::sendEvent(&widget, &event);
}

void Click(QAbstractButton* button)
{
    QTest::mouseClick(button, Qt::LeftButton);
}

} // namespace

// Each test builds its own fixture, loads a small structure and drives the window by keys, mouse
// or direct calls, then compares the window, its strip and the DataCommon. Tests about colours
// first call PutDefault3DSettings(), under which the picture is redrawn only in the active window,
// and tell sites from the rest by counting green pixels. Changes written straight into the
// DataCommon are followed by MarkPictureStale() and a paint before the picture is read.
class Struct3DWindowTest : public QObject {
    Q_OBJECT

private slots:
    void keysMoveTheColumnAndTheStripFollows()
    {
        View3DFixture f;
        f.load("1tii.pdb", 0);
        T3D& v = *f.view;
        // One past the last residue's column, which is still a position the current column may
        // take.
        const int last = f.dc->family().alignLength;
        // The alignment must be wider than the strip, or the strip would not have to scroll and
        // the checks on iFirstCol would show little.
        QVERIFY(v.nColInWin > 10 && v.nColInWin < last);
        struct Step {
            int key;
            Qt::KeyboardModifiers modifiers;
            int column;
        };
        // Run in order, each step starting from the column the one before left. Tab and Page Up go
        // ten columns forward, Backtab and Page Down ten back, and both ends hold: Up at 0 stays
        // at 0, Right at the end stays at the end.
        const Step steps[] = {
            {Qt::Key_Right, {}, 1},   {Qt::Key_Down, {}, 2},      {Qt::Key_Left, {}, 1},
            {Qt::Key_Up, {}, 0},      {Qt::Key_Up, {}, 0},        {Qt::Key_Tab, {}, 10},
            {Qt::Key_PageUp, {}, 20}, {Qt::Key_Backtab, {}, 10},
            {Qt::Key_PageDown, {}, 0}, {Qt::Key_PageDown, {}, 0}, {Qt::Key_End, {}, last},
            {Qt::Key_Right, {}, last}, {Qt::Key_Left, {}, last - 1}, {Qt::Key_Home, {}, 0},
        };
        for (const Step& s : steps) {
            QTest::keyClick(&v, static_cast<Qt::Key>(s.key), s.modifiers);
            QCOMPARE(v.iCurCol, s.column);
            // The strip always shows the current column and marks it.
            QVERIFY(v.iFirstCol <= v.iCurCol && v.iCurCol < v.iFirstCol + v.nColInWin);
            QCOMPARE(v.strip()->iFirstCol, v.iFirstCol);
            // The strip counts its caret from its own first column: with iFirstCol 15 and current
            // column 20 the caret is at 5.
            QCOMPARE(v.strip()->iCaretCol, v.iCurCol - v.iFirstCol);
            // The status text counts from 1, so column 0 reads "aa ali 1". The position past the
            // end has no residue, and its text is not checked.
            if (s.column < last) QCOMPARE(f.status[0], "aa ali " + std::to_string(s.column + 1));
        }
        QTest::keyClick(&v, Qt::Key_End);
        // The strip leaves one cell for the position past the end. With 100 columns and room for
        // 30 it starts at 71 and shows 71 to 100, where 100 is that empty position.
        QCOMPARE(v.iFirstCol, last - v.nColInWin + 1);
    }

    void endPutsTheColumnPastTheLastAndTheCaretStays()
    {
        View3DFixture f;
        f.load("3al1.pdb", 0);
        T3D& v = *f.view;
        for (int i = 0; i < 5; ++i) QTest::keyClick(&v, Qt::Key_Right);
        // The caret stands 5 pixels left of and above the residue. The 5 is taken off before the
        // cast, which cuts towards zero: 3.2 - 5 = -1.8 becomes -1, while cutting first would give
        // 3 - 5 = -2.
        const QPoint onResidue5 = v.PictureOrigin() + QPoint(static_cast<int>(f.dc->structure().caX[5] - 5),
                                                             static_cast<int>(f.dc->structure().caY[5] - 5));
        QCOMPARE(v.caretPos, onResidue5);
        QTest::keyClick(&v, Qt::Key_End);
        QCOMPARE(v.iCurCol, f.dc->family().alignLength);
        // No residue belongs to the column past the end, so the caret has nowhere to go and keeps
        // its last place.
        QCOMPARE(v.caretPos, onResidue5);
    }

    void shiftWithArrowsMarksASite()
    {
        View3DFixture f;
        f.load("3al1.pdb", 0);
        T3D& v = *f.view;
        QTest::keyClick(&v, Qt::Key_Right);
        QTest::keyClick(&v, Qt::Key_Right);
        // Shift goes down at column 2, which becomes the anchor, and stays down over all four
        // arrow keys. Key() sends each event on its own so that no release of Shift slips in
        // between.
        Key(v, QEvent::KeyPress, Qt::Key_Shift);
        for (int i = 0; i < 4; ++i) {
            Key(v, QEvent::KeyPress, Qt::Key_Right);
            Key(v, QEvent::KeyRelease, Qt::Key_Right);
        }
        QVERIFY(v.strip()->marking);
        QCOMPARE(v.strip()->markAnchor, 2);
        Key(v, QEvent::KeyRelease, Qt::Key_Shift);
        QVERIFY(!v.strip()->marking);
        QCOMPARE(f.dc->sites().count, 1);
        // The end of a site is exclusive: from anchor 2, four steps lead to column 6, and the site
        // covers columns 2 to 5.
        QCOMPARE(f.dc->sites().list[0], (Site{2, 6}));
        QCOMPARE(f.status[4], std::string("sites 1, current 1"));

        // Released where it was pressed: nothing is marked.
        Key(v, QEvent::KeyPress, Qt::Key_Shift);
        Key(v, QEvent::KeyRelease, Qt::Key_Shift);
        QCOMPARE(f.dc->sites().count, 1);
        QCOMPARE(f.dc->sites().list[0], (Site{2, 6}));
    }

    void keypadStepsThroughTheSitesAndNone()
    {
        View3DFixture f;
        f.load("3al1.pdb", 0);
        SitesPart sites = f.dc->sites();
        sites.count = 2;
        sites.list[0] = {1, 4};
        sites.list[1] = {8, 12};
        sites.current = 1;
        f.dc->PutSites(sites);
        // The current site runs through count + 1 values, the last of which means none. With two
        // sites, plus goes from 1 to 2 (none) and then round to 0; minus goes from 0 back to 2 and
        // then to 1.
        const std::pair<Qt::Key, int> steps[] = {
            {Qt::Key_Plus, 2}, {Qt::Key_Plus, 0}, {Qt::Key_Minus, 2}, {Qt::Key_Minus, 1}};
        for (const auto& [key, current] : steps) {
            QTest::keyClick(f.view.get(), key, Qt::KeypadModifier);
            QCOMPARE(f.dc->sites().current, current);
        }
        // The typing keys are not the keypad's.
        QTest::keyClick(f.view.get(), Qt::Key_Plus);
        QCOMPARE(f.dc->sites().current, 1);
    }

    void findMovesTheColumnToTheMatchBothWays()
    {
        View3DFixture f;
        f.load("3al1.pdb", 0);
        T3D& v = *f.view;
        // Both chains read ELLKKLLEELKG: the motif occurs at columns 3 and 15.
        f.dc->SetFindPattern("KKLL");
        // Mode 1 searches forward and mode 2 backward, each from the current column, so the order
        // of the steps matters.
        const std::pair<int, int> steps[] = {{1, 3}, {1, 15}, {2, 3}};
        for (const auto& [mode, column] : steps) {
            v.CMFind(mode);
            QCOMPARE(v.iCurCol, column);
            QCOMPARE(v.strip()->iFirstCol + v.strip()->iCaretCol, column);
        }
    }

    void anInactiveWindowShowsChangesWhenActivatedAgain()
    {
        View3DFixture f;
        PutDefault3DSettings(*f.dc);
        f.load("3al1.pdb", 0);
        // No green before the site is added, so any green found later comes from the site.
        QVERIFY(GreenPixels(f.view->picture()) == 0);
        QLineEdit elsewhere;
        elsewhere.show();
        elsewhere.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&elsewhere));
        SitesPart sites = f.dc->sites();
        sites.count = 1;
        sites.list[0] = {0, 12};
        // Equal to count, so no site is current and this one is drawn in the green site colours.
        sites.current = 1;
        f.dc->PutSites(sites);
        f.dc->MarkPictureStale();
        f.dc->InvalidateAll();
        f.paint();
        // The site is stored and the picture marked stale, but the other window is active, so the
        // old picture has to remain until focus() below.
        QCOMPARE(GreenPixels(f.view->picture()), 0);
        f.focus();
        f.paint();
        QVERIFY(GreenPixels(f.view->picture()) > 20);
    }

    void resultFramesShowAtOnceWithoutTheFocus()
    {
        View3DFixture f;
        PutDefault3DSettings(*f.dc);
        f.load("3al1.pdb", 0);
        QLineEdit elsewhere; // the results viewer, in the program
        elsewhere.show();
        elsewhere.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&elsewhere));
        // Same settings and same inactive window as in the test above, but result frames must
        // appear without waiting for activation. The empty list further down takes them away
        // again.
        ShowResultFrames(*f.dc, {{0, 12}});
        f.paint();
        QVERIFY(GreenPixels(f.view->picture()) > 20);
        ShowResultFrames(*f.dc, {});
        f.paint();
        QCOMPARE(GreenPixels(f.view->picture()), 0);
    }

    void zoomShowsScrollBarsThatMoveThePicture()
    {
        View3DFixture f;
        f.load("3al1.pdb", 0);
        T3D& v = *f.view;
        // A fitted picture lies wholly inside the window, so there is nothing to scroll.
        QCOMPARE(v.horizontalScrollBar()->maximum(), 0);
        QTest::keyClick(&v, Qt::Key_O, Qt::ControlModifier);
        QScrollBar* bar = v.horizontalScrollBar();
        QVERIFY(bar->maximum() > 0);
        QTRY_VERIFY(bar->isVisible());
        // Zooming by key keeps the middle of the picture in the middle, so the bar starts halfway
        // and can move both ways.
        QCOMPARE(bar->value(), bar->maximum() / 2);
        const double x = f.dc->structure().caX[0];
        bar->setValue(bar->value() + 7);
        // Scrolling shifts the stored coordinates themselves: 7 to the right on the bar lowers
        // each x by 7.
        QCOMPARE(f.dc->structure().caX[0], x - 7);
        QTest::keyClick(&v, Qt::Key_Z, Qt::ControlModifier);
        QCOMPARE(bar->maximum(), 0);
        QTRY_VERIFY(!bar->isVisible());
    }

    void paletteTurnsOneStepAndGivesTheFocusBack()
    {
        View3DFixture f;
        f.load("3al1.pdb", 1);
        const Snapshot before = Coordinates(*f.dc);
        Click(f.view->tool()->button(805));
        QTRY_VERIFY(f.view->hasFocus());
        f.paint();
        // Button 805 turns about the x axis, so x stays and y and z mix. For a step of 10 degrees,
        // a point with y = 10 and z = 0 goes to y = 9.848 and z = 1.736.
        const double a = f.dc->settings().turnStep * M_PI / 180;
        for (int i = 0; i < f.dc->structure().residueCount; ++i) {
            QCOMPARE(f.dc->structure().caX[i], before.x[i]);
            QVERIFY(std::abs(f.dc->structure().caY[i] - (before.y[i] * std::cos(a) - before.z[i] * std::sin(a))) < 1e-9);
            QVERIFY(std::abs(f.dc->structure().caZ[i] - (before.y[i] * std::sin(a) + before.z[i] * std::cos(a))) < 1e-9);
        }
    }

    void thirtySixClicksOfOneTurnComeBack()
    {
        View3DFixture f;
        f.load("3al1.pdb", 1);
        const Snapshot before = Coordinates(*f.dc);
        // 36 clicks of the initial 10 degrees make 360. Another initial step would need another
        // number of clicks here.
        for (int click = 0; click < 36; ++click) {
            Click(f.view->tool()->button(808));
            f.paint();
        }
        // Rounding errors add up over 36 turns and grow with the size of the coordinates, so the
        // bound is scaled by the largest of them.
        const double tolerance = 1e-9 * Largest(*f.dc);
        for (int i = 0; i < f.dc->structure().residueCount; ++i) {
            QVERIFY(std::abs(f.dc->structure().caX[i] - before.x[i]) < tolerance);
            QVERIFY(std::abs(f.dc->structure().caZ[i] - before.z[i]) < tolerance);
        }
        // One click turned, or the test above would prove nothing.
        Click(f.view->tool()->button(808));
        f.paint();
        QVERIFY(std::abs(f.dc->structure().caX[0] - before.x[0]) > 1e-3);
    }

    void dragShowsOnlyTheGreyTrace()
    {
        View3DFixture f;
        PutDefault3DSettings(*f.dc);
        f.load("3al1.pdb", 1);
        f.dc->SetShowAtoms(0);
        SitesPart sites = f.dc->sites();
        sites.count = 1;
        sites.list[0] = {0, 12};
        sites.current = 1; // no current site: the site shows in the site colours
        f.dc->PutSites(sites);
        f.dc->MakeInterTmp();
        f.dc->MarkPictureStale();
        f.paint();
        // Proves that the site is drawn in colour before the drag; without this the grey check
        // below could pass on a picture that never had colours.
        QVERIFY(GreenPixels(f.view->picture()) > 50);

        QWidget* area = f.view->viewport();
        QTest::mousePress(area, Qt::LeftButton, {}, QPoint(100, 100));
        QTest::mouseMove(area, QPoint(160, 120));
        f.paint();
        QVERIFY(OnlyGreys(f.view->picture()));
        QTest::mouseRelease(area, Qt::LeftButton, {}, QPoint(160, 120));
        f.paint();
        QVERIFY(GreenPixels(f.view->picture()) > 50);

        // Back where it began: the structure turned, and the coloured picture returns too.
        QTest::mousePress(area, Qt::LeftButton, {}, QPoint(100, 100));
        QTest::mouseMove(area, QPoint(160, 120));
        f.paint();
        QVERIFY(OnlyGreys(f.view->picture()));
        // The button is released exactly where it was pressed, but after a move. Equal end points
        // must not be taken for a plain click that leaves the grey trace standing.
        QTest::mouseMove(area, QPoint(100, 100));
        f.paint();
        QTest::mouseRelease(area, Qt::LeftButton, {}, QPoint(100, 100));
        f.paint();
        QVERIFY(GreenPixels(f.view->picture()) > 50);

        // A click changes nothing.
        const std::vector<double> x = f.dc->structure().caX;
        QTest::mouseClick(area, Qt::LeftButton, {}, QPoint(100, 100));
        f.paint();
        // Vectors are compared element by element for exact equality, so even a turn by a tiny
        // angle would be noticed.
        QCOMPARE(f.dc->structure().caX, x);
    }

    void noStructureShowsThePlainBackground()
    {
        View3DFixture f;
        const QImage shown = f.view->viewport()->grab().toImage();
        // The colour is packed with red in the lowest byte, then green, then blue: 0xFF8000 means
        // red 0, green 128, blue 255.
        const QColor background = QColor(f.dc->drawingObjects.background & 0xFF,
                                         (f.dc->drawingObjects.background >> 8) & 0xFF,
                                         (f.dc->drawingObjects.background >> 16) & 0xFF);
        // The palette lies over the picture area and is part of the grab, so its rectangle is left
        // out of the comparison.
        const QRect palette = f.view->tool()->geometry();
        for (int y = 0; y < shown.height(); y += 3)
            for (int x = 0; x < shown.width(); x += 3)
                if (!palette.contains(x, y)) QCOMPARE(shown.pixelColor(x, y), background);
        QVERIFY(!f.view->prCaretShown);
    }

    void cancelledLoadsKeepTheStructureFileAndSites()
    {
        View3DFixture f;
        f.load("3al1.pdb", 1);
        SitesPart sites = f.dc->sites();
        sites.count = 1;
        sites.list[0] = {2, 5};
        f.dc->PutSites(sites);
        const std::string file = f.dc->structure().file;
        f.view->CM3DOpen(); // the file choice cancelled
        {
            // This time a file is chosen and the load is given up one dialog later, when the
            // reading options are asked for.
            f.ui.fileAnswers = {FileDialogAnswer{StructureTestData("1tii.pdb"), 0}};
            WhenModal<TReadError> cancel([](TReadError* d) { d->reject(); });
            f.view->CM3DOpen();
            QCOMPARE(cancel.seen(), 1);
        }
        QCOMPARE(f.dc->structure().file, file);
        QCOMPARE(f.dc->structure().residueCount, 24);
        QCOMPARE(f.dc->sites().count, 1);
    }

    void loadChoosingASubunitAndClose()
    {
        View3DFixture f;
        f.load("1tii.pdb", 0);
        SitesPart sites = f.dc->sites();
        sites.count = 1;
        sites.list[0] = {2, 5};
        f.dc->PutSites(sites);
        f.ui.fileAnswers = {FileDialogAnswer{StructureTestData("3al1.pdb"), 0}};
        WhenModal<TReadError> allAtoms([](TReadError* d) {
            // This choice is what sets readResidues to 1, checked below.
            d->allAtomsButton()->setChecked(true);
            d->accept();
        });
        WhenModal<TSelectBranch> firstChain([](TSelectBranch* d) {
            QCOMPARE(static_cast<int>(d->checkBoxes().size()), 2);
            // Drops the second of two chains with 12 residues each, which leaves the 12 expected
            // below.
            d->checkBoxes()[1]->setChecked(false);
            d->accept();
        });
        // The peptide is unrelated to the family's enterotoxin, and the site goes: loaded after
        // both questions.
        AnswerEveryMessageBox questions(QMessageBox::Ok);
        f.view->CM3DOpen();
        QCOMPARE(questions.texts.size(), 2);
        // The message counts columns from 1 and includes the last one: the stored {2, 5} covers
        // columns 2, 3 and 4, shown as 3-5.
        QVERIFY2(questions.texts[1].contains("removes the site 3-5"), qPrintable(questions.texts[1]));
        QCOMPARE(firstChain.seen(), 1);
        QCOMPARE(f.dc->structure().residueCount, 12);
        QCOMPARE(f.dc->settings().readResidues, 1);
        QCOMPARE(f.dc->sites().count, 0);
        QCOMPARE(f.view->windowTitle(), QString("3D structure: 3al1"));

        f.view->CM3DClose();
        QCOMPARE(f.dc->structure().residueCount, 0);
        // Closing also clears the structure's row kept with the family, not just the coordinates
        // and the file name.
        QVERIFY(f.dc->family().structSeq.empty());
        QVERIFY(f.dc->structure().file.empty());
        QCOMPARE(f.view->windowTitle(), QString("3D structure: "));
    }
};

QTEST_MAIN(Struct3DWindowTest)
#include "struct3d_window_test.moc"
