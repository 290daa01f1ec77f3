#pragma once
// Paints the structure picture with a QPainter: smooth lines and circles on whole-pixel
// positions, with the pens and brushes the workspace describes.

#include <array>
#include <map>
#include <tuple>
#include <vector>

#include <QBrush>
#include <QColor>
#include <QImage>
#include <QLine>
#include <QPoint>
#include <QPen>

#include "struct3d/DrawingObjects.h"
#include "struct3d/PictureCanvas.h"

class QPainter;

inline QColor QColorOfRef(ColorRef colour)
{
    return QColor(colour & 0xFF, (colour >> 8) & 0xFF, (colour >> 16) & 0xFF);
}

class QtPictureCanvas : public PictureCanvas {
public:
    QtPictureCanvas(QPainter& painter, const DrawingObjects& objects);
    // Draws what is still collected and leaves the painter as it was.
    ~QtPictureCanvas() override;
    QtPictureCanvas(const QtPictureCanvas&) = delete;
    QtPictureCanvas& operator=(const QtPictureCanvas&) = delete;

    void SetOrigin(int x, int y) override;
    void SelectBackbone(int residueClass) override;
    void SelectSideChain(int residueClass) override;
    void SelectTrace() override;
    void MoveTo(int x, int y) override;
    void LineTo(int x, int y) override;
    void Circle(int x, int y, int radius) override;

private:
    // Lines of one pen are collected and drawn together.
    void Flush();
    void UsePen(const QPen& pen);
    // A circle drawn once per pen, brush and radius, then copied: many small smooth circles
    // cost little that way.
    const QImage& CircleImage(int radius, int& offset);

    QPainter& painter_;
    std::array<QPen, kResidueClasses> backbone_;
    std::array<QPen, kResidueClasses> sideChain_;
    std::array<QBrush, kResidueClasses> ca_;
    QPen trace_;
    const QPen* pen_ = nullptr;
    QBrush brush_;
    QPoint origin_;
    QPoint position_;
    std::vector<QLineF> lines_;
    std::map<std::tuple<QRgb, qreal, QRgb, int>, QImage> circles_;
};
