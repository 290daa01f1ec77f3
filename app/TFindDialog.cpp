/*
 * Asks for a search pattern and hands it to the shared data. The constructor fills the field with
 * the pattern stored there; Search checks the text and, only if it is acceptable, stores it with
 * SetFindPattern and closes the dialog as accepted. The dialog itself does no searching.
 */
#include "app/TFindDialog.h"

#include <QDialogButtonBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "app/HelpWindow.h"
#include "workspace/AminoAcids.h"
#include "workspace/DataCommon.h"

namespace {

constexpr int kEmptySearchString = 69;
constexpr int kHelpContext = 133;

bool isPatternCharacter(QChar ch)
{
    // Tested before the narrowing cast, which would otherwise turn U+0141 into 'A' (0x41).
    if (ch.unicode() > 0x7F) return false;
    const char c = static_cast<char>(ch.unicode());
    // A character that NumberAA maps to kGapIndex is refused, '?' excepted.
    return c == '?' || NumberAA(c) != kGapIndex;
}

} // namespace

TFindDialog::TFindDialog(DataCommon& common, QWidget* parent)
    : QDialog(parent), common_(common), edit_(new QLineEdit(this))
{
    setWindowTitle("Find");
    edit_->setMaxLength(kFindPatternLength);
    edit_->setText(QString::fromStdString(common_.view().findPattern));
    edit_->selectAll();

    auto* buttons = new QDialogButtonBox(this);
    QPushButton* search = buttons->addButton("Search", QDialogButtonBox::AcceptRole);
    buttons->addButton("Cancel", QDialogButtonBox::RejectRole);
    QPushButton* help = buttons->addButton("Help", QDialogButtonBox::HelpRole);
    search->setDefault(true);
    // Connected to the click rather than to the box's accepted signal, so that a refused text
    // leaves the dialog open for correction.
    connect(search, &QPushButton::clicked, this, &TFindDialog::Search);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    connect(help, &QPushButton::clicked, this, [] { ShowHelp(kHelpContext); });

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(new QLabel("Text to find:", this));
    layout->addWidget(edit_);
    layout->addWidget(buttons);
    setFixedSize(sizeHint());
}

void TFindDialog::Search()
{
    const QString text = edit_->text().left(kFindPatternLength);
    if (text.isEmpty()) {
        common_.Message(kEmptySearchString, "Find", MsgIcon::Warning);
        return;
    }
    for (const QChar ch : text) {
        if (!isPatternCharacter(ch)) {
            common_.ui.messageBox("Find", QString("Illegal symbol '%1'").arg(ch).toStdString(), MsgIcon::Warning,
                                  MsgButtons::Ok);
            return;
        }
    }
    common_.SetFindPattern(text.toStdString());
    accept();
}
