/*
 * Shows a mutation scan of one protein as a heat map, for one result. Choosing a protein runs
 * Scan, which prepares the result, computes the scan and hands it to the view. The view builds its
 * map once per scan, and each paint records the frame that turns mouse positions into cells. The
 * text of the cell under the mouse goes to a tooltip and, through the hovered signal, to the
 * status line. Both exports use the scan the view holds.
 */
#include "dialogs/TMutationScan.h"

#include <QComboBox>
#include <QContextMenuEvent>
#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QToolTip>
#include <QVBoxLayout>

#include "dialogs/MutationHeatMapPainting.h"
#include "dialogs/PictureExport.h"
#include "results/ResultCsvFiles.h"
#include "workspace/DataCommon.h"

THeatMapView::THeatMapView(DataCommon& common, QWidget* parent) : QWidget(parent), common_(common)
{
    setMouseTracking(true);
    setMinimumSize(320, 360);
}

void THeatMapView::setScan(const MutationScan& scan, const QString& title)
{
    // The map's cells are reached through pointers, so the map is built from the view's own copy.
    // Built from the argument, it could be left pointing into Scan's local object.
    scan_ = scan;
    map_ = MakeMutationHeatMap(scan_);
    title_ = title;
    // The old frame belongs to the previous map, and a cell number found with it might not exist
    // in the new one. The next paint fills it again.
    frame_ = HeatMapFrame{};
    update();
}

int THeatMapView::cellAt(QPointF position) const { return HeatMapCellAt(frame_, map_, position.x(), position.y()); }

QSize THeatMapView::sizeHint() const
{
    const int cell = fontMetrics().height() + 4;
    // A font 16 pixels high gives cells of 20, so 30 columns ask for 30 * 20 + 60 = 660 pixels; up
    // to 21 columns the minimum of 480 holds. The height is twenty cells and seven lines of text.
    return {std::max(480, static_cast<int>(map_.columns.size()) * cell + 60), 20 * cell + 7 * fontMetrics().lineSpacing()};
}

void THeatMapView::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    frame_ = PaintMutationHeatMap(painter, QRectF(rect()), map_, title_);
}

void THeatMapView::mouseMoveEvent(QMouseEvent* event)
{
    const int cell = cellAt(event->position());
    const QString text = cell < 0 ? QString() : QString::fromStdString(HeatMapCellText(*map_.cells[static_cast<std::size_t>(cell)]));
    if (cell < 0) QToolTip::hideText();
    else QToolTip::showText(event->globalPosition().toPoint(), text, this);
    // Sent off the cells too, with an empty text, which clears the status line.
    emit hovered(text);
}

void THeatMapView::mousePressEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton) return;
    const int cell = cellAt(event->position());
    if (cell >= 0) common_.ui.selectCell(map_.cells[static_cast<std::size_t>(cell)]->column, scan_.sequence);
}

void THeatMapView::contextMenuEvent(QContextMenuEvent* event)
{
    QMenu menu(this);
    QAction* picture = menu.addAction("Export picture...");
    QAction* csv = menu.addAction("Save as CSV...");
    // Null when the menu is dismissed, and then neither branch runs.
    QAction* chosen = menu.exec(event->globalPos());
    if (chosen == picture) ExportPicture();
    else if (chosen == csv) SaveCsv();
}

void THeatMapView::ExportPicture()
{
    // The callback holds this copy by reference, so it may run only until this method returns. The
    // leading :: in the call picks the free function, which the method of the same name would
    // otherwise hide.
    const MutationHeatMap map = map_;
    const QString title = title_;
    ::ExportPicture(common_, this, "Export mutation scan", {8.0, 5.0, 300},
                    [&map, title](QPainter& painter, int width, int height) {
                        PaintMutationHeatMap(painter, QRectF(0, 0, width, height), map, title);
                    });
}

void THeatMapView::SaveCsv() { SaveCsvAs(common_, "Save mutation scan as CSV", MutationScanCsv(scan_)); }

TMutationScan::TMutationScan(DataCommon& common, int result, QWidget* parent)
    : QDialog(parent), common_(common), result_(result), proteins_(new QComboBox(this)),
      view_(new THeatMapView(common, this)), status_(new QLabel(this))
{
    setWindowTitle(QString("Mutation scan of result %1").arg(result + 1));
    setSizeGripEnabled(true);
    for (int i = 0; i < common_.family().seqCount; ++i)
        proteins_->addItem(QString::fromStdString(common_.family().seq[static_cast<std::size_t>(i)].name));
    status_->setWordWrap(true);
    status_->setTextInteractionFlags(Qt::TextSelectableByMouse);
    status_->setMinimumHeight(2 * fontMetrics().lineSpacing());

    auto* buttons = new QDialogButtonBox(this);
    QPushButton* picture = buttons->addButton("Export picture...", QDialogButtonBox::ActionRole);
    QPushButton* csv = buttons->addButton("Save as CSV...", QDialogButtonBox::ActionRole);
    buttons->addButton(QDialogButtonBox::Close);
    connect(picture, &QPushButton::clicked, view_, &THeatMapView::ExportPicture);
    connect(csv, &QPushButton::clicked, view_, &THeatMapView::SaveCsv);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    connect(view_, &THeatMapView::hovered, status_, &QLabel::setText);

    auto* chooser = new QHBoxLayout;
    chooser->addWidget(new QLabel("Protein:", this));
    chooser->addWidget(proteins_, 1);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(chooser);
    layout->addWidget(view_, 1);
    layout->addWidget(status_);
    layout->addWidget(buttons);

    // Connected after the names are in: the first item added to an empty combo box becomes current
    // and would start a scan before the dialog is laid out. The first scan is therefore asked for
    // directly, and left out when the family is empty.
    connect(proteins_, &QComboBox::currentIndexChanged, this, [this](int i) { Scan(i); });
    if (common_.family().seqCount > 0) Scan(0);
}

bool TMutationScan::Scan(int protein)
{
    // Prepare1Res must succeed before ScanMutations runs. It is called for each protein, since the
    // prepared result is state of the workspace and not of this dialog. A failure here ends
    // without a message.
    if (protein < 0 || protein >= common_.family().seqCount || common_.Prepare1Res(result_) < 0) return false;
    const std::string name = common_.family().seq[static_cast<std::size_t>(protein)].name;
    MutationScan scan;
    std::string why;
    // On failure setScan is not reached, so the view keeps the scan and title it had.
    if (!ScanMutations(common_, name, scan, why)) {
        common_.ui.messageBox("Kelmor", "No mutation scan of " + name + ": " + why + ".", MsgIcon::Warning,
                              MsgButtons::Ok);
        return false;
    }
    // result_ counts from 0 and the title from 1, so result_ 2 reads "Result 3".
    QString title = QString("Result %1, protein %2").arg(result_ + 1).arg(QString::fromStdString(name));
    if (scan.own.predicted) title += QString(": predicted %1").arg(scan.own.value, 0, 'g', 4);
    else title += ": no prediction of its own (" + QString::fromStdString(scan.own.reason) + ")";
    view_->setScan(scan, title);
    // The status line may still describe a cell of the previous scan.
    status_->clear();
    return true;
}
