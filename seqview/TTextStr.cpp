/*
 * Paints one row of structure text, run by run, with a marked range and a caret on top. The owner
 * pushes caret and scroll position through CMInvalidText(), which schedules a repaint;
 * paintEvent() reads fonts, colours and sequence afresh from the workspace each time. Marks are
 * drawn by inversion, so they must come after text and backgrounds.
 */
#include "seqview/TTextStr.h"

#include <algorithm>

#include <QPainter>

#include "app/QtFonts.h"
#include "workspace/SeqLayout.h"
#include "workspace/DataCommon.h"

TTextStr::TTextStr(DataCommon& common, QWidget* parent) : QWidget(parent), common_(common)
{
    // Qt no longer clears the background first, so paintEvent() has to fill the whole rectangle
    // itself.
    setAttribute(Qt::WA_OpaquePaintEvent);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}

QSize TTextStr::sizeHint() const
{
    return {200, std::max(common_.view().lineHeight, 1)};
}

void TTextStr::CMInvalidText(int caretColumn, int firstColumn)
{
    iCaretCol = caretColumn;
    iFirstCol = firstColumn;
    update();
}

void TTextStr::paintEvent(QPaintEvent*)
{
    const DataCommon& dc = common_;
    const int W = std::max(dc.view().charWidth, 1);
    const int H = std::max(dc.view().charHeight, 1);
    const int h = dc.view().lineHeight;
    const QRect r = rect();
    QPainter painter(this);
    painter.setPen(Qt::black);
    painter.drawLine(0, 0, r.right(), 0);
    const int top = 1;
    iOrigin = 0;

    int x = 0;
    if (dc.structure().residueCount > 0) {
        cells_.setFont(FontFromLogFont(dc.settings().seqFont), W, H);
        const int textY = (h - H) / 2 + 1;
        // One column more than fits, to cover a cell cut off at the right edge.
        const int columns = r.width() / W + 1;
        for (const RunPiece& run : VisibleRuns(dc.segments, dc.segmentCount, dc.family().alignLength, iFirstCol, columns)) {
            x = (run.column - iFirstCol) * W;
            // Starts one pixel early and ends with the last cell: three cells of width 10 at x =
            // 20 fill pixels 19 to 49.
            painter.fillRect(QRect(x - 1, top, run.count * W + 1, r.height() - top), ElementBackground(dc, run.kind));
            cells_.drawTransparent(painter, x, textY, CellSlice(dc.family().structSeq, run.column, run.count),
                                   ElementForeground(dc, run.kind));
            x += run.count * W;
        }
    }
    // x is now the end of the last run, or 0 when nothing was drawn.
    if (x <= r.right()) painter.fillRect(QRect(x, top, r.width() - x, r.height() - top), ElementBackground(dc, 1));

    // White in difference mode inverts what lies beneath.
    painter.setCompositionMode(QPainter::CompositionMode_Difference);
    const int cellTop = (h - H) / 2;
    if (marking) {
        const int caret = iFirstCol + iCaretCol;
        // Anchor 5, caret 12 and first column 8 give from 0 and to 4: columns 8 to 11 are marked,
        // the caret's own is not.
        const int from = std::max(std::min(markAnchor, caret), iFirstCol) - iFirstCol;
        const int to = std::max(markAnchor, caret) - iFirstCol;
        const int right = std::min(to * W, r.right() + 1);
        if (right > from * W) painter.fillRect(QRect(from * W, cellTop, right - from * W, H), Qt::white);
    }
    painter.fillRect(QRect(iOrigin + iCaretCol * W, cellTop + 1, 2, H), Qt::white);
}
