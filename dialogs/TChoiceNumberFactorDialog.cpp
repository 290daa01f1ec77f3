/*
 * Lets the user set the range of factors per regression, the number of results kept and the factor
 * sets themselves. WMInitDialog must succeed before the dialog opens, since it fills the fields
 * and buttons from the shared DataCommon. Each visit to a set's own dialog is followed by packing
 * the sets and relabelling the buttons, which also refreshes the combination count. The three
 * numbers reach the settings only through Ok; Cancel discards them but restores no factor sets.
 */
#include "dialogs/TChoiceNumberFactorDialog.h"

#include <algorithm>

#include <QDialogButtonBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "dialogs/DialogParts.h"
#include "factors/FactorSetChecks.h"
#include "dialogs/TFactorDialog.h"
#include "workspace/DataCommon.h"

namespace {

constexpr int kHelpContext = 121;
constexpr int kStringNoProperties = 116;
constexpr int kStringNoSite = 113;

} // namespace

TChoiceNumberFactorDialog::TChoiceNumberFactorDialog(DataCommon& common, QWidget* parent)
    : QDialog(parent), common_(common), minimal_(IntegerEdit("1", this)), maximal_(IntegerEdit("1", this)),
      keptResults_(IntegerEdit(QString::number(kDefaultMaxResults), this)), combinations_(new QLabel(this))
{
    setWindowTitle("Factors Definition");
    minimal_->setObjectName("minimalNumber");
    maximal_->setObjectName("maximalNumber");
    keptResults_->setObjectName("keptResults");

    auto* range = new QGroupBox("Number of factors in a regression", this);
    auto* rangeLayout = new QFormLayout(range);
    rangeLayout->addRow("Minimal:", minimal_);
    rangeLayout->addRow("Maximal:", maximal_);
    rangeLayout->addRow("Results kept:", keptResults_);

    auto* sets = new QGroupBox("Sets of factors", this);
    auto* setLayout = new QGridLayout(sets);
    for (int i = 0; i < kFactorSets; ++i) {
        setButtons_[i] = new QPushButton("?", sets);
        setButtons_[i]->setObjectName(QString("set%1").arg(i + 1));
        // Keeps Enter in one of the number fields from opening a set instead of accepting the
        // dialog.
        setButtons_[i]->setAutoDefault(false);
        setLayout->addWidget(setButtons_[i], i / 4, i % 4);
        // The index is captured by value, because the loop variable is gone by the time a button
        // is clicked.
        connect(setButtons_[i], &QPushButton::clicked, this, [this, i] { DefineSet(i); });
    }

    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    AddHelpButton(buttons, kHelpContext);
    connect(buttons, &QDialogButtonBox::accepted, this, &TChoiceNumberFactorDialog::Ok);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);

    combinations_->setObjectName("combinations");
    // textChanged also fires when the program sets the text, so filling the fields in WMInitDialog
    // may already update the count. The results-kept field is left out because it plays no part in
    // the count.
    for (QLineEdit* edit : {minimal_, maximal_})
        connect(edit, &QLineEdit::textChanged, this, &TChoiceNumberFactorDialog::ShowCombinations);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(range);
    layout->addWidget(sets);
    layout->addWidget(combinations_);
    layout->addWidget(buttons);
}

int TChoiceNumberFactorDialog::exec()
{
    // Without properties or sites the caller gets the same answer as after Cancel, and no dialog
    // appears.
    if (!WMInitDialog()) return Rejected;
    return QDialog::exec();
}

bool TChoiceNumberFactorDialog::WMInitDialog()
{
    if (common_.properties().count <= 0) {
        common_.Message(kStringNoProperties, "ERROR", MsgIcon::Warning);
        return false;
    }
    if (common_.sites().count <= 0) {
        common_.Message(kStringNoSite, "ERROR", MsgIcon::Warning);
        return false;
    }
    maximal_->setText(QString::number(common_.settings().maxFactors));
    minimal_->setText(QString::number(common_.settings().minFactors));
    keptResults_->setText(QString::number(common_.settings().maxResults));
    // Has to come before SwitchBut, which labels the buttons and counts the combinations from
    // these sets.
    common_.RepairFactorSets();
    SwitchBut();
    return true;
}

// Goes through the sets in order and enables every ready one plus the first empty one. With sets 1
// and 2 ready, set 3 shows "?" and can be opened, while the later empty ones stay disabled.
void TChoiceNumberFactorDialog::SwitchBut()
{
    bool emptyOffered = false;
    for (int i = 0; i < kFactorSets; ++i) {
        QPushButton* button = setButtons_[i];
        if (common_.factorSets()[i].ready) {
            button->setText(QString("Set %1 - Ok").arg(i + 1));
            button->setEnabled(true);
        } else {
            button->setText("?");
            button->setEnabled(!emptyOffered);
            emptyOffered = true;
        }
    }
    ShowCombinations();
}

// Runs on every edit, so it passes on the numbers as typed, without the range checks that Ok
// makes.
void TChoiceNumberFactorDialog::ShowCombinations()
{
    const int minimal = ReadSignedInteger(minimal_->text().toStdString());
    const int maximal = ReadSignedInteger(maximal_->text().toStdString());
    combinations_->setText(CombinationsText(SetupCombinations(common_.factorSets(), minimal, maximal)));
}

void TChoiceNumberFactorDialog::DefineSet(int set)
{
    TFactorDialog dialog(common_, set, this);
    dialog.exec();
    // Done whatever the set's dialog returned, since its result is not looked at; the buttons must
    // be relabelled afterwards because packing may change which set each one stands for.
    common_.PackFactorSets();
    SwitchBut();
}

void TChoiceNumberFactorDialog::Ok()
{
    const int minimal = ReadSignedInteger(minimal_->text().toStdString());
    const int maximal = ReadSignedInteger(maximal_->text().toStdString());
    // Only ready sets count as defined, whatever else an unfinished one holds.
    const int defined = static_cast<int>(std::count_if(common_.factorSets().begin(), common_.factorSets().end(),
                                                       [](const FactorSet& s) { return s.ready != 0; }));
    // A failed check keeps the dialog open only if ReturnToDialog returns true; otherwise the
    // remaining checks go on and the numbers can still be accepted.
    for (const ValueCheck& check : NumberOfFactorsChecks(minimal, maximal, defined))
        if (check.failed && ReturnToDialog(common_, check.stringId)) return;
    const int kept = ReadSignedInteger(keptResults_->text().toStdString());
    // Both limits are themselves allowed. Nothing has been stored yet, so returning here leaves
    // the settings untouched.
    if (kept < kMinMaxResults || kept > kMaxMaxResults) {
        common_.ui.messageBox("ERROR",
                              "The number of results kept must lie between " + std::to_string(kMinMaxResults)
                                  + " and " + std::to_string(kMaxMaxResults) + ".",
                              MsgIcon::Warning, MsgButtons::Ok);
        keptResults_->setFocus();
        return;
    }
    // Starts from a copy of the current settings, so that writing the whole part back changes just
    // these three values.
    SettingsPart settings = common_.settings();
    settings.minFactors = minimal;
    settings.maxFactors = maximal;
    settings.maxResults = kept;
    common_.PutSettings(settings);
    accept();
}
