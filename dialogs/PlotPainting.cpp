#include "dialogs/PlotPainting.h"

#include <algorithm>

#include <QFontMetrics>
#include <QPainter>

#include "resources/StringTable.h"

namespace {

constexpr int kStringCalculatedMeasured = 73;
const QColor kPlotBackground(128, 255, 128);

// Text with its top-left corner at the point, drawn over what is there.
void TextAt(QPainter& painter, int x, int y, const std::string& text)
{
    const QFontMetrics metrics = painter.fontMetrics();
    painter.drawText(x, y + metrics.ascent(), QString::fromStdString(text));
}

void Circle(QPainter& painter, QPoint centre, int radius)
{
    painter.drawEllipse(centre, radius, radius);
}

// Maps a data point into a printed plot of side d with its top-left corner at origin.
QPoint OnSheet(const PlotRange& r, PlotPoint p, QPoint origin, int d)
{
    const double x = origin.x() + d * (p.x - r.xMin) / (r.xMax - r.xMin);
    const double y = origin.y() + d - d * (p.y - r.yMin) / (r.yMax - r.yMin);
    return {static_cast<int>(x), static_cast<int>(y)};
}

void PrintAxes(QPainter& painter, QPoint origin, int d, int yTick, int xTick)
{
    const int x0 = origin.x();
    const int y0 = origin.y();
    painter.drawLine(x0, y0, x0, y0 + d);
    painter.drawLine(x0, y0 + d, x0 + d, y0 + d);
    for (int l = 0; l <= 5; ++l) {
        const int step = l * (d / 5);
        painter.drawLine(x0 - yTick, y0 + d - step, x0 + yTick, y0 + d - step);
        painter.drawLine(x0 + step, y0 + d - xTick, x0 + step, y0 + d + xTick);
    }
}

void PrintPoints(QPainter& painter, const PlotData& plot, QPoint origin, int d)
{
    const int radius = std::max(d / 80, 1);
    for (const PlotPoint& p : plot.points) Circle(painter, OnSheet(plot.range, p, origin, d), radius);
    if (!plot.hasLine) return;
    const auto [from, to] = ClippedProjection(plot.range, plot.b0, plot.b1);
    painter.drawLine(OnSheet(plot.range, from, origin, d), OnSheet(plot.range, to, origin, d));
}

void PaintFactorPlots(QPainter& painter, const PrintPageLayout& page, int line, int charWidth, const GraphSheet& sheet)
{
    const int d = page.side;
    const int c = page.margin;
    const int count = PrintedFactorPlots(static_cast<int>(sheet.plots.size()));
    for (int i = 0; i < count; ++i) {
        const PlotData& plot = sheet.plots[i].data;
        const QPoint origin(page.place[i].x, page.place[i].y);
        const int x0 = origin.x();
        const int y0 = origin.y();
        const int textTop = y0 - 2 * (c / 3);
        TextAt(painter, x0 - c / 2, textTop, "Y - experimental  activity");
        const auto [first, rest] = SplitPrintedLine("X - " + sheet.plots[i].factorText, page.lineCapacity);
        TextAt(painter, x0 - c / 2, textTop + line, first);
        if (!rest.empty()) TextAt(painter, x0 - c / 2, textTop + 2 * line, rest);
        PrintAxes(painter, origin, d, charWidth / 4, line / 4);
        TextAt(painter, x0 - 2 * (c / 3), y0 + d, AxisValue(plot.range.yMin, 5));
        TextAt(painter, x0 - d / 5, y0 + d + line / 2, AxisValue(plot.range.xMin, 5));
        TextAt(painter, x0 - 2 * (c / 3), y0, AxisValue(plot.range.yMax, 5));
        TextAt(painter, x0 + d - d / 5, y0 + d + line / 2, AxisValue(plot.range.xMax, 5));
    }
    for (int i = 0; i < count; ++i) {
        const PlotData& plot = sheet.plots[i].data;
        if (plot.range.HasArea()) PrintPoints(painter, plot, QPoint(page.place[i].x, page.place[i].y), d);
    }
}

void PaintMeasuredCalculated(QPainter& painter, const PrintPageLayout& page, int line, int charWidth,
                             const PlotData& plot)
{
    const int d = page.side;
    const int c = page.margin;
    const QPoint origin(page.place[0].x, page.place[0].y);
    TextAt(painter, 7 * line, line, "Measured - Calculated Activity Plot");
    TextAt(painter, 2 * line, 4 * line, StringText(kStringCalculatedMeasured));
    PrintAxes(painter, origin, d, charWidth / 4, line / 4);
    for (int l = 0; l <= 5; ++l) {
        const std::string value = AxisValue(plot.range.yMin + l * (plot.range.yMax - plot.range.yMin) / 5, 5);
        TextAt(painter, c / 10, origin.y() + d - l * (d / 5), value);
        TextAt(painter, 8 * (c / 10) + l * (d / 5), origin.y() + d + line, value);
    }
    if (plot.range.HasArea()) PrintPoints(painter, plot, origin, d);
}

} // namespace

void DrawScreenPlot(QPainter& painter, int right, int bottom, const PlotData& plot)
{
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing, false);
    painter.setPen(QPen(Qt::black, 1));
    painter.setBrush(kPlotBackground);
    painter.drawRect(0, 0, right - 1, bottom - 1);

    const ScreenPlotLayout layout = ScreenLayout(right, bottom, plot.range);
    painter.setPen(QPen(Qt::red, 1));
    for (const PixelLine& l : layout.axes) painter.drawLine(l.from.x, l.from.y, l.to.x, l.to.y);
    painter.setPen(Qt::black);
    for (const PlotLabel& label : layout.labels) TextAt(painter, label.at.x, label.at.y, label.text);

    if (plot.range.HasArea()) {
        painter.setPen(QPen(Qt::red, 1));
        for (const PlotPoint& p : plot.points) {
            const PixelPoint at = layout.Map(plot.range, p);
            Circle(painter, QPoint(at.x, at.y), 2);
        }
        if (plot.hasLine) {
            const auto [from, to] = ClippedProjection(plot.range, plot.b0, plot.b1);
            const PixelPoint a = layout.Map(plot.range, from);
            const PixelPoint b = layout.Map(plot.range, to);
            painter.drawLine(a.x, a.y, b.x, b.y);
        }
    }
    painter.restore();
}

void PaintGraphSheet(QPainter& painter, int width, int height, const GraphSheet& sheet)
{
    const QFontMetrics metrics = painter.fontMetrics();
    const int line = metrics.lineSpacing();
    const int charWidth = std::max(metrics.averageCharWidth(), 1);
    const PrintPageLayout page = PrintLayout(width, height, charWidth);
    painter.save();
    painter.setPen(QPen(Qt::black, std::max(page.side / 400, 1)));
    painter.setBrush(Qt::NoBrush);
    if (sheet.mode == 1) PaintFactorPlots(painter, page, line, charWidth, sheet);
    else if (!sheet.plots.empty()) PaintMeasuredCalculated(painter, page, line, charWidth, sheet.plots.front().data);
    painter.restore();
}
