#pragma once
// The one-line strip of the structure row in the sequence window's colours, placed by the
// 3D window under its picture. It is laid out for lineHeight pixels, of which the 3D
// window shows the top charHeight + 1.

#include <QWidget>

#include "seqview/CellText.h"

class DataCommon;

class TTextStr : public QWidget {
    Q_OBJECT
public:
    explicit TTextStr(DataCommon& common, QWidget* parent = nullptr);

    int iOrigin = 0;   // x of the first shown column
    int iFirstCol = 0; // first alignment column shown
    int iCaretCol = 0; // caret column relative to iFirstCol

    // While the 3D window marks a range: the absolute column where marking began.
    bool marking = false;
    int markAnchor = 0;

    QSize sizeHint() const override;

public slots:
    // The 3D window moved its caret or scrolled: caret relative to the first shown column.
    void CMInvalidText(int caretColumn, int firstColumn);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    DataCommon& common_;
    CellText cells_;
};
