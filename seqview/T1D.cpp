/*
 * Shows the aligned family as a grid of cells and lets the user move a caret, mark sites, edit
 * gaps and residues, and search. The position is the first visible column and row plus the caret's
 * offset within the window; the family itself lives in the shared DataCommon. Keys, mouse drags
 * and single scroll steps meet in WMKeyDown, which moves the caret, refreshes the status and asks
 * for a repaint. Painting recomputes fonts and geometry first. Opening, adding to or closing a
 * family goes through MyBeginScr, which puts the position back to the start.
 */
#include "seqview/T1D.h"

#include <algorithm>
#include <filesystem>

#include <QFocusEvent>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QContextMenuEvent>
#include <QKeyEvent>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>

#include "app/QtFonts.h"
#include "app/QtUserInterface.h"
#include "analysis/FullDisplayScope.h"
#include "app/TFindDialog.h"
#include "dialogs/PictureExport.h"
#include "results/ResultFrames.h"
#include "seqview/AlignmentPicture.h"
#include "workspace/SeqLayout.h"
#include "seqview/TScrDialog.h"
#include "workspace/AminoAcids.h"
#include "workspace/DataCommon.h"
#include "workspace/EditHistory.h"
#include "workspace/FamilySnapshot.h"

namespace {

constexpr int kDragTimerMs = 1;
// Serves both as the bars' page step and as the page size in scrollTo; scrollTo decides how far
// the picture really moves.
constexpr int kScrollPage = 5;
// Codes of the scroll arithmetic shared with the 3D window.
enum ScrollCode { kLineUp = 0, kLineDown = 1, kPageUp = 2, kPageDown = 3, kThumb = 4, kOther = 8 };

constexpr int kCmdChangeAllowed = 1065;
constexpr int kCmdScreenMode = 1059;
constexpr int kSequenceView = 1;
constexpr int kProteinRow = 1;
constexpr int kStructureRow = 3;
constexpr int kStructureNameElement = 0;
constexpr int kGrayedText = 15;       // white
constexpr int kGrayedBackground = 4;  // silver

} // namespace

// The callbacks stored in ui_ capture this window, and the destructor clears them, so ui_ has to
// outlive it. There is one slot for each callback: a second window on the same ui_ would take over
// those of the first.
T1D::T1D(DataCommon& common, QtUserInterface& ui, QWidget* parent)
    : QAbstractScrollArea(parent), common_(common), ui_(ui)
{
    setWindowTitle("1D - structure");
    setFocusPolicy(Qt::StrongFocus);
    // Without compression each key press and repeat arrives as its own event, so none is merged
    // away while the caret moves cell by cell.
    setAttribute(Qt::WA_KeyCompression, false);
    viewport()->setAutoFillBackground(false);
    // Promises Qt that every pixel is painted here. paintBackground keeps the promise by covering
    // the whole viewport before anything else is drawn.
    viewport()->setAttribute(Qt::WA_OpaquePaintEvent);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    for (QScrollBar* bar : {horizontalScrollBar(), verticalScrollBar()}) {
        // With tracking off the value stays put during a thumb drag; onScrollThumb takes the
        // position on release.
        bar->setTracking(false);
        bar->setPageStep(kScrollPage);
        const Qt::Orientation o = bar->orientation();
        connect(bar, &QScrollBar::actionTriggered, this, [this, o](int action) { onScrollAction(o, action); });
        connect(bar, &QScrollBar::sliderReleased, this, [this, o] { onScrollThumb(o); });
    }
    // The timer only runs while the left button is held: a press starts it and the release stops
    // it.
    dragTimer_.setInterval(kDragTimerMs);
    dragTimer_.setTimerType(Qt::PreciseTimer);
    connect(&dragTimer_, &QTimer::timeout, this, &T1D::WMTimer);

    if (const QScreen* screen = QGuiApplication::primaryScreen()) {
        const QSize s = screen->size();
        // A screen 1920 pixels wide gives 1920 * 7 / 8 - 20 = 1660 pixels.
        const int width = s.width() * 7 / 8 - 20;
        resize(width > 20 ? width : 0, s.height() / 2);
    }
    ui_.onRedrawSequenceView = [this] { viewport()->update(); };
    ui_.onSelectProtein = [this](int protein) { SelectProtein(protein); };
    ui_.onSelectCell = [this](int column, int protein) { SelectCell(column, protein); };
    // CMFind asks for the pattern through this function; false means the dialog was cancelled.
    askPattern = [this] {
        TFindDialog dialog(common_, this);
        return dialog.exec() == QDialog::Accepted;
    };

    refreshFonts();
    SetCaret();
    WMDefPos();
    MyBeginScr();
}

T1D::~T1D()
{
    // Left in place, these would call into a destroyed window.
    ui_.onRedrawSequenceView = nullptr;
    ui_.onSelectProtein = nullptr;
    ui_.onSelectCell = nullptr;
}

// ---- Geometry

