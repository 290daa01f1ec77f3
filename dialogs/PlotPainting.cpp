/*
 * Paints one plot, or a titled sheet of plots, onto whatever device the painter is open on.
 * PaintPlot measures the font to get margins, lets MakePlotFrame turn them into a frame with ticks
 * and a data-to-device mapping, and passes that frame to the helpers that draw grid, titles,
 * lines, points and corner text, in that order, so later parts lie on top. PaintGraphSheet stacks
 * the title lines first and shares out the height left below them among the plots. Lengths come
 * from the font or from PixelUnit, which keeps proportions alike on screen and paper.
 */
#include "dialogs/PlotPainting.h"

#include <algorithm>
#include <cmath>

#include <QFontMetricsF>
#include <QPaintDevice>
#include <QPainter>
#include <QPainterPath>

namespace {

// One screen pixel in the device's units.
double PixelUnit(const QPainter& painter)
{
    const QPaintDevice* device = painter.device();
    // At 300 dpi a screen pixel is 3.125 device units, so lines and points keep their visible size
    // in print. The floor of 1 stops a device below 96 dpi from getting thinner lines.
    return device ? std::max(device->logicalDpiY() / 96.0, 1.0) : 1.0;
}

QString Text(const std::string& text) { return QString::fromStdString(text); }

// Looks at the first two ticks alone, so it relies on even spacing; a single tick has no
// neighbour, and 1 stands in.
double Step(const std::vector<double>& ticks) { return ticks.size() > 1 ? ticks[1] - ticks[0] : 1.0; }

PlotMargins MarginsFor(const QFontMetricsF& metrics, const PlotData& plot, double unit)
{
    // The frame cannot be made before its margins are known, so the y labels are measured here
    // from the plot's own range.
    const std::vector<double> yTicks = NiceTicks(plot.range.yMin, plot.range.yMax);
    double widest = 0;
    for (double t : yTicks) widest = std::max(widest, metrics.horizontalAdvance(Text(TickText(t, Step(yTicks)))));
    PlotMargins m;
    m.left = widest + metrics.height() * 1.6 + 6 * unit;
    // PaintTitles starts the x title 1.3 text heights below the box and gives it 3.2; these 4.6
    // have to cover both.
    m.bottom = metrics.height() * 4.6 + 6 * unit;
    m.top = metrics.height() * 0.8;
    // The x labels are centred on their ticks, so one at the right end sticks out by half its
    // width.
    m.right = metrics.horizontalAdvance("00000") / 2 + 4 * unit;
    return m;
}

void PaintGridAndTicks(QPainter& painter, const PlotFrame& f, const PlotLook& look, double unit)
{
    const QFontMetricsF metrics(painter.font());
    const QRectF box(f.box.left, f.box.top, f.box.width, f.box.height);
    const double tick = 4 * unit;
    for (double t : f.xTicks) {
        const double x = f.MapX(t);
        if (look.showGrid) {
            painter.setPen(QPen(look.grid, unit));
            painter.drawLine(QPointF(x, box.top()), QPointF(x, box.bottom()));
        }
        painter.setPen(QPen(look.axes, unit));
        painter.drawLine(QPointF(x, box.bottom()), QPointF(x, box.bottom() + tick));
        const QString label = Text(TickText(t, Step(f.xTicks)));
        painter.setPen(look.text);
        painter.drawText(QPointF(x - metrics.horizontalAdvance(label) / 2, box.bottom() + tick + metrics.ascent()), label);
    }
    for (double t : f.yTicks) {
        const double y = f.MapY(t);
        if (look.showGrid) {
            painter.setPen(QPen(look.grid, unit));
            painter.drawLine(QPointF(box.left(), y), QPointF(box.right(), y));
        }
        painter.setPen(QPen(look.axes, unit));
        painter.drawLine(QPointF(box.left() - tick, y), QPointF(box.left(), y));
        const QString label = Text(TickText(t, Step(f.yTicks)));
        painter.setPen(look.text);
        // drawText takes the baseline, so the text is shifted to centre it on the tick: with
        // ascent 12 and descent 4 the baseline lies 4 below y, and the text reaches 8 to either
        // side.
        painter.drawText(QPointF(box.left() - tick - 2 * unit - metrics.horizontalAdvance(label),
                                 y + metrics.ascent() / 2 - metrics.descent() / 2),
                         label);
    }
    // Drawn after the ticks so that the outline covers the ends of the grid lines.
    painter.setPen(QPen(look.axes, unit));
    painter.setBrush(Qt::NoBrush);
    painter.drawRect(box);
}

void PaintTitles(QPainter& painter, const QRectF& area, const PlotFrame& f, const PlotData& plot, const PlotLook& look)
{
    const QFontMetricsF metrics(painter.font());
    painter.setPen(look.text);
    // A long factor name wraps onto up to three lines under the axis.
    const double xTitleTop = f.box.top + f.box.height + metrics.height() * 1.3;
    const QRectF xTitle(area.left(), xTitleTop, area.width(), metrics.height() * 3.2);
    painter.drawText(xTitle, Qt::AlignHCenter | Qt::AlignTop | Qt::TextWordWrap, Text(plot.xTitle));
    painter.save();
    // With the origin at the box's lower left and a quarter turn, x runs up along the y axis. That
    // is why the title's rectangle is as wide as the box is high, and why longer text is elided at
    // that height.
    painter.translate(area.left(), f.box.top + f.box.height);
    painter.rotate(-90);
    const QRectF yTitle(0, 0, f.box.height, metrics.height() * 1.1);
    painter.drawText(yTitle, Qt::AlignHCenter | Qt::AlignTop,
                     metrics.elidedText(Text(plot.yTitle), Qt::ElideRight, f.box.height));
    painter.restore();
}

void PaintLines(QPainter& painter, const PlotFrame& f, const PlotData& plot, const PlotLook& look, double unit)
{
    painter.save();
    // The clip applies to the lines only; it ends with the restore below, so PaintPoints can draw
    // a point on the box's edge as a full circle.
    painter.setClipRect(QRectF(f.box.left, f.box.top, f.box.width, f.box.height));
    if (plot.sharedRange) {
        QPen dashed(look.line, unit, Qt::DashLine);
        painter.setPen(dashed);
        // The diagonal Y = X: xMin and xMax each serve as both coordinates.
        painter.drawLine(QPointF(f.MapX(f.range.xMin), f.MapY(f.range.xMin)),
                         QPointF(f.MapX(f.range.xMax), f.MapY(f.range.xMax)));
    }
    // ClippedProjection needs a range with a width, and a range without one has no line worth
    // drawing.
    if (plot.hasLine && plot.range.HasArea()) {
        painter.setPen(QPen(look.line, 1.5 * unit));
        const auto [from, to] = ClippedProjection(plot.range, plot.b0, plot.b1);
        painter.drawLine(QPointF(f.MapX(from.x), f.MapY(from.y)), QPointF(f.MapX(to.x), f.MapY(to.y)));
    }
    painter.restore();
}

void PaintPoints(QPainter& painter, const PlotFrame& f, const PlotData& plot, const PlotLook& look, double unit)
{
    const double radius = 3 * unit;
    for (const PlotPoint& p : plot.points) {
        const QColor colour = p.predicted ? look.predicted : look.fitted;
        painter.setPen(QPen(colour.darker(130), unit));
        QColor fill = colour;
        // Partly transparent, so points that overlap show up as a stronger colour.
        fill.setAlpha(160);
        painter.setBrush(fill);
        painter.drawEllipse(QPointF(f.MapX(p.x), f.MapY(p.y)), radius, radius);
    }
}

void PaintCorner(QPainter& painter, const PlotFrame& f, const PlotData& plot, const PlotLook& look, double unit)
{
    if (plot.cornerText.empty()) return;
    const QFontMetricsF metrics(painter.font());
    const QRectF room(f.box.left + 6 * unit, f.box.top + 4 * unit, f.box.width - 12 * unit, f.box.height);
    // Measured with the same rectangle and flags as the drawing below, so the backing fits the
    // text. It is needed because the text lies over points already painted.
    const QRectF used = metrics.boundingRect(room, Qt::AlignLeft | Qt::AlignTop, Text(plot.cornerText));
    QColor backing = look.background;
    backing.setAlpha(220);
    painter.fillRect(used.adjusted(-2 * unit, -unit, 2 * unit, unit), backing);
    painter.setPen(look.text);
    painter.drawText(room, Qt::AlignLeft | Qt::AlignTop, Text(plot.cornerText));
}

} // namespace

