/*
 * Writes a caller's drawing to a PNG, SVG or PDF file by running one PicturePainter callback on
 * different paint devices. ExportPicture asks for the path and then the size, refuses a PNG above
 * the pixel limit and calls WritePicture, which picks the writer by Kind. Each writer sets its
 * device's size and resolution before a painter opens on it, then hands the callback the width and
 * height in that device's units. A false from a writer ends as a message box in ExportPicture.
 */
#include "dialogs/PictureExport.h"

#include <cmath>

#include <QDialog>
#include <QDialogButtonBox>
#include <QDoubleSpinBox>
#include <QFileInfo>
#include <QFormLayout>
#include <QImage>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QSpinBox>
#include <QSvgGenerator>

#include "workspace/DataCommon.h"

namespace {

constexpr double kInchesPerMetre = 39.3700787;
// SVG has no resolution of its own; CSS pixels are 96 to the inch.
constexpr int kSvgDpi = 96;
// 20 x 20 in at 500 dpi; a larger PNG would take gigabytes to paint.
constexpr double kMostPixels = 1.0e8;

QString Kind(const QString& path)
{
    // Case does not matter, so Plot.SVG is an SVG; a suffix that is not known here, such as .jpg,
    // gets PNG data.
    const QString suffix = QFileInfo(path).suffix().toLower();
    return suffix == "svg" || suffix == "pdf" ? suffix : QString("png");
}

bool WritePng(const QString& path, const PictureSize& size, const PicturePainter& paint)
{
    // Repeats the check in ExportPicture because WritePicture can also be called directly.
    if (!size.FitsInMemory()) return false;
    const QSize pixels = size.Pixels();
    QImage image(pixels, QImage::Format_RGB32);
    if (image.isNull()) return false;
    image.fill(Qt::white);
    // 300 dpi becomes 11811 dots per metre. It has to be set before the painter opens, since the
    // image's logical resolution follows from it, and with that the size of text given in points.
    const int dotsPerMetre = static_cast<int>(std::lround(size.dpi * kInchesPerMetre));
    image.setDotsPerMeterX(dotsPerMetre);
    image.setDotsPerMeterY(dotsPerMetre);
    {
        // The block ends the painter before the image is saved.
        QPainter painter(&image);
        paint(painter, pixels.width(), pixels.height());
    }
    return image.save(path, "PNG");
}

bool WriteSvg(const QString& path, const PictureSize& size, const PicturePainter& paint)
{
    // A width of 6 in becomes 576 pixels; size.dpi has no part in an SVG.
    const QSize pixels(static_cast<int>(std::lround(size.widthInches * kSvgDpi)),
                       static_cast<int>(std::lround(size.heightInches * kSvgDpi)));
    QSvgGenerator svg;
    svg.setFileName(path);
    svg.setResolution(kSvgDpi);
    svg.setSize(pixels);
    svg.setViewBox(QRect(QPoint(0, 0), pixels));
    QPainter painter;
    if (!painter.begin(&svg)) return false;
    paint(painter, pixels.width(), pixels.height());
    // A painter that ended well is not enough: a missing or empty file counts as a failure too.
    return painter.end() && QFileInfo(path).size() > 0;
}

bool WritePdf(const QString& path, const PictureSize& size, const PicturePainter& paint)
{
    QPdfWriter pdf(path);
    pdf.setPageSize(QPageSize(QSizeF(size.widthInches, size.heightInches), QPageSize::Inch));
    // Without margins the drawing area is the whole page, so a page 6 in wide at 300 dpi gives the
    // callback a width of 1800.
    pdf.setPageMargins(QMarginsF(0, 0, 0, 0));
    pdf.setResolution(size.dpi);
    QPainter painter;
    if (!painter.begin(&pdf)) return false;
    paint(painter, pdf.width(), pdf.height());
    return painter.end() && QFileInfo(path).size() > 0;
}

} // namespace

QSize PictureSize::Pixels() const
{
    return {static_cast<int>(std::lround(widthInches * dpi)), static_cast<int>(std::lround(heightInches * dpi))};
}