void T1D::refreshFonts()
{
    // The QFont objects are rebuilt only when the settings differ from the copies in fontsOf_.
    if (fontsOf_[0] != common_.settings().seqFont || fontsOf_[1] != common_.settings().nameFont) {
        fontsOf_[0] = common_.settings().seqFont;
        fontsOf_[1] = common_.settings().nameFont;
        seqFont_ = FontFromLogFont(common_.settings().seqFont);
        nameFont_ = FontFromLogFont(common_.settings().nameFont);
    }
    // Passed on at every call, since the cell size can change while the fonts stay the same.
    cells_.setFont(seqFont_, common_.view().charWidth, common_.view().charHeight);
}

// Derives the column positions and the numbers of visible columns and rows from the cell size, the
// settings and the viewport. Caret, mouse and paint code rely on these values, so this has to run
// after any of the three has changed.
void T1D::WMDefPos()
{
    rcClient = viewport()->rect();
    const SeqColumns c = ComputeSeqColumns(common_.view().charWidth, common_.view().charHeight, common_.settings().nameWidth,
                                           common_.settings().activityWidth, rcClient.width(), rcClient.height());
    posNames = c.posNames;
    posAct = c.posAct;
    posGr = c.posGr;
    posSeq = c.posSeq;
    nColInWin = c.nColInWin;
    nRowInWin = c.nRowInWin;
    rcSeq = rcClient;
    rcSeq.setLeft(posSeq);
}

void T1D::SetCaret()
{
    // Only the offset within the window goes back to zero; the first visible column and row stay,
    // so the caret lands on the top left visible cell.
    iCaretCol = 0;
    iCaretRow = 0;
    viewport()->update();
}

void T1D::resizeEvent(QResizeEvent* event)
{
    QAbstractScrollArea::resizeEvent(event);
    // The new counts of columns and rows come first; the caret then goes home, as its old offset
    // may lie outside a smaller window.
    WMDefPos();
    if (common_.family().seqCount >= 1) SetCaret();
}

void T1D::MyBeginScr()
{
    // The stem drops the folders and the last extension: "data/globin.aln" becomes "globin".
    const std::string base = std::filesystem::path(common_.family().file).stem().string();
    setWindowTitle(QString::fromStdString("Aligned sequences: " + base));
    if (common_.settings().differMode == 1) common_.SequMode(1);
    // Sites read with a project have no colour runs yet.
    common_.PrepareToDrawFrag();
    // Has to precede updateScrollBars, which copies the first column and row into the bars.
    iCaretRow = iFirstRow = iCaretCol = iFirstCol = 0;
    prDrag = false;
    prDrawInt = false;
    updateScrollBars();
    common_.SetStatus(kSequenceView, 0, 0);
    viewport()->update();
}

void T1D::setStatus()
{
    common_.SetStatus(kSequenceView, caretColumn(), caretProtein());
}

void T1D::WMScreen()
{
    // Remembered because the dialog's result is not looked at: whether the cells changed is judged
    // by comparing sizes afterwards.
    const int oldHeight = common_.view().charHeight;
    const int oldWidth = common_.view().charWidth;
    TScrDialog dialog(common_, this);
    dialog.exec();
    if (common_.view().charHeight != oldHeight || common_.view().charWidth != oldWidth) {
        WMDefPos();
        if (common_.family().seqCount >= 1) SetCaret();
        emit cellSizeChanged();
    }
    // Repeated for settings that move the columns without changing the cell size, such as the
    // width of the names.
    WMDefPos();
    viewport()->update();
}

void T1D::updateScrollBars()
{
    // The blockers keep the bars silent while the view writes its own position into them.
    const QSignalBlocker h(horizontalScrollBar());
    const QSignalBlocker v(verticalScrollBar());
    // The range reaches the full length instead of stopping one window earlier, because the view
    // may scroll until part of the window is empty.
    horizontalScrollBar()->setRange(0, std::max(common_.family().alignLength, 0));
    verticalScrollBar()->setRange(0, std::max(common_.family().seqCount, 0));
    horizontalScrollBar()->setValue(iFirstCol);
    verticalScrollBar()->setValue(iFirstRow);
}

// ---- Painting

void T1D::paintEvent(QPaintEvent*)
{
    // Refreshed at each paint, so after a change of fonts or widths in the settings a plain
    // update() is enough.
    refreshFonts();
    WMDefPos();
    QPainter painter(viewport());
    paintBackground(painter);
    // An empty family shows the background only; the painting below may count on at least one
    // protein.
    if (common_.family().seqCount <= 0) return;
    paintFamily(painter);
    paintMarkingAndCaret(painter);
}

void T1D::paintBackground(QPainter& painter)
{
    painter.fillRect(QRect(0, 0, posSeq, rcClient.height()), ElementBackground(common_, 0));
    // In a window narrower than the name columns the width would be negative; it becomes 0.
    painter.fillRect(QRect(posSeq, 0, std::max(rcClient.width() - posSeq, 0), rcClient.height()),
                     ElementBackground(common_, 1));
}

