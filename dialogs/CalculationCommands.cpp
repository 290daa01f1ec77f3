/*
 * Runs the menu commands as modal dialogs over the shared workspace: each checks what it needs,
 * tells the user and returns if that is lacking, and otherwise blocks in exec() until the dialog
 * closes. The dialogs work on the workspace directly, so results pass between commands through its
 * table. A run fills that table, and the viewer, permutation and cross-validation commands depend
 * on it.
 */
#include "dialogs/CalculationCommands.h"

#include "analysis/AnalysisPreconditions.h"
#include "results/ResultFrames.h"
#include "dialogs/TAnalysDialog.h"
#include "dialogs/TChoiceNumberFactorDialog.h"
#include "dialogs/TCutoff.h"
#include "dialogs/TGapDialog.h"
#include "dialogs/TCrossValidateDialog.h"
#include "dialogs/TPermutationDialog.h"
#include "dialogs/TSaveTable.h"
#include "dialogs/TViewResult.h"
#include "workspace/DataCommon.h"
#include "workspace/EditHistory.h"

namespace {

constexpr int kStringMemoryError = 112;
constexpr int kStringNoSignificantResults = 91;

} // namespace

void RunFactorsDefinition(DataCommon& common, QWidget* frame)
{
    // Declared before the dialog, so it is destroyed after it and spans the dialog's whole life.
    const EditScope edit(common, "Factor sets");
    TChoiceNumberFactorDialog dialog(common, frame);
    dialog.exec();
}

void RunCutoffSettings(DataCommon& common, QWidget* frame)
{
    TCutoff dialog(common, frame);
    // Cancel skips the renewed neighbour search.
    if (dialog.exec() == QDialog::Accepted) common.NeighboursChanged();
}

void RunGapsTreatment(DataCommon& common, QWidget* frame)
{
    // Asked before the dialog is built, so a refusal leaves everything as it was.
    if (!common.Warning()) return;
    TGapDialog dialog(common, frame);
    dialog.exec();
}

void RunAnalysis(DataCommon& common, QWidget* frame)
{
    // Zero means the run may start; another value is the id of the message to show. This comes
    // before the frames are cleared, so a refused run keeps those of the last result.
    if (const int refusal = AnalysisRefusal(common)) {
        common.Message(refusal, "Kelmor", MsgIcon::Warning);
        return;
    }
    // The frames of a result of the last run mean nothing in the next one.
    ShowResultFrames(common, {});
    {
        // The inner scope destroys the progress dialog before the viewer or the message opens.
        TAnalysDialog progress(common, frame);
        progress.exec();
    }
    // The table's count alone decides, whatever exec() returned, so a run that ended early but
    // left fits still shows them.
    if (common.results().count > 0) RunResultsViewer(common, frame);
    else common.Message(kStringNoSignificantResults, "Kelmor", MsgIcon::Warning);
}

void RunResultsViewer(DataCommon& common, QWidget* frame)
{
    // The viewer changes the workspace only by creating sites.
    const EditScope edit(common, "Create site");
    TViewResult dialog(common, frame);
    dialog.exec();
}

void RunPermutationDialog(DataCommon& common, QWidget* frame)
{
    // The test compares against kept results, so an empty table leaves nothing to test.
    if (common.results().count == 0) {
        common.Message(kStringNoSignificantResults, "Kelmor", MsgIcon::Warning);
        return;
    }
    TPermutationDialog dialog(common, frame);
    dialog.exec();
}

void RunCrossValidateDialog(DataCommon& common, QWidget* frame)
{
    // It validates the search that made the table, and shows its figure beside it.
    if (common.results().count == 0) {
        common.Message(kStringNoSignificantResults, "Kelmor", MsgIcon::Warning);
        return;
    }
    TCrossValidateDialog dialog(common, frame);
    dialog.exec();
}

void RunSaveResults(DataCommon& common, QWidget* frame)
{
    // Without this lock the save dialog is not opened at all.
    if (!common.LockMemoryForRes()) {
        common.Message(kStringMemoryError, "ERROR", MsgIcon::Warning);
        return;
    }
    TSaveTable dialog(common, frame);
    dialog.exec();
}
