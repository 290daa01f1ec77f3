/*
 * Shows the workspace's sites, one per row, and lets the user delete them or pick the current one.
 * Row numbers serve as site indices throughout, so the list and the site table have to shrink
 * together. Deletions reach the workspace at once and are not undone by closing the dialog; the
 * choice of the current site is passed on only when the dialog ends.
 */
#include "app/TShowSite.h"

#include <algorithm>

#include <QDialogButtonBox>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

#include "app/HelpWindow.h"
#include "struct3d/SpatialSite.h"
#include "workspace/DataCommon.h"

namespace {

constexpr int kHelpContext = 112;

} // namespace

TShowSite::TShowSite(DataCommon& common, QWidget* parent)
    : QDialog(parent), common_(common), list_(new QListWidget(this))
{
    setWindowTitle("Kelmor");
    QFont fixed("Monospace");
    fixed.setStyleHint(QFont::TypeWriter);
    list_->setFont(fixed);
    for (int i = 0; i < common_.siteCount; ++i) {
        const Site& s = common_.site[i];
        // Positions are shown counted from 1 with the last one included: begin 4 and end 9 read
        // "5-9".
        QString line = QString("%1-%2   ").arg(s.begin + 1).arg(s.end);
        if (common_.structure().residueCount > 0) line += QString::fromStdString(SiteEnvironmentText(common_, s));
        list_->addItem(line);
    }
    if (common_.currentSite >= 0 && common_.currentSite < list_->count()) list_->setCurrentRow(common_.currentSite);

    auto* buttons = new QDialogButtonBox(this);
    // The action role neither accepts nor rejects, so the dialog stays open after a deletion.
    QPushButton* deleteAll = buttons->addButton("Delete all", QDialogButtonBox::ActionRole);
    QPushButton* deleteSelected = buttons->addButton("Delete selected", QDialogButtonBox::ActionRole);
    QPushButton* help = buttons->addButton("Help", QDialogButtonBox::HelpRole);
    buttons->addButton("Ok", QDialogButtonBox::AcceptRole)->setDefault(true);
    connect(deleteAll, &QPushButton::clicked, this, &TShowSite::DeleteAll);
    connect(deleteSelected, &QPushButton::clicked, this, &TShowSite::DeleteSelected);
    connect(help, &QPushButton::clicked, this, [] { ShowHelp(kHelpContext); });
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(new QLabel("Table of sites and their environments for current  settings:", this));
    layout->addWidget(list_);
    layout->addWidget(buttons);
    resize(460, 340);
}

void TShowSite::DeleteAll()
{
    common_.DropAllSites();
    list_->clear();
}

void TShowSite::DeleteSelected()
{
    const QList<QListWidgetItem*> selected = list_->selectedItems();
    if (selected.isEmpty()) return;
    const int row = list_->row(selected.front());
    if (row < 0 || row >= common_.siteCount) return;
    // takeItem() hands the item over to the caller, hence the delete. The same row goes from both
    // sides, or later rows would name the wrong site.
    delete list_->takeItem(row);
    common_.DeleteSite(row);
}

void TShowSite::done(int result)
{
    const QList<QListWidgetItem*> selected = list_->selectedItems();
    const int row = selected.isEmpty() ? -1 : list_->row(selected.front());
    // Without a usable selection, as after deleting everything, index 0 is passed.
    common_.SelectSite(row >= 0 && row < common_.siteCount ? row : 0);
    QDialog::done(result);
}
