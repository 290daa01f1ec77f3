/*
 * Shows the plots of a result as widgets that answer the mouse, and exports them as pictures.
 * TGraph gets the data from MakeResultPlots and hands each plot to a TPlotView, which paints it
 * and keeps the frame of that painting to find the point under the mouse. The look is read from
 * the settings at each paint, so a change of colours needs only new settings and a repaint.
 * Exports paint copies of the same data at the size of the picture.
 */
#include "dialogs/TGraph.h"

#include <QCheckBox>
#include <QContextMenuEvent>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QToolTip>
#include <QVBoxLayout>

#include "dialogs/DialogParts.h"
#include "dialogs/GraphPrinting.h"
#include "dialogs/PictureExport.h"
#include "dialogs/PlotPainting.h"
#include "results/ResultPlots.h"
#include "workspace/DataCommon.h"

namespace {

constexpr int kHelpContext = 154;
// How far from a point, in pixels, the mouse still finds it.
constexpr double kPointReach = 6.0;

const char* FactorCaption(int plots)
{
    if (plots == 1) return "Graphic Factor - Activity";
    if (plots == 2) return "Regression Projections";
    return "Regression projections";
}

} // namespace

TPlotView::TPlotView(DataCommon& common, PlotData plot, QWidget* parent)
    : QWidget(parent), common_(common), plot_(std::move(plot))
{
    setMinimumSize(260, 240);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    // Without tracking, move events come only while a button is held, and hovering would show
    // nothing.
    setMouseTracking(true);
}

QSize TPlotView::sizeHint() const
{
    // Four plots side by side still fit a screen 1280 pixels wide.
    return plot_.sharedRange ? QSize(520, 520) : QSize(300, 300);
}

void TPlotView::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    // Kept for pointAt, so that the mouse is matched against the axes as they were last drawn,
    // also after a resize.
    frame_ = PaintPlot(painter, QRectF(rect()), plot_, ChosenLook(common_));
}

int TPlotView::pointAt(QPointF position) const
{
    // Until a paint has given the box a width, there is nothing to search.
    if (frame_.box.width <= 0) return -1;
    return NearestPoint(frame_, plot_, position.x(), position.y(), kPointReach);
}

QString TPlotView::pointText(int i) const
{
    const PlotPoint& p = plot_.points[i];
    // The plot is the view's own data, but the name is looked up in the family at the time of
    // hovering, so the index is checked against the present number of sequences.
    const QString name = p.sequence >= 0 && p.sequence < common_.family().seqCount
                             ? QString::fromStdString(common_.family().seq[p.sequence].name)
                             : QString("?");
    return QString("%1%2\nactivity %3\nresidual %4")
        .arg(name, p.predicted ? " (grayed, predicted)" : "")
        .arg(p.y, 0, 'g', 6)
        .arg(p.residual, 0, 'g', 6);
}

void TPlotView::mouseMoveEvent(QMouseEvent* event)
{
    const int i = pointAt(event->position());
    if (i < 0) {
        QToolTip::hideText();
        unsetCursor();
        return;
    }
    setCursor(Qt::PointingHandCursor);
    QToolTip::showText(event->globalPosition().toPoint(), pointText(i), this);
}

void TPlotView::mousePressEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton) return;
    const int i = pointAt(event->position());
    // A point may carry a negative sequence index; it still shows its text, but a click on it
    // selects nothing.
    if (i >= 0 && plot_.points[i].sequence >= 0) common_.ui.selectProtein(plot_.points[i].sequence);
}

void TPlotView::contextMenuEvent(QContextMenuEvent* event)
{
    QMenu menu(this);
    QAction* exportPlot = menu.addAction("Export plot...");
    if (menu.exec(event->globalPos()) != exportPlot) return;
    // Copies for the callback, which then depends neither on this view nor on later changes of the
    // settings.
    const PlotData plot = plot_;
    const PlotLook look = ChosenLook(common_);
    ExportPicture(common_, this, "Export plot", {}, [plot, look](QPainter& painter, int width, int height) {
        PaintPlot(painter, QRectF(0, 0, width, height), plot, look);
    });
}