void T1D::paintFamily(QPainter& painter)
{
    const DataCommon& dc = common_;
    const int W = std::max(dc.view().charWidth, 1);
    const int H = std::max(dc.view().charHeight, 1);
    // Window rows 0 and 1 belong to the header, so proteins start at row 2. With nRowInWin = 20
    // they take rows 2 to 21 and the structure row is row 22.
    const int rowsEnd = nRowInWin + 2;    // first window row after the protein rows
    const int structureY = rowsEnd * H;   // top of the structure row
    const bool structure = dc.structure().residueCount > 0;

    // Header, in the window's own font and plain colours.
    painter.setBackgroundMode(Qt::OpaqueMode);
    painter.setBackground(Qt::white);
    painter.setPen(Qt::black);
    painter.setFont(font());
    const int headerBaseline = 2 + QFontMetrics(font()).ascent();
    painter.drawText(posNames, headerBaseline, "Names");
    painter.drawText(posAct, headerBaseline, "Act");
    painter.drawText(posGr, headerBaseline, "Gr");
    painter.drawText(posSeq + 5, headerBaseline, "Sequences");

    // Names, activities and groups of every visible protein, then the structure's name.
    painter.setFont(nameFont_);
    painter.setBackground(ElementBackground(dc, 0));
    painter.setPen(ElementForeground(dc, 0));
    const int nameAscent = QFontMetrics(nameFont_).ascent();
    const int nameChars = std::max(dc.settings().nameWidth, 0);
    // r counts window rows and i proteins; the loop ends when either runs out.
    for (int r = 2, i = iFirstRow; r < rowsEnd && i < dc.family().seqCount; ++r, ++i) {
        const SequenceRecord& s = dc.family().seq[i];
        const int y = r * H + nameAscent;
        painter.drawText(posNames, y, QString::fromStdString(s.name.substr(0, nameChars)));
        const std::string activity = FormatActivity(s.activity, dc.settings().activityWidth);
        if (!activity.empty()) painter.drawText(posAct, y, QString::fromStdString(activity));
        // Active proteins come first in the family, so comparing the index with activeCount tells
        // the group.
        painter.drawText(posGr, y, i < dc.family().activeCount ? "1 " : "0 ");
    }
    painter.setBackground(ElementBackground(dc, kStructureNameElement));
    painter.drawText(posNames, structureY + nameAscent, QString::fromStdString(dc.structure().name.substr(0, nameChars)));
    painter.setBackgroundMode(Qt::TransparentMode);

    // Alignment cells: only the visible columns, one glyph run per colour run and row.
    const int visible = nColInWin + 1;
    const int firstActiveRow = iFirstRow;
    // Active proteins from the first visible row on: 30 active ones with iFirstRow = 25 leave 5
    // rows. Scrolled past them the difference is negative and becomes 0.
    const int activeRows = std::clamp(std::min(dc.family().activeCount, dc.family().seqCount) - firstActiveRow, 0, nRowInWin);
    // The first protein is what the others are compared with. The i > 0 tests below keep it from
    // being compared with itself, so it is never dotted here.
    const std::string* reference = dc.family().seqCount > 0 ? &dc.family().seq[0].aligned : nullptr;
    // In differ mode the stored texts hold the dots; while they are held restored the dots
    // are made here for the paint only. The structure row never stores dots.
    const bool dotProteins = dc.settings().differMode == 1 && dc.displaySwitched == 1;
    const bool dotStructure = dc.settings().differMode == 1;
    for (const RunPiece& run : VisibleRuns(dc.segments, dc.segmentCount, dc.family().alignLength, iFirstCol, visible)) {
        const int x = posSeq + (run.column - iFirstCol) * W;
        // Relies on the pieces coming from left to right: once one starts beyond the edge, the
        // later ones do too.
        if (x > rcClient.right()) break;
        const QColor fg = ElementForeground(dc, run.kind);
        const QColor bg = ElementBackground(dc, run.kind);
        if (structure) {
            const std::string cells =
                CellSlice(dc.family().structSeq, run.column, run.count, dotStructure ? reference : nullptr);
            cells_.draw(painter, x, structureY, cells, fg, bg);
        }
        for (int k = 0; k < activeRows; ++k) {
            const int i = firstActiveRow + k;
            const std::string cells =
                CellSlice(dc.family().seq[i].aligned, run.column, run.count, dotProteins && i > 0 ? reference : nullptr);
            cells_.draw(painter, x, (k + 2) * H, cells, fg, bg);
        }
    }

    painter.setPen(Qt::black);
    painter.drawLine(rcClient.left(), structureY, rcClient.right(), structureY);

    // Grayed proteins: white on silver, without site colours.
    const int grayedCount = std::min(visible, dc.family().alignLength - iFirstCol);
    if (grayedCount > 0) {
        const QColor fg = QColorOf(dc.settings().palette[kGrayedText]);
        const QColor bg = QColorOf(dc.settings().palette[kGrayedBackground]);
        // Goes on in the window row and at the protein where the active rows stopped, so no
        // protein is drawn twice.
        for (int r = 2 + activeRows, i = firstActiveRow + activeRows; r < rowsEnd && i < dc.family().seqCount; ++r, ++i) {
            const std::string cells =
                CellSlice(dc.family().seq[i].aligned, iFirstCol, grayedCount, dotProteins && i > 0 ? reference : nullptr);
            cells_.draw(painter, posSeq, r * H, cells, fg, bg);
        }
    }
}

