// The 3D window's keys and commands: moving through the columns, gaps of the structure row,
// marking sites, searching, loading and closing the structure, and the settings dialog.

#include <algorithm>

#include <QApplication>
#include <QKeyEvent>

#include "app/QtUserInterface.h"
#include "app/TFindDialog.h"
#include "struct3d/StructureIdentity.h"
#include "struct3d/window/T3D.h"
#include "struct3d/window/TColor.h"
#include "struct3d/window/TReadError.h"
#include "workspace/DataCommon.h"
#include "workspace/EditHistory.h"

namespace {

constexpr int kStructureRow = 3; // target of the gap editing: the structure row
constexpr int kPageColumns = 10;
const char* const kStructureFilter = "Structure files|*.pdb;*.ent;*.cif;*.mmcif;*.cb|All files|*";

} // namespace

// ---- Keys

void T3D::keyPressEvent(QKeyEvent* event)
{
    const int sites = common_.sites().count;
    if (!WMKeyDown(event)) {
        QAbstractScrollArea::keyPressEvent(event);
        return;
    }
    FollowCurrentColumn();
    if (event->key() == Qt::Key_C && common_.sites().count < sites) ui_.statusNotice("Site deleted \u2014 Ctrl+Z to undo");
}

bool T3D::event(QEvent* event)
{
    // Ctrl+O and Ctrl+Z zoom here; the frame's Open and Undo must not take them from this window.
    if (event->type() == QEvent::ShortcutOverride) {
        const auto* key = static_cast<QKeyEvent*>(event);
        const bool zoomKey = key->key() == Qt::Key_O || key->key() == Qt::Key_Z;
        if (zoomKey && key->modifiers() == Qt::ControlModifier) {
            event->accept();
            return true;
        }
    }
    return QAbstractScrollArea::event(event);
}

bool T3D::WMKeyDown(QKeyEvent* event)
{
    const bool control = event->modifiers() & Qt::ControlModifier;
    const bool keypad = event->modifiers() & Qt::KeypadModifier;
    switch (event->key()) {
    case Qt::Key_Left:
    case Qt::Key_Up: --iCurCol; break;
    case Qt::Key_Right:
    case Qt::Key_Down: ++iCurCol; break;
    case Qt::Key_PageUp:
    case Qt::Key_Tab: iCurCol += kPageColumns; break;
    case Qt::Key_PageDown:
    case Qt::Key_Backtab: iCurCol -= kPageColumns; break;
    case Qt::Key_Home: iCurCol = 0; break;
    case Qt::Key_End: iCurCol = common_.family().alignLength; break;
    case Qt::Key_Shift:
        // Held down, Shift repeats; the marking starts at its first press.
        if (!prFocus3) {
            prFocus3 = true;
            posFirst = iCurCol;
        }
        break;
    case Qt::Key_Insert: {
        const EditScope edit(common_, "Gap insertion");
        common_.InsertGap(iCurCol, 0, kStructureRow);
        common_.MarkPictureStale();
        common_.InvalidateAll();
        break;
    }
    case Qt::Key_Delete: {
        const EditScope edit(common_, "Gap deletion");
        common_.DeleteGap(iCurCol, 0, kStructureRow);
        common_.MarkPictureStale();
        common_.InvalidateAll();
        break;
    }
    case Qt::Key_C: {
        if (!control) return false;
        const EditScope edit(common_, "Site deletion");
        common_.DeleteFragment();
        break;
    }
    case Qt::Key_F:
        // Home already goes to the first column.
        if (control) return false;
        FitToWindow();
        break;
    case Qt::Key_O:
        if (!control) return false;
        WMScale(ViewZoom::kZoomIn);
        break;
    case Qt::Key_Z:
        if (!control) return false;
        WMScale(ViewZoom::kZoomOut);
        break;
    case Qt::Key_Plus:
        if (!keypad) return false;
        NextSite(1);
        break;
    case Qt::Key_Minus:
        if (!keypad) return false;
        NextSite(-1);
        break;
    default: return false;
    }
    iCurCol = std::clamp(iCurCol, 0, std::max(common_.family().alignLength, 0));
    return true;
}

// The current site steps through the sites and "none" (index siteCount) in a ring.
void T3D::NextSite(int step)
{
    const int current = common_.sites().current;
    const int count = common_.sites().count;
    if (step > 0) common_.SelectSite(current >= count ? 0 : current + 1);
    else common_.SelectSite(current <= 0 ? count : current - 1);
    common_.MarkPictureStale();
    common_.InvalidateAll();
}

void T3D::FollowCurrentColumn()
{
    if (iCurCol - iFirstCol >= nColInWin) iFirstCol = std::max(iCurCol - nColInWin + 1, 0);
    else if (iCurCol < iFirstCol) iFirstCol = iCurCol;
    common_.SetStatus(3, iCurCol, 0);
    SetCaret();
    NotifyStrip();
}

void T3D::keyReleaseEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Shift && !event->isAutoRepeat() && prFocus3) {
        prFocus3 = false;
        if (iCurCol != posFirst) {
            const EditScope edit(common_, "Marking a site");
            common_.BeginInsertFragment(posFirst);
            common_.EndInsertFragment(iCurCol);
            common_.SetStatus(3, iCurCol, 0); // the new site count
        }
        NotifyStrip();
    }
    QAbstractScrollArea::keyReleaseEvent(event);
}

// ---- Find

void T3D::CMFind(int mode)
{
    const int start = mode >= 2 ? iCurCol - 1 : iCurCol + 1;
    if (start >= 0 && start < common_.family().alignLength) {
        bool search = true;
        if (mode == 0) {
            TFindDialog dialog(common_, this);
            search = dialog.exec() == QDialog::Accepted;
        }
        const DataCommon::CellPos found = search ? common_.Search(3, mode, {start, 0}) : DataCommon::CellPos{};
        if (found.column >= 0) {
            iCurCol = found.column;
            if (iCurCol < iFirstCol) iFirstCol = iCurCol;
            if (iCurCol - iFirstCol >= nColInWin) iFirstCol = iCurCol;
            common_.SetStatus(3, iCurCol, 0);
            SetCaret();
        }
    }
    NotifyStrip();
}

// ---- Loading and closing the structure

void T3D::CM3DOpen()
{
    // Nothing changes until the user has chosen a file and how to read it: a cancelled
    // choice keeps the structure, its file name and the sites as they were.
    std::string chosen;
    if (!common_.PrepareFileName(kStructureFilter, chosen, 1)) return;
    if (TReadError(common_, this).exec() != QDialog::Accepted) return;

    // A structure of another protein would stretch the alignment for nothing: ask first.
    if (!ConfirmStructureFitsFamily(common_, chosen)) return;
    // Refused, or a failed read that put everything back: shown as it is all the same.
    const std::string leftOut = common_.LoadStructure(chosen) ? StructureNotesText(common_.structureNotes) : "";
    MyBeginScr();
    emit structureChanged();
    // After the redraw, whose status parts would replace it at once.
    if (!leftOut.empty()) ui_.statusNotice(common_.structure().name + ": " + leftOut);
}

void T3D::CM3DClose()
{
    if (!common_.CloseStructure()) return;
    MyBeginScr();
    emit structureChanged();
}

// ---- Settings

void T3D::WMColor()
{
    TColor(common_, this).exec();
    common_.MarkPictureStale();
    common_.Invalidate3D();
}
