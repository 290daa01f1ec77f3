#include "app/ChildWindows.h"

#include <QWidget>

namespace {

QWidget* plainWindow(const char* title, QWidget* frame)
{
    auto* window = new QWidget(frame);
    window->setWindowTitle(title);
    window->setAutoFillBackground(true);
    return window;
}

} // namespace

ChildWindows CreateChildWindows(DataCommon&, QtUserInterface&, QWidget* frame)
{
    // The structure window comes first, so the sequence window is the active one at start.
    ChildWindows children;
    children.structureWindow = plainWindow("3D - structure", frame);
    children.sequenceWindow = plainWindow("1D - structure", frame);
    return children;
}
