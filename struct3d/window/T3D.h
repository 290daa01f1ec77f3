#pragma once
// The 3D window: the loaded structure as a turnable, zoomable picture drawn off-screen,
// a caret on the residue of the current alignment column, the "Scale & turn" palette, and
// the window's side of loading, closing and searching the structure and marking sites.

#include <QAbstractScrollArea>
#include <QImage>
#include <QPoint>
#include <QRect>

#include "struct3d/ViewZoom.h"

class DataCommon;
class QtUserInterface;
class TTextStr;
class TTool3D;

class T3D : public QAbstractScrollArea {
    Q_OBJECT
public:
    T3D(DataCommon& common, QtUserInterface& ui, QWidget* parent = nullptr);
    ~T3D() override;

    // Side of the caret box in pixels.
    static constexpr int kCaretSize = 10;

    int iCurCol = 0;   // current alignment column, 0 .. alignLength
    int iFirstCol = 0; // first column shown in the structure strip
    int nColInWin = 0; // columns the strip holds
    ViewZoom zoom;     // zoom level and scroll positions; the magnification is in the coordinates
    QRect rcClient;    // the picture area: the client area above the strip

    bool prCaret = false;      // the window owns a caret (it or its palette has the focus)
    bool prCaretShown = false; // the caret box lies on the picture and is shown
    QPoint caretPos;           // top-left corner of the caret box

    bool FocusInTool = false; // the palette or a zoom step changed the view
    bool prDown = false;      // the left button turns the structure
    QPoint pFirst;            // where the button went down
    bool prTurned = false;    // the drag has turned the structure
    QPoint lastMouse;         // the mouse at the previous move of the drag
    bool prFocus3 = false;    // Shift is held: a site is being marked
    int posFirst = 0;         // column where the marking began

    TTool3D* tool() const { return tool_; }
    TTextStr* strip() const { return strip_; }
    const QImage& picture() const { return picture_; }

    // The data changed: title, current column, zoom and scrolling start again.
    void MyBeginScr();
    // Runs the "3D Window Settings" dialog; the picture is drawn again afterwards.
    void WMColor();
    // A zoom step: ViewZoom::kZoomIn, kZoomReset or kZoomOut.
    void WMScale(int step);
    // A turn of the palette: 5/6 about x, 7/8 about y, 9/10 about z.
    void WMAngle(int code);
    // Asks for a structure file and how to read it, and loads it.
    void CM3DOpen();
    void CM3DClose();
    // Searches the structure row: 0 asks for a pattern, 1 again forward, 2 again backward.
    void CMFind(int mode);
    // Puts the caret on the CA of the residue at or right of the current column.
    void SetCaret();
    // Makes a column current (a cell chosen elsewhere), the caret on its residue.
    void ShowColumn(int column);
    // The palette hands the keyboard back after a click.
    void TakeFocusFromTool();
    // The character cell of the sequence font changed: the strip and the columns it holds follow.
    void WMSize();
    // "Fit": the whole molecule, turned any way, fills the picture and sits in its middle.
    void FitToWindow();
    // Pixel of the picture area where the coordinates' origin is drawn.
    QPoint PictureOrigin() const;

signals:
    // A structure was loaded or closed: the sequence window starts its view again.
    void structureChanged();
    // A residue was clicked: the sequence window puts its caret on the column.
    void residueClicked(int column);

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    bool event(QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void keyReleaseEvent(QKeyEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void scrollContentsBy(int dx, int dy) override;
    void wheelEvent(QWheelEvent* event) override;
    bool focusNextPrevChild(bool next) override;

private:
    bool WMKeyDown(QKeyEvent* event);
    // After every key: the strip follows the current column, the status bar and the caret too.
    void FollowCurrentColumn();
    void NextSite(int step);
    // Tells the strip the current and first shown columns and the marking.
    void NotifyStrip();
    void UpdateScrollBars();
    void OnScrolled(bool horizontal, int position);
    void RedrawPicture();
    void EnsurePictureCovers(const QSize& size);
    bool FocusOnPalette() const;
    void InvalidateCaret();
    // Where the painter draws the picture's origin (viewCentre, viewCentre): PictureOrigin().
    QPoint DrawingShift() const;
    // The residue whose CA is drawn nearest to a point of the picture area, within a few pixels.
    int ResidueAt(const QPoint& at) const;
    void SelectResidue(int residue);

    DataCommon& common_;
    QtUserInterface& ui_;
    TTool3D* tool_;
    TTextStr* strip_;
    QImage picture_; // the off-screen picture, at least the size of the screen
    bool settingBars_ = false;
    QPoint pan_;           // the origin's offset from the middle of the picture area
    bool fitted_ = false;  // no zoom since the last fit: a resize fits again
    bool showNow_ = false; // a new structure (or none) is shown even without the focus
};
