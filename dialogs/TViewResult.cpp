#include "dialogs/TViewResult.h"

#include <QDialogButtonBox>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

#include "analysis/FullDisplayScope.h"
#include "analysis/StatisticTexts.h"
#include "dialogs/DialogParts.h"
#include "dialogs/GraphPrinting.h"
#include "dialogs/ResultTexts.h"
#include "dialogs/TGraph.h"
#include "dialogs/TSaveTable.h"
#include "dialogs/TView1Result.h"
#include "workspace/DataCommon.h"

namespace {

constexpr int kHelpContext = 154;
constexpr int kStringMemoryError = 112;
constexpr int kStringSiteCreated = 88;

} // namespace

TViewResult::TViewResult(DataCommon& common, QWidget* parent)
    : QDialog(parent), common_(common), list_(new QListWidget(this))
{
    setWindowTitle("Results ");
    list_->setSelectionMode(QAbstractItemView::SingleSelection);
    UseFixedFont(list_);

    auto* commands = new QDialogButtonBox(Qt::Vertical, this);
    auto add = [&](const char* text, void (TViewResult::*command)()) {
        QPushButton* button = commands->addButton(text, QDialogButtonBox::ActionRole);
        button->setAutoDefault(false);
        connect(button, &QPushButton::clicked, this, command);
        return button;
    };
    add("Description", &TViewResult::Description);
    add("Create site", &TViewResult::CreateInt);
    add("Factor - Activity", &TViewResult::Graph);
    add("Calculated - Measured Activity", &TViewResult::ActGraph);
    add("Save", &TViewResult::Save);
    AddHelpButton(commands, kHelpContext);
    commands->addButton("Ok", QDialogButtonBox::AcceptRole)->setDefault(true);
    connect(commands, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(list_, &QListWidget::itemDoubleClicked, this, &TViewResult::Description);

    auto* layout = new QHBoxLayout(this);
    auto* table = new QVBoxLayout;
    // The titles line up with the columns of the list's lines.
    auto* titles = new QLabel("  Fisher         P        Set, [frame] of each factor", this);
    UseFixedFont(titles);
    titles->setIndent(list_->frameWidth() + 2);
    // What a permutation test found, in words, so that no table is read without it.
    const std::string random = PermutationText(common_.permutationTest);
    if (!random.empty()) {
        auto* chance = new QLabel(QString::fromStdString(random), this);
        chance->setObjectName("permutationSummary");
        chance->setWordWrap(true);
        table->addWidget(chance);
    }
    table->addWidget(titles);
    table->addWidget(list_);
    layout->addLayout(table, 1);
    layout->addWidget(commands);
    resize(760, 420);
}

TViewResult::~TViewResult() = default;

int TViewResult::exec()
{
    if (!WMInitDialog()) return Rejected;
    return QDialog::exec();
}

bool TViewResult::WMInitDialog()
{
    if (!common_.LockMemoryForRes()) {
        common_.Message(kStringMemoryError, "ERROR", MsgIcon::Warning);
        return false;
    }
    list_->clear();
    for (int r = 0; r < common_.resultCount; ++r)
        list_->addItem(QString::fromStdString(ResultLine(common_.results[r])));
    if (list_->count() > 0) list_->setCurrentRow(0);
    if (!letters_) letters_ = std::make_unique<FullDisplayScope>(common_);
    return true;
}

void TViewResult::done(int result)
{
    letters_.reset();
    QDialog::done(result);
}

int TViewResult::Selected() const
{
    const QList<QListWidgetItem*> selected = list_->selectedItems();
    return selected.isEmpty() ? 0 : list_->row(selected.front());
}

void TViewResult::Description()
{
    const int lastFactor = common_.Prepare1Res(Selected());
    if (lastFactor < 0) return;
    TView1Result dialog(common_, lastFactor, this);
    dialog.exec();
}

void TViewResult::CreateInt()
{
    const int r = Selected();
    if (r < 0 || r >= common_.resultCount) return;
    const ResultRecord& result = common_.results[r];
    const int factors = result.lastFactor + 1;
    // All of the result's frames become sites, or none: the list has a fixed room.
    if (common_.siteCount + factors > kMaxSites) {
        common_.ui.messageBox("Kelmor",
                              "The list of sites is full: it holds at most " + std::to_string(kMaxSites) +
                                  " sites. Delete sites to make room for " + std::to_string(factors) + " more.",
                              MsgIcon::Warning, MsgButtons::Ok);
        return;
    }
    for (int j = 0; j < factors; ++j) {
        const FactorSlot& s = result.slot[j];
        common_.site[common_.siteCount] = {s.frameBegin, s.frameBegin + s.frameSize};
        common_.currentSite = common_.siteCount++;
    }
    common_.Message(kStringSiteCreated, "Kelmor", MsgIcon::Information);
    common_.familyChanged = 1;
    common_.InvalidateAll();
}

void TViewResult::Graph() { ShowPlots(1); }

void TViewResult::ActGraph() { ShowPlots(0); }

void TViewResult::ShowPlots(int mode)
{
    const int lastFactor = common_.Prepare1Res(Selected());
    if (lastFactor < 0) return;
    TGraph graph(common_, mode, lastFactor, this);
    if (graph.exec() == Accepted) PrintGraph(common_, mode, lastFactor, this);
}

void TViewResult::Save()
{
    TSaveTable dialog(common_, this);
    dialog.exec();
}
