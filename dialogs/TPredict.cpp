/*
 * Predicts the activities of the proteins in a chosen family file from one result and lists them
 * in a table. PredictFamily asks for the file, fills the dialog through Predict and opens it only
 * if that succeeded. Predict keeps the proteins and their predictions in two members that run in
 * parallel, and both the table and the CSV are made from them.
 */
#include "dialogs/TPredict.h"

#include <QDialogButtonBox>
#include <QHeaderView>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

#include "formats/ImportModule.h"
#include "results/ResultCsvFiles.h"
#include "tools/ProteinsFile.h"
#include "workspace/DataCommon.h"

namespace {

// The values are column indices, so their order must match the header labels. Loops below also run
// over ranges of them: the right-aligned numbers are PredictedColumn to LeverageColumn.
enum Column { NameColumn, PredictedColumn, LowerColumn, UpperColumn, LeverageColumn, DomainColumn, ReasonColumn };

QString Number(double value) { return QString::number(value, 'f', 4); }

} // namespace

TPredict::TPredict(DataCommon& common, int result, QWidget* parent)
    : QDialog(parent), common_(common), result_(result), table_(new QTreeWidget(this))
{
    // Results are numbered from 0 in the code and from 1 on the screen, so result 0 is titled 1.
    setWindowTitle(QString("Predictions of result %1").arg(result + 1));
    setSizeGripEnabled(true);
    table_->setHeaderLabels({"Protein", "Predicted", "Lower 95%", "Upper 95%", "Leverage", "In domain", "Note"});
    table_->setRootIsDecorated(false);
    table_->setUniformRowHeights(true);
    table_->setAlternatingRowColors(true);
    table_->header()->setStretchLastSection(true);
    table_->headerItem()->setToolTip(LeverageColumn, "x\u2080\u1d40(X\u1d40X)\u207b\u00b9x\u2080 against the fit's design");
    table_->headerItem()->setToolTip(DomainColumn, "Leverage at most 3(k + 1)/n and every factor within the range of the fit");

    auto* buttons = new QDialogButtonBox(this);
    QPushButton* csv = buttons->addButton("Save as CSV...", QDialogButtonBox::ActionRole);
    buttons->addButton(QDialogButtonBox::Close);
    // The CSV text is made at the click, from the predictions held at that moment.
    connect(csv, &QPushButton::clicked, this, [this] { SaveCsvAs(common_, "Save predictions as CSV", Csv()); });
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(table_, 1);
    layout->addWidget(buttons);
    resize(760, 420);
}

bool TPredict::Predict(const std::string& familyPath)
{
    std::string why;
    // The order matters: the file is read first, then the result is set up as the fit in hand, and
    // only then can PredictProteins use it. The first step that fails skips the rest.
    if (!ReadProteinsFile(familyPath, proteins_, why, false) || common_.Prepare1Res(result_) < 0
        || !PredictProteins(common_, proteins_, predictions_, why)) {
        common_.ui.messageBox("Kelmor", "No predictions for " + familyPath + ":\n" + why, MsgIcon::Warning,
                              MsgButtons::Ok);
        return false;
    }
    table_->clear();
    for (std::size_t i = 0; i < predictions_.size(); ++i) {
        const Prediction& p = predictions_[i];
        auto* item = new QTreeWidgetItem(table_);
        item->setText(NameColumn, QString::fromStdString(proteins_.names[i]));
        // A protein without a prediction keeps its row with the number and domain cells blank, and
        // the note tells why.
        if (p.predicted) {
            item->setText(PredictedColumn, Number(p.value));
            item->setText(LowerColumn, Number(p.lower));
            item->setText(UpperColumn, Number(p.upper));
            item->setText(LeverageColumn, Number(p.leverage));
            item->setText(DomainColumn, p.inDomain ? "yes" : "no");
            if (!p.inDomain) item->setForeground(DomainColumn, QColor(178, 24, 43));
        }
        item->setText(ReasonColumn, QString::fromStdString(p.reason));
        for (int c = PredictedColumn; c <= LeverageColumn; ++c) item->setTextAlignment(c, Qt::AlignRight | Qt::AlignVCenter);
    }
    // The note column is left out because the last section stretches over the remaining width.
    for (int c = NameColumn; c < ReasonColumn; ++c) table_->resizeColumnToContents(c);
    return true;
}

void PredictFamily(DataCommon& common, int result, QWidget* parent)
{
    FileDialogRequest request;
    request.title = "Family to predict";
    request.filters = kFamilyFilters;
    request.directory = common.dataDir;
    const auto answer = common.ui.askFileName(request);
    // A cancelled file dialog and an empty path both end the command without a message.
    if (!answer || answer->path.empty()) return;
    TPredict dialog(common, result, parent);
    if (dialog.Predict(answer->path)) dialog.exec();
}