void T1D::paintMarkingAndCaret(QPainter& painter)
{
    const int W = std::max(common_.view().charWidth, 1);
    const int H = std::max(common_.view().charHeight, 1);
    // Difference with white inverts the pixels below, which shows up on light and dark cells
    // alike. The caret, painted second, inverts the marking again and so stays visible inside it.
    painter.setCompositionMode(QPainter::CompositionMode_Difference);
    if (prDrawInt) {
        // The higher column is not included: an anchor at 10 and a caret at 15 invert columns 10
        // to 14. The part left of the window is cut off here, the part right of it two lines
        // below.
        const int from = std::max(std::min(markAnchor, caretColumn()), iFirstCol);
        const int to = std::max(markAnchor, caretColumn());
        const int left = posSeq + (from - iFirstCol) * W;
        const int right = std::min(posSeq + (to - iFirstCol) * W, rcClient.right() + 1);
        if (right > left) painter.fillRect(QRect(left, 2 * H, right - left, rcClient.bottom() + 1 - 2 * H), Qt::white);
    }
    // A bar two pixels wide at the cell's left edge. The 2 added to the row skips the header, so
    // iCaretRow = nRowInWin falls exactly on the structure row.
    if (prCaret) painter.fillRect(QRect(posSeq + iCaretCol * W, (iCaretRow + 2) * H, 2, H), Qt::white);
    painter.setCompositionMode(QPainter::CompositionMode_SourceOver);
}

// ---- Keyboard

bool T1D::focusNextPrevChild(bool)
{
    return false; // Tab moves the caret
}

void T1D::keyPressEvent(QKeyEvent* event)
{
    // Keys made by WMTimer go straight to WMKeyDown and never set this flag, so only real key
    // presses hold back a tick.
    if (prDrag) keyTypedDuringDrag_ = true;
    int key = event->key();
    // The keypad's plus and minus step through the sites; the other minus types a gap.
    if (event->modifiers() & Qt::KeypadModifier) {
        if (key == Qt::Key_Plus) key = kKeyNumPlus;
        else if (key == Qt::Key_Minus) key = kKeyNumMinus;
    }
    WMKeyDown(key, event->modifiers());
}

void T1D::keyReleaseEvent(QKeyEvent* event)
{
    // Releases made by auto-repeat do not count, so that only letting go of Shift for real ends a
    // marking.
    if (!event->isAutoRepeat()) WMKeyUp(event->key());
}

// Handles typed keys as well as those made by the drag timer and the scroll bars. Every key
// follows the same course: start a marking if needed, move or edit, then refresh bars, status and
// picture.
void T1D::WMKeyDown(int key, Qt::KeyboardModifiers modifiers)
{
    const bool marking = prDrag || (modifiers & Qt::ShiftModifier);
    // The anchor is taken before the key moves the caret, and only for the first key of a marking;
    // later keys stretch it from there until WMKeyUp.
    if (marking && !prDrawInt) {
        markAnchor = caretColumn();
        prDrawInt = true;
    }
    const int oldFirstCol = iFirstCol;
    const int oldFirstRow = iFirstRow;
    switch (key) {
    case Qt::Key_Left:
        // The caret moves inside the window first; the picture scrolls only when the caret is
        // already at the edge.
        if (--iCaretCol < 0) {
            iCaretCol = 0;
            if (iFirstCol >= 1) stepColumns(-1);
        }
        break;
    case Qt::Key_Right: caretRight(); break;
    case Qt::Key_Up:
        if (--iCaretRow < 0) {
            iCaretRow = 0;
            if (iFirstRow > 0) stepRows(-1);
        }
        break;
    case Qt::Key_Down:
        // The test is > and not >=, because row nRowInWin is the structure row and the caret may
        // rest on it.
        if (++iCaretRow > nRowInWin) {
            iCaretRow = nRowInWin;
            // Scrolling ends with half a window left empty: 100 proteins and 20 visible rows let
            // iFirstRow reach 90.
            if (iFirstRow < common_.family().seqCount - nRowInWin / 2) stepRows(1);
        }
        break;
    case Qt::Key_Tab:
        // Up to 8 columns within the window, but not past its last one: from 75 in a window of 80
        // the caret goes to 79. From there the next Tab scrolls the picture instead.
        if (iCaretCol < nColInWin - 1) iCaretCol += std::min(8, nColInWin - 1 - iCaretCol);
        else if (iFirstCol < common_.family().alignLength - nColInWin / 2)
            stepColumns(std::min(8, common_.family().alignLength - iFirstCol));
        break;
    case Qt::Key_Home: iFirstCol = iCaretCol = 0; break;
    case Qt::Key_End:
        // Both branches put the caret one past the last column. With 200 columns and 80 visible,
        // iFirstCol becomes 121 and the caret 79, which is column 200.
        if (nColInWin >= common_.family().alignLength) {
            iFirstCol = 0;
            iCaretCol = common_.family().alignLength;
        } else {
            iCaretCol = nColInWin - 1;
            iFirstCol = common_.family().alignLength - nColInWin + 1;
        }
        break;
    case Qt::Key_PageUp:
        // A page is one row less than the window, so one row of the old page remains in sight.
        if (iFirstRow > 0) iFirstRow = std::max(0, iFirstRow - (nRowInWin - 1));
        break;
    case Qt::Key_PageDown:
        if (iFirstRow < common_.family().seqCount - nRowInWin) iFirstRow += nRowInWin - 1;
        break;
    default:
        // During a drag or with Shift held the keys below do nothing, so marking cannot change the
        // data.
        if (marking) break;
        // The order matters: Ctrl+C has to be tested before the line that drops the other Ctrl and
        // Alt combinations. Qt's codes for letter keys equal the ASCII capitals, so the cast
        // yields a capital letter.
        if (key == kKeyNumPlus) nextSite(1);
        else if (key == kKeyNumMinus) nextSite(-1);
        else if (key == Qt::Key_Space) toggleGroup();
        else if (key == Qt::Key_Insert) editGap(true);
        else if (key == Qt::Key_Delete) editGap(false);
        else if (key == Qt::Key_C && (modifiers & Qt::ControlModifier)) deleteSite();
        else if (modifiers & (Qt::ControlModifier | Qt::AltModifier)) break; // the frame's shortcuts
        else if (key >= Qt::Key_A && key <= Qt::Key_Z) typeResidue(static_cast<char>(key));
        else if (key == Qt::Key_Minus) typeResidue('-');
        break;
    }
    // A window too narrow for one column still keeps the caret on the first one.
    iCaretCol = std::max(iCaretCol, 0);
    // Compared with the values from the start, which covers every way a key may have scrolled.
    if (iFirstCol != oldFirstCol || iFirstRow != oldFirstRow) updateScrollBars();
    setStatus();
    // After the status texts, which would replace it.
    if (!pendingNotice_.empty()) {
        ui_.statusNotice(pendingNotice_);
        pendingNotice_.clear();
    }
    viewport()->update();
}

