// The commands the frame carries out itself, and the table that routes every command.

#include <filesystem>

#include <QApplication>
#include <QClipboard>
#include <QMdiArea>
#include <QMessageBox>
#include <QStatusBar>

#include "workspace/AlignSite.h"
#include "app/CommandIds.h"
#include "app/HelpWindow.h"
#include "app/QtUserInterface.h"
#include "app/RecentFiles.h"
#include "app/TFrame.h"
#include "app/TSelPpt.h"
#include "app/TShowSite.h"
#include "dialogs/CalculationCommands.h"
#include "formats/ActivityTable.h"
#include "seqview/TGetAct.h"
#include "seqview/TSort.h"
#include "workspace/DataCommon.h"
#include "workspace/EditHistory.h"
#include "workspace/SiteText.h"

namespace {

// Number of the message with which CMSaveCfg asks about a changed family.
constexpr int kFamilyChanged = 111;
constexpr int kKeysHelpContext = 170;

} // namespace

// Fills commands_ by command id from two sources: the callbacks of the child windows, entered only
// where a child supplies one, and the frame's own methods and dialogs. children_ must be filled
// before this runs, because the callbacks are copied here and a later change to them would not
// reach the table. CMFind and ResetViews, in contrast, look into children_ at each call.
void TFrame::RegisterCommands()
{
    const ChildCommands& child = children_.commands;
    auto forward = [this](int id, const std::function<void()>& command) {
        if (command) commands_[id] = command;
    };
    // A family or structure read successfully goes to the recent files.
    auto recordingFamily = [this](const std::function<void()>& command) -> std::function<void()> {
        // An empty command must stay empty: wrapped in the lambda below it would look like a real
        // one, forward would register it, and running it would throw.
        if (!command) return nullptr;
        return [this, command] {
            // The callback returns nothing, so success is read from what it leaves behind. The
            // file name and history size are taken before the call, as the command may change
            // both.
            const auto before = common.history.Size();
            const std::string file = common.family().file;
            command();
            // Opening the same file again leaves the name equal, but counts as read if the history
            // has grown or shrunk.
            const bool read = common.family().file != file || common.history.Size() != before;
            if (read && common.family().seqCount > 0) RecentFiles::Add(RecentFiles::Kind::Family, QString::fromStdString(common.family().file));
        };
    };
    forward(CmOpenSequences, recordingFamily(child.openFamily));
    forward(CmAddSequences, child.addSequences);
    forward(CmCloseSequences, child.closeFamily);
    forward(CmCustomizeSequences, child.designSequenceWindow);
    if (child.loadStructure)
        commands_[CmLoadStructure] = [this, load = child.loadStructure] {
            const std::string file = common.structure().file;
            const int residues = common.structure().residueCount;
            load();
            // A structure counts as newly loaded when its file or its number of residues differs
            // from before. A cancelled load changes neither and leaves the recent files alone.
            if (common.structure().residueCount > 0 && (common.structure().file != file || common.structure().residueCount != residues))
                RecentFiles::Add(RecentFiles::Kind::Structure, QString::fromStdString(common.structure().file));
        };
    forward(CmCloseStructure, child.closeStructure);
    forward(CmCustomize3D, child.settings3D);
    forward(CmFit3D, child.fit3DView);
    // One child that can search is enough to register the three commands; CMFind then checks
    // whether the active window is that one.
    if (child.findInSequences || child.findInStructure) {
        commands_[CmFind] = [this] { CMFind(0); };
        commands_[CmFindAgain] = [this] { CMFind(1); };
        commands_[CmFindBackward] = [this] { CMFind(2); };
    }

    commands_[CmOpenProperty] = [this] { CMPptyOpen(); };
    commands_[CmChangeActivity] = [this] { CMChangeActivity(); };
    commands_[CmImportActivities] = [this] { CMImportActivities(); };
    commands_[CmSortSequences] = [this] { CMSort(); };
    commands_[CmLoadProject] = [this] { CMProjectOpen(); };
    commands_[CmSaveProject] = [this] { CMSaveCfg(); };
    commands_[CmSaveFamily] = [this] { common.SaveSequences(); };
    commands_[CmCloseProperty] = [this] { CMPptyClose(); };
    commands_[CmExit] = [this] { close(); };
    commands_[CmShowSites] = [this] { CMDelIns(); };
    commands_[CmSpatialEnvironment] = [this] { CMMakeSite(); };
    commands_[CmAlign] = [this] { AlignSite(common); };
    commands_[CmUndo] = [this] { CMUndo(); };
    commands_[CmRedo] = [this] { CMRedo(); };
    commands_[CmCopySiteText] = [this] { CMCopySiteText(); };
    commands_[CmKeys] = [] { ShowHelp(kKeysHelpContext); };
    commands_[CmScreenMode] = [this] { CMScrMode(); };
    commands_[CmPropertyInStatus] = [this] { CMPptInStatus(); };
    commands_[CmChangingAminoAcid] = [this] { CMChangingAminoAcid(); };
    commands_[CmAbout] = [this] { CMAbout(); };
    commands_[CmHelpIndex] = [] { ShowHelpIndex(); };
    commands_[CmFactorsDefinition] = [this] { RunFactorsDefinition(common, this); };
    commands_[CmGapsMode] = [this] { RunGapsTreatment(common, this); };
    commands_[CmSettings3DFunctions] = [this] { RunCutoffSettings(common, this); };
    commands_[CmAnalysis] = [this] { RunAnalysis(common, this); };
    commands_[CmResults] = [this] { RunResultsViewer(common, this); };
    commands_[CmPermutationTest] = [this] { RunPermutationDialog(common, this); };
    commands_[CmCrossValidate] = [this] { RunCrossValidateDialog(common, this); };
    commands_[CmSaveResults] = [this] { RunSaveResults(common, this); };
    commands_[CmTile] = [this] { mdi_->tileSubWindows(); };
    commands_[CmCascade] = [this] { mdi_->cascadeSubWindows(); };
}

