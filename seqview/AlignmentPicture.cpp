/*
 * Draws the whole alignment onto a painter in a cell grid of fixed size, whatever the window shows
 * at the moment. PaintAlignmentPicture takes the natural size from AlignmentPictureSize, scales
 * the painter to fit and walks down the page block by block with one running y. The size function
 * and the painting loop have to count the same rows: a kind of row added to one must be added to
 * the other, or the legend slides off the picture. Colours are worked out once per column and
 * shared by the protein and structure rows.
 */
#include "seqview/AlignmentPicture.h"

#include <algorithm>
#include <vector>

#include <QFont>
#include <QPainter>

#include "seqview/CellText.h"
#include "workspace/DataCommon.h"

namespace {

constexpr int kBlockColumns = 60;
constexpr int kNameChars = 16;
constexpr double kCellWidth = 8.0;
constexpr double kCellHeight = 14.0;
constexpr double kMargin = 16.0;
constexpr int kLegendLines = 2;

// The colour run kind of every column.
std::vector<int> ColumnKinds(const DataCommon& common)
{
    // Columns that no run covers stay plain, and a negative length gives an empty list.
    std::vector<int> kinds(std::max(common.family().alignLength, 0), kPlainColumn);
    const int runs = std::min(common.segmentCount, static_cast<int>(common.segments.size()));
    for (int k = 0; k < runs; ++k) {
        // A run stores no end of its own: it reaches to the start of the next entry, or to the end
        // of the alignment for the last one. Starts 0 and 10 give the first run columns 0 to 9.
        const int end = k + 1 < static_cast<int>(common.segments.size()) ? common.segments[k + 1].start : common.family().alignLength;
        for (int c = std::max(common.segments[k].start, 0); c < std::min(end, common.family().alignLength); ++c)
            kinds[c] = common.segments[k].kind;
    }
    return kinds;
}

// Rounds up, so 61 columns need 2 blocks; an empty alignment still counts as one block.
int Blocks(const DataCommon& common) { return std::max((common.family().alignLength + kBlockColumns - 1) / kBlockColumns, 1); }

// Rows of one block: the ruler, the proteins, the structure row when there is one, a gap.
int BlockRows(const DataCommon& common) { return 1 + common.family().seqCount + (common.family().structSeq.empty() ? 0 : 1) + 1; }

QFont PictureFont()
{
    QFont font("Monospace");
    font.setStyleHint(QFont::TypeWriter);
    // A size in pixels, not points, ties the letters to the cell's units; the painter's scale then
    // enlarges both alike.
    font.setPixelSize(12);
    return font;
}

void Cell(QPainter& painter, double x, double y, QChar letter, const QColor& fg, const QColor& bg)
{
    // The page is already filled with white, so white cells need no rectangle.
    if (bg != Qt::white) painter.fillRect(QRectF(x, y, kCellWidth, kCellHeight), bg);
    painter.setPen(fg);
    painter.drawText(QRectF(x, y, kCellWidth, kCellHeight), Qt::AlignCenter, QString(letter));
}

void Row(QPainter& painter, double y, const QString& name, const std::string& residues, int first, int last,
         const std::vector<int>& kinds, const DataCommon& common)
{
    painter.setPen(Qt::black);
    painter.drawText(QRectF(kMargin, y, kNameChars * kCellWidth, kCellHeight), Qt::AlignLeft | Qt::AlignVCenter,
                     name.left(kNameChars));
    // Residues start one cell after the name field, at 16 + 17 * 8 = 152. Ruler computes the same
    // offset and has to change with it.
    const double left = kMargin + (kNameChars + 1) * kCellWidth;
    for (int c = first; c < last; ++c) {
        // A row shorter than the alignment is continued with blanks, which still get their
        // column's background.
        const QChar letter = c < static_cast<int>(residues.size()) ? QChar(residues[c]) : QChar(' ');
        const bool plain = kinds[c] == kPlainColumn;
        Cell(painter, left + (c - first) * kCellWidth, y, letter, plain ? QColor(Qt::black) : ElementForeground(common, kinds[c]),
             plain ? QColor(Qt::white) : ElementBackground(common, kinds[c]));
    }
}

void Ruler(QPainter& painter, double y, int first, int last)
{
    painter.setPen(Qt::darkGray);
    const double left = kMargin + (kNameChars + 1) * kCellWidth;
    // Labels the block's first column and each tenth one: the second block shows 61, 70, 80 and so
    // on to 120.
    for (int c = first; c < last; ++c)
        if ((c + 1) % 10 == 0 || c == first)
            painter.drawText(QRectF(left + (c - first) * kCellWidth, y, 6 * kCellWidth, kCellHeight),
                             Qt::AlignLeft | Qt::AlignBottom, QString::number(c + 1));
}

void Legend(QPainter& painter, double y, const DataCommon& common)
{
    double x = kMargin;
    // Each call moves x past its swatch and text, so the next key lands to the right of it.
    auto key = [&](int kind, const QString& text) {
        painter.fillRect(QRectF(x, y + 2, kCellWidth * 1.5, kCellHeight - 4), ElementBackground(common, kind));
        painter.setPen(Qt::black);
        painter.drawRect(QRectF(x, y + 2, kCellWidth * 1.5, kCellHeight - 4));
        x += kCellWidth * 2;
        painter.drawText(QPointF(x, y + kCellHeight - 3), text);
        x += painter.fontMetrics().horizontalAdvance(text) + 2 * kCellWidth;
    };
    if (common.sites().count > 0) {
        key(kSiteColumn, "site");
        key(kCurrentSiteColumn, "current site");
    }
    if (!common.results().highlightedFrames.empty()) key(kResultFrameColumn, "frames of the selected result");
}

} // namespace

QSizeF AlignmentPictureSize(const DataCommon& common)
{
    // A short alignment makes a narrower picture: 25 columns give 2 * 16 + (16 + 1 + 25) * 8 = 368
    // units.
    const int columns = std::min(std::max(common.family().alignLength, 1), kBlockColumns);
    return {2 * kMargin + (kNameChars + 1 + columns) * kCellWidth,
            2 * kMargin + (Blocks(common) * BlockRows(common) + kLegendLines) * kCellHeight};
}

void PaintAlignmentPicture(QPainter& painter, int width, int height, const DataCommon& common)
{
    const QSizeF natural = AlignmentPictureSize(common);
    painter.save();
    // Filled before the scale is set, because width and height are device pixels.
    painter.fillRect(QRect(0, 0, width, height), Qt::white);
    // The smaller ratio makes both dimensions fit; what is left over at the right or bottom stays
    // white.
    const double scale = std::min(width / natural.width(), height / natural.height());
    painter.scale(scale, scale);
    painter.setFont(PictureFont());
    const std::vector<int> kinds = ColumnKinds(common);
    double y = kMargin;
    for (int block = 0; block < Blocks(common); ++block) {
        const int first = block * kBlockColumns;
        const int last = std::min(first + kBlockColumns, common.family().alignLength);
        Ruler(painter, y, first, last);
        y += kCellHeight;
        for (int i = 0; i < common.family().seqCount; ++i, y += kCellHeight)
            Row(painter, y, QString::fromStdString(common.family().seq[i].name), common.family().seq[i].aligned, first, last, kinds, common);
        if (!common.family().structSeq.empty()) {
            Row(painter, y, QString::fromStdString(common.structure().name), common.family().structSeq, first, last, kinds, common);
            y += kCellHeight;
        }
        // The empty row between blocks, the last one counted by BlockRows.
        y += kCellHeight;
    }
    Legend(painter, y, common);
    painter.restore();
}
