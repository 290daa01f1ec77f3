/*
 * Draws a histogram that the widget owns as bars scaled to the tallest bin, with a vertical line
 * for the observed value. Bars and line get their horizontal positions from xOf, which maps the
 * span from low to High() onto the plot rectangle, so they share one scale. The layout is worked
 * out anew at each repaint from the widget's current size.
 */
#include "dialogs/NullHistogramView.h"

#include <algorithm>
#include <utility>

#include <QPainter>

NullHistogramView::NullHistogramView(NullHistogram histogram, QWidget* parent)
    : QWidget(parent), histogram_(std::move(histogram))
{
    setMinimumHeight(110);
    setToolTip("Best \u2212log10 p of each permutation of the activities (bars) and of the observed search (red "
               "line): the further right of the bars the line stands, the less the best fit owes to chance");
}

void NullHistogramView::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    const QFontMetrics metrics = fontMetrics();
    const int text = metrics.height();
    const QRect plot = rect().adjusted(8, text + 4, -8, -text - 6);
    const int bins = static_cast<int>(histogram_.counts.size());
    const int tallest = histogram_.Tallest();
    // Leaves the widget blank when there is nothing to show or too little room. The bar heights
    // below divide by tallest, and a plot at least as wide as bins leaves a pixel for each bar.
    if (bins == 0 || tallest == 0 || plot.width() < bins || plot.height() < 10) return;

    const double span = histogram_.High() - histogram_.low;
    const auto xOf = [&](double value) {
        return plot.left() + static_cast<int>((value - histogram_.low) / span * plot.width());
    };
    painter.setPen(palette().color(QPalette::WindowText));
    painter.setBrush(palette().color(QPalette::Mid));
    for (int b = 0; b < bins; ++b) {
        const int left = xOf(histogram_.low + b * histogram_.width);
        const int right = xOf(histogram_.low + (b + 1) * histogram_.width);
        // A count of 3 against a tallest of 12 in a plot 80 high gives 20; a count worth less than
        // one pixel becomes 0 and is not drawn.
        const int height = histogram_.counts[static_cast<std::size_t>(b)] * plot.height() / tallest;
        if (height > 0) painter.drawRect(left, plot.bottom() - height, std::max(right - left - 1, 1), height);
    }
    painter.drawLine(plot.bottomLeft(), plot.bottomRight());
    painter.drawText(QRect(plot.left(), plot.bottom() + 3, plot.width(), text), Qt::AlignLeft,
                     QString::number(histogram_.low, 'f', 2));
    painter.drawText(QRect(plot.left(), plot.bottom() + 3, plot.width(), text), Qt::AlignHCenter,
                     "best \u2212log10 p of each permutation");
    painter.drawText(QRect(plot.left(), plot.bottom() + 3, plot.width(), text), Qt::AlignRight,
                     QString::number(histogram_.High(), 'f', 2));

    // An observed value outside the bins is drawn at the plot's edge, while the label still gives
    // its real number.
    const int observed = std::clamp(xOf(histogram_.observed), plot.left(), plot.right());
    painter.setPen(QPen(QColor(200, 0, 0), 2));
    painter.drawLine(observed, plot.top(), observed, plot.bottom());
    const QString label = QString("observed %1").arg(histogram_.observed, 0, 'f', 2);
    const int labelWidth = metrics.horizontalAdvance(label);
    const int labelLeft = std::clamp(observed - labelWidth / 2, rect().left(), rect().right() - labelWidth);
    painter.drawText(labelLeft, plot.top() - 4, label);
}
