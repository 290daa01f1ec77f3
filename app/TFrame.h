#pragma once
// The main window: an MDI frame around the sequence and 3D windows.

#include <QMainWindow>

class DataCommon;
class QMdiArea;
class QtUserInterface;

class TFrame : public QMainWindow {
    Q_OBJECT
public:
    TFrame(DataCommon& common, QtUserInterface& ui);

    DataCommon& common;
    QMdiArea* mdiArea() const { return mdi_; }

private:
    QtUserInterface& ui_;
    QMdiArea* mdi_;
};
