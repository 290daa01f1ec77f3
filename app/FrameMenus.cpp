// The frame's menu bar, its changes while the program runs, and the menu help texts.

#include <QApplication>
#include <QFileInfo>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QStatusBar>

#include "app/CommandIds.h"
#include "app/FrameStyle.h"
#include "app/RecentFiles.h"
#include "app/TFrame.h"
#include "resources/StringTable.h"
#include "workspace/DataCommon.h"

namespace {

// Dynamic property that holds the string-table id of an action's help text. The hover handlers
// read it back with toInt(), so an action without the property asks for id 0.
constexpr const char* kHelpIdProperty = "helpId";
// Marks the entries FillWindowList added, so that its next run can remove them and leave Cascade
// and Tile alone.
constexpr const char* kWindowListProperty = "windowList";

// The results commands start grayed; an analysis with results enables them.
bool startsGrayed(int id)
{
    return id == CmSaveResults || id == CmResults;
}

// A command's own id serves as its help id, except for Cascade and Tile, whose texts have separate
// ids.
int helpIdOf(int id)
{
    switch (id) {
    case CmCascade: return kCascadeHelp;
    case CmTile: return kTileHelp;
    default: return id;
    }
}

} // namespace

// Gives null for an id that did not go through AddItem. Several callers below use the result
// directly, so MakeMenus must have run before them.
QAction* TFrame::menuAction(int id) const
{
    const auto found = menuActions_.find(id);
    return found == menuActions_.end() ? nullptr : found->second;
}

// The frame owns the action, not the menu, so ChangeMenu can take an item out and later put the
// same one back. With a null menu the item is only registered, for the menu bar or a later
// insertion. A second call with the same id would replace the entry in menuActions_.
QAction* TFrame::AddItem(QMenu* menu, int id, const char* text)
{
    auto* action = new QAction(QString::fromLatin1(text), this);
    action->setData(id);
    action->setProperty(kHelpIdProperty, helpIdOf(id));
    action->setEnabled(CanRun(id) && !startsGrayed(id));
    connect(action, &QAction::triggered, this, [this, id] { Dispatch(id); });
    if (menu) menu->addAction(action);
    menuActions_[id] = action;
    return action;
}

// position -1: a popup without a place among the original ones, which sets its own help id.
QMenu* TFrame::AddPopup(int position, const char* title)
{
    QMenu* popup = menuBar()->addMenu(QString::fromLatin1(title));
    // The position selects the help text: Search, at 2, gets kPopupHelpBase + 2. With -1 the
    // property stays unset until the caller sets it.
    if (position >= 0) popup->menuAction()->setProperty(kHelpIdProperty, kPopupHelpBase + position);
    // The id is read when the popup opens, not when the signal is connected, so Edit can set its
    // own after AddPopup has returned.
    connect(popup, &QMenu::aboutToShow, this,
            [this, popup] { ShowMenuHelp(popup->menuAction()->property(kHelpIdProperty).toInt()); });
    connect(popup, &QMenu::aboutToHide, this, &TFrame::EndMenuHelp);
    return popup;
}

