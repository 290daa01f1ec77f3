/*
 * Edits the function list of a factor set through one check box per function code. The constructor
 * cuts the list to the codes available and checks their boxes, and Ok rebuilds the list from the
 * boxes. The set is held by reference, so it must outlive the dialog.
 */
#include "dialogs/TFunction1.h"

#include <algorithm>

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QGroupBox>
#include <QVBoxLayout>

#include "factors/FactorSlot.h"
#include "resources/StringTable.h"

TFunction1::TFunction1(FactorSet& workingCopy, int numFunc, QWidget* parent) : QDialog(parent), factor_(workingCopy)
{
    setWindowTitle("Characteristic functions");
    // Without a structure the list ends at its first spatial function.
    const auto listed = factor_.function.begin() + std::clamp(factor_.functionCount, 0, kMaxSetFunctions);
    // Relies on ascending codes, as Ok writes them: with numFunc 10, the list 2, 5, 12, 14 is cut
    // to a count of 2. This happens on opening, so Cancel does not bring the count back.
    factor_.functionCount = static_cast<int>(
        std::find_if(factor_.function.begin(), listed, [numFunc](int code) { return code >= numFunc; }) -
        factor_.function.begin());

    auto* sequence = new QGroupBox("Site", this);
    auto* spatial = new QGroupBox("Spatial site", this);
    auto* sequenceLayout = new QVBoxLayout(sequence);
    auto* spatialLayout = new QVBoxLayout(spatial);
    // boxes_ has kMaxSetFunctions places, so kFunctionCount must not exceed that.
    for (int code = 0; code < kFunctionCount; ++code) {
        auto* box = new QCheckBox(QString::fromStdString(StringText(code)), this);
        box->setObjectName(QString("function%1").arg(code));
        // No code from numFunc up is left in the list, so a disabled box stays unchecked and Ok
        // cannot store its code.
        box->setEnabled(code < numFunc);
        (code < kFunctionFirstSpatial ? sequenceLayout : spatialLayout)->addWidget(box);
        boxes_[code] = box;
    }
    for (int i = 0; i < factor_.functionCount; ++i)
        if (factor_.function[i] >= 0 && factor_.function[i] < kFunctionCount) boxes_[factor_.function[i]]->setChecked(true);

    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    connect(buttons, &QDialogButtonBox::accepted, this, &TFunction1::Ok);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(sequence);
    layout->addWidget(spatial);
    layout->addWidget(buttons);
}

void TFunction1::Ok()
{
    int count = 0;
    for (int code = 0; code < kFunctionCount; ++code)
        if (boxes_[code]->isChecked()) factor_.function[count++] = code;
    factor_.functionCount = count;
    accept();
}
