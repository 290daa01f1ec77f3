/*
 * Edits the colours, fonts and column widths of the sequence screen and shows the result on a
 * small sample alignment. A handler that changes something copies the current settings, alters the
 * copy and hands it to PutSettings at once, so Ok merely closes the dialog. The colour buttons and
 * the sample hold no settings of their own: they read the shared ones when painted, so a handler
 * only has to request a repaint. After a font change the fonts are measured again, because the
 * sample is laid out in character cells.
 */
#include "seqview/TScrDialog.h"

#include <QFontDialog>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPainter>
#include <QPushButton>
#include <QVBoxLayout>

#include "app/HelpWindow.h"
#include "app/QtFonts.h"
#include "resources/StringTable.h"
#include "seqview/CellText.h"
#include "seqview/ScreenFonts.h"
#include "workspace/DataCommon.h"

namespace {

constexpr int kHelpContext = 164;
constexpr int kElementNames = 40;
constexpr int kNameWidthRange = 117;
constexpr int kActivityWidthRange = 118;
constexpr int kMaxNameWidth = 30;
constexpr int kMaxActivityWidth = 9;

constexpr const char* kDefaultSeqFont = "-13,0,400,0,0,49,Courier New";
constexpr const char* kDefaultNameFont = "-13,0,400,0,0,34,Arial";
constexpr int kDefaultNameWidth = 10;
constexpr int kDefaultActivityWidth = 5;
constexpr std::array<TextColours, kTextElements> kDefaultColours = {
    TextColours{0, 15}, TextColours{0, 15}, TextColours{0, 2}, TextColours{0, 6}, TextColours{4, 5}};

struct ExampleRow {
    const char* name;
    const char* activity;
    const char* sequence;
};
constexpr std::array<ExampleRow, 3> kExampleRows = {
    ExampleRow{"Name", "Activity", "Primary structure of protein"},
    ExampleRow{"ProteinName1", "Act1", "--ACDEFGHIKLMNPQRSTVWYBZ----"},
    ExampleRow{"ProteinName2", "Act2", "--ACDEFGHIKLMNPQRSTVWYBZ----"},
};
// One more than the 28 characters of each example text, so nothing is cut.
constexpr int kExampleSequenceChars = 29;

// Cuts like substr but gives an empty string when from lies past the end, where substr would
// throw.
std::string Part(const std::string& text, std::size_t from, std::size_t count)
{
    return from < text.size() ? text.substr(from, count) : std::string();
}

} // namespace

// ---- Colour buttons

TColourButton::TColourButton(DataCommon& common, int colourIndex, std::function<int()> selectedElement,
                             QWidget* parent)
    : QAbstractButton(parent), common_(common), colour_(colourIndex), selectedElement_(std::move(selectedElement))
{
    setFocusPolicy(Qt::NoFocus);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}

void TColourButton::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.fillRect(rect(), QColorOf(common_.settings().palette[colour_]));
    const TextColours& element = common_.settings().textColours[selectedElement_()];
    painter.setPen(colour_ == 0 ? Qt::white : Qt::black);
    const int line = painter.fontMetrics().height();
    // y moves down only after a mark is drawn: an element with the same index for text and
    // background shows Fg on top and Bk a line below, while a lone Bk starts at the top.
    int y = 2;
    for (const auto& [index, mark] : {std::pair{element.fg, "Fg"}, std::pair{element.bg, "Bk"}}) {
        if (index != colour_) continue;
        painter.drawText(QRect(2, y, width() - 2, line), Qt::AlignLeft | Qt::AlignTop, mark);
        y += line;
    }
}

// ---- Example

TScreenExample::TScreenExample(DataCommon& common, QWidget* parent) : QWidget(parent), common_(common)
{
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}

void TScreenExample::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    DrawExam(painter, rect());
}

