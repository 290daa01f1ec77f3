// Recent files and where the frame opens: both kept in the user's settings, which this test
// keeps in Qt's test location.

#include <QGuiApplication>
#include <QMainWindow>
#include <QScreen>
#include <QSettings>
#include <QStandardPaths>
#include <QtTest>

#include "app/RecentFiles.h"
#include "app/WindowPlacement.h"

class AppRecentAndPlacesTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { QStandardPaths::setTestModeEnabled(true); }
    void init() { QSettings().clear(); }

    void recentFilesKeepTheNewestEightOncePerKind()
    {
        using RecentFiles::Kind;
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

    void frameOpensAtNinetyPercentThenWhereItWasLeft()
    {
        const QRect area = QGuiApplication::primaryScreen()->availableGeometry();
        QMainWindow first;
        QVERIFY(!RestoreFrameGeometry(&first)); // nothing saved: the first start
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
        window.setGeometry(area.right() - 50, area.bottom() - 50, 300, 200);
        KeepOnScreen(&window);
        QVERIFY(area.contains(window.frameGeometry()));
        window.setGeometry(area.x(), area.y(), area.width() * 2, area.height() * 2);
        KeepOnScreen(&window);
        QVERIFY(area.contains(window.frameGeometry()));
    }
};

QTEST_MAIN(AppRecentAndPlacesTest)
#include "app_recent_and_places_test.moc"