// Used after the data were replaced or reordered, when old scroll positions no longer fit. Either
// callback may be missing. ShowChangedData does not come through here, since undo and redo keep
// the scrolling of the sequence window.
void TFrame::ResetViews()
{
    if (children_.commands.resetSequenceView) children_.commands.resetSequenceView();
    if (children_.commands.reset3DView) children_.commands.reset3DView();
}

void TFrame::CMFind(int mode)
{
    const ChildCommands& child = children_.commands;
    // View 1 is the sequence window; any other value goes to the 3D window. If the active window
    // has no search, nothing happens, and the other one is not tried.
    if (common.view().activeView == 1) {
        if (child.findInSequences) child.findInSequences(mode);
    } else if (child.findInStructure) {
        child.findInStructure(mode);
    }
}

void TFrame::CMPptyOpen()
{
    // Each step can stop the command, and the strip is redrawn only once the table is open. The
    // last argument of PrepareFileName is 1 where a file is to be opened and 0 in CMSaveCfg, where
    // one is written.
    if (!common.Warning()) return;
    std::string chosen = common.properties().file;
    if (!common.PrepareFileName("Property file|*.ppt", chosen, 1)) return;
    if (!common.OpenPropertyTable(chosen)) return;
    ui_.redrawStructureStrip();
}

void TFrame::CMChangeActivity()
{
    if (!common.Warning()) return;
    // The scope lasts to the end of the method, so the sorting after the dialog falls within the
    // same edit as the new activities.
    const EditScope edit(common, "Activities");
    TGetAct dialog(common, this);
    dialog.exec();
    // Without a family there is nothing to sort and nothing that could have changed.
    if (common.family().seqCount <= 0) return;
    // Sorting comes before the views are reset and redrawn, so they show the final order.
    common.Sort();
    ResetViews();
    common.InvalidateAll();
    common.SetFamilyChanged(1);
}

