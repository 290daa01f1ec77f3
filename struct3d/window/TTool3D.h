#pragma once
// The "Scale & turn" palette of the 3D window: zoom in, back to level 1 and out, the step
// dialog, and turns about x, y and z by one step either way. It floats over the picture and
// can be dragged by its caption.

#include <map>

#include <QFrame>

class DataCommon;
class QAbstractButton;
class T3D;

class TTool3D : public QFrame {
    Q_OBJECT
public:
    TTool3D(DataCommon& common, T3D& view, QWidget* parent);

    // Button 800..810 of the palette.
    QAbstractButton* button(int id) const { return buttons_.at(id); }
    // Keeps the palette inside its window, in the top right corner until the user moves it.
    void KeepInside(const QRect& area);

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    void Clicked(int id);

    DataCommon& common_;
    T3D& view_;
    std::map<int, QAbstractButton*> buttons_;
    bool movedByUser_ = false;
    bool dragging_ = false;
    QPoint grip_;
};
