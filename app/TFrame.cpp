#include "app/TFrame.h"

#include <QGuiApplication>
#include <QMdiArea>
#include <QScreen>
#include <QStatusBar>

#include "app/QtUserInterface.h"
#include "workspace/DataCommon.h"

TFrame::TFrame(DataCommon& workspace, QtUserInterface& ui) : common(workspace), ui_(ui), mdi_(new QMdiArea(this))
{
    setWindowTitle("Protein analysis system");
    setCentralWidget(mdi_);
    statusBar()->showMessage("Protein anaysis system");
    if (const QScreen* screen = QGuiApplication::primaryScreen()) {
        const QRect area = screen->availableGeometry();
        setGeometry(area.x(), area.y(), area.width() - 40, area.height() - 40);
    }
    ui_.owner = this;
    ui_.onCloseFrame = [this] { close(); };
}
