// The 3D window: construction, painting, focus, mouse turning, zoom and scrolling.

#include "struct3d/T3D.h"

#include <filesystem>

#include <QApplication>
#include <QFocusEvent>
#include <QGuiApplication>
#include <QMouseEvent>
#include <QPainter>
#include <QScreen>
#include <QScrollBar>

#include "app/CommandIds.h"
#include "app/QtUserInterface.h"
#include "struct3d/QtPictureCanvas.h"
#include "struct3d/StructurePicture.h"
#include "struct3d/TSelectBranch.h"
#include "struct3d/TTool3D.h"
#include "seqview/TTextStr.h"
#include "workspace/DataCommon.h"

namespace {

constexpr int kScrollThumb = 4; // scroll() code of a thumb position

QSize ScreenSize()
{
    const QScreen* screen = QGuiApplication::primaryScreen();
    return screen ? screen->geometry().size() : QSize(1024, 768);
}

} // namespace

T3D::T3D(DataCommon& common, QtUserInterface& ui, QWidget* parent)
    : QAbstractScrollArea(parent), common_(common), ui_(ui)
{
    setWindowTitle("3D - structure");
    setFocusPolicy(Qt::StrongFocus);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    for (QScrollBar* bar : {horizontalScrollBar(), verticalScrollBar()}) {
        bar->setFocusPolicy(Qt::NoFocus);
        bar->setRange(0, 0);
    }
    connect(horizontalScrollBar(), &QScrollBar::valueChanged, this, [this](int p) { OnScrolled(true, p); });
    connect(verticalScrollBar(), &QScrollBar::valueChanged, this, [this](int p) { OnScrolled(false, p); });
    viewport()->setAttribute(Qt::WA_OpaquePaintEvent);
    viewport()->setMouseTracking(false);

    std::fill(common_.neighbourFlags.begin(), common_.neighbourFlags.end(), 0);
    picture_ = QImage(ScreenSize(), QImage::Format_ARGB32_Premultiplied);
    picture_.fill(QColorOfRef(common_.drawingObjects.background));
    tool_ = new TTool3D(common_, *this, viewport());
    strip_ = new TTextStr(common_, this);

    ui_.onRedraw3D = [this] { viewport()->update(); };
    ui_.onRedrawStructureStrip = [this] { strip_->update(); };
    ui_.isFocusOn3D = [this] { return hasFocus() || FocusOnPalette(); };
    ui_.isDragIn3D = [this] { return prDown; };
    ui_.onChooseSubunits = [this](const std::string& path, int count, const std::vector<std::string>& entries) {
        return TSelectBranch::Choose(path, count, entries, this);
    };

    FocusInTool = false;
    WMSize();
    MyBeginScr();
}

T3D::~T3D()
{
    ui_.onRedraw3D = nullptr;
    ui_.onRedrawStructureStrip = nullptr;
    ui_.isFocusOn3D = nullptr;
    ui_.isDragIn3D = nullptr;
    ui_.onChooseSubunits = nullptr;
}

bool T3D::FocusOnPalette() const
{
    const QWidget* focus = QApplication::focusWidget();
    return focus && tool_->isAncestorOf(focus);
}

void T3D::MyBeginScr()
{
    const std::string name = std::filesystem::path(common_.structureFile).stem().string();
    setWindowTitle("3D structure: " + QString::fromStdString(name));
    iCurCol = iFirstCol = 0;
    NotifyStrip();
    zoom.Reset();
    UpdateScrollBars();
    common_.SetStatus(3, 0, 0);
    common_.InvalidateAll();
}

void T3D::EnsurePictureCovers(const QSize& size)
{
    if (picture_.width() >= size.width() && picture_.height() >= size.height()) return;
    picture_ = QImage(picture_.size().expandedTo(size), QImage::Format_ARGB32_Premultiplied);
    picture_.fill(QColorOfRef(common_.drawingObjects.background));
    common_.stale3D = 1;
}

void T3D::WMSize()
{
    // The strip takes one text line below the picture; it is laid out for lineHeight pixels and
    // shows its top charHeight + 1.
    const int stripHeight = common_.charHeight + 1;
    setViewportMargins(0, 0, 0, stripHeight);
    const QRect picture = viewport()->geometry();
    strip_->setGeometry(picture.left(), picture.bottom() + 1, picture.width(), stripHeight);
    rcClient = viewport()->rect();
    nColInWin = common_.charWidth > 0 ? rcClient.width() / common_.charWidth : 0;
    EnsurePictureCovers(rcClient.size());
    tool_->KeepInside(rcClient);
    NotifyStrip();
}

void T3D::resizeEvent(QResizeEvent* event)
{
    QAbstractScrollArea::resizeEvent(event);
    WMSize();
}

void T3D::NotifyStrip()
{
    strip_->marking = prFocus3;
    strip_->markAnchor = posFirst;
    strip_->CMInvalidText(iCurCol - iFirstCol, iFirstCol);
}

// ---- Painting

void T3D::RedrawPicture()
{
    picture_.fill(QColorOfRef(common_.drawingObjects.background));
    QPainter painter(&picture_);
    QtPictureCanvas canvas(painter, common_.drawingObjects);
    StructurePicture(common_, canvas).DrawFrame(prDown);
}

