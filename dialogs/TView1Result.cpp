/*
 * Shows the fit in hand as read-only fields and lists: its statistics, equation, factors and
 * coefficients. The constructor reads everything from the workspace, so Prepare1Res must have set
 * up the result before the dialog is made, and the fields keep those texts afterwards. Save opens
 * the report dialog on the same fit.
 */
#include "dialogs/TView1Result.h"

#include <cstdio>

#include <QDialogButtonBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

#include "analysis/ResultStatistics.h"
#include "analysis/StatisticTexts.h"
#include "dialogs/DialogParts.h"
#include "results/ResultTexts.h"
#include "dialogs/TSave1Res.h"
#include "workspace/DataCommon.h"

namespace {

constexpr int kHelpContext = 154;

QLineEdit* ReadOnlyEdit(const std::string& text, QWidget* parent)
{
    auto* edit = new QLineEdit(QString::fromStdString(text), parent);
    edit->setReadOnly(true);
    UseFixedFont(edit);
    return edit;
}

std::string Formatted(const char* format, double value)
{
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, format, value);
    return buffer;
}

} // namespace

TView1Result::TView1Result(DataCommon& common, int lastFactor, QWidget* parent)
    : QDialog(parent), common_(common), confidence_(ReadOnlyEdit(Formatted("%5.3f", common.dTrust), this)),
      fisher_(ReadOnlyEdit(Formatted("%8.4f", common.dFisher), this)),
      correlation_(ReadOnlyEdit(common.GetCorr(), this)),
      multipleCorrelation_(ReadOnlyEdit(common.GetMultipleCorrelation(), this)),
      variance_(ReadOnlyEdit(common.GetVariance(), this)),
      equation_(ReadOnlyEdit(common.GetEquation(lastFactor), this)), factors_(new QListWidget(this)),
      coefficients_(new QListWidget(this))
{
    setWindowTitle("Result description ");
    UseFixedFont(factors_);
    UseFixedFont(coefficients_);
    for (int i = 0; i <= lastFactor + 1; ++i)
        coefficients_->addItem(QString::fromStdString(CoefficientLine(
            i, common.coefLow[i], common.coefHigh[i], common.student[i], common.coefConfidence[i])));
    for (int i = 0; i <= lastFactor; ++i) factors_->addItem(QString::fromStdString(common.GetFactors(i)));

    auto* statistics = new QFormLayout;
    statistics->addRow("Significance level:", confidence_);
    statistics->addRow("Fisher's statistic:", fisher_);
    auto* correlations = new QHBoxLayout;
    correlations->addWidget(correlation_);
    correlations->addWidget(new QLabel("Multiple correlation coefficient R:", this));
    correlations->addWidget(multipleCorrelation_);
    statistics->addRow("Coefficient of determination R²:", correlations);
    statistics->addRow("Residual mean square error:", variance_);
    // The number of these rows depends on what StatisticTexts returns, so their fields are not
    // kept in members as the others are.
    for (const auto& [label, value] : StatisticTexts(StatisticsOfFitInHand(common)))
        statistics->addRow(QString::fromStdString(label + ":"), ReadOnlyEdit(value, this));
    statistics->addRow("Regression equation:", equation_);

    auto* buttons = new QDialogButtonBox(this);
    // The action role does not accept the dialog, so the description stays open after saving.
    QPushButton* save = buttons->addButton("Save", QDialogButtonBox::ActionRole);
    AddHelpButton(buttons, kHelpContext);
    buttons->addButton("Ok", QDialogButtonBox::AcceptRole)->setDefault(true);
    connect(save, &QPushButton::clicked, this, &TView1Result::Save);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(statistics);
    layout->addWidget(new QLabel("Used factors:", this));
    layout->addWidget(factors_);
    layout->addWidget(new QLabel("Coefficients: Confid interval  Student's statistic  Significance level", this));
    layout->addWidget(coefficients_);
    layout->addWidget(buttons);
    resize(640, 520);
}

// Prepare1Res is not called again: the report takes the fit that this dialog already describes.
void TView1Result::Save()
{
    TSave1Res dialog(common_, this);
    dialog.exec();
}
