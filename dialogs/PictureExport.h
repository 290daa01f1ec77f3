#pragma once
// Pictures for papers: PNG at a chosen size and resolution, SVG and PDF, all painted from
// the data rather than grabbed from the screen.

#include <functional>
#include <optional>

#include <QSize>
#include <QString>

class DataCommon;
class QPainter;
class QWidget;

struct PictureSize {
    double widthInches = 6.0;
    double heightInches = 6.0;
    int dpi = 300;
    // The picture in pixels at its resolution.
    QSize Pixels() const;
    // Small enough to be painted in memory (a PNG); larger pictures are refused.
    bool FitsInMemory() const;
};

// Paints a picture of width x height device pixels.
using PicturePainter = std::function<void(QPainter& painter, int width, int height)>;

// Writes the picture as PNG, SVG or PDF, by the file's extension (PNG when it has none of
// those); false when the file cannot be written.
bool WritePicture(const QString& path, const PictureSize& size, const PicturePainter& paint);

// Asks for the size (the last one chosen, 6 x 6 in at 300 dpi at first); nothing on Cancel.
std::optional<PictureSize> AskPictureSize(QWidget* owner, const QString& title, PictureSize proposed);

// Asks for a file name (PNG, SVG or PDF) in the data directory, then for the size, and
// writes the picture; a file that cannot be written is reported.
void ExportPicture(DataCommon& common, QWidget* owner, const QString& title, PictureSize proposed,
                   const PicturePainter& paint);