// The end of a marking, reached by letting go of Shift and, through mouseReleaseEvent, by the
// mouse button.
void T1D::WMKeyUp(int key)
{
    if (key != Qt::Key_Shift) return;
    // A plain click or a tap on Shift leaves the caret on the anchor's column and makes no site.
    if (prDrawInt && caretColumn() != markAnchor) {
        const EditScope edit(common_, "Marking a site");
        common_.BeginInsertFragment(markAnchor);
        common_.EndInsertFragment(caretColumn());
        setStatus(); // the new site count
    }
    prDrawInt = false;
    viewport()->update();
}

void T1D::caretRight()
{
    // At the right edge the caret stays on the last visible column and the picture moves below it,
    // until half a window is empty: 200 columns with 80 visible let iFirstCol reach 160.
    if (++iCaretCol >= nColInWin) {
        iCaretCol = nColInWin - 1;
        if (iFirstCol < common_.family().alignLength - nColInWin / 2) stepColumns(1);
    }
}

void T1D::stepColumns(int k)
{
    // Changes the number only; WMKeyDown notices the difference and brings the bars up to date.
    iFirstCol += k;
}

void T1D::stepRows(int k)
{
    iFirstRow += k;
}

void T1D::toggleGroup()
{
    DataCommon& dc = common_;
    const int protein = caretProtein();
    // Nothing to switch on the structure row or below the family; only then may the
    // results table have to go.
    if (iCaretRow >= nRowInWin || protein < 0 || protein >= dc.family().seqCount) return;
    if (dc.ToggleGroup(protein)) viewport()->update();
}

void T1D::editGap(bool insert)
{
    DataCommon& dc = common_;
    const bool structureRow = iCaretRow >= nRowInWin;
    // The structure row has no protein index, so 0 is passed and the target code alone tells which
    // row is meant.
    const int row = structureRow ? 0 : caretProtein();
    const int target = structureRow ? kStructureRow : kProteinRow;
    const EditScope edit(dc, insert ? "Gap insertion" : "Gap deletion");
    if (insert) dc.InsertGap(caretColumn(), row, target);
    else dc.DeleteGap(caretColumn(), row, target);
    // A gap may lengthen or shorten the alignment: runs, strip and scroll range follow.
    dc.MarkPictureStale();
    dc.InvalidateAll();
    // Needed even if nothing scrolled: WMKeyDown refreshes the bars only when the first column or
    // row has changed, not when the length has.
    updateScrollBars();
}

void T1D::typeResidue(char letter)
{
    DataCommon& dc = common_;
    // A letter that maps to the gap index is no residue; only a typed '-' may stand for a gap.
    if (letter != '-' && NumberAA(letter) == kGapIndex) return;
    const int protein = caretProtein();
    const int column = caretColumn();
    // Rules out the structure row, rows below the family and the place after the last column,
    // where the End key puts the caret.
    if (iCaretRow >= nRowInWin || protein >= dc.family().seqCount || column >= dc.family().alignLength) return;
    if (!dc.view().changeAllowed) {
        // Asked once: after a yes, typing goes on without questions until focusOutEvent withdraws
        // the permission.
        if (dc.ui.messageBox("Kelmor", "You really wish to change the sequence?", MsgIcon::Question,
                             MsgButtons::YesNo) != MsgAnswer::Yes)
            return;
        dc.AllowChanges(true);
        dc.ui.changeMenu(MenuChange::RetitleChangeAllowed, kCmdChangeAllowed);
    }
    // The caret moves on only when the residue was accepted.
    if (dc.TypeResidue(letter, column, protein)) caretRight();
}

