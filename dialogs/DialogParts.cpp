#include "dialogs/DialogParts.h"

#include <QDialogButtonBox>
#include <QFontDatabase>
#include <QIntValidator>
#include <QLineEdit>
#include <QPushButton>

#include "app/HelpWindow.h"
#include "workspace/DataCommon.h"

bool ReturnToDialog(DataCommon& common, int stringId)
{
    return common.Message(stringId, "ERROR", MsgIcon::Warning, MsgButtons::OkCancel) == MsgAnswer::Ok;
}

QLineEdit* IntegerEdit(const QString& text, QWidget* parent)
{
    auto* edit = new QLineEdit(text, parent);
    edit->setValidator(new QIntValidator(-99999, 99999, edit));
    edit->setMaximumWidth(80);
    return edit;
}

QPushButton* AddHelpButton(QDialogButtonBox* buttons, int helpContext)
{
    QPushButton* help = buttons->addButton("Help", QDialogButtonBox::HelpRole);
    QObject::connect(help, &QPushButton::clicked, buttons, [helpContext] { ShowHelp(helpContext); });
    return help;
}

void UseFixedFont(QWidget* widget)
{
    widget->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
}
