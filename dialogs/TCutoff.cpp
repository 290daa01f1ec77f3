/*
 * Lets the user set the cutoff radius and the atoms that distances are measured between. The
 * constructor fills the controls from the workspace settings, and Ok writes both values back
 * together and then calls SetDistanceBounds.
 */
#include "dialogs/TCutoff.h"

#include <QDialogButtonBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QIntValidator>
#include <QLineEdit>
#include <QRadioButton>
#include <QVBoxLayout>

#include "dialogs/DialogParts.h"
#include "factors/FactorSetChecks.h"
#include "workspace/DataCommon.h"

namespace {

constexpr int kHelpContext = 162;

} // namespace

TCutoff::TCutoff(DataCommon& common, QWidget* parent)
    : QDialog(parent), common_(common), radius_(new QLineEdit(QString::number(common.settings().cutoffRadius), this)),
      allAtoms_(new QRadioButton("All atoms", this)), caCb_(new QRadioButton("CA_CB", this)),
      ca_(new QRadioButton("CA", this))
{
    setWindowTitle("Settings for 3D functions");
    // A distance cannot be negative.
    radius_->setValidator(new QIntValidator(0, 9999, radius_));
    radius_->setMaximumWidth(80);
    // A structure read with its CA atoms only has nothing else to measure from.
    if (common_.settings().readResidues == 0) {
        // Written to the workspace at once, not in Ok, so that the button checked below is picked
        // from the updated setting.
        common_.SetShowAtoms(1);
        allAtoms_->setEnabled(false);
        caCb_->setEnabled(false);
    }
    (common_.settings().showAtoms == 0 ? allAtoms_ : common_.settings().showAtoms == 2 ? caCb_ : ca_)->setChecked(true);

    auto* atoms = new QGroupBox("Atoms", this);
    auto* atomLayout = new QVBoxLayout(atoms);
    for (QRadioButton* button : {allAtoms_, caCb_, ca_}) atomLayout->addWidget(button);
    auto* radius = new QFormLayout;
    radius->addRow("Cutoff radius (Å):", radius_);

    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok, this);
    AddHelpButton(buttons, kHelpContext);
    connect(buttons, &QDialogButtonBox::accepted, this, &TCutoff::Ok);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(radius);
    layout->addWidget(atoms);
    layout->addWidget(buttons);
}

void TCutoff::Ok()
{
    // Starts from a copy of all the settings, so those this dialog does not show go back
    // unchanged.
    SettingsPart settings = common_.settings();
    settings.cutoffRadius = ReadSignedInteger(radius_->text().toStdString());
    // The same codes as in the constructor: 0 for all atoms, 2 for CA_CB, 1 for CA.
    settings.showAtoms = allAtoms_->isChecked() ? 0 : caCb_->isChecked() ? 2 : 1;
    common_.PutSettings(settings);
    // Comes after PutSettings, so that it runs with the new radius and atoms already in place.
    common_.SetDistanceBounds();
    accept();
}