void T1D::deleteSite()
{
    // Read before the deletion, which changes the count; without a site there is nothing to
    // announce.
    const bool hadSite = common_.sites().count > 0;
    {
        const EditScope edit(common_, "Site deletion");
        common_.DeleteFragment();
    }
    // Only stored here: WMKeyDown shows it once the status texts are written.
    if (hadSite) pendingNotice_ = "Site deleted \u2014 Ctrl+Z to undo";
}

// Brings the view back in line after the data has changed size. A first row of 40 becomes 9 when
// 10 proteins are left, and an empty family gives 0.
void T1D::DataChanged()
{
    DataCommon& dc = common_;
    iFirstCol = std::clamp(iFirstCol, 0, std::max(dc.family().alignLength - 1, 0));
    iFirstRow = std::clamp(iFirstRow, 0, std::max(dc.family().seqCount - 1, 0));
    // An unfinished marking is dropped, because its anchor may no longer be a column of the
    // alignment.
    prDrawInt = false;
    updateScrollBars();
    setStatus();
    viewport()->update();
}

void T1D::nextSite(int step)
{
    DataCommon& dc = common_;
    // current equal to count means that no site is selected, and this is one stop of the round:
    // with 3 sites, stepping forward gives 0, 1, 2, 3 and then 0 again.
    if (step > 0) dc.SelectSite(dc.sites().current >= dc.sites().count ? 0 : dc.sites().current + 1);
    else dc.SelectSite(dc.sites().current <= 0 ? dc.sites().count : dc.sites().current - 1);
    if (dc.sites().current < dc.sites().count) {
        // The site's first column becomes the leftmost visible one, with the caret on it.
        iCaretCol = 0;
        iFirstCol = dc.sites().list[dc.sites().current].begin;
        updateScrollBars();
    }
    dc.MarkPictureStale();
    dc.InvalidateAll();
}

// ---- Mouse and the drag timer

void T1D::mousePressEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton) return;
    // Both points start out equal, so the first tick sees no movement.
    ptPos_ = ptPosOld_ = event->position().toPoint();
    if (ptPos_.x() < posSeq) return;
    dragTimer_.start();
    prDrag = true;
    keyTypedDuringDrag_ = false;
    const int W = std::max(common_.view().charWidth, 1);
    const int H = std::max(common_.view().charHeight, 1);
    // A press on the header or at the very bottom starts the drag but leaves the caret where it
    // was.
    if (ptPos_.y() < 2 * H || ptPos_.y() > rcClient.bottom() - H / 2) return;
    iCaretCol = (ptPos_.x() - posSeq) / W;
    // With cells 14 high, y = 75 gives (75 - 28) / 14 = 3. The lowest row a click can reach is the
    // structure row.
    iCaretRow = std::min((ptPos_.y() - 2 * H) / H, std::max(nRowInWin, 0));
    setStatus();
    viewport()->update();
}

void T1D::mouseMoveEvent(QMouseEvent* event)
{
    // Only notes the position; WMTimer turns the distance into key steps.
    if (prDrag) ptPos_ = event->position().toPoint();
}

void T1D::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton || !prDrag) return;
    // Cleared before WMKeyUp, so no further steps are made once the marking is finished.
    prDrag = false;
    dragTimer_.stop();
    WMKeyUp(Qt::Key_Shift);
}

// Translates the pointer's movement since the last tick into arrow keys, so a drag marks and
// scrolls by the same rules as the keyboard.
void T1D::WMTimer()
{
    // A key typed since the last tick goes first: generated keys never overtake typed ones.
    if (keyTypedDuringDrag_) {
        keyTypedDuringDrag_ = false;
        return;
    }
    const int W = std::max(common_.view().charWidth, 1);
    const int H = std::max(common_.view().charHeight, 1);
    const Qt::KeyboardModifiers modifiers = QGuiApplication::keyboardModifiers();
    auto send = [this, modifiers](int key, int times) {
        // prDrag is tested before each step, so the rest of a burst is dropped if the drag ends
        // meanwhile.
        for (int k = 0; k < times && prDrag; ++k) WMKeyDown(key, modifiers);
    };
    // Outside the window one key is sent per tick even if the pointer rests, which keeps the
    // picture scrolling.
    if (ptPos_.x() < posSeq) {
        send(Qt::Key_Left, 1);
    } else if (ptPos_.x() > rcClient.right()) {
        send(Qt::Key_Right, 1);
    } else {
        // Cells are compared, not pixels: with W = 8 a move from x = 100 to 125 gives 15 - 12 = 3
        // steps to the right. No difference means zero steps.
        const int columns = ptPos_.x() / W - ptPosOld_.x() / W;
        send(columns > 0 ? Qt::Key_Right : Qt::Key_Left, std::abs(columns));
    }
    if (ptPos_.y() < rcClient.top()) {
        send(Qt::Key_Up, 1);
    } else if (ptPos_.y() > rcClient.bottom()) {
        send(Qt::Key_Down, 1);
    } else {
        const int rows = ptPos_.y() / H - ptPosOld_.y() / H;
        send(rows > 0 ? Qt::Key_Down : Qt::Key_Up, std::abs(rows));
    }
    ptPosOld_ = ptPos_;
}

// ---- Scroll bars

void T1D::scrollContentsBy(int, int)
{
    // The picture follows iFirstCol and iFirstRow; nothing to move here.
}

