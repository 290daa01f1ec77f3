#include "seqview/TSort.h"

#include <QGroupBox>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include "workspace/DataCommon.h"

TSort::TSort(DataCommon& common, QWidget* parent) : QDialog(parent), common_(common)
{
    setWindowTitle("Sorting a Family");
    auto* box = new QGroupBox(this);
    increasing = new QRadioButton("increase of activity", box);
    decreasing = new QRadioButton("decrease of activity", box);
    asInFile = new QRadioButton("as in file", box);
    auto* boxLayout = new QVBoxLayout(box);
    for (QRadioButton* b : {increasing, decreasing, asInFile}) boxLayout->addWidget(b);
    auto* ok = new QPushButton("Ok", this);
    ok->setDefault(true);
    connect(ok, &QPushButton::clicked, this, &TSort::accept);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(box);
    layout->addWidget(ok, 0, Qt::AlignRight);

    (common_.sortOrder == 0 ? increasing : common_.sortOrder == 1 ? decreasing : asInFile)->setChecked(true);
}

void TSort::accept()
{
    common_.sortOrder = increasing->isChecked() ? 0 : decreasing->isChecked() ? 1 : 2;
    QDialog::accept();
}