// Lays the sample out in cells of W by H pixels, with one spare cell after the name and after the
// activity and two cells for the group. With W = 8, name width 10 and activity width 5, names
// start at 8, activities at 96, groups at 144 and residues at 160.
void TScreenExample::DrawExam(QPainter& painter, const QRect& r)
{
    const DataCommon& dc = common_;
    const int W = std::max(dc.view().charWidth, 1);
    const int H = std::max(dc.view().charHeight, 1);
    const int x0 = W;
    const int xAct = x0 + (dc.settings().nameWidth + 1) * W;
    const int xGr = xAct + (dc.settings().activityWidth + 1) * W;
    const int xSeq = xGr + 2 * W;

    painter.fillRect(QRect(r.left(), r.top(), xSeq - r.left(), r.height()), ElementBackground(dc, 0));
    // QRect::right() is left + width - 1, so the 1 is added back to reach the edge.
    painter.fillRect(QRect(xSeq, r.top(), r.right() + 1 - xSeq, r.height()), ElementBackground(dc, 1));

    const QFont nameFont = FontFromLogFont(dc.settings().nameFont);
    painter.setFont(nameFont);
    painter.setPen(ElementForeground(dc, 0));
    // drawText at a point takes the baseline, so the ascent is added to the top of the row.
    const int ascent = QFontMetrics(nameFont).ascent();
    for (int i = 0; i < 3; ++i) {
        const int y = r.top() + i * H + ascent;
        // Without the max, a negative width turned into size_t would become huge and let the whole
        // name through.
        painter.drawText(x0, y, QString::fromStdString(Part(kExampleRows[i].name, 0, std::max(dc.settings().nameWidth, 0))));
        painter.drawText(xAct, y,
                         QString::fromStdString(Part(kExampleRows[i].activity, 0, std::max(dc.settings().activityWidth, 0))));
        painter.drawText(xGr, y, "1 ");
    }

    CellText cells;
    cells.setFont(FontFromLogFont(dc.settings().seqFont), W, H);
    for (int i = 0; i < 3; ++i) {
        const std::string sequence = kExampleRows[i].sequence;
        const int y = r.top() + i * H;
        // The whole row is drawn first, since the opaque pieces then cover parts of it with their
        // own background.
        cells.drawTransparent(painter, xSeq, y, Part(sequence, 0, kExampleSequenceChars), ElementForeground(dc, 1));
        auto opaque = [&](int element, std::size_t from, std::size_t count) {
            cells.draw(painter, xSeq + static_cast<int>(from) * W, y, Part(sequence, from, count),
                       ElementForeground(dc, element), ElementBackground(dc, element));
        };
        // Positions are columns counted from 0: in the two protein rows element 2 covers DEF,
        // element 3 MNPQ, and element 4 the L at 11 and the S at 17. The pieces do not overlap, so
        // their order does not matter.
        opaque(2, 4, 3);
        opaque(3, 12, 4);
        opaque(4, 11, 1);
        opaque(4, 17, 1);
    }
}

// ---- The dialog

TScrDialog::TScrDialog(DataCommon& common, QWidget* parent) : QDialog(parent), common_(common)
{
    setWindowTitle("Text screen design");
    chooseFont = [this](const QFont& initial, bool fixedPitchOnly) -> std::optional<QFont> {
        bool ok = false;
        const QFont chosen = QFontDialog::getFont(
            &ok, initial, this, "Font", fixedPitchOnly ? QFontDialog::MonospacedFonts : QFontDialog::FontDialogOptions());
        if (!ok) return std::nullopt;
        return chosen;
    };

    auto* colours = new QGroupBox("Colors  &&  Fonts", this);
    elementList = new QListWidget(colours);
    for (int i = 0; i < kTextElements; ++i) elementList->addItem(QString::fromStdString(StringText(kElementNames + i)));
    elementList->setMaximumHeight(elementList->sizeHintForRow(0) * kTextElements + 2 * elementList->frameWidth() + 4);
    fontButton = new QPushButton("Select font", colours);
    auto* grid = new QGridLayout;
    grid->setSpacing(2);
    for (int k = 0; k < kPaletteSize; ++k) {
        colourButtons[k] = new TColourButton(common_, k, [this] { return selectedElement(); }, colours);
        // Filled column by column, four to a column: colour 5 lands in row 1, column 1.
        grid->addWidget(colourButtons[k], k % 4, k / 4);
        connect(colourButtons[k], &QAbstractButton::clicked, this, [this, k] { colourClicked(k); });
    }
    fgButton = new QPushButton("Fg", colours);
    bkButton = new QPushButton("Bk", colours);
    auto* fgBk = new QVBoxLayout;
    fgBk->addWidget(fgButton);
    fgBk->addWidget(bkButton);
    fgBk->addStretch();
    auto* colourRow = new QHBoxLayout;
    colourRow->addLayout(grid);
    colourRow->addLayout(fgBk);
    auto* colourBox = new QVBoxLayout(colours);
    colourBox->addWidget(elementList);
    colourBox->addWidget(fontButton);
    colourBox->addLayout(colourRow);

    auto* widths = new QGroupBox("Length", this);
    nameWidthEdit = new QLineEdit(widths);
    activityWidthEdit = new QLineEdit(widths);
    auto* widthForm = new QGridLayout(widths);
    widthForm->addWidget(new QLabel("of Names:", widths), 0, 0);
    widthForm->addWidget(nameWidthEdit, 0, 1);
    widthForm->addWidget(new QLabel("of Activities:", widths), 1, 0);
    widthForm->addWidget(activityWidthEdit, 1, 1);
    defaultsButton = new QPushButton("Default settings", this);
    auto* help = new QPushButton("Help", this);
    auto* ok = new QPushButton("Ok", this);
    ok->setDefault(true);
    auto* side = new QVBoxLayout;
    side->addWidget(widths);
    side->addWidget(defaultsButton);
    side->addStretch();
    side->addWidget(help);
    side->addWidget(ok);

    auto* exampleBox = new QGroupBox("Example", this);
    example = new TScreenExample(common_, exampleBox);
    auto* exampleLayout = new QVBoxLayout(exampleBox);
    exampleLayout->addWidget(example);

    auto* top = new QHBoxLayout;
    top->addWidget(colours);
    top->addLayout(side);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addWidget(exampleBox);

    connect(elementList, &QListWidget::currentRowChanged, this, &TScrDialog::TypeScr);
    connect(fontButton, &QPushButton::clicked, this, &TScrDialog::Font);
    // Fg and Bk change no colour themselves; they choose which half of the element the next colour
    // click sets.
    connect(fgButton, &QPushButton::clicked, this, [this] { prFg = 1; });
    connect(bkButton, &QPushButton::clicked, this, [this] { prFg = 0; });
    connect(nameWidthEdit, &QLineEdit::editingFinished, this, &TScrDialog::LenName);
    connect(activityWidthEdit, &QLineEdit::editingFinished, this, &TScrDialog::LenAct);
    connect(defaultsButton, &QPushButton::clicked, this, &TScrDialog::WMPutDef);
    connect(help, &QPushButton::clicked, this, [] { ShowHelp(kHelpContext); });
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);

    nameWidthEdit->setText(QString::number(common_.settings().nameWidth));
    activityWidthEdit->setText(QString::number(common_.settings().activityWidth));
    elementList->setCurrentRow(0);
    TypeScr();
}

