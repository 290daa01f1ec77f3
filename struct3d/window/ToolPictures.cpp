#include "struct3d/window/ToolPictures.h"

#include <cmath>

#include <QPainter>
#include <QPainterPath>

namespace {

const QColor kFace(236, 236, 236);
const QColor kInk(30, 30, 30);
const QColor kAxisColours[3] = {QColor(200, 40, 40), QColor(30, 140, 50), QColor(40, 80, 210)};

// An arrowhead at `tip` pointing along `direction` (radians, y downwards).
void ArrowHead(QPainter& p, QPointF tip, double direction, double length)
{
    const double spread = 0.45;
    QPolygonF head;
    head << tip << tip - length * QPointF(std::cos(direction - spread), std::sin(direction - spread))
         << tip - length * QPointF(std::cos(direction + spread), std::sin(direction + spread));
    p.setBrush(p.pen().color());
    p.drawPolygon(head);
    p.setBrush(Qt::NoBrush);
}

// A magnifying glass with a sign inside its lens.
void Magnifier(QPainter& p, const QRectF& r, const QString& sign)
{
    const double d = std::min(r.width(), r.height()) * 0.62;
    const QRectF lens(r.left() + r.width() * 0.14, r.top() + r.height() * 0.1, d, d);
    p.setPen(QPen(kInk, 2.4, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(lens.center() + QPointF(d * 0.36, d * 0.36), QPointF(r.right() - r.width() * 0.14, r.bottom() - 3));
    p.setPen(QPen(kInk, 1.6));
    p.setBrush(QColor(255, 255, 255));
    p.drawEllipse(lens);
    p.setBrush(Qt::NoBrush);
    QFont font = p.font();
    font.setBold(true);
    font.setPixelSize(static_cast<int>(d * 0.7));
    p.setFont(font);
    p.drawText(lens, Qt::AlignCenter, sign);
}

// The letter of an axis at the left of a turn button.
void AxisLetter(QPainter& p, const QRectF& r, int axis)
{
    QFont font = p.font();
    font.setBold(true);
    font.setPixelSize(static_cast<int>(r.height() * 0.75));
    p.setFont(font);
    p.setPen(kAxisColours[axis]);
    p.drawText(QRectF(r.left() + 2, r.top(), r.width() * 0.35, r.height()), Qt::AlignCenter,
               QString(QChar('x' + axis)));
}

// A turn about x, y or z by +step (forward) or -step. A forward turn about x lifts the near
// side, about y moves the near side right, about z turns clockwise on the screen.
void Turn(QPainter& p, const QRectF& r, int axis, bool forward)
{
    AxisLetter(p, r, axis);
    const QRectF area(r.left() + r.width() * 0.42, r.top() + 2, r.width() * 0.55, r.height() - 4);
    p.setPen(QPen(kInk, 1.5, Qt::SolidLine, Qt::RoundCap));
    const QPointF c = area.center();
    const double rx = area.width() / 2 - 2, ry = area.height() / 2 - 1;
    if (axis == 2) {
        // A circle on the screen, open at the top, with its arrow at one end of the gap.
        const double radius = std::min(rx, ry);
        const QRectF circle(c.x() - radius, c.y() - radius, 2 * radius, 2 * radius);
        const double start = 70, sweep = -320; // degrees, counter-clockwise positive
        p.drawArc(circle, static_cast<int>(start * 16), static_cast<int>(sweep * 16));
        const double endAngle = (forward ? start + sweep : start) * M_PI / 180;
        const QPointF end(c.x() + radius * std::cos(endAngle), c.y() - radius * std::sin(endAngle));
        // Tangent in the direction of travel, in screen coordinates (y downwards).
        const double tangent = forward ? std::atan2(std::cos(endAngle), std::sin(endAngle))
                                       : std::atan2(-std::cos(endAngle), -std::sin(endAngle));
        ArrowHead(p, end, tangent, 5);
        return;
    }
    // The near half of a ring seen edge on: horizontal for y, vertical for x.
    const bool vertical = axis == 0;
    QPainterPath path;
    if (vertical) {
        path.moveTo(c.x(), c.y() + ry);
        path.cubicTo(c.x() + rx * 1.3, c.y() + ry, c.x() + rx * 1.3, c.y() - ry, c.x(), c.y() - ry);
    } else {
        path.moveTo(c.x() - rx, c.y());
        path.cubicTo(c.x() - rx, c.y() + ry * 1.3, c.x() + rx, c.y() + ry * 1.3, c.x() + rx, c.y());
    }
    p.drawPath(path);
    const double t = forward ? 1.0 : 0.0;
    const QPointF tip = path.pointAtPercent(t);
    const double angle = path.angleAtPercent(t) * M_PI / 180; // counter-clockwise, y upwards
    const double direction = forward ? -angle : M_PI - angle;
    ArrowHead(p, tip, direction, 5);
}

// The three axes as the view shows them: x right, y down, z towards the viewer.
void Axes(QPainter& p, const QRectF& r)
{
    const QPointF o(r.left() + r.width() * 0.3, r.top() + r.height() * 0.35);
    const double len = std::min(r.width(), r.height()) * 0.45;
    QFont font = p.font();
    font.setPixelSize(static_cast<int>(r.height() * 0.3));
    font.setBold(true);
    p.setFont(font);
    const QPointF ends[2] = {o + QPointF(len, 0), o + QPointF(0, len)};
    for (int axis = 0; axis < 2; ++axis) {
        p.setPen(QPen(kAxisColours[axis], 1.6));
        p.drawLine(o, ends[axis]);
        ArrowHead(p, ends[axis], axis == 0 ? 0 : M_PI / 2, 5);
    }
    p.drawText(QRectF(ends[0].x() + 1, o.y() - 8, 12, 16), Qt::AlignCenter, "x");
    p.setPen(kAxisColours[1]);
    p.drawText(QRectF(o.x() + 2, ends[1].y() - 12, 12, 14), Qt::AlignCenter, "y");
    // z points at the viewer: a dot in a ring.
    p.setPen(QPen(kAxisColours[2], 1.4));
    p.drawEllipse(o, 3.5, 3.5);
    p.setBrush(kAxisColours[2]);
    p.drawEllipse(o, 1.2, 1.2);
    p.setBrush(Qt::NoBrush);
    p.drawText(QRectF(o.x() - 14, o.y() - 14, 12, 14), Qt::AlignCenter, "z");
}

// The step dialog: a protractor over the word.
void Step(QPainter& p, const QRectF& r)
{
    const double radius = std::min(r.width() * 0.3, r.height() * 0.42);
    const QPointF c(r.center().x(), r.top() + 3 + radius);
    p.setPen(QPen(kInk, 1.4));
    p.drawLine(c - QPointF(radius, 0), c + QPointF(radius, 0));
    p.drawArc(QRectF(c.x() - radius, c.y() - radius, 2 * radius, 2 * radius), 0, 180 * 16);
    const double a = 35 * M_PI / 180;
    p.setPen(QPen(QColor(200, 40, 40), 1.6));
    p.drawLine(c, c + QPointF(radius * std::cos(a), -radius * std::sin(a)));
    QFont font = p.font();
    font.setPixelSize(static_cast<int>(r.height() * 0.34));
    font.setBold(true);
    p.setFont(font);
    p.setPen(kInk);
    p.drawText(QRectF(r.left(), c.y() + 1, r.width(), r.bottom() - c.y() - 1), Qt::AlignCenter, "Step");
}

} // namespace

QPixmap ToolPicture(int n, const QSize& size)
{
    QPixmap picture(size);
    picture.fill(kFace);
    QPainter p(&picture);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::TextAntialiasing);
    p.setPen(QColor(150, 150, 150));
    p.drawRect(QRectF(0.5, 0.5, size.width() - 1, size.height() - 1));
    const QRectF r(1, 1, size.width() - 2, size.height() - 2);
    switch (n) {
    case 0: Axes(p, r); break;
    case 1: Magnifier(p, r, "+"); break;
    case 2: Magnifier(p, r, "1"); break;
    case 3: Magnifier(p, r, "\u2212"); break;
    case 4: Step(p, r); break;
    default:
        if (n >= 5 && n <= 10) Turn(p, r, (n - 5) / 2, (n - 5) % 2 == 0);
        break;
    }
    return picture;
}
