// The sequence window under the keyboard and the mouse: marking sites, stepping through
// them, scrolling limits and focus.

#include <QScrollBar>
#include <QtTest>

#include "support/SeqViewFixture.h"

namespace {

const std::vector<std::string> kRows = {
    "MKVLAAGIVGLLLAAQPAMAAEKTVLVFGS",
    "MKVLSAGIVG-LLAAQPAMAAEKTILVFGS",
    "MRVLAAGLVGLLLSAQPAMAAEKSVLVYGS",
};

void press(QWidget* w, Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
{
    QKeyEvent down(QEvent::KeyPress, key, modifiers);
    QApplication::sendEvent(w, &down);
}

void release(QWidget* w, Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
{
    QKeyEvent up(QEvent::KeyRelease, key, modifiers);
    QApplication::sendEvent(w, &up);
}

} // namespace

class SeqviewKeysTest : public QObject {
    Q_OBJECT
private slots:
    void shiftAndArrowsMarkASite()
    {
        SeqViewFixture f;
        f.setFamily(kRows);
        T1D* v = f.view.get();
        press(v, Qt::Key_Right);
        press(v, Qt::Key_Right);
        // Shift pressed and released without moving: no site.
        press(v, Qt::Key_Shift, Qt::ShiftModifier);
        release(v, Qt::Key_Shift);
        QCOMPARE(f.dc->sites().count, 0);

        press(v, Qt::Key_Shift, Qt::ShiftModifier);
        for (int k = 0; k < 3; ++k) press(v, Qt::Key_Right, Qt::ShiftModifier);
        // While marking, the marked columns show inverted: white background turns black.
        const QImage marked = f.render();
        for (int c = 2; c < 5; ++c) QCOMPARE(SeqViewFixture::dominant(marked, f.cell(c, 3)), 0u);
        QCOMPARE(SeqViewFixture::dominant(marked, f.cell(6, 3)), f.elementBackground(1));
        release(v, Qt::Key_Shift);
        QCOMPARE(f.dc->sites().count, 1);
        QCOMPARE(f.dc->sites().list[0], (Site{2, 5}));
        QCOMPARE(v->prDrawInt, false);
        QVERIFY2(f.status[4].starts_with("sites 1"), f.status[4].c_str());
        // The new site is current and shows in its colours.
        QCOMPARE(SeqViewFixture::dominant(f.render(), f.cell(3, 2)), f.elementBackground(3));

        // Marking again redefines the current site: backwards from column 5 to 3 covers 3..4.
        // Keys that edit do nothing while marking.
        press(v, Qt::Key_Shift, Qt::ShiftModifier);
        press(v, Qt::Key_Left, Qt::ShiftModifier);
        press(v, Qt::Key_Left, Qt::ShiftModifier);
        press(v, Qt::Key_C, Qt::ShiftModifier | Qt::ControlModifier);
        release(v, Qt::Key_Shift);
        QCOMPARE(f.dc->sites().count, 1);
        QCOMPARE(f.dc->sites().list[0], (Site{3, 5}));
    }

    void clickWithoutMovingMakesNoSiteButADragDoes()
    {
        SeqViewFixture f;
        f.setFamily(kRows);
        T1D* v = f.view.get();
        QWidget* port = v->viewport();
        const QPoint cellTwo = f.cell(2, 3).center();
        QTest::mousePress(port, Qt::LeftButton, Qt::NoModifier, cellTwo);
        QCOMPARE(v->caretColumn(), 2);
        QCOMPARE(v->caretProtein(), 1);
        QTest::qWait(20);
        QTest::mouseRelease(port, Qt::LeftButton, Qt::NoModifier, cellTwo);
        QCOMPARE(f.dc->sites().count, 0);

        // A drag: the timer turns the movement into arrow keys that mark the columns.
        QTest::mousePress(port, Qt::LeftButton, Qt::NoModifier, cellTwo);
        QTest::mouseMove(port, f.cell(6, 3).center());
        QTRY_COMPARE(v->caretColumn(), 6);
        QTest::mouseRelease(port, Qt::LeftButton, Qt::NoModifier, f.cell(6, 3).center());
        QCOMPARE(f.dc->sites().count, 1);
        QCOMPARE(f.dc->sites().list[0], (Site{2, 6}));
        QCOMPARE(v->prDrag, false);

        // A click in the names column starts nothing.
        QTest::mouseClick(port, Qt::LeftButton, Qt::NoModifier, QPoint(v->posNames + 2, cellTwo.y()));
        QCOMPARE(v->caretColumn(), 6);
    }

    void numPlusAndMinusStepThroughTheSites()
    {
        SeqViewFixture f;
        f.setFamily(kRows);
        T1D* v = f.view.get();
        SitesPart sites = f.dc->sites();
        sites.list[0] = {3, 6};
        sites.list[1] = {12, 15};
        sites.count = 2;
        sites.current = 0;
        f.dc->PutSites(sites);
        press(v, Qt::Key_Plus, Qt::KeypadModifier);
        QCOMPARE(f.dc->sites().current, 1);
        QCOMPARE(v->iFirstCol, 12);
        QCOMPARE(v->iCaretCol, 0);
        QCOMPARE(f.dc->view().stale3D, 1);
        // From the last site: no site is current; the view stays.
        press(v, Qt::Key_Plus, Qt::KeypadModifier);
        QCOMPARE(f.dc->sites().current, 2);
        QCOMPARE(v->iFirstCol, 12);
        press(v, Qt::Key_Plus, Qt::KeypadModifier);
        QCOMPARE(f.dc->sites().current, 0);
        QCOMPARE(v->iFirstCol, 3);
        // Num - from the first site: no site is current either.
        press(v, Qt::Key_Minus, Qt::KeypadModifier);
        QCOMPARE(f.dc->sites().current, 2);
        press(v, Qt::Key_Minus, Qt::KeypadModifier);
        QCOMPARE(f.dc->sites().current, 1);
        // Ctrl+C deletes the current site.
        press(v, Qt::Key_C, Qt::ControlModifier);
        QCOMPARE(f.dc->sites().count, 1);
        QCOMPARE(f.dc->sites().list[0], (Site{3, 6}));
    }

    void scrollingStopsHalfAWindowPastTheEnd()
    {
        SeqViewFixture f(520, 300);
        std::vector<std::string> rows(40, std::string(120, 'A'));
        f.setFamily(rows);
        T1D* v = f.view.get();
        QVERIFY(v->nColInWin > 4 && v->nColInWin < 120);
        for (int k = 0; k < 400; ++k) press(v, Qt::Key_Right);
        QCOMPARE(v->iFirstCol, 120 - v->nColInWin / 2);
        QCOMPARE(v->iCaretCol, v->nColInWin - 1);
        QCOMPARE(v->horizontalScrollBar()->value(), v->iFirstCol);

        // Down on the structure row scrolls the proteins while the caret stays there.
        for (int k = 0; k < v->nRowInWin; ++k) press(v, Qt::Key_Down);
        QCOMPARE(v->iCaretRow, v->nRowInWin);
        press(v, Qt::Key_Down);
        QCOMPARE(v->iCaretRow, v->nRowInWin);
        QCOMPARE(v->iFirstRow, 1);

        press(v, Qt::Key_Home);
        QCOMPARE(v->iFirstCol, 0);
        press(v, Qt::Key_Tab); // Tab moves the caret, not the focus
        QCOMPARE(v->iCaretCol, 8);
        QCOMPARE(f.status[0], std::string("aa ali 9"));
        press(v, Qt::Key_End);
        QCOMPARE(v->iFirstCol + v->iCaretCol, 120);
        press(v, Qt::Key_PageDown);
        QCOMPARE(v->iFirstRow, 1 + v->nRowInWin - 1);
        press(v, Qt::Key_PageUp);
        QCOMPARE(v->iFirstRow, 1);
    }

    void focusInsertsAndRemovesTheMenuItems()
    {
        SeqViewFixture f;
        f.setFamily(kRows);
        T1D* v = f.view.get();
        QWidget other;
        other.setFocusPolicy(Qt::StrongFocus);
        other.show();
        QVERIFY(QTest::qWaitForWindowExposed(&other));
        QApplication::setActiveWindow(v);
        v->setFocus(Qt::OtherFocusReason);
        QTRY_VERIFY(v->prCaret);
        QCOMPARE(f.dc->view().activeView, 1);
        QVERIFY(f.ui.menuChanges.back() == std::make_pair(MenuChange::InsertSequenceItems, 0));

        f.dc->AllowChanges(true);
        f.ui.menuChanges.clear();
        QApplication::setActiveWindow(&other);
        other.setFocus(Qt::OtherFocusReason);
        QTRY_VERIFY(!v->prCaret);
        QCOMPARE(f.dc->view().changeAllowed, 0);
        const std::vector<std::pair<MenuChange, int>> expected = {{MenuChange::RetitleChangeAllowed, 1065},
                                                                  {MenuChange::RemoveSequenceItems, 0}};
        QVERIFY(f.ui.menuChanges == expected);
    }
};

QTEST_MAIN(SeqviewKeysTest)
#include "seqview_keys_test.moc"