void TFrame::MakeMenus()
{
    QMenuBar* bar = menuBar();
    bar->setStyle(style_);

    QMenu* file = AddPopup(0, "&File");
    QMenu* load = file->addMenu("&Load");
    AddItem(load, CmOpenProperty, "Open Amino Acid &Property...")->setShortcut(Qt::Key_F4);
    load->addSeparator();
    AddItem(load, CmOpenSequences, "Open &Sequences ...")->setShortcuts({Qt::Key_F5, QKeySequence::Open});
    AddItem(load, CmAddSequences, "&Add Sequences ...");
    load->addSeparator();
    AddItem(load, CmLoadStructure, "Load &3D Structure...")->setShortcut(Qt::Key_F6);
    load->addSeparator();
    AddItem(load, CmLoadProject, "Load P&roject...");
    QMenu* recent = file->addMenu("Recent &Files");
    recent->menuAction()->setProperty(kHelpIdProperty, kRecentFilesHelp);
    connect(recent, &QMenu::aboutToShow, this, [this, recent] { FillRecentFiles(recent); });
    AddItem(file, CmChangeActivity, "&Change Activity...");
    AddItem(file, CmImportActivities, "&Import Activities...");
    QMenu* save = file->addMenu("&Save");
    AddItem(save, CmSaveResults, "Save &Results...");
    save->addSeparator();
    AddItem(save, CmSaveFamily, "Save &Family of Sequences...")->setShortcut(QKeySequence::Save);
    AddItem(save, CmSaveCurrentSite, "Save &Current Site...");
    save->addSeparator();
    AddItem(save, CmSaveProject, "Save &Project...");
    QMenu* close = file->addMenu("&Close");
    AddItem(close, CmCloseProperty, "Close &Property");
    close->addSeparator();
    AddItem(close, CmCloseSequences, "Close &Sequences");
    AddItem(close, CmDeleteGrayed, "Delete &Grayed Sequences");
    close->addSeparator();
    AddItem(close, CmCloseStructure, "Close &3D Structure");
    AddItem(file, CmExit, "&Exit\tAlt+F4")->setShortcuts({QKeySequence(Qt::ALT | Qt::Key_F4), QKeySequence::Quit});
    // The base without an offset is the id of position 0, so these submenus show the same help as
    // File.
    for (QMenu* sub : {load, save, close}) sub->menuAction()->setProperty(kHelpIdProperty, kPopupHelpBase);

    // Edit takes -1 so that the entries after it keep their help positions: Site 1, Search 2,
    // Align 3, Options 4, Calculation 5, Results 6, Windows 7, Help 8.
    QMenu* edit = AddPopup(-1, "&Edit");
    edit->menuAction()->setProperty(kHelpIdProperty, kEditPopupHelp);
    AddItem(edit, CmUndo, "&Undo")->setShortcut(QKeySequence::Undo);
    AddItem(edit, CmRedo, "&Redo")->setShortcuts({QKeySequence(Qt::CTRL | Qt::Key_Y),
                                                  QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Z)});
    edit->addSeparator();
    AddItem(edit, CmCopySiteText, "&Copy Site Residues")->setShortcut(QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_C));
    // The texts name what would be undone or redone.
    connect(edit, &QMenu::aboutToShow, this, [this] {
        const std::string undo = common.history.UndoLabel();
        const std::string redo = common.history.RedoLabel();
        // An empty label leaves the plain command name; a label such as "paste" gives "Undo
        // paste".
        menuAction(CmUndo)->setText(undo.empty() ? "&Undo" : QString::fromStdString("&Undo " + undo));
        menuAction(CmRedo)->setText(redo.empty() ? "&Redo" : QString::fromStdString("&Redo " + redo));
        menuAction(CmUndo)->setEnabled(common.history.CanUndo());
        menuAction(CmRedo)->setEnabled(common.history.CanRedo());
    });
    // Shortcuts work whatever the menu showed last.
    connect(edit, &QMenu::aboutToHide, this, [this] {
        // A disabled QAction ignores its shortcut. If the graying outlasted the menu, the undo key
        // would stay dead after the next change until the menu was opened again. So either command
        // can be dispatched with nothing to undo or redo.
        for (int id : {CmUndo, CmRedo}) menuAction(id)->setEnabled(true);
    });

    QMenu* site = AddPopup(1, "S&ite");
    AddItem(site, CmShowSites, "&Show Sites...");
    site->addSeparator();
    // For these four the part after the tab is label text only; no shortcut is set on them here.
    AddItem(site, CmSiteCut, "&Cut\tShift+ Del");
    AddItem(site, CmSiteCopy, "C&opy\tCtrl+ Ins");
    AddItem(site, CmSitePaste, "&Paste\tShift+ Ins");
    AddItem(site, CmSiteClear, "C&lear\tCtrl + Del");

    QMenu* search = AddPopup(2, "&Search");
    AddItem(search, CmFind, "&Find...")->setShortcut(QKeySequence::Find);
    AddItem(search, CmFindAgain, "Find &Again")->setShortcut(Qt::Key_F3);
    AddItem(search, CmFindBackward, "Find &Backward")->setShortcut(Qt::SHIFT | Qt::Key_F3);

    // Align is an item on the bar itself, with no popup, so clicking it dispatches CmAlign at
    // once. Its help id is then changed from the command's to that of bar position 3.
    QAction* align = AddItem(nullptr, CmAlign, "&Align");
    align->setProperty(kHelpIdProperty, kPopupHelpBase + 3);
    bar->addAction(align);

    optionsMenu_ = AddPopup(4, "&Options");
    AddItem(optionsMenu_, CmChangingAminoAcid, "&Changing Amino Acid \t off");
    AddItem(optionsMenu_, CmPropertyInStatus, "&Property in Status String...");
    // Items of the active child window, inserted while it has the focus.
    AddItem(nullptr, CmSortSequences, "&Sort Sequences...");
    AddItem(nullptr, CmScreenMode, "");
    AddItem(nullptr, CmCustomizeSequences, "&Customize...");
    AddItem(nullptr, CmCustomize3D, "&Customize...");

    QMenu* calculation = AddPopup(5, "&Calculation");
    AddItem(calculation, CmSettings3DFunctions, "Settings for 3D functions...");
    AddItem(calculation, CmGapsMode, "&Gaps Treatment Mode...");
    AddItem(calculation, CmFactorsDefinition, "&Factors Definition...");
    AddItem(calculation, CmAnalysis, "&Analysis...");
    AddItem(calculation, CmPermutationTest, "&Permutation test...");
    AddItem(calculation, CmCrossValidate, "&Cross-validate search...");

    QAction* results = AddItem(nullptr, CmResults, "&Results");
    results->setProperty(kHelpIdProperty, kPopupHelpBase + 6);
    bar->addAction(results);

    QMenu* windows = AddPopup(7, "&Windows");
    AddItem(windows, CmCascade, "&Cascade");
    AddItem(windows, CmTile, "&Tile");
    connect(windows, &QMenu::aboutToShow, this, [this, windows] { FillWindowList(windows); });

    bar->addSeparator();
    QMenu* help = AddPopup(8, "&Help");
    AddItem(help, CmHelpIndex, "&Help Index")->setShortcut(Qt::Key_F1);
    AddItem(help, CmKeys, "&Keys");
    AddItem(help, CmAbout, "&About");

    // findChildren also goes down into the submenus. The loop runs after the last menu is created,
    // since a menu added later would show no help for its items.
    for (QMenu* menu : bar->findChildren<QMenu*>())
        connect(menu, &QMenu::hovered, this,
                [this](QAction* action) { ShowMenuHelp(action->property(kHelpIdProperty).toInt()); });
    connect(bar, &QMenuBar::hovered, this, [this](QAction* action) {
        if (InMenuMode()) ShowMenuHelp(action->property(kHelpIdProperty).toInt());
    });
    // Leaving the menu bar's keyboard mode without opening a menu.
    connect(qApp, &QApplication::focusChanged, this, [this](QWidget* old, QWidget*) {
        // With a popup open the help must stay; that popup's aboutToHide ends it.
        if (old == menuBar() && !QApplication::activePopupWidget()) EndMenuHelp();
    });
}

