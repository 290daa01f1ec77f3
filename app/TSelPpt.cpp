/*
 * Lets the user pick one property from a list and hands its index to the workspace as the status
 * property. The list is filled once, on construction, in the order of the workspace's names, so a
 * row number is also a property index. Running the dialog first checks the table; Ok and a double
 * click then share one handler, while Cancel changes nothing.
 */
#include "app/TSelPpt.h"

#include <algorithm>

#include <QDialogButtonBox>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

#include "app/HelpWindow.h"
#include "workspace/DataCommon.h"

namespace {

constexpr int kMemoryError = 112;
constexpr int kPropertiesAbsent = 116;
constexpr int kHelpContext = 163;

} // namespace

TSelPpt::TSelPpt(DataCommon& common, QWidget* parent) : QDialog(parent), common_(common), list_(new QListWidget(this))
{
    setWindowTitle("Property in status string");
    // The smaller number bounds the loop: a count of 10 with 7 names gives 7 rows.
    const int count = std::min(common_.properties().count, static_cast<int>(common_.properties().names.size()));
    for (int i = 0; i < count; ++i) list_->addItem(QString::fromStdString(common_.properties().names[i]));
    if (list_->count() > 0) list_->setCurrentRow(0);

    auto* buttons = new QDialogButtonBox(this);
    buttons->addButton("Ok", QDialogButtonBox::AcceptRole)->setDefault(true);
    buttons->addButton("Cancel", QDialogButtonBox::RejectRole);
    QPushButton* help = buttons->addButton("Help", QDialogButtonBox::HelpRole);
    connect(buttons, &QDialogButtonBox::accepted, this, &TSelPpt::Ok);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    connect(help, &QPushButton::clicked, this, [] { ShowHelp(kHelpContext); });
    connect(list_, &QListWidget::itemDoubleClicked, this, &TSelPpt::Ok);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(new QLabel("Properties:", this));
    layout->addWidget(list_);
    layout->addWidget(buttons);
    resize(360, 320);
}

int TSelPpt::exec()
{
    if (common_.properties().count <= 0) {
        common_.Message(kPropertiesAbsent, "ERROR", MsgIcon::Warning);
        return Rejected;
    }
    if (static_cast<int>(common_.properties().names.size()) < common_.properties().count) {
        common_.Message(kMemoryError, "ERROR in Type Ppt", MsgIcon::Warning);
        return Rejected;
    }
    return QDialog::exec();
}

void TSelPpt::Ok()
{
    // With nothing selected the status property stays as it was, yet the dialog still ends as
    // accepted.
    const QList<QListWidgetItem*> selected = list_->selectedItems();
    if (!selected.isEmpty()) common_.SetStatusProperty(list_->row(selected.front()));
    accept();
}