int TScrDialog::selectedElement() const
{
    // With no current row, -1 is taken as element 0, so the result can index textColours.
    return std::clamp(elementList->currentRow(), 0, kTextElements - 1);
}

void TScrDialog::repaintMarks()
{
    for (TColourButton* b : colourButtons) b->update();
    example->update();
}

void TScrDialog::TypeScr()
{
    // Only the name and the sequence elements have fonts of their own.
    fontButton->setEnabled(selectedElement() <= 1);
    repaintMarks();
}

void TScrDialog::colourClicked(int colour)
{
    SettingsPart settings = common_.settings();
    // Refers into the local copy, so the choice counts only once PutSettings has run. With prFg
    // set, element 2 selected and colour 9 clicked, textColours[2].fg becomes 9.
    TextColours& element = settings.textColours[selectedElement()];
    (prFg ? element.fg : element.bg) = colour;
    common_.PutSettings(settings);
    repaintMarks();
}

// Checks a typed width against 0 to max inclusive and stores it in the caller's copy. On failure
// width stays as it was and the edit goes back to it. With max 30, 31 is refused, while an empty
// edit counts as 0 and is accepted.
void TScrDialog::takeWidth(QLineEdit* edit, int& width, int max, int messageId)
{
    const int value = edit->text().trimmed().toInt(); // not a number reads as 0
    if (value < 0 || value > max) {
        common_.Message(messageId, "Error", MsgIcon::Warning);
        edit->setText(QString::number(width));
        return;
    }
    width = value;
    edit->setText(QString::number(value));
    // Only schedules a repaint, which comes after the caller has put the settings, so the sample
    // sees the new width.
    example->update();
}

void TScrDialog::LenName()
{
    SettingsPart settings = common_.settings();
    takeWidth(nameWidthEdit, settings.nameWidth, kMaxNameWidth, kNameWidthRange);
    common_.PutSettings(settings);
}

void TScrDialog::LenAct()
{
    SettingsPart settings = common_.settings();
    takeWidth(activityWidthEdit, settings.activityWidth, kMaxActivityWidth, kActivityWidthRange);
    common_.PutSettings(settings);
}

void TScrDialog::Font()
{
    // The button is enabled for elements 0 and 1 only, so anything but names means the sequence
    // font. That one is chosen among monospaced fonts, as residues are drawn in a fixed grid.
    const bool names = selectedElement() == 0;
    SettingsPart settings = common_.settings();
    LogFont& chosen = names ? settings.nameFont : settings.seqFont;
    LogFont& other = names ? settings.seqFont : settings.nameFont;
    const std::optional<QFont> font = chooseFont(FontFromLogFont(chosen), !names);
    if (!font) return;
    chosen = LogFontFromFont(*font, chosen);
    // Names and residues share one cell grid, so both fonts keep one size.
    other.height = chosen.height;
    other.width = chosen.width;
    common_.PutSettings(settings);
    // Takes no arguments, so it has to follow PutSettings to see the new fonts.
    common_.MeasureFonts();
    example->update();
}

void TScrDialog::WMPutDef()
{
    SettingsPart settings = common_.settings();
    DataCommon::GetFont(kDefaultSeqFont, settings.seqFont);
    DataCommon::GetFont(kDefaultNameFont, settings.nameFont);
    settings.nameWidth = kDefaultNameWidth;
    settings.activityWidth = kDefaultActivityWidth;
    settings.textColours = kDefaultColours;
    common_.PutSettings(settings);
    common_.MeasureFonts();
    // setText does not emit editingFinished, so LenName and LenAct do not run and both edits are
    // filled here.
    nameWidthEdit->setText(QString::number(settings.nameWidth));
    activityWidthEdit->setText(QString::number(settings.activityWidth));
    elementList->setCurrentRow(0);
    // Called outright because setCurrentRow sends no signal when row 0 is already current, and the
    // marks and sample still need repainting.
    TypeScr();
}
