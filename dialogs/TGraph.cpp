#include "dialogs/TGraph.h"

#include <QContextMenuEvent>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QLabel>
#include <QMenu>
#include <QPainter>
#include <QPushButton>
#include <QVBoxLayout>

#include "dialogs/DialogParts.h"
#include "dialogs/PictureExport.h"
#include "dialogs/PlotPainting.h"
#include "dialogs/ResultTexts.h"
#include "resources/StringTable.h"
#include "workspace/DataCommon.h"

namespace {

constexpr int kHelpContext = 154;
constexpr int kStringCalculatedAxis = 70;

const char* FactorCaption(int plots)
{
    if (plots == 1) return "Graphic Factor - Activity";
    if (plots == 2) return "Regression Projections";
    return "Regression projections";
}

// Plots side by side up to three, then in two rows.
int Columns(int plots) { return plots <= 3 ? plots : (plots + 1) / 2; }

} // namespace

TPlotView::TPlotView(DataCommon& common, PlotData plot, bool square, QWidget* parent)
    : QWidget(parent), common_(common), plot_(std::move(plot)), square_(square)
{
    setMinimumSize(square_ ? QSize(240, 240) : QSize(240, 200));
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
}

QRect TPlotView::box() const
{
    if (!square_) return rect();
    const int side = std::min(width(), height());
    return {(width() - side) / 2, (height() - side) / 2, side, side};
}

QSize TPlotView::sizeHint() const
{
    // Four plots side by side still fit a screen 1280 pixels wide.
    return square_ ? QSize(400, 400) : QSize(280, 240);
}

void TPlotView::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    const QRect plotBox = box();
    painter.translate(plotBox.topLeft());
    DrawScreenPlot(painter, plotBox.width(), plotBox.height(), plot_);
}

void TPlotView::contextMenuEvent(QContextMenuEvent* event)
{
    QMenu menu(this);
    QAction* exportPlot = menu.addAction("Export plot...");
    if (menu.exec(event->globalPos()) == exportPlot) ExportPicture(common_, this);
}

TGraph::TGraph(DataCommon& common, int mode, int lastFactor, QWidget* parent)
    : QDialog(parent), common_(common), mode_(mode), picture_(new QWidget(this))
{
    const int count = mode_ == 1 ? std::clamp(lastFactor + 1, 1, kMaxFactors) : 1;
    setWindowTitle(mode_ == 1 ? FactorCaption(count) : "Measured - Calculated Activity Plot");

    auto* grid = new QGridLayout(picture_);
    grid->addWidget(new QLabel("Y - measured activity", picture_), 0, 0, 1, Columns(count));
    for (int s = 0; s < count; ++s) {
        auto* view = new TPlotView(common_, mode_ == 1 ? GetPerF(common_, s) : GetPerA(common_), mode_ == 0, picture_);
        auto* factor = new QLabel(picture_);
        auto* property = new QLabel(picture_);
        if (mode_ == 1) {
            const FactorSlot& slot = common_.factorSlot[s];
            factor->setText(QString::fromStdString(FactorAxisText(slot)));
            if (slot.property >= 0 && slot.property < static_cast<int>(common_.propertyNames.size()))
                property->setText(QString::fromStdString(ShownName(common_.propertyNames[slot.property])));
        } else {
            factor->setText(QString::fromStdString(StringText(kStringCalculatedAxis)));
            // No property to name: its empty line would only push the buttons down.
            property->hide();
        }
        factor->setWordWrap(true);
        property->setWordWrap(true);
        const int row = 1 + 3 * (s / Columns(count));
        const int column = s % Columns(count);
        grid->addWidget(view, row, column);
        grid->addWidget(factor, row + 1, column);
        grid->addWidget(property, row + 2, column);
        plots_.push_back(view);
        factorTexts_.push_back(factor);
        propertyTexts_.push_back(property);
    }

    auto* buttons = new QDialogButtonBox(this);
    AddHelpButton(buttons, kHelpContext);
    QPushButton* exportButton = buttons->addButton("Export...", QDialogButtonBox::ActionRole);
    print_ = buttons->addButton("Print", QDialogButtonBox::AcceptRole);
    QPushButton* ok = buttons->addButton("Ok", QDialogButtonBox::RejectRole);
    ok->setDefault(true);
    connect(exportButton, &QPushButton::clicked, this, [this] { ExportPicture(common_, picture_); });
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(picture_, 1);
    layout->addWidget(buttons);
}
