/*
 * Runs the modal settings dialog of the 3D window and draws its live sample picture. Colour, size,
 * stereo angle and stereo distance are written to the workspace as soon as they change. The atom
 * choice, mono or stereo, neighbours, cutoff and active-window options stay in their widgets until
 * the dialog closes and Apply() reads them. Picking a list row makes it the current element, and
 * the colour buttons, the size bar and the sample's pointers all follow that one index. Each write
 * copies the whole settings record, changes one part and puts it back.
 */
#include "struct3d/window/TColor.h"

#include <QAbstractButton>
#include <QButtonGroup>
#include <QCheckBox>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPainter>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QVBoxLayout>

#include "app/HelpWindow.h"
#include "resources/StringTable.h"
#include "struct3d/DrawingObjects.h"
#include "struct3d/window/QtPictureCanvas.h"
#include "struct3d/SamplePicture.h"
#include "struct3d/Settings3D.h"
#include "workspace/DataCommon.h"

namespace {

constexpr int kHelpContext = 165;
constexpr int kFirstElementName = 20;
constexpr int kMaxSize = 10;
constexpr int kSizePage = 2;
constexpr int kMaxStereoAngle = 8;
constexpr int kStereoAnglePage = 1;
constexpr int kMaxStereoDistance = 20;
constexpr int kStereoDistancePage = 4;
constexpr int kBlackIndex = 0;
const QSize kExampleSize(350, 150);

// A button filled with one colour of the palette; "***" marks the selected element's colour.
class ColourButton : public QAbstractButton {
public:
    // onDark only picks the colour of the "***" mark: white on the black palette entry, black on
    // the others.
    ColourButton(QColor colour, bool onDark, QWidget* parent) : QAbstractButton(parent), colour_(colour), onDark_(onDark)
    {
        setFixedSize(34, 22);
        setCheckable(true);
        // The buttons share one parent, so automatic exclusivity would interfere; ChooseColour()
        // and SelectElement() keep the marks in step themselves.
        setAutoExclusive(false);
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.fillRect(rect(), colour_);
        painter.setPen(QColor(96, 96, 96));
        // A one-pixel outline is drawn one pixel wider and higher than its rectangle, so a 34 by
        // 22 button needs 33 by 21 to keep the right and bottom edges visible.
        painter.drawRect(rect().adjusted(0, 0, -1, -1));
        if (isChecked()) {
            painter.setPen(onDark_ ? Qt::white : Qt::black);
            painter.drawText(rect(), Qt::AlignCenter, "***");
        }
    }

private:
    QColor colour_;
    bool onDark_;
};

// The sample residues in the current pens, with pointers to where the chosen element shows.
class ExampleView : public QWidget {
public:
    // Both references are kept, not copied: a repaint reads the dialog's current element and the
    // workspace's current pens, so callers only change those and call update().
    ExampleView(const DataCommon& common, const int& element, QWidget* parent)
        : QWidget(parent), common_(common), element_(element)
    {
        setFixedSize(kExampleSize);
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.fillRect(rect(), QColorOfRef(common_.drawingObjects.background));
        {
            // The inner block ends the canvas before the pointers are drawn. Its destructor draws
            // the lines still collected and restores the painter; later, they would cover the
            // pointers.
            QtPictureCanvas canvas(painter, common_.drawingObjects);
            DrawSamplePicture(common_, canvas);
        }
        // The background comes after the styles in the element numbering and has no place to point
        // at.
        if (element_ < 0 || element_ >= kStyles3D) return;
        for (const PointerTip& tip : SamplePointers(element_)) {
            // A black line between two white ones shows on any background: a tip at x = 50 gives
            // white at 49 and 51 and black at 50, from the top edge down to the tip.
            painter.setPen(Qt::white);
            painter.drawLine(tip.x - 1, 0, tip.x - 1, tip.y);
            painter.drawLine(tip.x + 1, 0, tip.x + 1, tip.y);
            painter.setPen(Qt::black);
            painter.drawLine(tip.x, 0, tip.x, tip.y);
        }
    }

private:
    const DataCommon& common_;
    const int& element_;
};

QScrollBar* Bar(int maximum, int page, QWidget* parent)
{
    auto* bar = new QScrollBar(Qt::Horizontal, parent);
    bar->setRange(0, maximum);
    bar->setSingleStep(1);
    bar->setPageStep(page);
    bar->setMinimumWidth(140);
    return bar;
}

} // namespace

