/*
 * Offers two radio buttons for sequences with gaps, set from the workspace's gap mode and written
 * back by Ok alone, so Cancel leaves the mode as it was.
 */
#include "dialogs/TGapDialog.h"

#include <QDialogButtonBox>
#include <QGroupBox>
#include <QRadioButton>
#include <QVBoxLayout>

#include "dialogs/DialogParts.h"
#include "workspace/DataCommon.h"

namespace {

constexpr int kHelpContext = 122;

} // namespace

TGapDialog::TGapDialog(DataCommon& common, QWidget* parent)
    : QDialog(parent), common_(common), use_(new QRadioButton("  Use sequences with gaps", this)),
      ignore_(new QRadioButton("  Ignore sequences with gaps", this))
{
    setWindowTitle("Gaps Treatment Mode");
    (common_.settings().gapMode == 0 ? use_ : ignore_)->setChecked(true);

    // Adding the buttons to this layout makes them children of the group box, where they still
    // exclude each other.
    auto* group = new QGroupBox(this);
    auto* groupLayout = new QVBoxLayout(group);
    groupLayout->addWidget(use_);
    groupLayout->addWidget(ignore_);

    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    AddHelpButton(buttons, kHelpContext);
    connect(buttons, &QDialogButtonBox::accepted, this, &TGapDialog::Ok);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(group);
    layout->addWidget(buttons);
}

void TGapDialog::Ok()
{
    // The same codes as in the constructor, which shows any mode other than 0 as ignoring; Ok
    // stores that choice as 1.
    common_.SetGapMode(use_->isChecked() ? 0 : 1);
    accept();
}
