/*
 * Edits one factor set on a working copy, factor_, taken from the workspace at construction.
 * Sites, properties and frame sizes stay in their controls until Ok reads them into the copy,
 * while the functions dialog changes the copy directly. Changes in the controls recount the
 * factors and combinations on temporary copies. The workspace receives the set from Ok, once the
 * checks are through, or from ClearSet, which marks it not ready; Cancel writes nothing.
 */
#include "dialogs/TFactorDialog.h"

#include <algorithm>

#include <QDialogButtonBox>
#include <QFormLayout>
#include <QGuiApplication>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QScreen>
#include <QScrollBar>
#include <QVBoxLayout>

#include "analysis/Combinations.h"
#include "dialogs/DialogParts.h"
#include "factors/FactorSetChecks.h"
#include "results/ResultTexts.h"
#include "dialogs/TFunction1.h"
#include "workspace/DataCommon.h"

namespace {

constexpr int kHelpContext = 121;
constexpr int kStringMinimumBelowOne = 62;
constexpr int kStringMinAboveMax = 63;

} // namespace

TFactorDialog::TFactorDialog(DataCommon& common, int set, QWidget* parent)
    : QDialog(parent), common_(common), set_(set), factor_(common.factorSets()[set]), sites_(new QListWidget(this)),
      properties_(new QListWidget(this)), minFrame_(IntegerEdit("1", this)), maxFrame_(IntegerEdit("5", this)),
      functions_(new QPushButton("Select characteristic functions", this)), clear_(new QPushButton("Clear set", this)),
      combinations_(new QLabel(this))
{
    setWindowTitle(QString("Factor set %1").arg(set + 1));
    sites_->setSelectionMode(QAbstractItemView::SingleSelection);
    properties_->setSelectionMode(QAbstractItemView::MultiSelection);
    // Row i stands for property i: the code below and Ok use the row number as the property's
    // index, so names must not be sorted or left out.
    for (int i = 0; i < common_.properties().count && i < static_cast<int>(common_.properties().names.size()); ++i)
        properties_->addItem(QString::fromStdString(ShownName(common_.properties().names[i])));
    // The begin is stored from 0 and shown from 1, while the end is shown as stored: begin 4 and
    // end 10 read "5-10".
    for (int i = 0; i < common_.sites().count; ++i)
        sites_->addItem(QString("%1-%2").arg(common_.sites().list[i].begin + 1).arg(common_.sites().list[i].end));

    if (factor_.ready) {
        // item() returns null for a row the list does not have, so an index that does not fit the
        // present properties or sites is passed over.
        for (int i = 0; i < factor_.propertyCount; ++i)
            if (QListWidgetItem* item = properties_->item(factor_.property[i])) item->setSelected(true);
        if (QListWidgetItem* item = sites_->item(factor_.site)) {
            item->setSelected(true);
            sites_->setCurrentItem(item);
        }
        minFrame_->setText(QString::number(factor_.minFrame));
        maxFrame_->setText(QString::number(factor_.maxFrame));
    } else {
        // ClearSet resets only the ready mark, so a set that is not ready can still carry old
        // counts. Zeroing them here makes it open empty.
        factor_.propertyCount = 0;
        factor_.functionCount = 0;
    }

    minFrame_->setObjectName("minimalFrame");
    maxFrame_->setObjectName("maximalFrame");
    // Push buttons in a QDialog are auto-default unless told otherwise, and Enter in a frame field
    // could then press one of these two.
    functions_->setAutoDefault(false);
    clear_->setAutoDefault(false);
    connect(functions_, &QPushButton::clicked, this, &TFactorDialog::Function1);
    connect(clear_, &QPushButton::clicked, this, &TFactorDialog::ClearSet);

    auto* frames = new QFormLayout;
    frames->addRow("Minimal frame:", minFrame_);
    frames->addRow("Maximal frame:", maxFrame_);

    auto* lists = new QGridLayout;
    lists->addWidget(new QLabel("Sites:", this), 0, 0);
    lists->addWidget(new QLabel("Properties:", this), 0, 1);
    lists->addWidget(sites_, 1, 0);
    lists->addWidget(properties_, 1, 1);
    lists->setColumnStretch(1, 1);
    // Sites are short texts; the room goes to the property names, which are long.
    sites_->setFixedWidth(std::max(sites_->sizeHintForColumn(0), fontMetrics().horizontalAdvance("0000-0000")) +
                          2 * sites_->frameWidth() + sites_->verticalScrollBar()->sizeHint().width() + 8);

    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    AddHelpButton(buttons, kHelpContext);
    connect(buttons, &QDialogButtonBox::accepted, this, &TFactorDialog::Ok);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(lists);
    layout->addLayout(frames);
    layout->addWidget(functions_);
    layout->addWidget(clear_);
    layout->addWidget(combinations_);
    layout->addWidget(buttons);
    combinations_->setObjectName("combinations");
    // Connected only after the controls hold the set's values, so filling them does not recount at
    // every step. The direct call below makes the first count.
    connect(sites_, &QListWidget::itemSelectionChanged, this, &TFactorDialog::ShowCombinations);
    connect(properties_, &QListWidget::itemSelectionChanged, this, &TFactorDialog::ShowCombinations);
    for (QLineEdit* edit : {minFrame_, maxFrame_})
        connect(edit, &QLineEdit::textChanged, this, &TFactorDialog::ShowCombinations);
    ShowCombinations();
    // Wide enough for the longest property name, as far as the screen allows.
    const int propertyWidth = properties_->sizeHintForColumn(0) + 2 * properties_->frameWidth() +
                              properties_->verticalScrollBar()->sizeHint().width() + 8;
    const int wanted = sites_->width() + propertyWidth + 3 * layout->spacing() + 2 * layout->contentsMargins().left();
    const QScreen* shown = parent ? parent->screen() : QGuiApplication::primaryScreen();
    const int widest = shown ? shown->availableGeometry().width() * 9 / 10 : wanted;
    // The inner maximum keeps the upper bound of std::clamp from falling below 560, which it must
    // not do. On a screen 600 pixels wide, nine tenths are 540, so the bound becomes 560.
    resize(std::clamp(wanted, 560, std::max(widest, 560)), 460);
}