void T1D::onScrollAction(Qt::Orientation orientation, int action)
{
    int code = kOther;
    switch (action) {
    case QAbstractSlider::SliderSingleStepSub: code = kLineUp; break;
    case QAbstractSlider::SliderSingleStepAdd: code = kLineDown; break;
    case QAbstractSlider::SliderPageStepSub: code = kPageUp; break;
    case QAbstractSlider::SliderPageStepAdd: code = kPageDown; break;
    default: return; // thumb tracking: the position is taken when the thumb is released
    }
    scrollTo(orientation, code, 0);
}

void T1D::onScrollThumb(Qt::Orientation orientation)
{
    QScrollBar* bar = orientation == Qt::Horizontal ? horizontalScrollBar() : verticalScrollBar();
    scrollTo(orientation, kThumb, bar->sliderPosition());
}

void T1D::scrollTo(Qt::Orientation orientation, int code, int thumb)
{
    const bool horizontal = orientation == Qt::Horizontal;
    // A reference, so the code below changes the scrolled direction's own member.
    int& first = horizontal ? iFirstCol : iFirstRow;
    const int old = first;
    const int next = ::scroll(code, thumb, old, horizontal ? common_.family().alignLength : common_.family().seqCount, kScrollPage);
    const Qt::KeyboardModifiers modifiers = QGuiApplication::keyboardModifiers();
    // For a single step the caret is first put at the window's edge, so that the arrow key scrolls
    // the picture instead of only moving the caret. With Shift held this also stretches a marking.
    if (next == old + 1) {
        (horizontal ? iCaretCol : iCaretRow) = horizontal ? nColInWin : nRowInWin;
        WMKeyDown(horizontal ? Qt::Key_Right : Qt::Key_Down, modifiers);
    } else if (next == old - 1) {
        (horizontal ? iCaretCol : iCaretRow) = 0;
        WMKeyDown(horizontal ? Qt::Key_Left : Qt::Key_Up, modifiers);
    } else if (next != old) {
        // Pages and thumb moves set the position directly; the caret keeps its place within the
        // window.
        first = next;
        setStatus();
        viewport()->update();
    }
    // The bar shows our position, not the one the slider computed for itself.
    QScrollBar* bar = horizontal ? horizontalScrollBar() : verticalScrollBar();
    // Qt takes the bar's value from the slider position after actionTriggered returns, so the
    // position it chose has to be overwritten before that.
    bar->setSliderPosition(first);
    updateScrollBars();
}

// ---- Focus

void T1D::focusInEvent(QFocusEvent* event)
{
    QAbstractScrollArea::focusInEvent(event);
    if (event->reason() == Qt::PopupFocusReason) return; // a menu closed: focus never really left
    common_.SetActiveView(1);
    prCaret = true;
    common_.ui.changeMenu(MenuChange::InsertSequenceItems, 0);
    common_.ChangeFocus(kSequenceView);
    setStatus();
    viewport()->update();
}

void T1D::focusOutEvent(QFocusEvent* event)
{
    QAbstractScrollArea::focusOutEvent(event);
    if (event->reason() == Qt::PopupFocusReason) return; // a menu opened over the window
    prCaret = false;
    // Leaving the window withdraws the permission to change residues, so typeResidue asks again
    // next time.
    if (common_.view().changeAllowed) {
        common_.AllowChanges(false);
        common_.ui.changeMenu(MenuChange::RetitleChangeAllowed, kCmdChangeAllowed);
    }
    common_.ui.changeMenu(MenuChange::RemoveSequenceItems, 0);
    viewport()->update();
}

// ---- Find

void T1D::SelectProtein(int protein)
{
    if (protein < 0 || protein >= common_.family().seqCount) return;
    // The column stays as it is; only the row moves.
    moveCaretTo(caretColumn(), protein);
    setStatus();
    viewport()->update();
}

void T1D::SelectCell(int column, int protein)
{
    // A cell outside the alignment is ignored, whereas ShowColumn goes to the nearest valid
    // column.
    if (protein < 0 || protein >= common_.family().seqCount || column < 0 || column >= common_.family().alignLength) return;
    moveCaretTo(column, protein);
    updateScrollBars();
    setStatus();
    viewport()->update();
}

void T1D::contextMenuEvent(QContextMenuEvent* event)
{
    QMenu menu(this);
    QAction* picture = menu.addAction("Save alignment picture...");
    picture->setEnabled(common_.family().seqCount > 0);
    QAction* hide = menu.addAction("Hide result frames");
    hide->setEnabled(!common_.results().highlightedFrames.empty());
    // Null when the menu is closed without a choice, which matches neither action.
    QAction* chosen = menu.exec(event->globalPos());
    if (chosen == picture) ExportAlignmentPicture();
    else if (chosen == hide) ShowResultFrames(common_, {});
}

void T1D::ExportAlignmentPicture()
{
    // Letters, not the dots of the differ display, go into a picture.
    FullDisplayScope letters(common_);
    // The scope object above has to live until ExportPicture returns, as the painting reads the
    // texts it holds restored.
    const QSizeF natural = AlignmentPictureSize(common_);
    // 96 drawing units make an inch: a picture 648 units wide is proposed at 6.75 inches.
    const PictureSize proposed{natural.width() / 96.0, natural.height() / 96.0, 300};
    const DataCommon& dc = common_;
    ExportPicture(common_, this, "Save alignment picture", proposed, [&dc](QPainter& painter, int width, int height) {
        PaintAlignmentPicture(painter, width, height, dc);
    });
}

