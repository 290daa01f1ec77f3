#include "app/ChildWindows.h"

#include <QWidget>

#include "seqview/T1D.h"

namespace {

QWidget* plainWindow(const char* title, QWidget* frame)
{
    auto* window = new QWidget(frame);
    window->setWindowTitle(title);
    window->setAutoFillBackground(true);
    return window;
}

} // namespace

ChildWindows CreateChildWindows(DataCommon& common, QtUserInterface& ui, QWidget* frame)
{
    // The structure window comes first, so the sequence window is the active one at start.
    ChildWindows children;
    children.structureWindow = plainWindow("3D - structure", frame);

    auto* sequences = new T1D(common, ui, frame);
    children.sequenceWindow = sequences;
    ChildCommands& c = children.commands;
    c.openFamily = [sequences] { sequences->CMSeqOpen(); };
    c.addSequences = [sequences] { sequences->CMAddSeq(); };
    c.closeFamily = [sequences] { sequences->CMSeqClose(); };
    c.findInSequences = [sequences](int mode) { sequences->CMFind(mode); };
    c.designSequenceWindow = [sequences] { sequences->WMScreen(); };
    c.resetSequenceView = [sequences] { sequences->MyBeginScr(); };
    return children;
}
