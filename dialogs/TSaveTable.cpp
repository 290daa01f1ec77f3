/*
 * Lets the user choose the parts of the table-of-results report and the limit of significance,
 * then appends the report to a file. Ok checks the limit, gets the target path, has the workspace
 * build the text from Options and closes the dialog once the text is appended. The display scope
 * made in the constructor lasts as long as the dialog object, so it also covers the building of
 * the report.
 */
#include "dialogs/TSaveTable.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QLocale>
#include <QVBoxLayout>

#include "analysis/FullDisplayScope.h"
#include "dialogs/DialogParts.h"
#include "dialogs/ReportParts.h"
#include "workspace/DataCommon.h"

namespace {

constexpr int kHelpContext = 161;

} // namespace

TSaveTable::TSaveTable(DataCommon& common, QWidget* parent)
    : QDialog(parent), common_(common), letters_(std::make_unique<FullDisplayScope>(common)),
      header_(new ReportHeaderPart(this)), file_(new ReportFilePart(common, "Select new name", this)),
      sequences_(CheckedBox("List of sequences", "listOfSequences", this)),
      sets_(CheckedBox("Sets of factors", "setsOfFactors", this)), gapMode_(CheckedBox("Gap mode", "gapMode", this)),
      number_(CheckedBox("N", "number", this)), fisher_(CheckedBox("Fisher", "fisher", this)),
      probability_(CheckedBox("P", "probability", this)), site_(CheckedBox("Site", "site", this)),
      function_(CheckedBox("Function", "function", this)), property_(CheckedBox("Property", "property", this)),
      statistics_(CheckedBox("Statistics", "statistics", this)),
      significance_(new QLineEdit("0.5", this))
{
    setWindowTitle("Save Table of Rresults");
    significance_->setObjectName("minimalSignificance");
    significance_->setMaximumWidth(80);

    auto* inputs = new QGroupBox("Inputs of the analysis", this);
    auto* inputLayout = new QHBoxLayout(inputs);
    for (QCheckBox* box : {sequences_, sets_, gapMode_}) inputLayout->addWidget(box);

    auto* table = new QGroupBox("Table of results", this);
    auto* tableLayout = new QGridLayout(table);
    QCheckBox* const columns[] = {number_, fisher_, probability_, site_, function_, property_, statistics_};
    // The 7 is the length of the array above and also the column span of the significance row
    // below; all three change together when a column is added.
    for (int i = 0; i < 7; ++i) tableLayout->addWidget(columns[i], 0, i);
    auto* significance = new QFormLayout;
    significance->addRow("Minimal significance P:", significance_);
    tableLayout->addLayout(significance, 1, 0, 1, 7);

    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    AddHelpButton(buttons, kHelpContext);
    connect(buttons, &QDialogButtonBox::accepted, this, &TSaveTable::Ok);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(header_);
    layout->addWidget(inputs);
    layout->addWidget(table);
    layout->addWidget(file_);
    layout->addWidget(buttons);
}

// Defined here because the header only declares FullDisplayScope, and the unique_ptr needs the
// complete type to delete it.
TSaveTable::~TSaveTable() = default;

TableReportOptions TSaveTable::Options() const
{
    TableReportOptions options;
    options.header = header_->Header();
    options.listOfSequences = sequences_->isChecked();
    options.setsOfFactors = sets_->isChecked();
    options.gapMode = gapMode_->isChecked();
    options.number = number_->isChecked();
    options.fisher = fisher_->isChecked();
    options.probability = probability_->isChecked();
    options.site = site_->isChecked();
    options.function = function_->isChecked();
    options.property = property_->isChecked();
    options.statistics = statistics_->isChecked();
    // Text that is no number becomes 0 here without a warning, so Ok checks the field before it
    // calls Options.
    options.minimalProbability = QLocale::c().toDouble(significance_->text().trimmed());
    return options;
}

void TSaveTable::Ok()
{
    bool number = false;
    // The C locale makes the point the decimal mark whatever the user's settings are, and Options
    // reads the field the same way, so the value checked is the value used.
    const double p = QLocale::c().toDouble(significance_->text().trimmed(), &number);
    // Both ends are allowed: 0 and 1 pass, while 1.5 or a word brings the message and leaves the
    // dialog open.
    if (!number || p < 0 || p > 1) {
        common_.ui.messageBox("Kelmor", "The minimal significance P must be a number from 0 to 1, such as 0.95.",
                              MsgIcon::Warning, MsgButtons::Ok);
        return;
    }
    const std::string path = file_->TargetPath();
    if (path.empty()) return;
    if (!file_->Append(path, common_.TableReport(path, Options(), LocalTimeNow()))) return;
    accept();
}
