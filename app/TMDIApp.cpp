#include "app/TMDIApp.h"

#include <QTimer>

#include "app/TFrame.h"
#include "workspace/DataCommon.h"

TMDIApp::TMDIApp()
{
    // The workspace comes first: it reloads the previous run's state before any window exists.
    common_ = std::make_unique<DataCommon>(ui_);
    frame_ = std::make_unique<TFrame>(*common_, ui_);
    // The frame is still inside its close handler: end the run once that has returned.
    connect(frame_.get(), &TFrame::closed, this, [this] { QTimer::singleShot(0, this, &TMDIApp::EndRun); });
}

TMDIApp::~TMDIApp()
{
    EndRun();
}

void TMDIApp::EndRun()
{
    if (!common_) return;
    frame_.reset();
    common_.reset();
    emit runEnded();
}
