/*
 * Shows one checkable row per entry and returns the check marks as a list of bools in the same
 * order. Choose runs the dialog modally and then reads the boxes through Checked, whatever way the
 * dialog was left.
 */
#include "struct3d/window/TSelectBranch.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QFontDatabase>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include "app/HelpWindow.h"

namespace {

constexpr int kHelpContext = 166;

} // namespace

TSelectBranch::TSelectBranch(const std::string& path, int subunitCount,
                             const std::vector<std::string>& entrySequences, QWidget* parent)
    : QDialog(parent)
{
    setWindowTitle("Read 3d - structure");
    auto* layout = new QGridLayout(this);
    // The path is substituted last, so a percent sign followed by a digit in a file name is not
    // taken for a place marker.
    layout->addWidget(new QLabel(QString("There are %1 subunits in the file %2")
                                     .arg(subunitCount)
                                     .arg(QString::fromStdString(path)),
                                 this),
                      0, 0, 1, 2);
    const QFont fixed = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    for (std::size_t k = 0; k < entrySequences.size(); ++k) {
        auto* sequence = new QLineEdit(QString::fromStdString(entrySequences[k]), this);
        sequence->setReadOnly(true);
        sequence->setFont(fixed);
        // A sequence wider than the field then shows its beginning rather than its end.
        sequence->setCursorPosition(0);
        sequence->setMinimumWidth(420);
        auto* check = new QCheckBox(QString::number(k + 1), this);
        check->setChecked(true);
        checks_.push_back(check);
        // Row 0 holds the heading, so entry k sits in row k + 1; with three entries the rows are 1
        // to 3 and the buttons go in row 4.
        const int row = static_cast<int>(k) + 1;
        layout->addWidget(check, row, 0);
        layout->addWidget(sequence, row, 1);
    }
    auto* buttons = new QDialogButtonBox(this);
    buttons->addButton("Ok", QDialogButtonBox::AcceptRole)->setDefault(true);
    QPushButton* help = buttons->addButton("Help", QDialogButtonBox::HelpRole);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(help, &QPushButton::clicked, this, [] { ShowHelp(kHelpContext); });
    layout->addWidget(buttons, static_cast<int>(entrySequences.size()) + 1, 0, 1, 2);
}

std::vector<bool> TSelectBranch::Checked() const
{
    std::vector<bool> checked;
    // Boxes were appended in entry order, so element k of the result answers entry k.
    for (const QCheckBox* check : checks_) checked.push_back(check->isChecked());
    return checked;
}

std::vector<bool> TSelectBranch::Choose(const std::string& path, int subunitCount,
                                        const std::vector<std::string>& entrySequences, QWidget* parent)
{
    TSelectBranch dialog(path, subunitCount, entrySequences, parent);
    // The result code is ignored because Esc also yields the current marks; the boxes live until
    // the dialog leaves scope, so they can still be read.
    dialog.exec();
    return dialog.Checked();
}
