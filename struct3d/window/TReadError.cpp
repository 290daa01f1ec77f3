/*
 * Offers a choice between reading all atoms and CA atoms only. The constructor preselects the
 * button that matches the stored readResidues. Ok reaches the accept override, which writes two
 * settings through common_ before it closes the dialog, while Cancel goes straight to
 * QDialog::reject and leaves both settings as they were.
 */
#include "struct3d/window/TReadError.h"

#include <QDialogButtonBox>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include "app/HelpWindow.h"
#include "workspace/DataCommon.h"

namespace {

constexpr int kHelpContext = 166;

} // namespace

TReadError::TReadError(DataCommon& common, QWidget* parent)
    : QDialog(parent), common_(common), allAtoms_(new QRadioButton("All atoms ", this)),
      caOnly_(new QRadioButton("CA atoms only  (fast way)", this))
{
    setWindowTitle("Read 3D Structure");
    (common_.settings().readResidues == 1 ? allAtoms_ : caOnly_)->setChecked(true);

    auto* buttons = new QDialogButtonBox(this);
    buttons->addButton("Ok", QDialogButtonBox::AcceptRole)->setDefault(true);
    buttons->addButton("Cancel", QDialogButtonBox::RejectRole);
    QPushButton* help = buttons->addButton("Help", QDialogButtonBox::HelpRole);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    connect(help, &QPushButton::clicked, this, [] { ShowHelp(kHelpContext); });

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(allAtoms_);
    layout->addWidget(caOnly_);
    layout->addWidget(buttons);
    setFixedSize(sizeHint());
}

void TReadError::accept()
{
    const bool all = allAtoms_->isChecked();
    // The two values are written as opposites: all atoms gives 1 here and 0 to SetShowAtoms, CA
    // only gives 0 and 1.
    common_.SetReadResidues(all ? 1 : 0);
    common_.SetShowAtoms(all ? 0 : 1);
    QDialog::accept();
}
