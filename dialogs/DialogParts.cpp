/*
 * Supplies small widgets and texts that the analysis dialogs share, and the estimate of how long a
 * search will be. SetupCombinations counts the combinations of the ready factor sets, and
 * CombinationsText turns such a count into the line the user reads, with a warning if it is very
 * large.
 */
#include "dialogs/DialogParts.h"

#include <QDialogButtonBox>
#include <QFontDatabase>
#include <QIntValidator>
#include <QLineEdit>
#include <QPushButton>

#include "analysis/Combinations.h"
#include "app/HelpWindow.h"
#include "results/RunTexts.h"
#include "workspace/DataCommon.h"

bool ReturnToDialog(DataCommon& common, int stringId)
{
    // Closing the box in a way that does not answer Ok counts as accepting the value.
    return common.Message(stringId, "ERROR", MsgIcon::Warning, MsgButtons::OkCancel) == MsgAnswer::Ok;
}

QLineEdit* IntegerEdit(const QString& text, QWidget* parent)
{
    auto* edit = new QLineEdit(text, parent);
    // The validator still lets unfinished input such as an empty field or a lone minus sign stand,
    // so callers must check the text themselves.
    edit->setValidator(new QIntValidator(-99999, 99999, edit));
    edit->setMaximumWidth(80);
    return edit;
}

QPushButton* AddHelpButton(QDialogButtonBox* buttons, int helpContext)
{
    QPushButton* help = buttons->addButton("Help", QDialogButtonBox::HelpRole);
    // The context number is captured by value because the click comes after this function has
    // returned; the connection ends with the button box.
    QObject::connect(help, &QPushButton::clicked, buttons, [helpContext] { ShowHelp(helpContext); });
    return help;
}

void UseFixedFont(QWidget* widget)
{
    widget->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
}

namespace {

// Above this many combinations a run takes days even on many cores.
constexpr double kTooManyCombinations = 1e10;

} // namespace

QString CountText(double count)
{
    return QString::fromStdString(GroupedCount(count));
}

double SetupCombinations(const std::array<FactorSet, kFactorSets>& sets, int minFactors, int maxFactors)
{
    std::array<FactorSet, kFactorSets> ready{};
    int count = 0;
    // Closes the gaps: if only the first and third sets are ready, they land in ready[0] and
    // ready[1] with count 2.
    for (const FactorSet& set : sets)
        if (set.ready) ready[count++] = set;
    return CombinationCount(ready, count, minFactors, maxFactors);
}

QString CombinationsText(double count)
{
    QString text = "Combinations the analysis will try: " + CountText(count);
    // A count of exactly 10^10 gives no warning.
    if (count > kTooManyCombinations) text += "\nWarning: more than 10^10 combinations \u2014 the run may take days.";
    return text;
}
