#pragma once
// The sequence window: the family as a grid of characters with names, activities and
// groups on the left and the structure row at the bottom; the caret, marking of sites,
// editing keys and the window's side of opening, adding, closing and searching a family.

#include <functional>

#include <QAbstractScrollArea>
#include <QFont>
#include <QPoint>
#include <QTimer>

#include "seqview/CellText.h"
#include "workspace/Types.h"

class DataCommon;
class QtUserInterface;

class T1D : public QAbstractScrollArea {
    Q_OBJECT
public:
    T1D(DataCommon& common, QtUserInterface& ui, QWidget* parent = nullptr);

    // The keypad's plus and minus, told apart from the minus that types a gap.
    static constexpr int kKeyNumPlus = static_cast<int>(Qt::Key_Plus) + 0x20000000;
    static constexpr int kKeyNumMinus = static_cast<int>(Qt::Key_Minus) + 0x20000000;
    ~T1D() override;

    // Layout, recomputed from the fonts, the column widths and the client size.
    int posNames = 0;
    int posAct = 0;
    int posGr = 0;
    int posSeq = 0;
    int nColInWin = 0;
    int nRowInWin = 0;
    bool prCaret = false; // the window shows a caret (it has the focus)
    bool prDrag = false;  // the left button is held in the window
    QRect rcClient;
    QRect rcSeq;
    // Scroll position and the caret relative to it; iCaretRow == nRowInWin is the structure row.
    int iFirstCol = 0;
    int iFirstRow = 0;
    int iCaretCol = 0;
    int iCaretRow = 0;

    // Marking: from the first marking key until Shift or the mouse button is released.
    bool prDrawInt = false;
    int markAnchor = 0; // absolute column where marking began

    int caretColumn() const { return iFirstCol + iCaretCol; }
    int caretProtein() const { return iFirstRow + iCaretRow; }

    // Asks for the search pattern; false when the user cancelled. Runs the Find dialog
    // unless replaced.
    std::function<bool()> askPattern;

    // Puts the caret on protein i, keeping its column, and shows it.
    void SelectProtein(int protein);
    // Puts the caret on protein i at a column, and shows it.
    void SelectCell(int column, int protein);
    // Writes the whole alignment with its sites and result frames as a picture file.
    void ExportAlignmentPicture();

    // Handles one key as the keyboard or the drag timer delivers it (Qt key codes).
    void WMKeyDown(int key, Qt::KeyboardModifiers modifiers);
    void WMKeyUp(int key);
    void WMDefPos();
    void SetCaret();
    // The family or the sites changed under the window (undo, redo): keeps the caret where
    // it is as far as the data allow and redraws.
    void DataChanged();

public slots:
    void MyBeginScr();
    void WMScreen();
    void CMSeqOpen();
    void CMAddSeq();
    void CMSeqClose();
    // mode 0 asks for a pattern, 1 searches forward again, 2 backward.
    void CMFind(int mode);
    // Puts the caret on a column of its row (a residue clicked in the 3D window).
    void ShowColumn(int column);

signals:
    // The family was opened, added to or closed: the 3D window resets its view.
    void familyReset();
    // A failed load closed the family: the 3D window closes its structure.
    void structureCloseRequested();
    // The character cell changed size: the 3D window recomputes its geometry.
    void cellSizeChanged();

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void keyReleaseEvent(QKeyEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    void scrollContentsBy(int dx, int dy) override;
    bool focusNextPrevChild(bool next) override;

private:
    void refreshFonts();
    void paintBackground(QPainter& painter);
    void paintFamily(QPainter& painter);
    void paintMarkingAndCaret(QPainter& painter);
    void WMTimer();
    void onScrollAction(Qt::Orientation orientation, int action);
    void onScrollThumb(Qt::Orientation orientation);
    void scrollTo(Qt::Orientation orientation, int code, int thumb);
    void updateScrollBars();
    void stepColumns(int k);
    void stepRows(int k);
    void caretRight();
    void toggleGroup();
    void typeResidue(char letter);
    void nextSite(int step);
    void editGap(bool insert);
    // Ctrl+C: deletes the current site, undoably, and says so.
    void deleteSite();
    void setStatus();
    void moveCaretTo(int column, int protein);
    void moveCaretToColumn(int column);
    // Reads a family through the import modules; a failed read leaves the family as it was.
    bool readFamily(int add);
    // Before the family is replaced or closed: a changed family may be saved first.
    bool familyMayBeDropped();

    DataCommon& common_;
    QtUserInterface& ui_;
    CellText cells_;
    QFont seqFont_;
    QFont nameFont_;
    LogFont fontsOf_[2]; // the settings the two fonts were made from
    QTimer dragTimer_;
    QPoint ptPos_;
    QPoint ptPosOld_;
    bool keyTypedDuringDrag_ = false;
    std::string pendingNotice_; // shown in the status bar once the key is handled
};
