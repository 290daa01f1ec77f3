/*
 * A small draggable palette laid over the 3D view. The constructor builds its buttons from a
 * table, and each click goes through Clicked, which turns the button id into a command for the
 * view or opens the step dialog. Dragging runs from press through move to release, sharing
 * dragging_ and grip_, and KeepInside limits each position to the parent's area.
 */
#include "struct3d/window/TTool3D.h"

#include <QAbstractButton>
#include <QMouseEvent>
#include <QPainter>

#include "struct3d/window/T3D.h"
#include "struct3d/window/TStep.h"
#include "struct3d/window/ToolPictures.h"
#include "struct3d/ViewZoom.h"

namespace {

constexpr int kUnit = 2;         // pixels per layout unit
constexpr int kCaptionHeight = 14;
constexpr int kBorder = 1;
constexpr int kFirstButton = 800;
constexpr int kStepButton = 804;

struct ButtonPlace {
    int id;
    int x, y, width, height; // layout units
};

constexpr ButtonPlace kPlaces[] = {
    {801, 1, 1, 15, 18},  {802, 16, 1, 15, 18},  {803, 31, 1, 15, 18}, {804, 46, 1, 25, 18},
    {805, 1, 20, 15, 10}, {806, 1, 30, 15, 10},  {807, 16, 20, 15, 10}, {808, 16, 30, 15, 10},
    {809, 31, 20, 15, 10}, {810, 31, 30, 15, 10}, {800, 46, 20, 25, 20},
};
// The buttons cover units 1..71 across and 1..40 down.
constexpr int kWidthUnits = 70;
constexpr int kHeightUnits = 39;

// A button that shows its picture; held down, the picture is inverted.
class PictureButton : public QAbstractButton {
public:
    PictureButton(int picture, const QSize& size, QWidget* parent) : QAbstractButton(parent)
    {
        setFixedSize(size);
        picture_ = ToolPicture(picture, size);
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.drawPixmap(0, 0, picture_);
        if (isDown()) {
            // XOR with white flips each colour channel, so the grey 236 of the picture's face
            // becomes 19.
            painter.setCompositionMode(QPainter::RasterOp_SourceXorDestination);
            painter.fillRect(rect(), Qt::white);
        }
    }

private:
    QPixmap picture_;
};

} // namespace

TTool3D::TTool3D(DataCommon& common, T3D& view, QWidget* parent) : QFrame(parent), common_(common), view_(view)
{
    setObjectName("Scale & turn");
    setToolTip("Scale & turn");
    setFrameStyle(QFrame::Box | QFrame::Plain);
    setLineWidth(kBorder);
    setAutoFillBackground(true);
    setCursor(Qt::ArrowCursor);
    // 70 units give 140 pixels plus two borders, 142 across; the height is 14 + 78 + 2 = 94.
    setFixedSize(kWidthUnits * kUnit + 2 * kBorder, kCaptionHeight + kHeightUnits * kUnit + 2 * kBorder);
    for (const ButtonPlace& place : kPlaces) {
        auto* button =
            new PictureButton(place.id - kFirstButton, QSize(place.width * kUnit, place.height * kUnit), this);
        // Layout units count from 1, hence the subtracted unit: button 802 at x 16 lands on pixel
        // 1 + 32 - 2 = 31, just after the 30 pixels of button 801.
        button->move(kBorder + place.x * kUnit - kUnit, kBorder + kCaptionHeight + place.y * kUnit - kUnit);
        // The picture of the axes only shows how the turns go.
        button->setFocusPolicy(place.id == kFirstButton ? Qt::NoFocus : Qt::StrongFocus);
        if (place.id != kFirstButton)
            connect(button, &QAbstractButton::clicked, this, [this, id = place.id] { Clicked(id); });
        buttons_[place.id] = button;
    }
}

void TTool3D::Clicked(int id)
{
    if (id == kStepButton) {
        // Tested first because 804 lies between the zoom ids and the turn ids.
        TStep(common_, [this] { view_.WMScale(ViewZoom::kZoomReset); }, &view_).exec();
    } else if (id <= 803) {
        // Ids 801 to 803 become 1 to 3, the same numbers that select their pictures; the turns
        // below pass 5 to 10.
        view_.WMScale(id - kFirstButton);
    } else {
        view_.WMAngle(id - kFirstButton);
    }
    view_.TakeFocusFromTool();
}

void TTool3D::KeepInside(const QRect& area)
{
    // Until the user moves it, the palette keeps to the top right corner, away from the
    // picture, whose centre lies left of the middle of a wide window.
    QPoint at = movedByUser_ ? pos() : QPoint(area.right() - width() - 4, area.top() + 4);
    // std::clamp needs its upper bound not below the lower one, which std::max ensures. In an area
    // 100 wide the 142 pixel palette would get 99 - 142 = -43, so the bound becomes 0 and the
    // palette stays at the left edge.
    at.setX(std::clamp(at.x(), area.left(), std::max(area.left(), area.right() - width())));
    at.setY(std::clamp(at.y(), area.top(), std::max(area.top(), area.bottom() - height())));
    move(at);
}

void TTool3D::paintEvent(QPaintEvent* event)
{
    QFrame::paintEvent(event);
    QPainter painter(this);
    const QRect caption(kBorder, kBorder, width() - 2 * kBorder, kCaptionHeight);
    painter.fillRect(caption, palette().color(QPalette::Highlight));
    QFont font = painter.font();
    font.setPixelSize(kCaptionHeight - 4);
    painter.setFont(font);
    painter.setPen(palette().color(QPalette::HighlightedText));
    painter.drawText(caption.adjusted(4, 0, 0, 0), Qt::AlignVCenter | Qt::AlignLeft, "Scale & turn");
}

void TTool3D::mousePressEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton || event->position().y() > kBorder + kCaptionHeight) return;
    dragging_ = true;
    // The grip is the pressed point within the palette; subtracting it on each move keeps that
    // point under the pointer.
    grip_ = event->position().toPoint();
}

void TTool3D::mouseMoveEvent(QMouseEvent* event)
{
    if (!dragging_) return;
    // Has to be set before KeepInside, which would otherwise put the palette back in the corner.
    movedByUser_ = true;
    move(mapToParent(event->position().toPoint()) - grip_);
    KeepInside(parentWidget()->rect());
}

void TTool3D::mouseReleaseEvent(QMouseEvent*)
{
    // A release that ends no drag, such as one after a press below the caption, leaves the caret
    // alone.
    if (!dragging_) return;
    dragging_ = false;
    // The caret hides under the palette and shows beside it.
    view_.SetCaret();
}
