// Starting the program's objects in an empty directory and quitting writes the default settings.

#include <QMdiArea>
#include <QtTest>

#include "project/ProfileFile.h"
#include "app/QtUserInterface.h"
#include "app/TFrame.h"
#include "support/TempDir.h"
#include "workspace/DataCommon.h"

// Runs one start and one quit with the real user interface object, then reads the settings file
// left behind. No path is given to the objects, yet kelmor.cfg must turn up in the temporary
// directory.
class AppStartupTest : public QObject {
    Q_OBJECT
private slots:
    void startAndQuitInEmptyDirectory()
    {
        TempDir dir;
        QtUserInterface ui;
        auto common = std::make_unique<DataCommon>(ui);
        QVERIFY(common->view().charHeight > 0);
        QCOMPARE(common->view().lineHeight, common->view().charHeight + 4);
        {
            TFrame frame(*common, ui);
            frame.show();
            QVERIFY(QTest::qWaitForWindowExposed(&frame));
            QCOMPARE(frame.windowTitle(), QString("Protein analysis system"));
            frame.close();
            // The workspace goes while the frame object still exists; the frame itself is
            // destroyed at the end of the block. The file is read after both.
            ui.owner = nullptr;
            common.reset();
        }
        const ProfileFile written = ProfileFile::Load(dir.file("kelmor.cfg"));
        // A missing key becomes "?", so it fails as a visible mismatch.
        QCOMPARE(written.Get("FAMILY", "SortOfFamily").value_or("?"), std::string("2"));
        QCOMPARE(written.Get("COLORS&SIZES", "Name1D").value_or("?"), std::string("-13,0,400,0,0,34,Arial"));
        QCOMPARE(written.Get("3DSTRUCTURE", "CutoffRadius").value_or("?"), std::string("5"));
        QCOMPARE(written.Get("Factor8", "prReady").value_or("?"), std::string("0"));
    }
};

QTEST_MAIN(AppStartupTest)
#include "app_startup_test.moc"
