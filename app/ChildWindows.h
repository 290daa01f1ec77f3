#pragma once
// The two child windows of the frame and the commands the frame forwards to them.

#include <functional>

class DataCommon;
class QtUserInterface;
class QWidget;

// What the frame forwards to its children. A command without an entry stays grayed.
struct ChildCommands {
    // Sequence window.
    std::function<void()> openFamily;
    std::function<void()> addSequences;
    std::function<void()> closeFamily;
    std::function<void(int mode)> findInSequences; // 0 ask for a pattern, 1 again forward, 2 again backward
    std::function<void()> designSequenceWindow;
    // The data changed: the sequence window resets its scrolling and redraws.
    std::function<void()> resetSequenceView;
    // The family or sites changed in place (undo, redo): the window keeps its scrolling and redraws.
    std::function<void()> refreshSequenceView;
    // 3D window.
    std::function<void()> loadStructure;
    std::function<void()> closeStructure;
    std::function<void(int mode)> findInStructure;
    std::function<void()> settings3D;
    // The data changed: the 3D window resets its zoom, scrolling and current column.
    std::function<void()> reset3DView;
};

struct ChildWindows {
    QWidget* sequenceWindow = nullptr;  // "1D - structure"
    QWidget* structureWindow = nullptr; // "3D - structure"
    ChildCommands commands;
};

// Creates the sequence window and the 3D window for the whole run of the frame.
ChildWindows CreateChildWindows(DataCommon& common, QtUserInterface& ui, QWidget* frame);
