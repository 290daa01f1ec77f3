/*
 * Turns the current result into a GraphSheet, a title with its plots, and sends it to a printer.
 * PrintGraph asks for the printer first and builds the sheet only once the dialog is accepted; a
 * false from PrintGraphSheet ends as a warning box.
 */
#include "dialogs/GraphPrinting.h"

#include <QPainter>
#include <QPrintDialog>
#include <QPrinter>

#include "results/ResultPlots.h"
#include "workspace/DataCommon.h"

GraphSheet MakeGraphSheet(const DataCommon& common, int mode, int result)
{
    return {ResultSheetTitle(common, result), MakeResultPlots(common, mode)};
}

PlotLook ChosenLook(const DataCommon& common) { return common.settings().classicPlots ? ClassicLook() : PlainLook(); }

bool PrintGraphSheet(QPrinter& printer, const GraphSheet& sheet)
{
    QPainter painter;
    if (!painter.begin(&printer)) return false;
    // Paper stays white whatever the screen shows.
    const QRect page = printer.pageLayout().paintRectPixels(printer.resolution());
    // The painter's origin already lies at the corner of the printable area, so the width and
    // height are all the sheet needs.
    PaintGraphSheet(painter, page.width(), page.height(), sheet, PlainLook());
    return painter.end();
}

void PrintGraph(const DataCommon& common, int mode, int result, QWidget* owner)
{
    QPrinter printer(QPrinter::HighResolution);
    QPrintDialog dialog(&printer, owner);
    dialog.setOption(QAbstractPrintDialog::PrintPageRange, false);
    dialog.setOption(QAbstractPrintDialog::PrintSelection, false);
    if (dialog.exec() != QDialog::Accepted) return;
    if (!PrintGraphSheet(printer, MakeGraphSheet(common, mode, result)))
        common.ui.messageBox("Kelmor", "The plots could not be printed.", MsgIcon::Warning, MsgButtons::Ok);
}
