/*
 * Lists the results of a search in a sortable table and starts the commands that work on one of
 * them. The constructor builds the widgets and the notes, while exec fills the rows through
 * WMInitDialog before it shows the dialog. Each row carries its result number, which Selected
 * gives to the commands whatever the sort order is. Commands that need a fit call Prepare1Res
 * first, because the dialogs and files they open read the fit in hand from the workspace. A change
 * of selection refills the detail pane and the frames shown for the result.
 */
#include "dialogs/TViewResult.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include <QDialogButtonBox>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

#include "analysis/Coefficients.h"
#include "analysis/FullDisplayScope.h"
#include "analysis/ResultStatistics.h"
#include "analysis/Regression.h"
#include "analysis/StatisticTexts.h"
#include "dialogs/DialogParts.h"
#include "dialogs/TMutationScan.h"
#include "dialogs/TPredict.h"
#include "results/ResultCsvFiles.h"
#include "dialogs/GraphPrinting.h"
#include "dialogs/NullHistogramView.h"
#include "results/NullHistogram.h"
#include "results/ResultFrames.h"
#include "results/ResultTexts.h"
#include "dialogs/TGraph.h"
#include "dialogs/TSaveTable.h"
#include "dialogs/TView1Result.h"
#include "workspace/DataCommon.h"

namespace {

constexpr int kHelpContext = 154;
constexpr int kStringMemoryError = 112;
constexpr int kStringSiteCreated = 88;
constexpr int kSortRole = Qt::UserRole;
constexpr int kHistogramBins = 20;

// Sorts by the number kept under kSortRole, the text where there is none.
class ResultItem : public QTreeWidgetItem {
public:
    using QTreeWidgetItem::QTreeWidgetItem;
    // Comparing the cell texts would put 10 before 9; the stored numbers put 9 first. The column
    // is the one the tree is sorted by, or 0 for an item that is in no tree. When either cell
    // lacks a number, both are compared as text.
    bool operator<(const QTreeWidgetItem& other) const override
    {
        const int column = treeWidget() ? treeWidget()->sortColumn() : 0;
        const QVariant mine = data(column, kSortRole);
        const QVariant theirs = other.data(column, kSortRole);
        if (mine.isValid() && theirs.isValid()) return mine.toDouble() < theirs.toDouble();
        return text(column) < other.text(column);
    }
};

QString Number(double value, int decimals) { return QString::number(value, 'f', decimals); }

// A statistic that may not exist (NaN) shows as a dash and sorts last.
void SetStatistic(QTreeWidgetItem& item, int column, const QString& text, double value)
{
    const bool known = !std::isnan(value);
    item.setText(column, known ? text : QString("\u2013"));
    // Infinity stands in for NaN because a comparison with NaN is false both ways, which would
    // leave the sort without a consistent order. In ascending order infinity comes after every
    // finite value.
    item.setData(column, kSortRole, known ? value : std::numeric_limits<double>::infinity());
    item.setTextAlignment(column, Qt::AlignRight);
}

void ShowStatistics(QTreeWidgetItem& item, const ResultStatistics& s)
{
    // p-values sort by their logarithms: they may underflow a double.
    SetStatistic(item, TViewResult::PValueColumn, QString::fromStdString(PValueText(s.logP)), s.logP);
    SetStatistic(item, TViewResult::BonferroniColumn, QString::fromStdString(PValueText(s.logBonferroniP)),
                 s.logBonferroniP);
    // The number is shown with four decimals: with 99 permutations and none as good as the result,
    // (0 + 1)/(99 + 1) shows as 0.0100.
    SetStatistic(item, TViewResult::FamilywiseColumn, Number(s.familywiseP, 4), s.familywiseP);
    SetStatistic(item, TViewResult::AdjustedR2Column, Number(s.adjustedR2, 3), s.adjustedR2);
    SetStatistic(item, TViewResult::Q2Column, Number(s.q2, 3), s.q2);
    // Without grayed proteins there is nothing to compute Q² ext on, so NaN is passed and the cell
    // shows a dash.
    SetStatistic(item, TViewResult::ExternalQ2Column, Number(s.q2External, 3), s.externalCount > 0 ? s.q2External : std::numeric_limits<double>::quiet_NaN());
    if (s.externalCount > 0)
        item.setToolTip(TViewResult::ExternalQ2Column,
                        QString("RMSEP %1 on %2 grayed proteins").arg(s.rmsep, 0, 'g', 4).arg(s.externalCount));
    SetStatistic(item, TViewResult::CooksColumn, Number(s.maxCooksDistance, 3), s.maxCooksDistance);
    const QString protein = QString::fromStdString(s.maxCooksProtein);
    // The tip names the protein with the largest distance in any case; the warning and the red
    // text are added only when the fit counts as influential.
    item.setToolTip(TViewResult::CooksColumn,
                    s.Influential() ? protein + " moves the fit by itself (Cook's distance above 1)" : protein);
    if (s.Influential()) item.setForeground(TViewResult::CooksColumn, QColor(200, 0, 0));
}

} // namespace

