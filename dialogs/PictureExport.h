#pragma once
// Saving what a widget shows as a PNG image or an SVG drawing.

#include <QString>

class DataCommon;
class QWidget;

// Writes the widget as PNG or SVG, by the file's extension; false when it cannot be written.
bool WritePicture(QWidget* picture, const QString& path);

// Asks for a file name (PNG or SVG) in the data directory and writes the widget there;
// a file that cannot be written is reported.
void ExportPicture(DataCommon& common, QWidget* picture);
