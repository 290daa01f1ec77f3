// Kelmor: structure–activity relationships in protein families.

#include <clocale>

#include <QApplication>
#include <QIcon>

#include "app/TFrame.h"
#include "app/TMDIApp.h"
#include "app/WindowPlacement.h"

int main(int argc, char* argv[])
{
    QApplication app(argc, argv);
    QApplication::setApplicationName("Kelmor");
    // Qt takes the locale from the environment; files must keep decimal points whatever it is.
    std::setlocale(LC_NUMERIC, "C");
    // The run ends with the frame, after the workspace has been closed, not with the last window.
    QApplication::setQuitOnLastWindowClosed(false);
    InstallDialogPlacement(&app);

    TMDIApp kelmor;
    QApplication::setWindowIcon(kelmor.frame()->windowIcon());
    QObject::connect(&kelmor, &TMDIApp::runEnded, &app, &QApplication::quit, Qt::QueuedConnection);
    kelmor.frame()->show();
    return QApplication::exec();
}