// The signals are connected before the stored values are loaded, so loading has to block those
// that would write back to the workspace.
TColor::TColor(DataCommon& common, QWidget* parent)
    : QDialog(parent), common_(common), elements_(new QListWidget(this)), size_(Bar(kMaxSize, kSizePage, this)),
      angle_(Bar(kMaxStereoAngle, kStereoAnglePage, this)),
      distance_(Bar(kMaxStereoDistance, kStereoDistancePage, this)),
      neighbours_(new QCheckBox("Show current site neighbors", this)),
      onlyActive_(new QCheckBox("Draw only act.window", this)), cutoff_(new QLineEdit(this)),
      default_(new QPushButton("Default settings", this)),
      example_(new ExampleView(common, selectedElement_, this))
{
    setWindowTitle("3D Window Settings");
    for (int k = 0; k < kElements; ++k) elements_->addItem(QString::fromStdString(StringText(kFirstElementName + k)));
    elements_->setFixedWidth(200);

    auto* colours = new QGridLayout;
    colours->setSpacing(3);
    for (int i = 0; i < kPaletteSize; ++i) {
        auto* button = new ColourButton(QColorOfRef(common_.settings().palette[i]), i == kBlackIndex, this);
        connect(button, &QAbstractButton::clicked, this, [this, i] { ChooseColour(i); });
        // Four buttons to a row: entry 5 lands in row 1, column 1. The position in colourButtons_
        // must stay equal to the palette index.
        colours->addWidget(button, i / 4, i % 4);
        colourButtons_.push_back(button);
    }

    auto* atomsBox = new QGroupBox("Show atoms", this);
    auto* atomsLayout = new QHBoxLayout(atomsBox);
    // The position of a text is the showAtoms value it stands for; the doubled ampersand shows as
    // a single one.
    const char* atomTexts[3] = {"All", "CA", "CA && CB"};
    for (int mode = 0; mode < 3; ++mode) {
        atoms_[mode] = new QRadioButton(atomTexts[mode], atomsBox);
        atomsLayout->addWidget(atoms_[mode]);
    }
    auto* viewBox = new QGroupBox("View", this);
    auto* viewLayout = new QHBoxLayout(viewBox);
    stereo_[0] = new QRadioButton("Mono", viewBox);
    stereo_[1] = new QRadioButton("Stereo", viewBox);
    viewLayout->addWidget(stereo_[0]);
    viewLayout->addWidget(stereo_[1]);
    cutoff_->setMaximumWidth(60);

    auto* left = new QVBoxLayout;
    left->addWidget(new QLabel("Structure elements:", this));
    left->addWidget(elements_);
    left->addLayout(colours);
    auto* sizeRow = new QHBoxLayout;
    sizeRow->addWidget(new QLabel("Size:", this));
    sizeRow->addWidget(size_);
    left->addLayout(sizeRow);
    left->addWidget(default_);

    auto* settings = new QGridLayout;
    settings->addWidget(atomsBox, 0, 0, 1, 2);
    settings->addWidget(neighbours_, 1, 0, 1, 2);
    settings->addWidget(new QLabel("Cutoff radius:", this), 2, 0);
    settings->addWidget(cutoff_, 2, 1, Qt::AlignLeft);
    settings->addWidget(viewBox, 3, 0, 1, 2);
    settings->addWidget(new QLabel("Stereo angle:", this), 4, 0);
    settings->addWidget(angle_, 4, 1);
    settings->addWidget(new QLabel("Stereo distance:", this), 5, 0);
    settings->addWidget(distance_, 5, 1);
    settings->addWidget(onlyActive_, 6, 0, 1, 2);

    auto* buttons = new QDialogButtonBox(this);
    QPushButton* help = buttons->addButton("Help", QDialogButtonBox::HelpRole);
    buttons->addButton("Ok", QDialogButtonBox::AcceptRole)->setDefault(true);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    // Help leaves the dialog open, as only the accepted signal is tied to closing.
    connect(help, &QPushButton::clicked, this, [] { ShowHelp(kHelpContext); });

    auto* right = new QVBoxLayout;
    right->addWidget(example_);
    right->addLayout(settings);
    right->addStretch();
    right->addWidget(buttons);

    auto* layout = new QHBoxLayout(this);
    layout->addLayout(left);
    layout->addLayout(right);

    connect(elements_, &QListWidget::currentRowChanged, this, &TColor::SelectElement);
    connect(size_, &QScrollBar::valueChanged, this, &TColor::SizeChanged);
    connect(angle_, &QScrollBar::valueChanged, this, [this](int angle) {
        SettingsPart settings = common_.settings();
        settings.stereoAngle = angle;
        common_.PutSettings(settings);
        common_.RequestViewRebuild();
    });
    connect(distance_, &QScrollBar::valueChanged, this, [this](int distance) {
        SettingsPart settings = common_.settings();
        settings.stereoDistance = distance;
        common_.PutSettings(settings);
    });
    connect(default_, &QPushButton::clicked, this, &TColor::WMPutDef);

    // Unless readResidues is 1 the choice is fixed to "CA". This comes before ShowSettings(),
    // which then checks the matching button.
    if (common_.settings().readResidues != 1) {
        common_.SetShowAtoms(1);
        for (QRadioButton* button : atoms_) button->setEnabled(false);
    }
    {
        // Without the blocker, showing the stored angle would count as a change and request a view
        // rebuild.
        const QSignalBlocker quiet(angle_);
        angle_->setValue(common_.settings().stereoAngle);
    }
    {
        const QSignalBlocker quiet(distance_);
        distance_->setValue(common_.settings().stereoDistance);
    }
    ShowSettings();
}

