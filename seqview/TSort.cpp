/*
 * Offers three sort orders as radio buttons and stores the choice in the workspace. The
 * constructor checks the button that matches the current sortOrder, and accept() turns the checked
 * button back into a number for SetSortOrder. Both directions must keep the same coding: 0
 * increasing, 1 decreasing, 2 as in file.
 */
#include "seqview/TSort.h"

#include <QGroupBox>
#include <QHBoxLayout>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include "app/HelpWindow.h"
#include "workspace/DataCommon.h"

namespace {

constexpr int kHelpContext = 164;

} // namespace

TSort::TSort(DataCommon& common, QWidget* parent) : QDialog(parent), common_(common)
{
    setWindowTitle("Sorting a Family");
    auto* box = new QGroupBox(this);
    // The common parent box makes these buttons exclude one another, so checking one clears the
    // others.
    increasing = new QRadioButton("increase of activity", box);
    decreasing = new QRadioButton("decrease of activity", box);
    asInFile = new QRadioButton("as in file", box);
    auto* boxLayout = new QVBoxLayout(box);
    for (QRadioButton* b : {increasing, decreasing, asInFile}) boxLayout->addWidget(b);
    auto* help = new QPushButton("Help", this);
    auto* ok = new QPushButton("Ok", this);
    ok->setDefault(true);
    connect(help, &QPushButton::clicked, this, [] { ShowHelp(kHelpContext); });
    connect(ok, &QPushButton::clicked, this, &TSort::accept);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(help);
    buttons->addStretch();
    buttons->addWidget(ok);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(box);
    layout->addLayout(buttons);

    (common_.settings().sortOrder == 0 ? increasing : common_.settings().sortOrder == 1 ? decreasing : asInFile)->setChecked(true);
}

void TSort::accept()
{
    // Runs only on acceptance; a cancelled dialog leaves the order as it was.
    common_.SetSortOrder(increasing->isChecked() ? 0 : decreasing->isChecked() ? 1 : 2);
    QDialog::accept();
}
