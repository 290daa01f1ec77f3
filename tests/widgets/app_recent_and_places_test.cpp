// Recent files and where the frame opens: both kept in the user's settings, which this test
// keeps in Qt's test location.

#include <QAbstractButton>
#include <QGuiApplication>
#include <QMenu>
#include <QMenuBar>
#include <QMainWindow>
#include <QScreen>
#include <QSettings>
#include <QStandardPaths>
#include <QtTest>

#include "app/RecentFiles.h"
#include "app/TFrame.h"
#include "app/TMDIApp.h"
#include "app/WindowPlacement.h"
#include "support/PickFile.h"
#include "support/TempDir.h"
#include "support/TestData.h"
#include "support/WhenModal.h"
#include "workspace/DataCommon.h"

// Checks the two things the program remembers between starts: the lists of recent files and the
// place of the frame. Each test begins with cleared settings, so what it reads back is what it
// wrote itself. The list and geometry functions are called directly, while the opening of a recent
// family goes through a whole TMDIApp, with openRecent standing in for the user at the menu.
class AppRecentAndPlacesTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { QStandardPaths::setTestModeEnabled(true); }
    void init() { QSettings().clear(); }

    void recentFilesKeepTheNewestEightOncePerKind()
    {
        using RecentFiles::Kind;
        // With room for eight, the order after these calls is f5, f10, f9, f8, f7, f6, f4, f3. So
        // f1 and f2 have dropped out, and using f5 again pushes out nothing more.
        for (int i = 1; i <= 10; ++i) RecentFiles::Add(Kind::Family, QString("/data/f%1.nsa").arg(i));
        RecentFiles::Add(Kind::Family, "/data/f5.nsa"); // used again: to the front, not twice
        RecentFiles::Add(Kind::Project, "/data/p.cfg");
        const QStringList families = RecentFiles::List(Kind::Family);
        QCOMPARE(families.size(), RecentFiles::kMaxEntries);
        QCOMPARE(families.front(), QString("/data/f5.nsa"));
        QCOMPARE(families.count("/data/f5.nsa"), 1);
        QCOMPARE(families[1], QString("/data/f10.nsa"));
        QVERIFY(!families.contains("/data/f2.nsa"));
        QCOMPARE(RecentFiles::List(Kind::Project), QStringList{"/data/p.cfg"});
        QVERIFY(RecentFiles::List(Kind::Structure).isEmpty());
    }

    void recentFamilyOpensWithoutADialogButNeverAsASaveTarget()
    {
        TempDir dir;
        const QString familyPath = QString::fromStdString(TestDataDirectory()) + "/formats/mixed_groups.nsa";
        const std::string original = ReadFile(familyPath.toStdString());
        RecentFiles::Add(RecentFiles::Kind::Family, familyPath);
        TMDIApp app;
        DataCommon& dc = *app.common();
        FamilyPart family = dc.family();
        family.seqCount = family.activeCount = 1;
        family.seq.resize(1);
        family.alignLength = 4;
        family.seq[0] = SequenceRecord{"P1", 1.0, "ACDE", 1, 0};
        dc.PutFamily(family);
        // The family must count as changed, or opening another one would have no reason to ask
        // about saving.
        dc.SetFamilyChanged(1);

        // Save first: the save dialog is a real one (cancelled here), not the recent file.
        {
            // Both helpers must exist before openRecent, which does not return until the dialogs
            // are answered. Leaving the block ends them before the second attempt needs a
            // different answer.
            AnswerMessageBox save(QMessageBox::Save);
            PickFile cancelSave(app.ui(), std::nullopt);
            openRecent(*app.frame(), "mixed_groups.nsa");
            QCOMPARE(save.seen(), 1);
            QCOMPARE(cancelSave.seen(), 1);
            QVERIFY(cancelSave.lastRequest.save);
        }
        // Cancelling the save dialog also gives up the opening: the one-sequence family stays, and
        // the recent file keeps its bytes.
        QCOMPARE(dc.family().seqCount, 1);
        QCOMPARE(ReadFile(familyPath.toStdString()), original);

        AnswerMessageBox discard(QMessageBox::Discard);
        openRecent(*app.frame(), "mixed_groups.nsa");
        QCOMPARE(dc.family().seqCount, 4);
        QCOMPARE(QString::fromStdString(dc.family().file), familyPath);
        dc.SetFamilyChanged(0);
    }

    void frameOpensAtNinetyPercentThenWhereItWasLeft()
    {
        const QRect area = QGuiApplication::primaryScreen()->availableGeometry();
        QMainWindow first;
        QVERIFY(!RestoreFrameGeometry(&first)); // nothing saved: the first start
        // The size is multiplied before it is divided, so the share is taken of the exact pixels:
        // 1920 x 1080 gives 1728 x 972.
        QCOMPARE(first.size(), area.size() * 9 / 10);
        QVERIFY(area.contains(first.frameGeometry()));

        first.setGeometry(area.x() + 30, area.y() + 40, 500, 400);
        SaveFrameGeometry(&first);
        QMainWindow again;
        QVERIFY(RestoreFrameGeometry(&again));
        QCOMPARE(again.geometry(), first.geometry());
    }

    void windowsOffTheScreenAreMovedOnIt()
    {
        const QRect area = QGuiApplication::primaryScreen()->availableGeometry();
        QWidget window;
        // The right edge lands 249 pixels beyond the last column and the lower edge 149 pixels
        // beyond the last row.
        window.setGeometry(area.right() - 50, area.bottom() - 50, 300, 200);
        KeepOnScreen(&window);
        QVERIFY(area.contains(window.frameGeometry()));
        // Twice the area cannot fit by moving alone, so this passes when the window is made
        // smaller too.
        window.setGeometry(area.x(), area.y(), area.width() * 2, area.height() * 2);
        KeepOnScreen(&window);
        QVERIFY(area.contains(window.frameGeometry()));
    }

private:
    // A failed check in here returns from this helper, not from the test that called it.
    static void openRecent(TFrame& frame, const QString& name)
    {
        QMenu* file = frame.menuBar()->actions().front()->menu();
        QMenu* recent = nullptr;
        for (QAction* action : file->actions())
            if (action->text() == "Recent &Files") recent = action->menu();
        QVERIFY(recent);
        // The menu is not really popped up, so the signal is sent by hand before its entries are
        // read.
        emit recent->aboutToShow();
        for (QAction* action : recent->actions())
            if (action->text() == name) return action->trigger();
        QFAIL("no such recent file");
    }
};

QTEST_MAIN(AppRecentAndPlacesTest)
#include "app_recent_and_places_test.moc"
