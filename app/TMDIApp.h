#pragma once
// One run of the program: the workspace first, then the frame with its two child windows;
// when the frame closes, the frame goes and then the workspace, which may ask to save the family.

#include <memory>

#include <QObject>

#include "app/QtUserInterface.h"

class DataCommon;
class TFrame;

class TMDIApp : public QObject {
    Q_OBJECT
public:
    TMDIApp();
    ~TMDIApp() override;

    DataCommon* common() const { return common_.get(); }
    TFrame* frame() const { return frame_.get(); }
    QtUserInterface& ui() { return ui_; }

    // Ends the run: destroys the frame and then the workspace. Does nothing the second time.
    void EndRun();

signals:
    void runEnded();

private:
    QtUserInterface ui_;
    std::unique_ptr<DataCommon> common_;
    std::unique_ptr<TFrame> frame_;
};