// Rows are not filled here, but the notes under the table are: they take the permutation test, the
// nested validation and the run note as they stand when the dialog is made.
TViewResult::TViewResult(DataCommon& common, QWidget* parent)
    : QDialog(parent), common_(common), table_(new QTreeWidget(this)), detail_(new QLabel(this)),
      notes_(new QVBoxLayout)
{
    setWindowTitle("Results ");
    table_->setColumnCount(ColumnCount);
    table_->setHeaderLabels({"N", "Fisher", "P", "p-value", "Bonferroni p", "Family-wise p", "adj. R\u00b2",
                              "Q\u00b2 (LOO)", "Q\u00b2 ext", "max Cook's D", "Factors (set: [frame] function / property)"});
    QTreeWidgetItem* header = table_->headerItem();
    header->setToolTip(RankColumn, "Place in the table: the best fit by exact p-value first");
    header->setToolTip(FisherColumn, "Fisher's statistic F of the regression");
    header->setToolTip(ConfidenceColumn, "Confidence level of F, the F distribution function at F: 1 \u2212 p, "
                                         "not a p-value; it reaches 1.000 long before p stops falling");
    header->setToolTip(PValueColumn, "Exact p-value of F for this one fit, as if no other had been tried; "
                                     "shown exactly also below the smallest double");
    header->setToolTip(BonferroniColumn, "The p-value times the number of distinct fits tried (at most 1): "
                                         "a bound on the chance that the best of the search fits this well by luck. "
                                         "Counted: the combinations tried less the equivalent fits listed in the "
                                         "table; repeats among fits not kept are not known, which keeps the "
                                         "bound on the safe side");
    header->setToolTip(FamilywiseColumn, "From the permutation test: (b + 1) / (K + 1), where b of the K "
                                         "permutations of the activities had a best fit at least as good");
    header->setToolTip(AdjustedR2Column, "R\u00b2 corrected for the number of factors: "
                                         "1 \u2212 (1 \u2212 R\u00b2)(n \u2212 1)/(n \u2212 k \u2212 1)");
    header->setToolTip(Q2Column, "Leave-one-out cross-validated R\u00b2 of this fit, 1 \u2212 PRESS/SST; it does "
                                 "not redo the search, so after a large search it is optimistic");
    header->setToolTip(ExternalQ2Column, "Q\u00b2 on the grayed proteins, which no fit sees: "
                                         "1 \u2212 \u03a3(y \u2212 \u0177)\u00b2 / \u03a3(y \u2212 \u0233)\u00b2 "
                                         "with \u0233 the mean of the fit's proteins");
    header->setToolTip(CooksColumn, "Largest Cook's distance; above 1 one protein moves the fit by itself");
    header->setToolTip(FactorsColumn, "The factors of the fit: set, frame, function and property. Choices of "
                                      "factors whose columns are the same on the same proteins are one fit: it "
                                      "takes one row, which counts its equivalents and lists them in its tip");
    table_->setRootIsDecorated(false);
    table_->setUniformRowHeights(true);
    table_->setAlternatingRowColors(true);
    table_->setSelectionMode(QAbstractItemView::SingleSelection);
    table_->setSortingEnabled(true);
    table_->header()->setSortIndicatorShown(true);
    table_->header()->setStretchLastSection(true);
    table_->sortByColumn(RankColumn, Qt::AscendingOrder);
    detail_->setTextInteractionFlags(Qt::TextSelectableByMouse);
    detail_->setWordWrap(true);
    detail_->setFrameShape(QFrame::StyledPanel);
    detail_->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    // Keeps room for four lines, so that the table cannot squeeze the pane away when little or
    // nothing is selected.
    detail_->setMinimumHeight(4 * fontMetrics().lineSpacing());

    auto* commands = new QDialogButtonBox(Qt::Vertical, this);
    // Makes one command button and ties it to a member function without arguments. The action role
    // leaves the dialog open after the command.
    auto add = [&](const char* text, void (TViewResult::*command)()) {
        QPushButton* button = commands->addButton(text, QDialogButtonBox::ActionRole);
        // Push buttons in a dialog take over the Enter key when they have the focus; switching
        // that off keeps Enter for Ok.
        button->setAutoDefault(false);
        connect(button, &QPushButton::clicked, this, command);
        return button;
    };
    add("Description", &TViewResult::Description);
    add("Create site", &TViewResult::CreateInt);
    add("Factor - Activity", &TViewResult::Graph);
    add("Calculated - Measured Activity", &TViewResult::ActGraph);
    add("Save", &TViewResult::Save);
    add("Save table as CSV...", &TViewResult::SaveTable);
    add("Save result as CSV...", &TViewResult::SaveFactorMatrix);
    add("Predict...", &TViewResult::Predict);
    add("Mutation scan...", &TViewResult::ScanMutations);
    AddHelpButton(commands, kHelpContext);
    commands->addButton("Ok", QDialogButtonBox::AcceptRole)->setDefault(true);
    connect(commands, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(table_, &QTreeWidget::itemDoubleClicked, this, &TViewResult::Description);
    connect(table_, &QTreeWidget::itemSelectionChanged, this, &TViewResult::SelectionChanged);

    auto* layout = new QHBoxLayout(this);
    auto* left = new QVBoxLayout;
    // What a permutation test found, in words, so that no table is read without it.
    const std::string random = PermutationText(common_.results().permutationTest);
    // An empty text means that there is nothing to tell about a permutation test, and then the
    // histogram is left out too.
    if (!random.empty()) {
        auto* chance = new QLabel(QString::fromStdString(random), this);
        chance->setObjectName("permutationSummary");
        chance->setWordWrap(true);
        notes_->addWidget(chance);
        // Finds the smallest logarithm of a p-value among the results, to set the best fit against
        // the permutations. It starts at 0, the logarithm of p = 1, which no p-value exceeds: logP
        // values of -4.6 and -9.2 leave -9.2. A NaN is passed over, since std::min keeps its first
        // argument when the comparison is false.
        double observed = 0;
        for (int r = 0; r < common_.results().count; ++r) observed = std::min(observed, common_.results().records[r].logP);
        auto* histogram = new NullHistogramView(
            HistogramOfPermutations(common_.results().permutationTest, observed, kHistogramBins), this);
        histogram->setObjectName("nullHistogram");
        notes_->addWidget(histogram);
    }
    const std::string nested = NestedValidationText(common_.results().nestedValidation);
    if (!nested.empty()) {
        auto* validation = new QLabel(QString::fromStdString(nested), this);
        validation->setObjectName("nestedValidation");
        validation->setToolTip("The whole search redone without each fold of the proteins, the fold predicted by "
                               "that search's best fit: 1 − PRESS/SS about the mean of every active protein. "
                               "Unlike Q² (LOO), the choice among many fits cannot inflate it");
        notes_->addWidget(validation);
    }
    // A run that stopped early says so under its table.
    if (!common_.results().runNote.empty()) {
        auto* partial = new QLabel(QString::fromStdString(common_.results().runNote), this);
        partial->setObjectName("partialNote");
        notes_->addWidget(partial);
    }
    left->addWidget(table_, 1);
    left->addWidget(detail_);
    left->addLayout(notes_);
    layout->addLayout(left, 1);
    layout->addWidget(commands);
    resize(1360, 600);
}

TViewResult::~TViewResult() = default;

// When the table cannot be filled, the dialog is not shown and the caller gets Rejected, as after
// a cancel.
int TViewResult::exec()
{
    if (!WMInitDialog()) return Rejected;
    return QDialog::exec();
}

bool TViewResult::WMInitDialog()
{
    if (!common_.LockMemoryForRes()) {
        common_.Message(kStringMemoryError, "ERROR", MsgIcon::Warning);
        return false;
    }
    // Clearing, filling and selecting would otherwise run SelectionChanged on a half-filled table.
    // The signals stay blocked to the end of the method, which is why it calls SelectionChanged
    // itself.
    const QSignalBlocker quiet(table_);
    table_->clear();
    // With sorting on, the tree would put its rows in order again while their cells are still
    // being written.
    table_->setSortingEnabled(false);
    for (int r = 0; r < common_.results().count; ++r) {
        const ResultRecord& result = common_.results().records[r];
        auto* item = new ResultItem(table_);
        item->setText(RankColumn, QString::number(r + 1));
        // This number is both the sort key of the column and the identity of the row. selectResult
        // and Selected read it back, since a row's position says nothing about its result once the
        // user sorts by another column.
        item->setData(RankColumn, kSortRole, r);
        item->setText(FisherColumn, QString::fromStdString(FisherText(result.fisher, 0, 3)));
        if (IsExactFit(result.fisher))
            item->setToolTip(FisherColumn, "An exact fit: the factors reproduce every activity, F is infinite");
        item->setData(FisherColumn, kSortRole, result.fisher);
        item->setText(ConfidenceColumn, Number(result.confidence, 3));
        item->setData(ConfidenceColumn, kSortRole, result.confidence);
        ResultStatistics s;
        // When no statistics can be had for a result, its cells from the p-value to Cook's
        // distance stay blank.
        if (StatisticsOfResult(common_, r, s)) ShowStatistics(*item, s);
        QStringList full;
        // lastFactor is the index of the last factor, so 0 means one factor. The second condition
        // keeps the index within kMaxFactors whatever the record says. These full texts go into
        // the tip, while the cell gets the compact ones.
        for (int j = 0; j <= result.lastFactor && j < kMaxFactors; ++j)
            full << QString::fromStdString(FactorFullText(result.set[j], result.slot[j], common_.properties().names));
        QString factors = CompactFactors(result).join("   ");
        const std::vector<ResultRecord>& equivalents = EquivalentsOf(common_, result);
        if (!equivalents.empty()) {
            // The cell only counts the equivalents, so two of them show as (+2 equivalent); the
            // tip lists them one to a line.
            factors += QString("   (+%1 equivalent)").arg(equivalents.size());
            full << "Equivalent fits:" << EquivalentTexts(equivalents);
        }
        item->setText(FactorsColumn, factors);
        item->setToolTip(FactorsColumn, full.join("\n"));
        for (int c : {RankColumn, FisherColumn, ConfidenceColumn}) item->setTextAlignment(c, Qt::AlignRight);
    }
    table_->setSortingEnabled(true);
    // Each filling starts again in the order of rank, whatever column was sorted by before.
    table_->sortByColumn(RankColumn, Qt::AscendingOrder);
    // Columns without content are hidden: the family-wise p-value when there were no permutations,
    // and Q² ext when every sequence is active, so that no grayed protein is left to test on.
    table_->setColumnHidden(FamilywiseColumn, common_.results().permutationTest.Permutations() == 0);
    table_->setColumnHidden(ExternalQ2Column, common_.family().activeCount == common_.family().seqCount);
    for (int c = 0; c < FactorsColumn; ++c) table_->resizeColumnToContents(c);
    // Made once and kept if the table is filled again; done ends it, and the next exec makes a new
    // one.
    if (!letters_) letters_ = std::make_unique<FullDisplayScope>(common_);
    if (common_.results().count > 0) selectResult(0);
    // Also needed with no results: Selected then gives 0, which is not below the count, so the
    // pane and the frames are cleared.
    SelectionChanged();
    return true;
}

QStringList TViewResult::EquivalentTexts(const std::vector<ResultRecord>& equivalents) const
{
    QStringList texts;
    for (const ResultRecord& other : equivalents) texts << "  " + CompactFactors(other).join("   ");
    return texts;
}

QStringList TViewResult::CompactFactors(const ResultRecord& result) const
{
    QStringList factors;
    for (int j = 0; j <= result.lastFactor && j < kMaxFactors; ++j)
        factors << QString::fromStdString(FactorCompactText(result.set[j], result.slot[j], common_.properties().names));
    return factors;
}

// Accepting, rejecting and closing the window all pass through here, so the letter display ends
// with the dialog on screen and not only when the object is destroyed.
void TViewResult::done(int result)
{
    letters_.reset();
    QDialog::done(result);
}

// Searches by the stored number because the rows may be in any order. A number that no row has
// leaves the selection as it is.
void TViewResult::selectResult(int r)
{
    for (int i = 0; i < table_->topLevelItemCount(); ++i) {
        QTreeWidgetItem* item = table_->topLevelItem(i);
        if (item->data(RankColumn, kSortRole).toInt() == r) table_->setCurrentItem(item);
    }
}

// With nothing selected this gives 0, the first result, and it does so for an empty table too.
// Callers therefore check the number against the count or stop when Prepare1Res returns a negative
// value.
int TViewResult::Selected() const
{
    const QList<QTreeWidgetItem*> selected = table_->selectedItems();
    return selected.isEmpty() ? 0 : selected.front()->data(RankColumn, kSortRole).toInt();
}

// Besides writing the pane, this makes the selected result the fit in hand through Prepare1Res.
// The coefficients are read after that call, as they belong to whichever fit was set up last; if
// it fails, the pane shows the factors without them.
void TViewResult::SelectionChanged()
{
    const int r = Selected();
    if (r < 0 || r >= common_.results().count) {
        detail_->clear();
        ShowResultFrames(common_, {});
        return;
    }
    const ResultRecord& result = common_.results().records[r];
    QStringList lines;
    lines << QString("Result %1:  F = %2,  P = %3")
                 .arg(r + 1)
                 .arg(IsExactFit(result.fisher) ? QString("infinite (an exact fit)") : Number(result.fisher, 4))
                 .arg(Number(result.confidence, 3));
    for (int j = 0; j <= result.lastFactor && j < kMaxFactors; ++j)
        lines << QString("X%1 = set %2")
                     .arg(j + 1)
                     .arg(QString::fromStdString(FactorFullText(result.set[j], result.slot[j], common_.properties().names)));
    const std::vector<ResultRecord>& equivalents = EquivalentsOf(common_, result);
    if (!equivalents.empty()) lines << "The same fit as:" << EquivalentTexts(equivalents);
    // Every digit of the coefficients, so that the fit can be reproduced from the pane.
    if (common_.Prepare1Res(r) >= 0) {
        const std::vector<CoefficientStatistics> coefficients = CoefficientsOfFitInHand(common_);
        for (std::size_t i = 0; i < coefficients.size(); ++i) {
            const CoefficientStatistics& c = coefficients[i];
            // The estimate gets 17 significant digits, enough to read back the very same double;
            // the other numbers are there for reading only.
            lines << QString("b%1 = %2   (standard error %3, t = %4, p = %5)")
                         .arg(i)
                         .arg(c.estimate, 0, 'g', 17)
                         .arg(c.standardError, 0, 'g', 6)
                         .arg(c.t, 0, 'g', 4)
                         .arg(QString::fromStdString(PValueText(c.logP)));
        }
    }
    detail_->setText(lines.join("\n"));
    ShowResultFrames(common_, ResultFrames(result));
}

void TViewResult::Description()
{
    // The return value is the index of the last factor, so a result with three factors gives 2,
    // and a negative value means that no fit was set up. The call must come before the dialog is
    // made, as its constructor reads the fit.
    const int lastFactor = common_.Prepare1Res(Selected());
    if (lastFactor < 0) return;
    TView1Result dialog(common_, lastFactor, this);
    dialog.exec();
}

// Turns the frames of the selected result into sites. When they do not fit into the list, the
// method returns before the family is marked as changed or anything is redrawn.
void TViewResult::CreateInt()
{
    const int r = Selected();
    if (r < 0 || r >= common_.results().count) return;
    const ResultRecord& result = common_.results().records[r];
    // Needed only for the message, which tells how much room the result takes.
    const int factors = result.lastFactor + 1;
    // All of the result's frames become sites, or none: the list has a fixed room.
    if (!common_.AddSites(ResultFrames(result))) {
        common_.ui.messageBox("Kelmor",
                              "The list of sites is full: it holds at most " + std::to_string(kMaxSites) +
                                  " sites. Delete sites to make room for " + std::to_string(factors) + " more.",
                              MsgIcon::Warning, MsgButtons::Ok);
        return;
    }
    common_.Message(kStringSiteCreated, "Kelmor", MsgIcon::Information);
    common_.SetFamilyChanged(1);
    common_.InvalidateAll();
}

// Mode 1 plots the activity against a factor, mode 0 the calculated against the measured activity.
void TViewResult::Graph() { ShowPlots(1); }

void TViewResult::ActGraph() { ShowPlots(0); }

void TViewResult::ShowPlots(int mode)
{
    const int r = Selected();
    const int lastFactor = common_.Prepare1Res(r);
    if (lastFactor < 0) return;
    TGraph graph(common_, mode, lastFactor, this, r);
    // Accepting the graph dialog means printing: the same mode and result go to PrintGraph, while
    // closing it any other way ends here.
    if (graph.exec() == Accepted) PrintGraph(common_, mode, r, this);
}

// Reports the whole table and not the selected row; the report of a single result is reached
// through Description. The save dialog makes a display scope of its own while the one of this
// dialog is still alive, and its scope ends first.
void TViewResult::Save()
{
    TSaveTable dialog(common_, this);
    dialog.exec();
}

void TViewResult::SaveTable() { SaveResultTableAs(common_); }

// No Prepare1Res here: TPredict calls it itself once the family file has been chosen and read.
void TViewResult::Predict() { PredictFamily(common_, Selected(), this); }

void TViewResult::ScanMutations()
{
    const int r = Selected();
    // Sets up the selected result first, because the scan works on the fit in hand; the number
    // goes along as well.
    if (common_.Prepare1Res(r) < 0) return;
    TMutationScan dialog(common_, r, this);
    dialog.exec();
}

void TViewResult::SaveFactorMatrix()
{
    const int r = Selected();
    // As with the other commands, the file is written from the fit in hand, so nothing is saved
    // when it cannot be set up.
    if (common_.Prepare1Res(r) < 0) return;
    SaveFactorMatrixAs(common_, r);
}
