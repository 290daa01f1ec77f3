/*
 * Edits the zoom coefficient and the turn angle. The constructor fills both fields from the
 * settings; accept parses both before it stores anything, so a bad value in either field leaves
 * the settings untouched. A changed coefficient also makes the view return to level one through
 * the callback.
 */
#include "struct3d/window/TStep.h"

#include <QDialogButtonBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include "struct3d/Settings3D.h"
#include "workspace/DataCommon.h"

namespace {

constexpr int kBadTurnStep = 77;
constexpr int kBadScaleStep = 78;

} // namespace

TStep::TStep(DataCommon& common, std::function<void()> zoomToLevelOne, QWidget* parent)
    : QDialog(parent), common_(common), zoomToLevelOne_(std::move(zoomToLevelOne)), scale_(new QLineEdit(this)),
      turn_(new QLineEdit(this))
{
    setWindowTitle("Select step ");
    scale_->setText(QString::asprintf("%4.2f", common_.settings().scaleStep));
    turn_->setText(QString::number(common_.settings().turnStep));
    for (QLineEdit* edit : {scale_, turn_}) edit->setMaximumWidth(70);

    auto* buttons = new QDialogButtonBox(this);
    buttons->addButton("Ok", QDialogButtonBox::AcceptRole)->setDefault(true);
    buttons->addButton("Cancel", QDialogButtonBox::RejectRole);
    buttons->addButton("Help", QDialogButtonBox::HelpRole);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);

    auto* layout = new QGridLayout(this);
    layout->addWidget(new QLabel("Coefficient  for scale [1..2] :", this), 0, 0);
    layout->addWidget(scale_, 0, 1);
    layout->addWidget(new QLabel("One click is turn to", this), 1, 0);
    layout->addWidget(turn_, 1, 1);
    layout->addWidget(new QLabel("degree[1..355].", this), 1, 2);
    layout->addWidget(buttons, 2, 0, 1, 3);
    setFixedSize(sizeHint());
}

void TStep::accept()
{
    const auto turn = ParseTurnStep(turn_->text().toStdString());
    if (!turn) {
        // Returning without QDialog::accept keeps the dialog open, with the focus in the field to
        // correct.
        common_.Message(kBadTurnStep, "Error", MsgIcon::Warning);
        turn_->setFocus();
        return;
    }
    const auto scale = ParseScaleStep(scale_->text().toStdString());
    if (!scale) {
        common_.Message(kBadScaleStep, "Error", MsgIcon::Warning);
        scale_->setFocus();
        return;
    }
    // A working copy whose scaleStep is still the old one, so the first PutSettings changes the
    // turn step alone.
    SettingsPart settings = common_.settings();
    settings.turnStep = *turn;
    common_.PutSettings(settings);
    if (*scale != settings.scaleStep) {
        // The zoom goes back to level one by the old step.
        zoomToLevelOne_();
        // Must follow the callback: going from 1.50 to 1.20, the zoom is undone while 1.50 is
        // still stored, and only then does 1.20 replace it.
        settings.scaleStep = *scale;
        common_.PutSettings(settings);
    }
    QDialog::accept();
}
