#include "dialogs/PictureExport.h"

#include <QFileInfo>
#include <QImage>
#include <QPainter>
#include <QSvgGenerator>
#include <QWidget>

#include "workspace/DataCommon.h"

namespace {

bool WriteSvg(QWidget* picture, const QString& path)
{
    QSvgGenerator svg;
    svg.setFileName(path);
    svg.setSize(picture->size());
    svg.setViewBox(picture->rect());
    svg.setTitle(picture->windowTitle());
    QPainter painter;
    if (!painter.begin(&svg)) return false;
    picture->render(&painter);
    return painter.end();
}

} // namespace

bool WritePicture(QWidget* picture, const QString& path)
{
    if (QFileInfo(path).suffix().compare("svg", Qt::CaseInsensitive) == 0) return WriteSvg(picture, path);
    return picture->grab().save(path, "PNG");
}

void ExportPicture(DataCommon& common, QWidget* picture)
{
    FileDialogRequest request;
    request.save = true;
    request.title = "Export plot";
    request.filters = {{"PNG image", "*.png"}, {"SVG drawing", "*.svg"}};
    request.directory = common.dataDir;
    request.defaultExtension = "png";
    const auto answer = common.ui.askFileName(request);
    if (!answer || answer->path.empty()) return;
    QString path = QString::fromStdString(answer->path);
    if (QFileInfo(path).suffix().isEmpty()) path += answer->filterIndex == 1 ? ".svg" : ".png";
    if (!WritePicture(picture, path))
        common.ui.messageBox("Kelmor", "The plot could not be written to " + path.toStdString() + ".", MsgIcon::Warning,
                             MsgButtons::Ok);
}