// The table is applied as one step that Undo takes back whole.
void TFrame::CMImportActivities()
{
    if (common.family().seqCount <= 0) return;
    std::string path;
    if (!common.PrepareFileName("Activity tables (CSV, TSV)|*.csv;*.tsv;*.txt|All files|*", path, 1)) return;
    // Opened only after a file was chosen, so a cancelled choice never begins an edit. The sorting
    // below stays inside it and is undone together with the imported values.
    const EditScope edit(common, "Import Activities");
    // A failed import skips the sorting, the redraw and the changed mark.
    if (!ImportActivityTable(common, path)) return;
    common.Sort();
    ResetViews();
    common.InvalidateAll();
    common.SetFamilyChanged(1);
}

void TFrame::CMSort()
{
    // The dialog writes the chosen order into the settings itself, so the old one must be read
    // before it opens. Accepting the dialog with the order unchanged sorts nothing and keeps the
    // scroll positions.
    const int order = common.settings().sortOrder;
    const EditScope edit(common, "Sorting");
    TSort dialog(common, this);
    if (dialog.exec() != QDialog::Accepted || common.settings().sortOrder == order) return;
    common.Sort();
    ResetViews();
    common.InvalidateAll();
}

void TFrame::CMPptyClose()
{
    if (!common.ClosePropertyTable()) return;
    ui_.redrawStructureStrip();
}

void TFrame::CMDelIns()
{
    if (common.sites().count <= 0) return;
    // Taken before the dialog, which works on the sites directly; comparing the counts afterwards
    // tells whether a redraw is needed.
    const int sites = common.sites().count;
    const EditScope edit(common, "Site deletion");
    TShowSite dialog(common, this);
    dialog.exec();
    if (common.sites().count != sites) {
        common.MarkPictureStale();
        common.InvalidateAll();
    }
}

void TFrame::CMMakeSite()
{
    // The current index may lie outside the list, for instance at -1. With 3 sites only 0 to 2
    // pass.
    const bool validSite = common.sites().current >= 0 && common.sites().current < common.sites().count;
    if (common.structure().residueCount <= 0 || !validSite) return;
    // Works as a switch: running the command a second time hides the neighbours again.
    common.SetShowNeighbours(!common.view().showNeighbours);
    common.MarkPictureStale();
    common.InvalidateAll();
}

void TFrame::CMPptInStatus()
{
    TSelPpt dialog(common, this);
    dialog.exec();
}

void TFrame::CMScrMode()
{
    // Toggles between 0 and 1; any value other than 1 turns into 1. The menu entry is retitled
    // after the mode has changed, and only the sequence view needs drawing again.
    common.SetDifferMode(common.settings().differMode == 1 ? 0 : 1);
    ChangeMenu(MenuChange::RetitleScreenMode, CmScreenMode);
    ui_.redrawSequenceView();
}

void TFrame::CMChangingAminoAcid()
{
    // The permission is flipped before its menu entry is retitled. No data change here, so nothing
    // is redrawn.
    common.AllowChanges(!common.view().changeAllowed);
    ChangeMenu(MenuChange::RetitleChangeAllowed, CmChangingAminoAcid);
}

void TFrame::CMProjectOpen()
{
    std::string project;
    // Leaving the file choice ends the command before the question about unsaved changes is put.
    if (!common.PrepareFileName("Config file|*.cfg", project, 1)) return;
    // Asked before anything is left, so that Cancel keeps the project in hand.
    if (!common.AskToSaveChanges()) return;
    RecentFiles::Add(RecentFiles::Kind::Project, QString::fromStdString(project));

    // The program's own settings keep the state being left; then the project replaces it.
    common.CloseProjectData();
    common.OpenProject(project);
    // The results of the project that was left are gone with it.
    ChangeMenu(MenuChange::Gray, CmSaveResults);
    ChangeMenu(MenuChange::Gray, CmResults);

    // A reset rather than a refresh, as scrolling, zoom and current column belonged to the project
    // just closed.
    ResetViews();
    ui_.redrawStructureStrip();
    common.MarkPictureStale();
    common.InvalidateAll();
}

