// The 3D window: construction, painting, focus, mouse turning, zoom and scrolling.

#include "struct3d/window/T3D.h"

#include <algorithm>
#include <cmath>

#include <QApplication>
#include <QFocusEvent>
#include <QGuiApplication>
#include <QMouseEvent>
#include <QPainter>
#include <QScreen>
#include <QScrollBar>
#include <QWheelEvent>

#include "app/CommandIds.h"
#include "app/QtUserInterface.h"
#include "struct3d/window/QtPictureCanvas.h"
#include "struct3d/StructurePicture.h"
#include "struct3d/StructureSource.h"
#include "struct3d/window/TSelectBranch.h"
#include "struct3d/window/TTool3D.h"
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

    // The workspace asks only when the picture must be shown now: with the focus, when every
    // picture is drawn, or for the frames of a result chosen in the viewer.
    ui_.onRedraw3D = [this] {
        showNow_ = true;
        viewport()->update();
    };
    ui_.onRedrawStructureStrip = [this] { strip_->update(); };
    ui_.onShowColumnIn3D = [this](int column) { ShowColumn(column); };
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
    ui_.onShowColumnIn3D = nullptr;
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
    const std::string name = StructureName(common_.structure().file);
    setWindowTitle("3D structure: " + QString::fromStdString(name));
    iCurCol = iFirstCol = 0;
    NotifyStrip();
    zoom.Reset();
    // The old molecule goes at once; the new one is drawn even without the focus.
    picture_.fill(QColorOfRef(common_.drawingObjects.background));
    showNow_ = true;
    FitToWindow();
    common_.SetStatus(3, 0, 0);
    common_.InvalidateAll();
    viewport()->update();
}

void T3D::EnsurePictureCovers(const QSize& size)
{
    if (picture_.width() >= size.width() && picture_.height() >= size.height()) return;
    picture_ = QImage(picture_.size().expandedTo(size), QImage::Format_ARGB32_Premultiplied);
    picture_.fill(QColorOfRef(common_.drawingObjects.background));
    common_.MarkPictureStale();
}

void T3D::WMSize()
{
    // The strip takes one text line below the picture; it is laid out for lineHeight pixels and
    // shows its top charHeight + 1.
    const int stripHeight = common_.view().charHeight + 1;
    setViewportMargins(0, 0, 0, stripHeight);
    const QRect picture = viewport()->geometry();
    strip_->setGeometry(picture.left(), picture.bottom() + 1, picture.width(), stripHeight);
    rcClient = viewport()->rect();
    nColInWin = common_.view().charWidth > 0 ? rcClient.width() / common_.view().charWidth : 0;
    EnsurePictureCovers(rcClient.size());
    tool_->KeepInside(rcClient);
    NotifyStrip();
}

void T3D::resizeEvent(QResizeEvent* event)
{
    QAbstractScrollArea::resizeEvent(event);
    WMSize();
    // The molecule keeps its place in the middle; a fitted one is fitted again.
    if (fitted_) FitToWindow();
    if (common_.structure().residueCount > 0) common_.MarkPictureStale();
}

QPoint T3D::PictureOrigin() const
{
    QPoint origin = rcClient.center() + pan_;
    // A stereo pair is centred as a whole.
    if (common_.settings().stereo) origin.rx() -= (StructurePicture::StereoOrigin(common_) - common_.view().viewCentre) / 2;
    return origin;
}

QPoint T3D::DrawingShift() const
{
    return PictureOrigin() - QPoint(common_.view().viewCentre, common_.view().viewCentre);
}

void T3D::FitToWindow()
{
    pan_ = QPoint();
    fitted_ = true;
    if (common_.structure().residueCount <= 0 || !common_.Lock3D()) {
        UpdateScrollBars();
        return;
    }
    zoom.Zoom(common_, ViewZoom::kZoomReset);
    // Any turn keeps the molecule inside: the farthest atom from the centre sets the size.
    double radius = 0.0;
    const auto reach = [&radius](const std::vector<double>& x, const std::vector<double>& y,
                                 const std::vector<double>& z) {
        for (std::size_t i = 0; i < x.size() && i < y.size() && i < z.size(); ++i)
            radius = std::max(radius, std::sqrt(x[i] * x[i] + y[i] * y[i] + z[i] * z[i]));
    };
    reach(common_.structure().caX, common_.structure().caY, common_.structure().caZ);
    reach(common_.structure().atomX, common_.structure().atomY, common_.structure().atomZ);
    int room = std::min(rcClient.width(), rcClient.height()) / 2;
    if (common_.settings().stereo) room = std::min(room, rcClient.width() / 4);
    room -= kCaretSize;
    if (radius > 0 && room > 0) common_.Multi(room / radius);
    UpdateScrollBars();
    common_.MarkPictureStale();
    showNow_ = true;
    viewport()->update();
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
    painter.translate(DrawingShift());
    QtPictureCanvas canvas(painter, common_.drawingObjects);
    StructurePicture(common_, canvas).DrawFrame(prDown);
}