PlotLook PlainLook()
{
    // The values are matched by position: reordering the fields of PlotLook would swap colours
    // here and in ClassicLook without an error, since most have the same type.
    return {Qt::white, QColor(60, 60, 60), QColor(225, 225, 225), Qt::black, QColor(31, 119, 180),
            QColor(160, 160, 160), QColor(214, 39, 40), true};
}

PlotLook ClassicLook()
{
    return {QColor(128, 255, 128), Qt::red, QColor(96, 200, 96), Qt::black, Qt::red, QColor(90, 90, 90), Qt::red,
            false};
}

PlotFrame PaintPlot(QPainter& painter, const QRectF& area, const PlotData& plot, const PlotLook& look)
{
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing, true);
    const double unit = PixelUnit(painter);
    painter.fillRect(area, look.background);
    const PlotFrame frame = MakePlotFrame(plot, {area.left(), area.top(), area.width(), area.height()},
                                          MarginsFor(QFontMetricsF(painter.font()), plot, unit));
    PaintGridAndTicks(painter, frame, look, unit);
    PaintTitles(painter, area, frame, plot, look);
    PaintLines(painter, frame, plot, look, unit);
    PaintPoints(painter, frame, plot, look, unit);
    PaintCorner(painter, frame, plot, look, unit);
    painter.restore();
    return frame;
}

