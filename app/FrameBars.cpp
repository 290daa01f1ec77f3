// The frame's tool bar and five-part status bar.

#include <QFontMetrics>
#include <QLabel>
#include <QStatusBar>
#include <QToolBar>
#include <QTimer>
#include <QToolButton>

#include "app/CommandIds.h"
#include "app/TFrame.h"
#include "resources/StringTable.h"

namespace {

// The sixteen button pictures, in the order the tool bar refers to them.
constexpr const char* kButtonImages[17] = {
    "open-sequences", "load-structure", "close-sequences", "close-structure", "change-activity", "align",
    "find-backward",  "find",           "find-again",      "customize-sequences", "customize-3d", "sort",
    "screen-mode",    "spatial-environment", "analysis",   "help",     "fit-3d",
};

struct ToolEntry {
    int image; // -1 for a separator
    int command;
};

constexpr ToolEntry kSeparator{-1, 0};

constexpr ToolEntry kToolEntries[29] = {
    {0, CmOpenSequences}, {1, CmLoadStructure}, {2, CmCloseSequences}, {3, CmCloseStructure},
    {4, CmChangeActivity}, {5, CmAlign}, kSeparator, kSeparator,
    {6, CmFindBackward}, {7, CmFind}, {8, CmFindAgain}, kSeparator, kSeparator,
    {9, CmCustomizeSequences}, {10, CmCustomize3D}, {16, CmFit3D}, {11, CmSortSequences}, {12, CmScreenMode},
    {13, CmSpatialEnvironment}, kSeparator, kSeparator,
    {14, CmAnalysis}, kSeparator, kSeparator, kSeparator, kSeparator, kSeparator, kSeparator,
    {15, CmHelpIndex},
};

// The status-bar parts are as wide as an "X" plus these samples; the 3D residue label ends
// with the residue name.
constexpr const char* kStatusSamples[5] = {"aa ali 1000", "aa prot 1000", "pdb NW 1000 WWW", "ppt 00.000",
                                           "sites 00, current new"};

} // namespace

QAction* TFrame::toolAction(int id) const
{
    const auto found = toolActions_.find(id);
    return found == toolActions_.end() ? nullptr : found->second;
}

void TFrame::MakeBars()
{
    QToolBar* tools = addToolBar("Tools");
    tools->setObjectName("tools");
    tools->setMovable(false);
    tools->setFloatable(false);
    tools->setIconSize(QSize(24, 24));
    tools->setContextMenuPolicy(Qt::PreventContextMenu);
    tools->setStyle(style_);
    for (const ToolEntry& entry : kToolEntries) {
        if (entry.image < 0) {
            tools->widgetForAction(tools->addSeparator())->setStyle(style_);
            continue;
        }
        const int id = entry.command;
        auto* action = new QAction(QIcon(QString(":/icons/%1.svg").arg(kButtonImages[entry.image])),
                                   QString::fromStdString(StringText(id)), this);
        action->setData(id);
        action->setEnabled(CanRun(id));
        // The tip names the key that does the same.
        if (const QAction* item = menuAction(id); item && !item->shortcut().isEmpty())
            action->setToolTip(QString("%1 (%2)").arg(action->text(), item->shortcut().toString(QKeySequence::NativeText)));
        connect(action, &QAction::triggered, this, [this, id] { Dispatch(id); });
        tools->addAction(action);
        toolActions_[id] = action;
        // A button held down shows its help text until it is released.
        if (auto* button = qobject_cast<QToolButton*>(tools->widgetForAction(action))) {
            connect(button, &QToolButton::pressed, this, [this, id] { ShowMenuHelp(id); });
            connect(button, &QToolButton::released, this, &TFrame::EndMenuHelp);
        }
    }

    QStatusBar* status = statusBar();
    const QFontMetrics metrics(status->font());
    for (int part = 0; part < 5; ++part) {
        auto* label = new QLabel(status);
        label->setFrameStyle(QFrame::Panel | QFrame::Sunken);
        label->setFixedWidth(metrics.horizontalAdvance("X") + metrics.horizontalAdvance(kStatusSamples[part]));
        status->addWidget(label);
        statusParts_[part] = label;
    }
}

void TFrame::showEvent(QShowEvent* event)
{
    QMainWindow::showEvent(event);
    // The opening text covers the parts until the first status texts or menu; it can only hide
    // them once they are visible.
    if (!shown_) {
        shown_ = true;
        // Once the area has its size: the children fill it on the first start.
        if (firstStart_) QTimer::singleShot(0, this, &TFrame::PlaceChildrenFirstTime);
        statusBar()->showMessage("Protein analysis system");
    }
}

void TFrame::ChangeFocus(int view)
{
    const bool sequences = view == 1;
    for (int id : {CmOpenSequences, CmCloseSequences, CmCustomizeSequences}) toolAction(id)->setVisible(sequences);
    for (int id : {CmLoadStructure, CmCloseStructure, CmCustomize3D, CmFit3D}) toolAction(id)->setVisible(!sequences);
    for (int id : {CmSortSequences, CmScreenMode}) toolAction(id)->setEnabled(sequences && CanRun(id));
}

void TFrame::ShowStatusTexts(const std::array<std::string, 5>& parts)
{
    const bool changed = parts != shownParts_;
    shownParts_ = parts;
    for (int part = 0; part < 5; ++part) statusParts_[part]->setText(QString::fromStdString(parts[part]));
    // Changed parts replace the opening text or a notice, but not a menu help text on show. The
    // same parts again (a window taking the focus back after a dialog) leave a notice standing.
    if (changed && !InMenuMode()) statusBar()->clearMessage();
}
