#include "dialogs/GraphPrinting.h"

#include <QPainter>
#include <QPrintDialog>
#include <QPrinter>

#include "workspace/DataCommon.h"

GraphSheet MakeGraphSheet(const DataCommon& common, int mode, int lastFactor)
{
    GraphSheet sheet;
    sheet.mode = mode;
    if (mode == 0) {
        sheet.plots.push_back({GetPerA(common), {}});
        return sheet;
    }
    for (int s = 0; s < PrintedFactorPlots(lastFactor + 1); ++s)
        sheet.plots.push_back({GetPerF(common, s), common.GetFactors(s)});
    return sheet;
}

bool PrintGraphSheet(QPrinter& printer, const GraphSheet& sheet)
{
    QPainter painter;
    if (!painter.begin(&printer)) return false;
    PaintGraphSheet(painter, printer.width(), printer.height(), sheet);
    return painter.end();
}

void PrintGraph(const DataCommon& common, int mode, int lastFactor, QWidget* owner)
{
    QPrinter printer(QPrinter::HighResolution);
    QPrintDialog dialog(&printer, owner);
    dialog.setOption(QAbstractPrintDialog::PrintPageRange, false);
    dialog.setOption(QAbstractPrintDialog::PrintSelection, false);
    if (dialog.exec() != QDialog::Accepted) return;
    if (!PrintGraphSheet(printer, MakeGraphSheet(common, mode, lastFactor)))
        common.ui.messageBox("Kelmor", "The plots could not be printed.", MsgIcon::Warning, MsgButtons::Ok);
}