void TFactorDialog::Function1()
{
    // TFunction1 works on factor_ by reference. It can shorten the function list while opening,
    // before its own Ok, so the combinations are counted again whichever way it ends.
    TFunction1 dialog(factor_, common_.NumFunc(), this);
    dialog.exec();
    ShowCombinations();
}

void TFactorDialog::ShowCombinations()
{
    // A copy, so that half-typed numbers do not get into factor_. Only the number of properties is
    // updated in it; the property indices stay those of factor_.
    FactorSet shown = factor_;
    shown.ready = 1;
    shown.minFrame = ReadSignedInteger(minFrame_->text().toStdString());
    shown.maxFrame = ReadSignedInteger(maxFrame_->text().toStdString());
    shown.propertyCount = static_cast<int>(properties_->selectedItems().size());
    const QList<QListWidgetItem*> site = sites_->selectedItems();
    if (!site.isEmpty()) {
        const int s = sites_->row(site.front());
        shown.siteBegin = common_.sites().list[s].begin;
        shown.siteEnd = common_.sites().list[s].end;
    }
    // With a site and a property selected, frames 1 to 5 are usable, but 0 to 5 and 6 to 5 are
    // not.
    const bool usable = !site.isEmpty() && shown.propertyCount > 0 && shown.minFrame >= 1 && shown.maxFrame >= shown.minFrame;
    std::array<FactorSet, kFactorSets> sets = common_.factorSets();
    sets[set_] = shown;
    const double factors = usable ? FactorCount(shown) : 0.0;
    // An unusable set counts as not ready, so the combinations are those of the other sets alone.
    if (!usable) sets[set_].ready = 0;
    combinations_->setText(QString("Factors in this set: %1\n").arg(CountText(factors)) +
                           CombinationsText(SetupCombinations(sets, common_.settings().minFactors, common_.settings().maxFactors)));
}

void TFactorDialog::ClearSet()
{
    // The site, properties and functions stay in the copy; the ready mark alone says that the set
    // is not in use. The dialog ends as accepted, just as after Ok.
    factor_.ready = 0;
    common_.DefineFactorSet(set_, factor_);
    accept();
}

void TFactorDialog::Ok()
{
    factor_.ready = 1;
    factor_.minFrame = ReadSignedInteger(minFrame_->text().toStdString());
    factor_.maxFrame = ReadSignedInteger(maxFrame_->text().toStdString());

    // Rebuilt from the rows, so the indices ascend whatever order they were clicked in, and
    // propertyCount matches the list.
    factor_.property.clear();
    for (int i = 0; i < properties_->count(); ++i)
        if (properties_->item(i)->isSelected()) factor_.property.push_back(i);
    factor_.propertyCount = static_cast<int>(factor_.property.size());
    const QList<QListWidgetItem*> site = sites_->selectedItems();
    // Without a selected site the copy keeps its former one; the last argument of FactorSetChecks
    // tells the checks that none is selected.
    if (!site.isEmpty()) {
        factor_.site = sites_->row(site.front());
        factor_.siteBegin = common_.sites().list[factor_.site].begin;
        factor_.siteEnd = common_.sites().list[factor_.site].end;
    }

    // A failed frame check first puts a usable number into its field: minimum 8 with maximum 5
    // sets the maximum to 8. If ReturnToDialog then answers true, the dialog stays open with that
    // number. Otherwise the loop goes on, and the set is stored as not ready.
    for (const ValueCheck& check : FactorSetChecks(factor_, !factor_.property.empty(), !site.isEmpty())) {
        if (!check.failed) continue;
        if (check.stringId == kStringMinimumBelowOne) minFrame_->setText("1");
        if (check.stringId == kStringMinAboveMax) maxFrame_->setText(QString::number(factor_.minFrame));
        if (ReturnToDialog(common_, check.stringId)) return;
        factor_.ready = 0;
    }
    common_.DefineFactorSet(set_, factor_);
    accept();
}
