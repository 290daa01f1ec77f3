/*
 * Draws lines and circles through a QPainter, gathering lines that share a pen into one batch and
 * stamping circles from cached images. Selecting a different pen, drawing a circle or destroying
 * the canvas flushes the batch, which keeps the drawing order. The painter must outlive the
 * canvas.
 */
#include "struct3d/window/QtPictureCanvas.h"

#include <cmath>

#include <QPainter>

namespace {

const QColor kTraceGrey(128, 128, 128);

QPen PenOf(const PenStyle& style)
{
    // Qt draws a pen of width 0 as a one-pixel line, so no line at all needs NoPen.
    if (style.width <= 0) return QPen(Qt::NoPen);
    QPen pen(QColorOfRef(style.colour), style.width, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
    // One-pixel lines take the toolkit's fast path for thin smooth lines.
    pen.setCosmetic(style.width == 1);
    return pen;
}

} // namespace

QtPictureCanvas::QtPictureCanvas(QPainter& painter, const DrawingObjects& objects)
    : painter_(painter), trace_(kTraceGrey, 1)
{
    trace_.setCosmetic(true);
    for (int c = 0; c < kResidueClasses; ++c) {
        backbone_[c] = PenOf(objects.classes[c].backbone);
        sideChain_[c] = PenOf(objects.classes[c].sideChain);
        ca_[c] = QBrush(QColorOfRef(objects.classes[c].caColour));
    }
    painter_.save();
    painter_.setRenderHint(QPainter::Antialiasing, true);
    lines_.reserve(4096);
}

QtPictureCanvas::~QtPictureCanvas()
{
    // The last lines need the smoothing that restore() may switch off.
    Flush();
    painter_.restore();
}

void QtPictureCanvas::SetOrigin(int x, int y)
{
    origin_ = QPoint(x, y);
}

void QtPictureCanvas::UsePen(const QPen& pen)
{
    // Lines of equal pens go on collecting: their order does not show.
    if (pen_ && *pen_ == pen) return;
    // Flush draws with the pen still selected, so it runs before the change. Only the address is
    // kept: the pen must be a member of the canvas.
    Flush();
    pen_ = &pen;
}

void QtPictureCanvas::SelectBackbone(int residueClass)
{
    UsePen(backbone_[residueClass]);
    brush_ = ca_[residueClass];
}

void QtPictureCanvas::SelectSideChain(int residueClass)
{
    // The brush stays that of the last SelectBackbone, and later circles are filled with it.
    UsePen(sideChain_[residueClass]);
}

void QtPictureCanvas::SelectTrace()
{
    UsePen(trace_);
}

void QtPictureCanvas::MoveTo(int x, int y)
{
    position_ = QPoint(x, y);
}

void QtPictureCanvas::LineTo(int x, int y)
{
    const QPoint to(x, y);
    // Whole-pixel positions are the centres of the pixels, where thin smooth lines stay sharp.
    const QPointF centre = origin_ + QPointF(0.5, 0.5);
    // The origin is added here, so SetOrigin leaves lines already gathered where they are. Without
    // a visible pen only the position advances.
    if (pen_ && pen_->style() != Qt::NoPen) lines_.emplace_back(position_ + centre, to + centre);
    position_ = to;
}

void QtPictureCanvas::Circle(int x, int y, int radius)
{
    // Lines gathered so far must lie beneath the circle.
    Flush();
    int offset = 0;
    const QImage& circle = CircleImage(radius, offset);
    painter_.drawImage(origin_ + QPoint(x - offset, y - offset), circle);
}

const QImage& QtPictureCanvas::CircleImage(int radius, int& offset)
{
    const QPen pen = pen_ ? *pen_ : QPen(Qt::NoPen);
    const qreal penWidth = pen.style() == Qt::NoPen ? 0 : pen.widthF();
    // Room for the radius, half the outline and one pixel of smoothing: radius 5 and width 3 give
    // 5 + 2 + 1 = 8, a 17-pixel square centred on pixel 8. Set before the lookup because the
    // caller needs it for a cached image too.
    offset = radius + static_cast<int>(std::ceil(penWidth / 2)) + 1;
    const auto key = std::make_tuple(pen.color().rgba(), penWidth, brush_.color().rgba(), radius);
    auto found = circles_.find(key);
    if (found != circles_.end()) return found->second;
    QImage circle(2 * offset + 1, 2 * offset + 1, QImage::Format_ARGB32_Premultiplied);
    circle.fill(Qt::transparent);
    QPainter painter(&circle);
    painter.setRenderHint(QPainter::Antialiasing, true);
    painter.setPen(pen);
    painter.setBrush(brush_);
    painter.drawEllipse(QPointF(offset + 0.5, offset + 0.5), radius, radius);
    painter.end();
    return circles_.emplace(key, std::move(circle)).first->second;
}

void QtPictureCanvas::Flush()
{
    // Lines are gathered only under a selected pen, so past this check pen_ is set.
    if (lines_.empty()) return;
    painter_.setPen(*pen_);
    painter_.drawLines(lines_.data(), static_cast<int>(lines_.size()));
    lines_.clear();
}
