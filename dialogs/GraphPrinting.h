#pragma once
// Printing the plots of the result that Prepare1Res set up: one page, a title naming the
// project, the result and its factors, and the plots filling the rest.

#include "dialogs/PlotPainting.h"

class DataCommon;
class QPrinter;
class QWidget;

// The factor plots (mode 1) or the measured-calculated plot (mode 0) of result r (0-based).
GraphSheet MakeGraphSheet(const DataCommon& common, int mode, int result);

// The look the user chose for the plots.
PlotLook ChosenLook(const DataCommon& common);

// Prints the sheet on the printer's page; false when the document cannot be started.
bool PrintGraphSheet(QPrinter& printer, const GraphSheet& sheet);

// Asks for a printer (or a PDF file) and prints the sheet; nothing happens on Cancel.
void PrintGraph(const DataCommon& common, int mode, int result, QWidget* owner);