void T3D::paintEvent(QPaintEvent*)
{
    QPainter painter(viewport());
    if (common_.structure().residueCount <= 0) {
        painter.fillRect(rcClient, QColorOfRef(common_.drawingObjects.background));
        return;
    }
    if ((hasFocus() || common_.settings().drawNonActive3D || showNow_) && common_.Lock3D()) {
        showNow_ = false;
        if (common_.view().rebuildView) common_.ApplyPendingTurn();
        if (common_.view().stale3D) {
            common_.PictureDrawn();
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
    if (common_.structure().residueCount <= 0 || !common_.Lock3D()) return;
    const int r = common_.GetNumOnlyCA(iCurCol);
    if (r >= common_.structure().residueCount) return;
    const int half = kCaretSize / 2;
    const QPoint p = PictureOrigin() + QPoint(static_cast<int>(common_.structure().caX[r] - half),
                                              static_cast<int>(common_.structure().caY[r] - half));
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
    } else if (common_.settings().drawNonActive3D == 0 && common_.view().stale3D) {
        common_.MakeInterTmp();
        viewport()->update();
    }
    common_.SetActiveView(3);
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
    // trace: the full picture returns all the same. A click only picks the residue under it.
    if (event->position().toPoint() == pFirst && !prTurned) {
        SelectResidue(ResidueAt(pFirst));
        return;
    }
    // The depth order waited for the end of the drag.
    if (common_.Lock3D()) common_.SortCA();
    common_.RequestViewRebuild();
    common_.Invalidate3D();
}

// ---- Zoom, turns of the palette and scrolling

int T3D::ResidueAt(const QPoint& at) const
{
    constexpr int kReach = 8; // pixels from the CA a click still takes
    if (common_.structure().residueCount <= 0 || !common_.Lock3D()) return -1;
    const QPoint origin = PictureOrigin();
    int found = -1;
    double nearest = kReach * kReach + 1;
    // In drawing order: of two residues equally near, the one in front wins.
    for (int k = 0; k < common_.structure().residueCount; ++k) {
        const int r = common_.structure().drawOrder[k];
        const double dx = origin.x() + common_.structure().caX[r] - at.x();
        const double dy = origin.y() + common_.structure().caY[r] - at.y();
        const double squared = dx * dx + dy * dy;
        if (squared <= nearest) {
            nearest = squared;
            found = r;
        }
    }
    return found;
}

void T3D::ShowColumn(int column)
{
    if (column < 0 || column >= common_.family().alignLength) return;
    iCurCol = column;
    FollowCurrentColumn();
    viewport()->update();
}

void T3D::SelectResidue(int residue)
{
    if (residue < 0) return;
    // The column of the residue: its place among the structure row's letters.
    int seen = -1;
    for (int c = 0; c < static_cast<int>(common_.family().structSeq.size()) && c < common_.family().alignLength; ++c) {
        if (common_.family().structSeq[c] == '-' || ++seen != residue) continue;
        iCurCol = c;
        FollowCurrentColumn();
        viewport()->update();
        emit residueClicked(c);
        return;
    }
}

void T3D::wheelEvent(QWheelEvent* event)
{
    const int delta = event->angleDelta().y();
    if (delta == 0 || common_.structure().residueCount <= 0) return;
    // The point under the cursor stays where it is.
    const QPoint at = event->position().toPoint();
    const QPoint origin = PictureOrigin();
    const double before = common_.structure().viewScale;
    WMScale(delta > 0 ? ViewZoom::kZoomIn : ViewZoom::kZoomOut);
    const double factor = before > 0 ? common_.structure().viewScale / before : 1.0;
    pan_ += ((at - origin) * (1 - factor));
    FocusInTool = false;
    common_.MarkPictureStale();
    showNow_ = true;
    viewport()->update();
    event->accept();
}

void T3D::WMScale(int step)
{
    fitted_ = false;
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
    const int page = static_cast<int>(common_.view().viewCentre * (zoom.Level(common_.settings().scaleStep) - 1) / 10);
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
