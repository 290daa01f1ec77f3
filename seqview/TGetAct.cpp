/*
 * Lets the user edit the family's activity values in a dialog without touching the family until
 * Ok. The constructor copies the activities into a working vector; typed values and
 * transformations change only that vector, after which the list is rebuilt and the edit reloaded
 * from the selected row. A transformation that needs a constant gets it through a replaceable
 * callback, which by default opens a small second dialog. Accepting hands the vector to the shared
 * data object; cancelling just drops it.
 */
#include "seqview/TGetAct.h"

#include <QFontDatabase>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

#include "app/HelpWindow.h"
#include "workspace/Activities.h"
#include "workspace/DataCommon.h"

namespace {

constexpr int kHelpContext = 111;
constexpr int kFamilyNotSelected = 115;
constexpr int kConstantChars = 8;
constexpr int kEditChars = 48;
// The order is tied to the transformation ids: text k belongs to id kAddConstant + k, so an entry
// moved here alone would label the wrong operation.
constexpr std::array<const char*, 9> kTransformTexts = {"x+c",   "x-c",   "x*c",      "x/c", "x-min",
                                                        "x/max", "ln(x)", "log10(x)", "1/x"};

QFont ListFont()
{
    QFont font("Courier New", 8);
    // If Courier New is not installed, the hint steers Qt to another monospaced font.
    font.setStyleHint(QFont::Monospace);
    font.setFixedPitch(true);
    return font;
}

} // namespace

// ---- TQuest

TQuest::TQuest(QWidget* parent) : QDialog(parent)
{
    setWindowTitle("Prepare  activities");
    constantEdit = new QLineEdit(this);
    auto* help = new QPushButton("Help", this);
    auto* ok = new QPushButton("Ok", this);
    ok->setDefault(true);
    connect(help, &QPushButton::clicked, this, [] { ShowHelp(kHelpContext); });
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(help);
    buttons->addStretch();
    buttons->addWidget(ok);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(new QLabel("Enter the constant C:", this));
    layout->addWidget(constantEdit);
    layout->addLayout(buttons);
}

// Longer input is cut before it is read: 12345.6789 is taken as 12345.67.
double TQuest::constant() const
{
    return ReadDecimal(constantEdit->text().left(kConstantChars).toStdString());
}

// ---- TGetAct

TGetAct::TGetAct(DataCommon& common, QWidget* parent) : QDialog(parent), common_(common)
{
    setWindowTitle("Input and Transformation of Activities");
    askConstant = [this] {
        TQuest quest(this);
        quest.exec();
        return quest.constant(); // used however the question was closed
    };

    list = new QListWidget(this);
    list->setFont(ListFont());
    list->setMinimumWidth(QFontMetrics(ListFont()).horizontalAdvance(QString(48, 'M')));
    activityEdit = new QLineEdit(this);
    activityEdit->setMaxLength(kEditChars);
    putButton = new QPushButton("Put", this);
    auto* change = new QHBoxLayout;
    change->addWidget(activityEdit);
    change->addWidget(putButton);

    auto* transforms = new QGroupBox("Activity transformation:", this);
    auto* grid = new QGridLayout(transforms);
    for (int k = 0; k < 9; ++k) {
        transformButtons[k] = new QPushButton(kTransformTexts[k], transforms);
        grid->addWidget(transformButtons[k], k / 3, k % 3);
        // Captured by value, since k goes on changing. Button 5, x/max, sits in row 1, column 2
        // and passes kAddConstant + 5.
        const int id = kAddConstant + k;
        connect(transformButtons[k], &QPushButton::clicked, this, [this, id] { transform(id); });
    }

    auto* help = new QPushButton("Help", this);
    connect(help, &QPushButton::clicked, this, [] { ShowHelp(kHelpContext); });
    cancelButton = new QPushButton("Cancel", this);
    okButton = new QPushButton("Ok", this);
    putButton->setDefault(true); // Enter in the edit puts the value
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(help);
    buttons->addStretch();
    buttons->addWidget(cancelButton);
    buttons->addWidget(okButton);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(new QLabel("Current activities:", this));
    layout->addWidget(list);
    layout->addWidget(new QLabel("Change activity:", this));
    layout->addLayout(change);
    layout->addWidget(transforms);
    layout->addLayout(buttons);

    connect(list, &QListWidget::currentRowChanged, this, &TGetAct::showSelected);
    connect(putButton, &QPushButton::clicked, this, &TGetAct::Put);
    connect(okButton, &QPushButton::clicked, this, &TGetAct::accept);
    connect(cancelButton, &QPushButton::clicked, this, &TGetAct::reject);

    // Index i means the same sequence in working, in the list and in the family.
    for (int i = 0; i < common_.family().seqCount; ++i) working.push_back(common_.family().seq[i].activity);
    fillList();
    // The signal is already connected, so selecting the first row also fills the edit through
    // showSelected.
    if (!working.empty()) list->setCurrentRow(0);
}

int TGetAct::exec()
{
    if (common_.family().seqCount <= 0) {
        common_.Message(kFamilyNotSelected, "Error", MsgIcon::None, MsgButtons::OkCancel);
        return QDialog::Rejected;
    }
    return QDialog::exec();
}

// Rebuilds the lines from working and puts the selection back. The row is read first because
// clearing the list loses it. Signals are blocked meanwhile, so showSelected does not run by
// itself and a caller that changed values must call it afterwards.
void TGetAct::fillList()
{
    const int row = list->currentRow();
    const QSignalBlocker quiet(list);
    list->clear();
    for (std::size_t i = 0; i < working.size(); ++i)
        list->addItem(QString::fromStdString(ActivityLine(static_cast<int>(i), common_.family().seq[i].name, working[i])));
    if (row >= 0 && row < list->count()) list->setCurrentRow(row);
}

void TGetAct::showSelected()
{
    const int row = list->currentRow();
    if (row < 0 || row >= static_cast<int>(working.size())) return;
    activityEdit->setText(QString::fromStdString(ActivityText(working[row])));
}

void TGetAct::Put()
{
    const int row = list->currentRow();
    if (row < 0 || row >= static_cast<int>(working.size())) return;
    working[row] = ReadDecimal(activityEdit->text().toStdString());
    fillList();
    showSelected();
}

void TGetAct::transform(int id)
{
    const double constant = NeedsConstant(id) ? askConstant() : 0.0;
    // A returned value is an error text, so an empty result means success. After a failure neither
    // the list nor the edit is refreshed.
    if (const auto failure = TransformActivities(working, id, constant)) {
        common_.ui.messageBox("Message", *failure, MsgIcon::Warning, MsgButtons::Ok);
        return;
    }
    fillList();
    showSelected();
}

void TGetAct::accept()
{
    // The only place where the edited values leave the dialog.
    common_.SetActivities(working);
    QDialog::accept();
}
