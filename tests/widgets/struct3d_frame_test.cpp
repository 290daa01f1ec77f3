// The 3D window inside the frame: its commands arrive from the frame's menu, and its menu item
// stays while a menu is open over it.

#include <QMenuBar>
#include <QRadioButton>
#include <QtTest>

#include "app/CommandIds.h"
#include "app/TFrame.h"
#include "app/TMDIApp.h"
#include "struct3d/window/T3D.h"
#include "struct3d/window/TColor.h"
#include "struct3d/window/TReadError.h"
#include "struct3d/window/TSelectBranch.h"
#include "support/TempDir.h"
#include "support/View3DFixture.h"
#include "support/PickFile.h"
#include "support/WhenModal.h"
#include "workspace/DataCommon.h"

namespace {

// Compares the whole stored text, with the ampersand that marks the shortcut letter. Returns null
// when no entry of the menu bar has that text; the callers count on the entry being there.
QMenu* optionsMenu(TFrame& frame)
{
    for (QAction* action : frame.menuBar()->actions())
        if (action->text() == "&Options") return action->menu();
    return nullptr;
}

// Reads the menu anew at each call, because the item comes and goes with the focus. It is
// recognised by the command id in its data, not by its label; an action without data gives 0.
bool offersCustomize3D(TFrame& frame)
{
    for (const QAction* item : optionsMenu(frame)->actions())
        if (item->data().toInt() == CmCustomize3D) return true;
    return false;
}

} // namespace

// Runs the whole application for each test: commands go through the frame's Dispatch(), and the
// effects are read from the 3D window and from the application's DataCommon.
class Struct3DFrameTest : public QObject {
    Q_OBJECT

private slots:
    void init()
    {
        // The directory is made before the application and removed after it, so it is there for as
        // long as the application runs.
        dir_ = std::make_unique<TempDir>();
        app_ = std::make_unique<TMDIApp>();
        frame().show();
        frame().activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&frame()));
    }
    void cleanup()
    {
        // Has to come before app_.reset(), which destroys the application that hands out this
        // DataCommon.
        app_->common()->SetFamilyChanged(0);
        app_.reset();
        dir_.reset();
    }

    void loadCustomizeFindAndCloseFromTheMenu()
    {
        DataCommon& common = *app_->common();
        T3D& view = structureWindow();
        {
            // The answers to the file choice and to both dialogs are in place before Dispatch(),
            // which returns only when loading is over. The block ends their life before the next
            // command.
            PickFile choose(app_->ui(), StructureTestData("3al1.pdb"));
            WhenModal<TReadError> read([](TReadError* d) { d->accept(); });
            WhenModal<TSelectBranch> bothChains([](TSelectBranch* d) { d->accept(); });
            frame().Dispatch(CmLoadStructure);
            QCOMPARE(bothChains.seen(), 1);
        }
        // Two chains of 12 residues each; both were left selected.
        QCOMPARE(common.structure().residueCount, 24);
        QCOMPARE(view.windowTitle(), QString("3D structure: 3al1"));

        frame().activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&frame()));
        view.setFocus();
        QTRY_VERIFY(view.hasFocus());
        QCOMPARE(common.view().activeView, 3);
        {
            WhenModal<TColor> settings([](TColor* d) {
                d->stereoButton(1)->setChecked(true);
                d->accept();
            });
            frame().Dispatch(CmCustomize3D);
            QCOMPARE(settings.seen(), 1);
        }
        QCOMPARE(common.settings().stereo, 1);

        // Both chains read ELLKKLLEELKG: "find again" goes to the second one.
        common.SetFindPattern("KKLL");
        frame().Dispatch(CmFindAgain);
        // In ELLKKLLEELKG the motif starts at index 3. The second chain begins at column 12, so
        // its match is at 12 + 3 = 15.
        QCOMPARE(view.iCurCol, 3);
        frame().Dispatch(CmFindAgain);
        QCOMPARE(view.iCurCol, 15);

        frame().Dispatch(CmCloseStructure);
        QCOMPARE(common.structure().residueCount, 0);
        QCOMPARE(view.windowTitle(), QString("3D structure: "));
    }

    void customizeStaysInTheMenuWhileItIsOpen()
    {
        T3D& view = structureWindow();
        view.setFocus();
        QTRY_VERIFY(offersCustomize3D(frame()));
        QMenu* options = optionsMenu(frame());
        // popup() returns at once, unlike exec(), so the test can look at the menu while it is
        // open.
        options->popup(frame().mapToGlobal(QPoint(20, 20)));
        QTRY_VERIFY(options->isVisible());
        QVERIFY(offersCustomize3D(frame()));
        options->close();
        QTRY_VERIFY(view.hasFocus());
        QVERIFY(offersCustomize3D(frame()));

        // Another window taking the focus takes the item away.
        frame().sequenceWindow()->setFocus();
        QTRY_VERIFY(!offersCustomize3D(frame()));
    }

private:
    TFrame& frame() { return *app_->frame(); }
    T3D& structureWindow() { return *qobject_cast<T3D*>(frame().structureWindow()); }

    std::unique_ptr<TempDir> dir_;
    std::unique_ptr<TMDIApp> app_;
};

QTEST_MAIN(Struct3DFrameTest)
#include "struct3d_frame_test.moc"
