#pragma once
// Printing the plots of the result that Prepare1Res set up, one sheet per print.

#include "dialogs/PlotPainting.h"

class DataCommon;
class QPrinter;
class QWidget;

// The factor plots (mode 1, at most six) or the measured-calculated plot (mode 0).
GraphSheet MakeGraphSheet(const DataCommon& common, int mode, int lastFactor);

// Prints the sheet on the printer's page; false when the document cannot be started.
bool PrintGraphSheet(QPrinter& printer, const GraphSheet& sheet);

// Asks for a printer (or a PDF file) and prints the sheet; nothing happens on Cancel.
void PrintGraph(const DataCommon& common, int mode, int lastFactor, QWidget* owner);