void T1D::ShowColumn(int column)
{
    moveCaretToColumn(std::clamp(column, 0, std::max(common_.family().alignLength - 1, 0)));
    updateScrollBars();
    viewport()->update();
}

void T1D::moveCaretToColumn(int column)
{
    // The picture moves only if the column is out of sight. With 80 columns visible from 100,
    // column 120 puts the caret at 20, while column 300 becomes the first one with the caret at 0.
    if (column >= iFirstCol && column < iFirstCol + nColInWin) {
        iCaretCol = column - iFirstCol;
    } else {
        iFirstCol = column;
        iCaretCol = 0;
    }
}

void T1D::moveCaretTo(int column, int protein)
{
    moveCaretToColumn(column);
    // The structure row is not among the rows counted here, so the caret always ends on a protein
    // row.
    if (protein >= iFirstRow && protein < iFirstRow + nRowInWin) {
        iCaretRow = protein - iFirstRow;
    } else {
        iFirstRow = protein;
        iCaretRow = 0;
    }
    updateScrollBars();
}

// Mode 0 asks for a pattern, other modes go on with the one in use; mode 2 starts before the
// caret, the others after it.
void T1D::CMFind(int mode)
{
    DataCommon& dc = common_;
    // The start is moved one cell off the caret, so the match under it is not found again.
    DataCommon::CellPos start{caretColumn(), caretProtein()};
    if (mode == 2) {
        // Stepping back from column 0 leads to the last column of the protein above; stepping
        // forward past the end leads to the next protein's first.
        if (--start.column < 0) {
            start.column = dc.family().alignLength - 1;
            --start.row;
        }
    } else if (++start.column >= dc.family().alignLength) {
        start.column = 0;
        ++start.row;
    }
    // No cell is left in that direction, so the search ends before any dialog appears.
    if (start.row < 0 || start.row >= dc.family().seqCount) return;

    const bool patternGiven = mode != 0 || askPattern();
    // The search reads real residues: the display stays in total mode from here on.
    if (dc.settings().differMode == 1) {
        dc.SetDifferMode(0);
        dc.ui.changeMenu(MenuChange::RetitleScreenMode, kCmdScreenMode);
    }
    if (patternGiven) {
        const DataCommon::CellPos found = dc.Search(kSequenceView, mode, start);
        // A default CellPos means nothing was found, and the caret stays.
        if (found != DataCommon::CellPos{}) moveCaretTo(found.column, found.row);
    }
    setStatus();
    viewport()->update();
}

// ---- Opening, adding and closing the family

bool T1D::familyMayBeDropped()
{
    DataCommon& dc = common_;
    const bool kept = dc.AskToSaveChanges();
    // The answer was for this family only, not for the end of the run.
    dc.ForgetCloseAnswer();
    return kept;
}

// Reads a family from a file: add = 0 replaces the loaded one, add = 1 extends it. Until the file
// is chosen each refusal simply returns; once reading has begun a failure is undone from the
// snapshot.
bool T1D::readFamily(int add)
{
    DataCommon& dc = common_;
    if (!dc.Warning()) return false;
    if (add == 0 && !familyMayBeDropped()) return false;
    // Has to be taken before FreeSeqMem, or there would be nothing left to restore.
    const FamilySnapshot before(dc);
    if (!dc.GetSeqFileName()) return false;
    // Only a replacement clears the old data; when adding, the loaded proteins and sites must
    // still be there.
    if (add == 0) {
        dc.FreeSeqMem();
        dc.DropAllSites();
        dc.DeleteGapFrom3D();
    }
    if (!dc.DoDLLLibrary(add)) {
        // The reader has said what was wrong; the family that was loaded stays.
        before.restore(dc);
        dc.InvalidateAll();
        updateScrollBars();
        return false;
    }
    dc.NameResultFileAfterFamily();
    dc.CompleteSeq();
    dc.CountEveryProteinActive();
    dc.SetFamilyChanged(1);
    if (add == 1) dc.CutFragments();
    // The recorded steps belong to the family as it was before reading and no longer fit.
    dc.history.Clear(dc);
    dc.MarkPictureStale();
    dc.InvalidateAll();
    emit familyReset();
    // Comes after the new data is complete, since the title, the colour runs and the scroll ranges
    // are taken from it.
    MyBeginScr();
    return true;
}

void T1D::CMSeqOpen()
{
    readFamily(0);
}

void T1D::CMAddSeq()
{
    readFamily(1);
}

void T1D::CMSeqClose()
{
    DataCommon& dc = common_;
    // The only way back: the calls below drop the family, its sites and the undo history without a
    // snapshot.
    if (!familyMayBeDropped()) return;
    dc.CloseFamily();
    dc.SetResultFile({});
    dc.DropAllSites();
    dc.history.Clear(dc);
    dc.MarkPictureStale();
    dc.InvalidateAll();
    MyBeginScr();
    emit familyReset();
}
