/*
 * Draws characters on a fixed cell grid and turns the workspace's palette settings into Qt
 * colours. setFont has to come first: it fills a table with one glyph number per byte value, and
 * the drawing calls only look glyphs up there and compute their positions. The colour functions go
 * from a text element to its palette index and from there to a QColor.
 */
#include "seqview/CellText.h"

#include <algorithm>

#include <QFontMetrics>
#include <QGlyphRun>
#include <QPainter>

#include "workspace/DataCommon.h"

void CellText::setFont(const QFont& font, int cellWidth, int cellHeight)
{
    cellWidth = std::max(cellWidth, 1);
    cellHeight = std::max(cellHeight, 1);
    if (raw_.isValid() && font == font_ && cellWidth == cellWidth_ && cellHeight == cellHeight_) return;
    font_ = font;
    raw_ = QRawFont::fromFont(font);
    ascent_ = QFontMetrics(font).ascent();
    cellWidth_ = cellWidth;
    cellHeight_ = cellHeight;
    // Cleared before the validity test, so that no glyph numbers of the former font remain.
    glyphs_.fill(0);
    if (!raw_.isValid()) return;
    QString all;
    // One character per byte value keeps position c of the answer equal to byte c. Bytes outside
    // 32 to 126 take the blank's glyph.
    for (int c = 0; c < 256; ++c) all.append(QChar(c >= 32 && c < 127 ? c : ' '));
    const QList<quint32> found = raw_.glyphIndexesForString(all);
    for (int c = 0; c < 256 && c < found.size(); ++c) glyphs_[c] = found[c];
}

void CellText::draw(QPainter& painter, int x, int y, std::string_view text, const QColor& fg, const QColor& bg)
{
    painter.fillRect(x, y, static_cast<int>(text.size()) * cellWidth_, cellHeight_, bg);
    drawTransparent(painter, x, y, text, fg);
}

void CellText::drawTransparent(QPainter& painter, int x, int y, std::string_view text, const QColor& fg)
{
    if (text.empty() || !raw_.isValid()) return;
    indexes_.resize(0);
    positions_.resize(0);
    for (std::size_t k = 0; k < text.size(); ++k) {
        const unsigned char c = static_cast<unsigned char>(text[k]);
        // Positions come from k, so a skipped blank does not shift the characters after it.
        if (c == ' ') continue;
        indexes_.append(glyphs_[c]);
        // The caller gives the cell's top, a glyph run wants the baseline; hence the ascent.
        positions_.append(QPointF(static_cast<qreal>(k) * cellWidth_, ascent_));
    }
    if (indexes_.isEmpty()) return;
    QGlyphRun run;
    run.setRawFont(raw_);
    run.setGlyphIndexes(indexes_);
    run.setPositions(positions_);
    painter.setPen(fg);
    painter.drawGlyphRun(QPointF(x, y), run);
}

QColor QColorOf(ColorRef colour)
{
    // Red sits in the lowest byte: 0x00FF8000 gives red 0, green 128, blue 255.
    return QColor(static_cast<int>(colour & 0xFF), static_cast<int>((colour >> 8) & 0xFF),
                  static_cast<int>((colour >> 16) & 0xFF));
}

namespace {

ColorRef PaletteColour(const DataCommon& common, int index)
{
    // An index outside the palette takes the nearest entry instead of reading past the table.
    return common.settings().palette[std::clamp(index, 0, kPaletteSize - 1)];
}

const TextColours& Element(const DataCommon& common, int element)
{
    return common.settings().textColours[std::clamp(element, 0, kTextElements - 1)];
}

} // namespace

// The frames of the result in the viewer have no colour setting of their own: black on
// yellow stands apart from every colour of the palette's usual choices.
QColor ElementForeground(const DataCommon& common, int element)
{
    if (element == kResultFrameColumn) return Qt::black;
    return QColorOf(PaletteColour(common, Element(common, element).fg));
}

QColor ElementBackground(const DataCommon& common, int element)
{
    if (element == kResultFrameColumn) return QColor(255, 214, 0);
    return QColorOf(PaletteColour(common, Element(common, element).bg));
}