void T3D::paintEvent(QPaintEvent*)
{
    QPainter painter(viewport());
    if (common_.residueCount <= 0) {
        painter.fillRect(rcClient, QColorOfRef(common_.drawingObjects.background));
        return;
    }
    if ((hasFocus() || common_.drawNonActive3D) && common_.Lock3D()) {
        if (common_.rebuildView) common_.ApplyPendingTurn();
        if (common_.stale3D) {
            common_.stale3D = 0;
            RedrawPicture();
        }
        SetCaret();
    }
    painter.drawImage(rcClient.topLeft(), picture_, QRect(QPoint(0, 0), rcClient.size()));
    if (prCaret && prCaretShown) {
        painter.setCompositionMode(QPainter::RasterOp_SourceXorDestination);
        painter.fillRect(QRect(caretPos, QSize(kCaretSize, kCaretSize)), Qt::white);
    }
}

void T3D::InvalidateCaret()
{
    viewport()->update(QRect(caretPos, QSize(kCaretSize, kCaretSize)));
}

void T3D::SetCaret()
{
    if (common_.residueCount <= 0 || !common_.Lock3D()) return;
    const int r = common_.GetNumOnlyCA(iCurCol);
    if (r >= common_.residueCount) return;
    const int half = kCaretSize / 2;
    const QPoint p(static_cast<int>(common_.viewCentre + common_.caX[r] - half),
                   static_cast<int>(common_.viewCentre + common_.caY[r] - half));
    const QRect palette = tool_->geometry();
    const bool onPalette = palette.contains(p) || palette.contains(p + QPoint(kCaretSize, kCaretSize));
    if (prCaretShown && p == caretPos && !onPalette) return;
    InvalidateCaret();
    caretPos = p;
    prCaretShown = !onPalette;
    InvalidateCaret();
}

// ---- Focus

void T3D::focusInEvent(QFocusEvent* event)
{
    QAbstractScrollArea::focusInEvent(event);
    if (event->reason() == Qt::PopupFocusReason) return; // a menu closed: the focus never really left
    if (FocusInTool) {
        viewport()->update();
        FocusInTool = false;
    } else if (common_.drawNonActive3D == 0 && common_.stale3D) {
        common_.MakeInterTmp();
        viewport()->update();
    }
    common_.activeView = 3;
    common_.ChangeFocus(3);
    ui_.changeMenu(MenuChange::Insert3DItem, CmCustomize3D);
    if (!prCaret) {
        prCaret = true;
        prCaretShown = false;
    }
    common_.SetStatus(3, iCurCol, 0);
}

void T3D::focusOutEvent(QFocusEvent* event)
{
    QAbstractScrollArea::focusOutEvent(event);
    // A menu opened over the window: its items stay, "&Customize..." among them.
    if (event->reason() == Qt::PopupFocusReason) return;
    ui_.changeMenu(MenuChange::Remove3DItem, CmCustomize3D);
    if (prCaret && !FocusOnPalette() && !hasFocus()) {
        prCaret = false;
        InvalidateCaret();
    }
}

void T3D::TakeFocusFromTool()
{
    if (hasFocus()) {
        // The focus never left: do what its return would have done.
        if (FocusInTool) viewport()->update();
        FocusInTool = false;
    }
    // After the step dialog the frame may not be the active window yet.
    if (!isActiveWindow()) activateWindow();
    setFocus(Qt::OtherFocusReason);
}

bool T3D::focusNextPrevChild(bool)
{
    // Tab and Shift+Tab move the current column.
    return false;
}

// ---- Mouse turning

void T3D::mousePressEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton) return;
    prDown = true;
    prTurned = false;
    lastMouse = pFirst = event->position().toPoint();
}

void T3D::mouseMoveEvent(QMouseEvent* event)
{
    const QPoint at = event->position().toPoint();
    if (!prDown || at.x() < 0) return;
    if (common_.DragTurn(at.x() - lastMouse.x(), at.y() - lastMouse.y(), rcClient.width(), rcClient.height())) {
        prTurned = true;
        common_.Invalidate3D();
    }
    lastMouse = at;
}

void T3D::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton || !prDown) return;
    prDown = false;
    // A drag that came back to where it began has still turned the structure and shown the
    // trace: the full picture returns all the same. A click changes nothing.
    if (event->position().toPoint() == pFirst && !prTurned) return;
    // The depth order waited for the end of the drag.
    if (common_.Lock3D()) common_.SortCA();
    common_.rebuildView = 1;
    common_.Invalidate3D();
}

// ---- Zoom, turns of the palette and scrolling

void T3D::WMScale(int step)
{
    zoom.Zoom(common_, step);
    FocusInTool = true;
    UpdateScrollBars();
    // A zoom step from the keyboard is shown at once; the palette's comes with the focus.
    if (hasFocus()) viewport()->update();
}

void T3D::WMAngle(int code)
{
    common_.PaletteTurn(code);
    FocusInTool = true;
}

void T3D::UpdateScrollBars()
{
    const int maximum = zoom.ScrollMax(common_);
    const int page = static_cast<int>(common_.viewCentre * (zoom.Level(common_.scaleStep) - 1) / 10);
    const int positions[2] = {zoom.scrollX, zoom.scrollY};
    QScrollBar* bars[2] = {horizontalScrollBar(), verticalScrollBar()};
    // The bars show the positions; only the user's scrolling moves the picture. Their other
    // signals stay on: the window shows and hides the bars by their range.
    settingBars_ = true;
    for (int k = 0; k < 2; ++k) {
        bars[k]->setRange(0, maximum);
        bars[k]->setPageStep(std::max(page, 1));
        bars[k]->setValue(positions[k]);
    }
    settingBars_ = false;
}

void T3D::OnScrolled(bool horizontal, int position)
{
    if (settingBars_) return;
    zoom.Scroll(common_, horizontal, kScrollThumb, position);
    SetCaret();
}

void T3D::scrollContentsBy(int, int)
{
    // Scrolling moves the coordinates (OnScrolled); the picture is drawn again from them.
}