void TFrame::OpenRecent(int command, const QString& path)
{
    // Lets a recent file run through the ordinary command, with the path already chosen. The
    // command has to take it during Dispatch, because the preset is cleared right afterwards.
    ui_.presetFileChoice = path.toStdString();
    Dispatch(command);
    // A command that asked no file (it stopped before) leaves the choice for no one.
    ui_.presetFileChoice.reset();
}

void TFrame::ShowChangedData()
{
    // Follows a successful undo or redo. The sequence window is refreshed in place, while the 3D
    // view and the strip are touched only if the last step involved the structure or the
    // properties. Undoing a sort, say, leaves the zoom of the 3D window as it was.
    common.MarkPictureStale();
    common.PrepareToDrawFrag();
    if (children_.commands.refreshSequenceView) children_.commands.refreshSequenceView();
    // A structure loaded or closed again shows at once, as after the command itself.
    if (Touches(common.history.LastStepParts(), WorkspacePart::Structure) && children_.commands.reset3DView)
        children_.commands.reset3DView();
    // The strip shows the property of the status line.
    if (Touches(common.history.LastStepParts(), WorkspacePart::Properties)) ui_.redrawStructureStrip();
    common.InvalidateAll();
}

// The result table was computed from the data as they are: like every change, an undo or
// redo asks before it goes.
void TFrame::CMUndo()
{
    // A false return means that nothing was undone, so the views stay as they are.
    if (common.UndoChange()) ShowChangedData();
}

void TFrame::CMRedo()
{
    if (common.RedoChange()) ShowChangedData();
}

void TFrame::CMCopySiteText()
{
    const std::string text = SiteResiduesText(common);
    // Leaves the clipboard's contents alone when there is nothing to copy.
    if (text.empty()) {
        statusBar()->showMessage("No current site to copy");
        return;
    }
    QApplication::clipboard()->setText(QString::fromStdString(text));
    statusBar()->showMessage("Residues of the current site copied");
}

void TFrame::CMSaveCfg()
{
    // A changed family is saved before the project. Any answer but Yes, or a family that could not
    // be saved, ends the command without writing the project.
    if (common.family().changed == 1) {
        if (common.Message(kFamilyChanged, "Kelmor", MsgIcon::Warning, MsgButtons::YesNo) != MsgAnswer::Yes) return;
        if (!common.SaveSequences()) return;
    }
    std::string project;
    if (!common.PrepareFileName("Project file|*.cfg", project, 0)) return;
    // Only a name without any extension gets one: "run1" becomes "run1.cfg", while "run.v2"
    // already has the extension ".v2" and stays.
    if (std::filesystem::path(project).extension().empty()) project += ".cfg";
    // The only sign of a failed write is this return value, so it has to reach the user here.
    if (!common.WriteIni(project))
        common.ui.messageBox("Kelmor", "The project could not be written to " + project + ".", MsgIcon::Warning,
                             MsgButtons::Ok);
}

void TFrame::CMAbout()
{
    // exec below returns only when the box is closed, so it can live on the stack.
    QMessageBox box(this);
    box.setWindowTitle("About Kelmor");
    box.setIconPixmap(QIcon(":/icons/kelmor.svg").pixmap(64, 64));
    box.setTextFormat(Qt::RichText);
    // One rich text: the informative text of a message box would show its entities literally.
    box.setText("<h3>Kelmor</h3><p>Protein analysis system, version 1.0</p>"
                "<p>Structure&ndash;activity relationships in families of proteins and peptides: "
                "regression of measured activities on amino-acid property factors of "
                "sequence sites and their spatial environments.</p>");
    box.exec();
}
