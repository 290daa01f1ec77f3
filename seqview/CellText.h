#pragma once
// Text in fixed character cells, as the sequence window and its strip draw the alignment:
// glyph k of a text sits at x + k*W whatever the font's own advance, so columns always
// line up with the cell grid. Glyphs are looked up once per font; no text shaping per call.

#include <array>
#include <string_view>

#include <QColor>
#include <QFont>
#include <QRawFont>
#include <QVector>

#include "workspace/Types.h"

class DataCommon;
class QPainter;

class CellText {
public:
    // Cells of cellWidth x cellHeight pixels drawn with the font; cheap when nothing changed.
    void setFont(const QFont& font, int cellWidth, int cellHeight);
    // Fills text.size() cells from (x, y) with the background and draws the characters in fg.
    void draw(QPainter& painter, int x, int y, std::string_view text, const QColor& fg, const QColor& bg);
    // The characters only, over whatever is below.
    void drawTransparent(QPainter& painter, int x, int y, std::string_view text, const QColor& fg);

private:
    QFont font_;
    QRawFont raw_;
    std::array<quint32, 256> glyphs_{};
    qreal ascent_ = 0;
    int cellWidth_ = 1;
    int cellHeight_ = 1;
    QVector<quint32> indexes_;
    QVector<QPointF> positions_;
};

// A palette colour (0x00BBGGRR) as a Qt colour.
QColor QColorOf(ColorRef colour);
// Foreground and background of a text element, from the workspace's palette indexes.
QColor ElementForeground(const DataCommon& common, int element);
QColor ElementBackground(const DataCommon& common, int element);