void TColor::ShowSettings()
{
    onlyActive_->setChecked(common_.settings().drawNonActive3D == 0);
    neighbours_->setChecked(common_.view().showNeighbours != 0);
    cutoff_->setText(QString::number(common_.settings().cutoffRadius));
    // Styles hold colours while the buttons work by palette index, so the index of each element is
    // kept here; the background takes its own slot.
    for (int k = 0; k < kStyles3D; ++k) elementColour_[k] = common_.PaletteIndex(common_.settings().style3D[k].colour);
    elementColour_[kBackgroundElement] = common_.PaletteIndex(common_.settings().background3D);
    if (common_.settings().showAtoms >= 0 && common_.settings().showAtoms < 3) atoms_[common_.settings().showAtoms]->setChecked(true);
    stereo_[common_.settings().stereo == 1 ? 1 : 0]->setChecked(true);
    // Setting the row that is already current sends no signal, so the element's widgets are then
    // refreshed by a direct call.
    if (elements_->currentRow() == 0) SelectElement(0);
    else elements_->setCurrentRow(0);
}

// A list without a current row reports -1, which is ignored here.
void TColor::SelectElement(int element)
{
    if (element < 0 || element >= kElements) return;
    selectedElement_ = element;
    for (int i = 0; i < kPaletteSize; ++i) colourButtons_[i]->setChecked(i == elementColour_[element]);
    // The background has no size.
    const bool sized = element < kStyles3D;
    size_->setEnabled(sized);
    {
        // The bar clamps to its range: a stored size of 12 would show as 10 and, with signals on,
        // be written back as 10.
        const QSignalBlocker quiet(size_);
        size_->setValue(sized ? common_.settings().style3D[element].size : 0);
    }
    example_->update();
}

void TColor::ChooseColour(int index)
{
    // A click on the checked button has just unchecked it, so the mark is restored before the
    // early return.
    colourButtons_[index]->setChecked(true);
    if (index == elementColour_[selectedElement_]) return;
    colourButtons_[elementColour_[selectedElement_]]->setChecked(false);
    elementColour_[selectedElement_] = index;
    SettingsPart settings = common_.settings();
    if (selectedElement_ == kBackgroundElement) settings.background3D = settings.palette[index];
    else settings.style3D[selectedElement_].colour = settings.palette[index];
    common_.PutSettings(settings);
    RemakePens();
}

void TColor::SizeChanged(int size)
{
    // The background has no entry in style3D, so its index would run past the styles.
    if (selectedElement_ >= kStyles3D) return;
    SettingsPart settings = common_.settings();
    settings.style3D[selectedElement_].size = size;
    common_.PutSettings(settings);
    RemakePens();
}

void TColor::RemakePens()
{
    // Call this after PutSettings(), so that the new pens and brushes are made from the changed
    // style and the sample repaints with them.
    common_.DelBrPen();
    common_.BrPen();
    example_->update();
}

void TColor::WMPutDef()
{
    PutDefault3DSettings(common_);
    ShowSettings();
    example_->update();
}

// Accepting, Esc and the window's close button all end here, so the result makes no difference to
// what is stored. Applying first means the settings are in place when exec() returns to the
// caller.
void TColor::done(int result)
{
    Apply();
    QDialog::done(result);
}

void TColor::Apply()
{
    // The widgets are read once per dialog, even if done() is called again.
    if (applied_) return;
    applied_ = true;
    int shown = 1;
    if (common_.settings().readResidues == 1)
        for (int mode = 0; mode < 3; ++mode)
            if (atoms_[mode]->isChecked()) shown = mode;
    SettingsPart settings = common_.settings();
    settings.showAtoms = shown;
    const int stereo = stereo_[1]->isChecked() ? 1 : 0;
    // Only a real switch between mono and stereo asks for the view to be rebuilt.
    if (stereo != settings.stereo) {
        settings.stereo = stereo;
        common_.RequestViewRebuild();
    }
    settings.drawNonActive3D = onlyActive_->isChecked() ? 0 : 1;
    bool number = false;
    const int cutoff = cutoff_->text().trimmed().toInt(&number);
    // Text that is not a whole number counts as 0: " 12 " gives 12, while "7.5" and an empty field
    // give 0.
    settings.cutoffRadius = number ? cutoff : 0;
    common_.PutSettings(settings);
    common_.SetShowNeighbours(neighbours_->isChecked());
    // The cutoff and the neighbours flag are stored by now, so the bounds and the neighbour update
    // work from the new values.
    common_.SetDistanceBounds();
    common_.NeighboursChanged();
}
