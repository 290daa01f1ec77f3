#pragma once
// A picture of the whole alignment for papers: names and residues in blocks of columns
// with a column ruler, the sites and the highlighted result frames in their colours,
// and a legend.

#include <QSizeF>

class DataCommon;
class QPainter;

// The picture's own size in its drawing units (96 to the inch).
QSizeF AlignmentPictureSize(const DataCommon& common);

// Paints the picture scaled to fit width x height device pixels, keeping its proportions.
void PaintAlignmentPicture(QPainter& painter, int width, int height, const DataCommon& common);