// The recent families, projects and structures, each kind under its own heading.
void TFrame::FillRecentFiles(QMenu* menu)
{
    // clear() deletes the actions the menu owns, so the entries of the last opening do not pile
    // up.
    menu->clear();
    const std::pair<RecentFiles::Kind, int> kinds[] = {{RecentFiles::Kind::Family, CmOpenSequences},
                                                       {RecentFiles::Kind::Project, CmLoadProject},
                                                       {RecentFiles::Kind::Structure, CmLoadStructure}};
    // The headings are matched to the kinds by position through the running index, so both arrays
    // must keep the same order and length.
    const char* headings[] = {"Families", "Projects", "Structures"};
    int heading = 0;
    for (const auto& [kind, command] : kinds) {
        const QStringList paths = RecentFiles::List(kind);
        menu->addSection(headings[heading++]);
        for (const QString& path : paths) {
            QAction* entry = menu->addAction(QFileInfo(path).fileName());
            entry->setToolTip(path);
            entry->setProperty(kHelpIdProperty, kRecentFilesHelp);
            entry->setEnabled(CanRun(command));
            connect(entry, &QAction::triggered, this, [this, command, path] { OpenRecent(command, path); });
        }
        if (paths.isEmpty()) menu->addAction("(none)")->setEnabled(false);
    }
}