bool PictureSize::FitsInMemory() const
{
    // Multiplied as doubles, so a huge size cannot overflow an int before it is compared. 6 x 6 in
    // at 300 dpi comes to 3.24 million pixels.
    return widthInches > 0 && heightInches > 0 && dpi > 0
           && widthInches * dpi * heightInches * dpi <= kMostPixels;
}

bool WritePicture(const QString& path, const PictureSize& size, const PicturePainter& paint)
{
    const QString kind = Kind(path);
    if (kind == "svg") return WriteSvg(path, size, paint);
    if (kind == "pdf") return WritePdf(path, size, paint);
    return WritePng(path, size, paint);
}

std::optional<PictureSize> AskPictureSize(QWidget* owner, const QString& title, PictureSize proposed)
{
    QDialog dialog(owner);
    dialog.setWindowTitle(title);
    auto* width = new QDoubleSpinBox(&dialog);
    auto* height = new QDoubleSpinBox(&dialog);
    for (QDoubleSpinBox* box : {width, height}) {
        box->setRange(0.5, 200.0);
        box->setDecimals(2);
        box->setSingleStep(0.5);
        box->setSuffix(" in");
    }
    width->setObjectName("width");
    height->setObjectName("height");
    width->setValue(proposed.widthInches);
    height->setValue(proposed.heightInches);
    auto* dpi = new QSpinBox(&dialog);
    // 1200 dpi at 40 in would be a picture of 48000 pixels a side; the range keeps it in memory.
    dpi->setRange(72, 1200);
    dpi->setSuffix(" dpi");
    dpi->setObjectName("dpi");
    dpi->setValue(proposed.dpi);
    auto* form = new QFormLayout(&dialog);
    form->addRow("Width:", width);
    form->addRow("Height:", height);
    form->addRow("Resolution (PNG, PDF):", dpi);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, &dialog);
    QObject::connect(buttons, &QDialogButtonBox::accepted, &dialog, &QDialog::accept);
    QObject::connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
    form->addRow(buttons);
    if (dialog.exec() != QDialog::Accepted) return std::nullopt;
    return PictureSize{width->value(), height->value(), dpi->value()};
}

void ExportPicture(DataCommon& common, QWidget* owner, const QString& title, PictureSize proposed,
                   const PicturePainter& paint)
{
    FileDialogRequest request;
    request.save = true;
    request.title = title.toStdString();
    request.filters = {{"PNG image", "*.png"}, {"SVG drawing", "*.svg"}, {"PDF document", "*.pdf"}};
    request.directory = common.dataDir;
    request.defaultExtension = "png";
    const auto answer = common.ui.askFileName(request);
    if (!answer || answer->path.empty()) return;
    QString path = QString::fromStdString(answer->path);
    if (QFileInfo(path).suffix().isEmpty()) {
        static const char* const extensions[] = {".png", ".svg", ".pdf"};
        // The extensions keep the order of request.filters: "map" with filterIndex 1 becomes
        // map.svg. The clamp keeps the index inside the array.
        path += extensions[std::clamp(answer->filterIndex, 0, 2)];
    }
    const std::optional<PictureSize> size = AskPictureSize(owner, title, proposed);
    if (!size) return;
    // The limit applies to PNG alone, as it is the one kind painted into an image in memory.
    if (Kind(path) == "png" && !size->FitsInMemory()) {
        const QSize pixels = size->Pixels();
        common.ui.messageBox("Kelmor",
                             "A picture of " + std::to_string(pixels.width()) + " x " + std::to_string(pixels.height())
                                 + " pixels is too large. Choose a smaller size or resolution.",
                             MsgIcon::Warning, MsgButtons::Ok);
        return;
    }
    if (!WritePicture(path, *size, paint))
        common.ui.messageBox("Kelmor", "The picture could not be written to " + path.toStdString() + ".",
                             MsgIcon::Warning, MsgButtons::Ok);
}
