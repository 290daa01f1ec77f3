/*
 * Builds the two child windows and ties them together in two ways. The frame reaches them through
 * a table of callbacks and so needs to know neither window class, while signals carry changes
 * straight from one window to the other. Both windows are also handed back as plain widgets.
 */
#include "app/ChildWindows.h"

#include <QWidget>

#include "seqview/T1D.h"
#include "struct3d/window/T3D.h"

ChildWindows CreateChildWindows(DataCommon& common, QtUserInterface& ui, QWidget* frame)
{
    // The structure window comes first, so the sequence window is the active one at start.
    ChildWindows children;
    auto* structure = new T3D(common, ui, frame);
    children.structureWindow = structure;
    auto* sequences = new T1D(common, ui, frame);
    children.sequenceWindow = sequences;

    ChildCommands& c = children.commands;
    // Each callback holds a bare pointer to its window, so the table may be called only while both
    // windows exist.
    c.openFamily = [sequences] { sequences->CMSeqOpen(); };
    c.addSequences = [sequences] { sequences->CMAddSeq(); };
    c.closeFamily = [sequences] { sequences->CMSeqClose(); };
    c.findInSequences = [sequences](int mode) { sequences->CMFind(mode); };
    c.designSequenceWindow = [sequences] { sequences->WMScreen(); };
    c.resetSequenceView = [sequences] { sequences->MyBeginScr(); };
    c.refreshSequenceView = [sequences] { sequences->DataChanged(); };
    c.loadStructure = [structure] { structure->CM3DOpen(); };
    c.closeStructure = [structure] { structure->CM3DClose(); };
    c.findInStructure = [structure](int mode) { structure->CMFind(mode); };
    c.settings3D = [structure] { structure->WMColor(); };
    c.fit3DView = [structure] { structure->FitToWindow(); };
    c.reset3DView = [structure] { structure->MyBeginScr(); };

    // What one window changes, the other shows.
    QObject::connect(sequences, &T1D::familyReset, structure, &T3D::MyBeginScr);
    QObject::connect(sequences, &T1D::structureCloseRequested, structure, &T3D::CM3DClose);
    QObject::connect(sequences, &T1D::cellSizeChanged, structure, &T3D::WMSize);
    // A changed structure sends the sequence window through the same MyBeginScr that
    // resetSequenceView calls.
    QObject::connect(structure, &T3D::structureChanged, sequences, &T1D::MyBeginScr);
    QObject::connect(structure, &T3D::residueClicked, sequences, &T1D::ShowColumn);
    return children;
}