// Up to three plots share one row; beyond that there are two rows, so 4 plots give 2 columns and 5
// or 6 give 3. At least 1 is returned, which keeps it usable as a divisor.
int SheetColumns(int plots) { return plots <= 3 ? std::max(plots, 1) : (plots + 1) / 2; }

void PaintGraphSheet(QPainter& painter, int width, int height, const GraphSheet& sheet, const PlotLook& look)
{
    painter.save();
    painter.fillRect(QRect(0, 0, width, height), look.background);
    const double margin = std::min(width, height) / 20.0;
    double top = margin;
    QFont titleFont = painter.font();
    titleFont.setBold(true);
    for (std::size_t i = 0; i < sheet.title.size(); ++i) {
        // The painter still carries the bold font after the first line, so the later lines need
        // one built anew from family and size.
        painter.setFont(i == 0 ? titleFont : QFont(painter.font().family(), painter.font().pointSize()));
        const QFontMetricsF metrics(painter.font());
        const QRectF line(margin, top, width - 2 * margin, height);
        const QRectF used = metrics.boundingRect(line, Qt::AlignLeft | Qt::TextWordWrap, Text(sheet.title[i]));
        painter.setPen(look.text);
        painter.drawText(line, Qt::AlignLeft | Qt::TextWordWrap, Text(sheet.title[i]));
        // Advances by the wrapped height, so a long title line pushes down the lines and plots
        // after it.
        top += used.height() + metrics.height() * 0.2;
    }
    // Brings back the caller's font before the plots, as PaintPlot takes its margins from the
    // painter's current font.
    painter.restore();
    const int count = static_cast<int>(sheet.plots.size());
    if (count == 0) return;
    const int columns = SheetColumns(count);
    // Rounds up: 5 plots in 3 columns need (5 + 2) / 3 = 2 rows.
    const int rows = (count + columns - 1) / columns;
    const double cellWidth = (width - 2 * margin) / columns;
    // A title that uses up the page would leave no height or a negative one; 1 is the least a row
    // gets.
    const double cellHeight = std::max((height - top - margin) / rows, 1.0);
    // A sheet of one square plot stays square instead of stretching down the page.
    const double side = std::min(cellWidth, cellHeight);
    for (int i = 0; i < count; ++i) {
        // A plot with a shared range gets a square cell; others take the full column width but are
        // never taller than wide.
        const double w = sheet.plots[i].sharedRange ? side : cellWidth;
        const double h = sheet.plots[i].sharedRange ? side : std::min(cellHeight, cellWidth);
        // Cells are filled row by row: with 3 columns, plot 4 goes to column 1 of row 1, both
        // counted from 0.
        const QRectF cell(margin + (i % columns) * cellWidth, top + margin / 2 + (i / columns) * cellHeight, w, h);
        PaintPlot(painter, cell.adjusted(margin / 4, 0, -margin / 4, -margin / 4), sheet.plots[i], look);
    }
}
