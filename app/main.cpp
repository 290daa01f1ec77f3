// Kelmor: structure–activity relationships in protein families.

#include <memory>

#include <QApplication>

#include "app/QtUserInterface.h"
#include "app/TFrame.h"
#include "workspace/DataCommon.h"

int main(int argc, char* argv[])
{
    QApplication app(argc, argv);
    QApplication::setApplicationName("Kelmor");

    QtUserInterface ui;
    // The workspace comes first: it reloads the previous run's state before any window exists.
    auto common = std::make_unique<DataCommon>(ui);
    int status = 0;
    {
        TFrame frame(*common, ui);
        frame.show();
        status = QApplication::exec();
        ui.owner = nullptr;
        // Closing the project may still ask whether to save the family.
        common.reset();
    }
    return status;
}