TGraph::TGraph(DataCommon& common, int mode, int lastFactor, QWidget* parent, int result)
    : QDialog(parent), common_(common), mode_(mode), result_(result)
{
    std::vector<PlotData> data = MakeResultPlots(common_, mode_);
    const int count = mode_ == 1 ? std::clamp(lastFactor + 1, 1, kMaxFactors) : 1;
    // lastFactor 2 asks for three plots, but MakeResultPlots may return fewer; taking the smaller
    // number avoids adding empty ones.
    data.resize(std::min<std::size_t>(data.size(), count));
    setWindowTitle(mode_ == 1 ? FactorCaption(count) : "Measured - Calculated Activity Plot");
    setSizeGripEnabled(true);

    auto* grid = new QGridLayout;
    const int columns = SheetColumns(count);
    for (std::size_t s = 0; s < data.size(); ++s) {
        auto* view = new TPlotView(common_, std::move(data[s]), this);
        // Fills the grid row by row: with two columns, index 2 goes to row 1, column 0.
        grid->addWidget(view, static_cast<int>(s) / columns, static_cast<int>(s) % columns);
        plots_.push_back(view);
    }

    auto* buttons = new QDialogButtonBox(this);
    AddHelpButton(buttons, kHelpContext);
    classic_ = new QCheckBox("Classic colours", this);
    classic_->setChecked(common_.settings().classicPlots != 0);
    classic_->setToolTip("The light green plots with red axes of earlier versions");
    // Connected after the box has its first state, so opening the dialog does not write the
    // settings.
    connect(classic_, &QCheckBox::toggled, this, [this](bool on) {
        SettingsPart settings = common_.settings();
        settings.classicPlots = on ? 1 : 0;
        common_.PutSettings(settings);
        for (TPlotView* view : plots_) view->update();
    });
    QPushButton* exportButton = buttons->addButton("Export...", QDialogButtonBox::ActionRole);
    exportButton->setAutoDefault(false);
    // The roles decide the dialog's result: Print accepts, which tells the caller to print, while
    // Ok has the reject role and merely closes. Ok is the default button, so Enter does not print.
    print_ = buttons->addButton("Print", QDialogButtonBox::AcceptRole);
    QPushButton* ok = buttons->addButton("Ok", QDialogButtonBox::RejectRole);
    ok->setDefault(true);
    connect(exportButton, &QPushButton::clicked, this, &TGraph::ExportPlots);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);

    // Room for every plot at a readable size from the start; the dialog resizes freely.
    const int rows = (count + columns - 1) / columns;
    // The rows are rounded up: three plots in two columns need (3 + 2 - 1) / 2 = 2 rows, and the
    // dialog opens at 800 x 810.
    resize(mode_ == 0 ? QSize(640, 680) : QSize(40 + 380 * columns, 90 + 360 * rows));

    auto* bottom = new QHBoxLayout;
    bottom->addWidget(classic_);
    bottom->addWidget(buttons, 1);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(grid, 1);
    layout->addLayout(bottom);
}

void TGraph::ExportPlots()
{
    GraphSheet sheet;
    for (const TPlotView* view : plots_) sheet.plots.push_back(view->plot());
    const PlotLook look = ChosenLook(common_);
    const int columns = SheetColumns(static_cast<int>(sheet.plots.size()));
    // Rounded up as in the constructor. Two plots in two columns make one row and a height of 3
    // in; four columns in one row would give 1.5 in, which is raised to 3.
    const int rows = (static_cast<int>(sheet.plots.size()) + columns - 1) / columns;
    // 6 in wide and as high as the plots need: 6 x 6 in for one plot.
    const PictureSize proposed{6.0, std::max(6.0 * rows / columns, 3.0), 300};
    ExportPicture(common_, this, "Export plots", proposed, [sheet, look](QPainter& painter, int width, int height) {
        PaintGraphSheet(painter, width, height, sheet, look);
    });
}
