/*
 * Lets the user choose what goes into the report of one result and appends that report to a file.
 * Options turns the check boxes into the report options, and Ok has the workspace write the text
 * with them and hands it to the file part. No result number is passed along: the report describes
 * the fit that Prepare1Res last set up, so that call must come before the dialog is used.
 */
#include "dialogs/TSave1Res.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QVBoxLayout>

#include "dialogs/DialogParts.h"
#include "dialogs/ReportParts.h"
#include "workspace/DataCommon.h"

namespace {

constexpr int kHelpContext = 161;

// Fills the grid row by row from the running index. With 3 columns the fifth box has i = 4 and
// lands in row 4 / 3 = 1, column 4 % 3 = 1. The layout makes the group the parent of the boxes, so
// they are shown and deleted with it. The number of columns must not be 0.
QGroupBox* BoxesInColumns(const QString& title, std::initializer_list<QCheckBox*> boxes, int columns, QWidget* parent)
{
    auto* group = new QGroupBox(title, parent);
    auto* layout = new QGridLayout(group);
    int i = 0;
    for (QCheckBox* box : boxes) {
        layout->addWidget(box, i / columns, i % columns);
        ++i;
    }
    return group;
}

} // namespace

TSave1Res::TSave1Res(DataCommon& common, QWidget* parent)
    : QDialog(parent), common_(common), header_(new ReportHeaderPart(this)),
      file_(new ReportFilePart(common, "Select new file", this)), number_(CheckedBox("N", "number", this)),
      name_(CheckedBox("Name", "name", this)), measured_(CheckedBox("Measured activity", "measured", this)),
      calculated_(CheckedBox("Calculated activity", "calculated", this)),
      fragment_(CheckedBox("Fragment", "fragment", this)), factorValue_(CheckedBox("Factor value", "factorValue", this)),
      fisher_(CheckedBox("Fisher", "fisher", this)), probability_(CheckedBox("P", "probability", this)),
      correlation_(CheckedBox("Correl coef", "correlation", this)), gapMode_(CheckedBox("Gap mode", "gapMode", this)),
      factors_(CheckedBox("Factors", "factors", this)), variance_(CheckedBox("Variance  of act", "variance", this)),
      equation_(CheckedBox("Main equation", "equation", this)),
      coefficients_(CheckedBox("Characteristics of coefficients", "coefficients", this)),
      projections_(CheckedBox("Proection on each factor", "projections", this)),
      statistics_(CheckedBox("Statistics", "statistics", this))
{
    setWindowTitle("Save one result");

    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    AddHelpButton(buttons, kHelpContext);
    // Goes to Ok and not straight to accept, so that the dialog closes only after the report was
    // appended.
    connect(buttons, &QDialogButtonBox::accepted, this, &TSave1Res::Ok);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(header_);
    layout->addWidget(BoxesInColumns("Sequences",
                                     {number_, name_, measured_, calculated_, fragment_, factorValue_}, 3, this));
    layout->addWidget(BoxesInColumns("Main part",
                                     {fisher_, probability_, correlation_, gapMode_, factors_, variance_, equation_,
                                      coefficients_, projections_, statistics_},
                                     3, this));
    layout->addWidget(file_);
    layout->addWidget(buttons);
}

// A new check box needs its line here as well as its member, its initializer and its place in a
// group; without the line here, ticking it has no effect on the report.
OneResultReportOptions TSave1Res::Options() const
{
    OneResultReportOptions options;
    options.header = header_->Header();
    options.number = number_->isChecked();
    options.name = name_->isChecked();
    options.measured = measured_->isChecked();
    options.calculated = calculated_->isChecked();
    options.fragment = fragment_->isChecked();
    options.factorValue = factorValue_->isChecked();
    options.fisher = fisher_->isChecked();
    options.probability = probability_->isChecked();
    options.correlation = correlation_->isChecked();
    options.gapMode = gapMode_->isChecked();
    options.factors = factors_->isChecked();
    options.variance = variance_->isChecked();
    options.equation = equation_->isChecked();
    options.coefficients = coefficients_->isChecked();
    options.projections = projections_->isChecked();
    options.statistics = statistics_->isChecked();
    return options;
}

// Without a target path, or when the append fails, the dialog stays open with its choices kept for
// another try. The options and the time are read when the button is pressed.
void TSave1Res::Ok()
{
    const std::string path = file_->TargetPath();
    if (path.empty()) return;
    if (!file_->Append(path, common_.OneResultReport(path, Options(), LocalTimeNow()))) return;
    accept();
}