// The MDI window list at the end of the Windows menu, numbered in the order of creation.
void TFrame::FillWindowList(QMenu* menu)
{
    // actions() returns a copy of the list, so removing entries inside the loop does not disturb
    // it.
    for (QAction* action : menu->actions())
        if (action->property(kWindowListProperty).toBool()) {
            menu->removeAction(action);
            action->deleteLater();
        }
    QAction* separator = menu->addSeparator();
    // The separator carries the mark too, or one more would stay behind at each opening.
    separator->setProperty(kWindowListProperty, true);
    int number = 0;
    for (QMdiSubWindow* sub : mdi_->subWindowList(QMdiArea::CreationOrder)) {
        // The second window, titled "Sites", becomes "&2 Sites". The title is inserted last, so a
        // "%1" in it is not replaced by the number.
        QAction* entry = menu->addAction(QString("&%1 %2").arg(++number).arg(sub->windowTitle()));
        entry->setProperty(kWindowListProperty, true);
        entry->setCheckable(true);
        entry->setChecked(sub == mdi_->activeSubWindow());
        connect(entry, &QAction::triggered, this, [this, sub] { mdi_->setActiveSubWindow(sub); });
    }
}

QString TFrame::ScreenModeText() const
{
    return common.settings().differMode == 1 ? "Screen &Mode  \t differ" : "Screen &Mode  \t total";
}

QString TFrame::ChangingAminoAcidText() const
{
    return common.view().changeAllowed ? "&Changing Amino Acid \t on" : "&Changing Amino Acid \t off";
}

// Only Gray, Enable, Check and Uncheck use id, and they ignore one without an item. The other
// changes work on fixed commands and need the items made by MakeMenus.
void TFrame::ChangeMenu(MenuChange change, int id)
{
    QAction* item = menuAction(id);
    // Anchor for the insertions: Property in Status String stays in the Options menu, so the child
    // window's items land just above it.
    QAction* before = menuAction(CmPropertyInStatus);
    switch (change) {
    case MenuChange::Gray:
        if (item) item->setEnabled(false);
        break;
    case MenuChange::Enable:
        if (item) item->setEnabled(CanRun(id));
        break;
    case MenuChange::Check:
    case MenuChange::Uncheck:
        if (item) {
            item->setCheckable(true);
            item->setChecked(change == MenuChange::Check);
        }
        break;
    case MenuChange::RemoveSequenceItems:
        // removeAction only takes the item out of the menu; the frame still owns it and
        // menuActions_ still finds it.
        for (int child : {CmSortSequences, CmScreenMode, CmCustomizeSequences})
            optionsMenu_->removeAction(menuAction(child));
        break;
    case MenuChange::InsertSequenceItems:
        // The item is created with an empty text, and the mode may have changed while it was out
        // of the menu.
        menuAction(CmScreenMode)->setText(ScreenModeText());
        // Inserting each item before the same anchor keeps the order of the loop: sort, screen
        // mode, customize. An item already in the menu is moved, not doubled.
        for (int child : {CmSortSequences, CmScreenMode, CmCustomizeSequences})
            optionsMenu_->insertAction(before, menuAction(child));
        break;
    case MenuChange::Remove3DItem:
        optionsMenu_->removeAction(menuAction(CmCustomize3D));
        break;
    case MenuChange::Insert3DItem:
        optionsMenu_->insertAction(before, menuAction(CmCustomize3D));
        break;
    case MenuChange::RetitleScreenMode:
        menuAction(CmScreenMode)->setText(ScreenModeText());
        break;
    case MenuChange::RetitleChangeAllowed:
        menuAction(CmChangingAminoAcid)->setText(ChangingAminoAcidText());
        break;
    }
}

// Menu help: while a menu is open the status bar shows one text across its width; the five
// parts come back when the menu closes or a command starts.
bool TFrame::InMenuMode() const
{
    return QApplication::activePopupWidget() != nullptr || menuBar()->hasFocus();
}

void TFrame::ShowMenuHelp(int helpId)
{
    const std::string& text = StringText(helpId);
    // A command without a help text shows an empty bar, not the parts.
    statusBar()->showMessage(text.empty() ? QString(" ") : QString::fromStdString(text));
}

void TFrame::EndMenuHelp()
{
    statusBar()->clearMessage();
}
