/*
 * Draws a mutation scan as a grid of 20 amino acid rows by the scan's columns, with labels and a
 * colour scale. PaintMutationHeatMap first sets margins from the font's size, lets
 * MakeHeatMapFrame divide the rest into cells, and then places everything from that one frame.
 * Later passes paint over earlier ones: cell colours and hatching, frames, then the outline and
 * the text. The painter's state is saved on entry and restored before the frame is returned.
 */
#include "dialogs/MutationHeatMapPainting.h"

#include <algorithm>
#include <cmath>

#include <QBrush>
#include <QFontMetricsF>
#include <QLinearGradient>
#include <QPainter>

#include "workspace/AminoAcids.h"

namespace {

QColor ColourOf(const Rgb& rgb) { return QColor(rgb.red, rgb.green, rgb.blue); }

QString Number(double value) { return QString::number(value, 'g', 3); }

// The diverging scale from −limit to +limit under the grid.
void PaintScale(QPainter& painter, const QRectF& bar, double limit)
{
    QLinearGradient gradient(bar.topLeft(), bar.topRight());
    // Samples DeltaColour at five changes from −limit to limit: t = 0.25 gives −limit / 2. Between
    // the stops the gradient only blends, so a scale that bends there would need more of them.
    for (double t : {0.0, 0.25, 0.5, 0.75, 1.0}) gradient.setColorAt(t, ColourOf(DeltaColour((2 * t - 1) * limit, limit)));
    painter.fillRect(bar, gradient);
    painter.setPen(Qt::black);
    painter.setBrush(Qt::NoBrush);
    painter.drawRect(bar);
    const QFontMetricsF metrics(painter.font());
    const double baseline = bar.bottom() + metrics.ascent() + 2;
    const QString low = Number(-limit), high = "+" + Number(limit);
    painter.drawText(QPointF(bar.left(), baseline), low);
    painter.drawText(QPointF(bar.center().x() - metrics.horizontalAdvance("0") / 2, baseline), "0");
    painter.drawText(QPointF(bar.right() - metrics.horizontalAdvance(high), baseline), high);
    const QString caption = "change of the predicted activity";
    painter.drawText(QPointF(bar.right() + 8, bar.center().y() + metrics.ascent() / 2 - 1), caption);
}

} // namespace

HeatMapFrame PaintMutationHeatMap(QPainter& painter, const QRectF& area, const MutationHeatMap& map,
                                  const QString& title)
{
    painter.save();
    painter.fillRect(area, Qt::white);
    const QFontMetricsF metrics(painter.font());
    const double line = metrics.lineSpacing();
    // The bottom margin has to hold two lines of column labels, the note, the scale and its
    // numbers; a change to their offsets below needs a change here.
    const PlotMargins margins{.left = metrics.horizontalAdvance("W") + 10,
                              .right = 8,
                              .top = line + 6,
                              .bottom = 5 * line + 16};
    const HeatMapFrame frame =
        MakeHeatMapFrame(map, {area.left(), area.top(), area.width(), area.height()}, margins,
                         metrics.horizontalAdvance("000") + 4);
    painter.setPen(Qt::black);
    painter.drawText(QPointF(area.left() + margins.left, area.top() + metrics.ascent() + 2), title);

    const QRectF grid(frame.grid.left, frame.grid.top, frame.grid.width, frame.grid.height);
    for (std::size_t c = 0; c < map.columns.size(); ++c)
        for (int a = 0; a < 20; ++a) {
            const int index = map.CellIndex(static_cast<int>(c), a);
            // A cell without an entry stays white from the background fill.
            if (index >= static_cast<int>(map.cells.size())) continue;
            const ScanRow& row = *map.cells[static_cast<std::size_t>(index)];
            const QRectF cell(grid.left() + static_cast<double>(c) * frame.cellWidth, grid.top() + a * frame.cellHeight,
                              frame.cellWidth, frame.cellHeight);
            const bool predicted = row.prediction.predicted;
            // A change that is NaN or infinite never reaches DeltaColour; its cell looks like one
            // without a prediction.
            painter.fillRect(cell, ColourOf(predicted && std::isfinite(row.delta) ? DeltaColour(row.delta, map.deltaLimit)
                                                                                  : kNoPredictionColour));
            if (predicted && !row.prediction.inDomain) painter.fillRect(cell, QBrush(QColor(60, 60, 60), Qt::BDiagPattern));
        }
    // The protein's own residues, framed.
    painter.setBrush(Qt::NoBrush);
    painter.setPen(QPen(Qt::black, 1.5));
    // Needs its own pass: a neighbouring cell filled afterwards would cover part of a frame, whose
    // pen straddles the cell's edge.
    for (std::size_t c = 0; c < map.columns.size(); ++c) {
        const int own = NumberAA(map.ownResidues[c]);
        // A residue numbered 20 or above has no row in the grid.
        if (own >= 20) continue;
        painter.drawRect(QRectF(grid.left() + static_cast<double>(c) * frame.cellWidth, grid.top() + own * frame.cellHeight,
                                frame.cellWidth, frame.cellHeight));
    }
    painter.setPen(Qt::black);
    painter.drawRect(grid);

    // Amino acids down the left, columns with the own letter along the bottom.
    for (int a = 0; a < 20; ++a) {
        // Row a must stand for the same amino acid here as in CellIndex and NumberAA, or letters,
        // colours and frames would disagree.
        const QString letter(kAminoAcidLetters[static_cast<std::size_t>(a)]);
        painter.drawText(QRectF(area.left(), grid.top() + a * frame.cellHeight, margins.left - 4, frame.cellHeight),
                         Qt::AlignRight | Qt::AlignVCenter, letter);
    }
    for (std::size_t c = 0; c < map.columns.size(); c += static_cast<std::size_t>(frame.labelEvery)) {
        // The label box spans labelEvery cells and is centred on column c: with cells 10 wide and
        // labelEvery 3, the first box runs from −10 to 20, and its middle, 5, is the middle of the
        // first cell.
        const QRectF under(grid.left() + static_cast<double>(c) * frame.cellWidth - frame.cellWidth * (frame.labelEvery - 1) / 2,
                           grid.bottom() + 2, frame.cellWidth * frame.labelEvery, line);
        painter.drawText(under, Qt::AlignCenter, QString::number(map.columns[c] + 1));
        painter.drawText(under.translated(0, line), Qt::AlignCenter, QString(QChar(map.ownResidues[c])));
    }
    painter.drawText(QPointF(grid.left(), grid.bottom() + 2 * line + metrics.ascent() + 4),
                     "alignment column and the protein's residue; hatched: outside the applicability domain");
    const double barTop = grid.bottom() + 3 * line + 10;
    const double barWidth = std::min(grid.width() / 2, 240.0);
    if (map.deltaLimit > 0) PaintScale(painter, QRectF(grid.left(), barTop, barWidth, line * 0.8), map.deltaLimit);
    painter.restore();
    return frame;
}
