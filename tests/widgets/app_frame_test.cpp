// The frame: its menus, tool bar, status bar and menu help, the menu changes the windows ask
// for, and the end of the run.

#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenuBar>
#include <QMessageBox>
#include <QScreen>
#include <QSettings>
#include <QStatusBar>
#include <QToolBar>
#include <QToolButton>
#include <QtTest>

#include "app/CommandIds.h"
#include "project/ProfileFile.h"
#include "app/TFrame.h"
#include "app/TMDIApp.h"
#include "resources/StringTable.h"
#include "support/TempDir.h"
#include "support/WhenModal.h"
#include "workspace/DataCommon.h"

namespace {

// Popups have no command number in the dump, a separator is a dash, and other entries read like
// "1039 &Exit\tAlt+F4". The separator test comes first because a separator has neither a popup nor
// a useful number.
QString entryText(QAction* action)
{
    if (action->isSeparator()) return "-";
    if (action->menu()) return action->text();
    return QString::number(action->data().toInt()) + " " + action->text();
}

// One line per entry, indented by depth: "&File", " &Load", "  1025 Open ...", "  -".
void dumpMenu(const QList<QAction*>& actions, int depth, QStringList& out)
{
    for (QAction* action : actions) {
        out << QString(depth, ' ') + entryText(action);
        if (action->menu()) dumpMenu(action->menu()->actions(), depth + 1, out);
    }
}

// The title is compared with its ampersand, so "S&ite" is found and "Site" is not. The result is
// null for an unknown title and also for a bar entry without a popup, such as "&Align"; the
// callers use it unchecked.
QMenu* popup(TFrame& frame, const QString& title)
{
    for (QAction* action : frame.menuBar()->actions())
        if (action->text() == title) return action->menu();
    return nullptr;
}

// Reads the menu afresh at each call, so tests can compare the list before and after items are
// inserted or removed.
QStringList optionsItems(TFrame& frame)
{
    QStringList out;
    for (QAction* item : popup(frame, "&Options")->actions()) out << entryText(item);
    return out;
}

// This is the temporary message alone. The texts in the permanent parts are read through
// statusPart().
QString statusText(TFrame& frame)
{
    return frame.statusBar()->currentMessage();
}

} // namespace

// Each test drives a real frame over an empty directory, either by dispatching commands or by
// sending menu changes through the workspace's ui, and then reads the widgets themselves.
// Geometry, focus and popups need a window that is really on screen, so those tests show the frame
// and wait for it first. Effects that arrive through the event loop are awaited with the QTRY
// macros, while direct ones are compared at once.
class AppFrameTest : public QObject {
    Q_OBJECT

private slots:
    void init()
    {
        // The directory comes first because the application expects its kelmor.cfg there;
        // cleanup() takes them down in the opposite order.
        dir_ = std::make_unique<TempDir>();
        app_ = std::make_unique<TMDIApp>();
    }
    void cleanup()
    {
        app_.reset();
        dir_.reset();
    }

    void menuTreeTextsAndIds()
    {
        QStringList tree;
        // The bar itself is depth 0, so a command placed directly on it, such as "1049 &Align",
        // stands without indentation beside the popups. A changed text, number, order or separator
        // makes the lists differ.
        dumpMenu(frame().menuBar()->actions(), 0, tree);
        const QStringList expected = {
            "&File",
            " &Load",
            "  1025 Open Amino Acid &Property...",
            "  -",
            "  1026 Open &Sequences ...",
            "  1027 &Add Sequences ...",
            "  -",
            "  1028 Load &3D Structure...",
            "  -",
            "  1029 Load P&roject...",
            " Recent &Files",
            " 1030 &Change Activity...",
            " 1086 &Import Activities...",
            " &Save",
            "  1031 Save &Results...",
            "  -",
            "  1033 Save &Family of Sequences...",
            "  1034 Save &Current Site...",
            "  -",
            "  1032 Save &Project...",
            " &Close",
            "  1035 Close &Property",
            "  -",
            "  1036 Close &Sequences",
            "  1037 Delete &Grayed Sequences",
            "  -",
            "  1038 Close &3D Structure",
            " 1039 &Exit\tAlt+F4",
            "&Edit",
            " 1081 &Undo",
            " 1082 &Redo",
            " -",
            " 1083 &Copy Site Residues",
            "S&ite",
            " 1042 &Show Sites...",
            " -",
            " 1043 &Cut\tShift+ Del",
            " 1044 C&opy\tCtrl+ Ins",
            " 1045 &Paste\tShift+ Ins",
            " 1046 C&lear\tCtrl + Del",
            "&Search",
            " 1050 &Find...",
            " 1051 Find &Again",
            " 1052 Find &Backward",
            "1049 &Align",
            "&Options",
            " 1065 &Changing Amino Acid \t off",
            " 1058 &Property in Status String...",
            "&Calculation",
            " 1057 Settings for 3D functions...",
            " 1056 &Gaps Treatment Mode...",
            " 1066 &Factors Definition...",
            " 1067 &Analysis...",
            " 1071 &Permutation test...",
            " 1073 &Cross-validate search...",
            "1068 &Results",
            "&Windows",
            " 24337 &Cascade",
            " 24336 &Tile",
            "-",
            "&Help",
            " 1070 &Help Index",
            " 1084 &Keys",
            " 1069 &About",
        };
        QCOMPARE(tree, expected);
    }

    void helpMenuIsLastAndRightAligned()
    {
        // The menu bar has no reliable geometry until the window has been laid out on screen.
        frame().show();
        QVERIFY(QTest::qWaitForWindowExposed(&frame()));
        QMenuBar* bar = frame().menuBar();
        QAction* help = bar->actions().last();
        QCOMPARE(help->text(), QString("&Help"));
        QVERIFY(bar->actionGeometry(help).right() > bar->width() - 20);
        // Help is the last entry and a separator comes before it, so the third from the end is
        // Windows. A gap of more than 50 pixels between the two shows that Help is pushed to the
        // right and does not merely follow.
        QVERIFY(bar->actionGeometry(help).left() > bar->actionGeometry(bar->actions().at(bar->actions().size() - 3)).right() + 50);
    }

    void grayedItemsAndAccelerators()
    {
        // These commands are grayed while nothing is loaded. The number is passed as the failure
        // message, since the loop would otherwise not tell which item failed.
        for (int id : {CmSaveResults, CmSaveCurrentSite, CmDeleteGrayed, CmSiteCut, CmSiteCopy, CmSitePaste,
                       CmSiteClear, CmResults})
            QVERIFY2(!frame().menuAction(id)->isEnabled(), qPrintable(QString::number(id)));
        for (int id : {CmLoadProject, CmCloseProperty, CmExit, CmShowSites, CmChangingAminoAcid, CmPropertyInStatus,
                       CmAbout, CmHelpIndex, CmTile, CmCascade})
            QVERIFY2(frame().menuAction(id)->isEnabled(), qPrintable(QString::number(id)));
        QCOMPARE(frame().menuAction(CmHelpIndex)->shortcut(), QKeySequence(Qt::Key_F1));
        QCOMPARE(frame().menuAction(CmOpenProperty)->shortcut(), QKeySequence(Qt::Key_F4));
        QCOMPARE(frame().menuAction(CmOpenSequences)->shortcut(), QKeySequence(Qt::Key_F5));
        QCOMPARE(frame().menuAction(CmLoadStructure)->shortcut(), QKeySequence(Qt::Key_F6));
    }

    void toolBarEntriesAndPictures()
    {
        // The tool bar is found by its object name, so "tools" has to stay as it is in the frame.
        auto* tools = frame().findChild<QToolBar*>("tools");
        QVERIFY(tools);
        QList<int> commands;
        // Separators are recorded as 0, which makes their places and their runs part of the
        // comparison too.
        for (QAction* action : tools->actions()) commands << (action->isSeparator() ? 0 : action->data().toInt());
        const QList<int> expected = {1026, 1028, 1036, 1038, 1030, 1049, 0, 0, 1052, 1050, 1051, 0, 0, 1061, 1062, 1072,
                                     1063, 1059, 1048, 0,    0,    1067, 0, 0, 0,    0,    0,    0, 1070};
        QCOMPARE(commands, expected);

        // Seventeen different pictures (the sixteen and "Fit"), drawn crisply at twice the resolution.
        QSet<QByteArray> pictures;
        for (QAction* action : tools->actions()) {
            if (action->isSeparator()) continue;
            // A size of 24 by 24 at a pixel ratio of 2 must give a picture of 48 by 48 real
            // pixels. A smaller one would mean that the icon cannot be drawn at the double
            // resolution.
            const QImage image = action->icon().pixmap(QSize(24, 24), 2.0).toImage();
            QCOMPARE(image.size(), QSize(48, 48));
            // Counts the pixels that are more than about half opaque. An empty or nearly empty
            // icon stays at 200 or below out of 2304 and fails.
            int opaque = 0;
            for (int y = 0; y < image.height(); ++y)
                for (int x = 0; x < image.width(); ++x) opaque += qAlpha(image.pixel(x, y)) > 128;
            QVERIFY2(opaque > 200, qPrintable(action->text()));
            // The byte array takes its own copy of the pixels, so the set stays valid after the
            // image is gone at the end of the pass.
            pictures.insert(QByteArray(reinterpret_cast<const char*>(image.constBits()), image.sizeInBytes()));
        }
        // The set keeps equal pictures once, so two commands sharing a picture would bring the
        // size below 17.
        QCOMPARE(pictures.size(), 17);
    }

    void menuHelpTexts()
    {
        frame().show();
        QVERIFY(QTest::qWaitForWindowExposed(&frame()));
        QMenuBar* bar = frame().menuBar();
        QMenu* file = popup(frame(), "&File");
        QMenu* windows = popup(frame(), "&Windows");

        // A popup opened on the menu bar, then an item highlighted in it.
        bar->setActiveAction(file->menuAction());
        // The popup appears through the event loop, so its visibility is awaited before the help
        // text is read.
        QTRY_VERIFY(file->isVisible());
        // Opening a popup shows a help text for the popup itself; highlighting an item then
        // replaces it with the item's own.
        QCOMPARE(statusText(frame()), QString::fromStdString(StringText(1998)));
        file->setActiveAction(frame().menuAction(CmExit));
        QCOMPARE(statusText(frame()), QString("Quits Kelmor and prompts to save the sequences"));
        file->hide();
        // Closing the menu must clear the help, or it would go on covering the permanent parts.
        QTRY_VERIFY(statusText(frame()).isEmpty());

        QMenu* site = popup(frame(), "S&ite");
        bar->setActiveAction(site->menuAction());
        QTRY_VERIFY(site->isVisible());
        QCOMPARE(statusText(frame()), QString("Viewing sites list and 3D site creation"));
        site->setActiveAction(frame().menuAction(CmShowSites));
        QCOMPARE(statusText(frame()), QString("Show created sites"));
        site->hide();

        bar->setActiveAction(windows->menuAction());
        QTRY_VERIFY(windows->isVisible());
        QCOMPARE(statusText(frame()), QString("Arrange and list window"));
        windows->setActiveAction(frame().menuAction(CmCascade));
        QCOMPARE(statusText(frame()), QString("Cascade presentation of windows"));
        windows->setActiveAction(frame().menuAction(CmTile));
        QCOMPARE(statusText(frame()), QString("Tile presentation of windows"));
        windows->hide();
        QTRY_VERIFY(statusText(frame()).isEmpty());
        // A temporary message hides the ordinary widgets of a status bar, so the first part being
        // visible again shows that the menu help is really gone.
        QVERIFY(frame().statusPart(0)->isVisible());
    }

    void toolButtonHeldShowsItsHelp()
    {
        frame().show();
        QVERIFY(QTest::qWaitForWindowExposed(&frame()));
        auto* tools = frame().findChild<QToolBar*>("tools");
        auto* button = qobject_cast<QToolButton*>(tools->widgetForAction(frame().toolAction(CmSpatialEnvironment)));
        // Press and release are sent separately because the help is shown just while the button is
        // held; a single click would leave no moment to read it.
        QTest::mousePress(button, Qt::LeftButton);
        QCOMPARE(statusText(frame()), QString("Reflect spatial environments for current site"));
        QTest::mouseRelease(button, Qt::LeftButton);
        QVERIFY(statusText(frame()).isEmpty());
    }

    void statusTextsFillTheParts()
    {
        frame().show();
        QVERIFY(QTest::qWaitForWindowExposed(&frame()));
        // Five texts go into five parts, in order. They are not a temporary message, so the
        // message has to stay empty.
        app_->common()->ui.showStatusTexts({"aa ali 3", "aa prot 2", "sequ  1", "ppt  1.80", "sites 1, current 1"});
        QVERIFY(statusText(frame()).isEmpty());
        QStringList parts;
        for (int part = 0; part < 5; ++part) {
            QVERIFY(frame().statusPart(part)->isVisible());
            parts << frame().statusPart(part)->text();
        }
        QCOMPARE(parts, (QStringList{"aa ali 3", "aa prot 2", "sequ  1", "ppt  1.80", "sites 1, current 1"}));

        // A notice (models left out of a structure just read) outlasts the same texts again, as
        // a window taking the focus back sends them, and gives way once they change.
        app_->ui().statusNotice("1abc: first model read, 2 further models left out");
        app_->common()->ui.showStatusTexts({"aa ali 3", "aa prot 2", "sequ  1", "ppt  1.80", "sites 1, current 1"});
        QCOMPARE(statusText(frame()), QString("1abc: first model read, 2 further models left out"));
        // One changed text, here 3 becoming 4 in the first part, is enough to end the notice.
        app_->common()->ui.showStatusTexts({"aa ali 4", "aa prot 2", "sequ  1", "ppt  1.80", "sites 1, current 1"});
        QVERIFY(statusText(frame()).isEmpty());
    }

    void sequenceAndStructureItemsFollowTheFocus()
    {
        DataCommon& common = *app_->common();
        QCOMPARE(optionsItems(frame()), (QStringList{"1065 &Changing Amino Acid \t off", "1058 &Property in Status String..."}));
        SettingsPart settings = common.settings();
        // The mode is set before the items are inserted, because the Screen Mode entry must show
        // the current mode as soon as it appears.
        settings.differMode = 1;
        common.PutSettings(settings);
        // The kind of change already names the group of items, so the command number is passed as
        // 0. The three items go between the two permanent entries.
        common.ui.changeMenu(MenuChange::InsertSequenceItems, 0);
        QCOMPARE(optionsItems(frame()),
                 (QStringList{"1065 &Changing Amino Acid \t off", "1063 &Sort Sequences...",
                              "1059 Screen &Mode  \t differ", "1061 &Customize...", "1058 &Property in Status String..."}));
        common.ui.changeMenu(MenuChange::RemoveSequenceItems, 0);
        common.ui.changeMenu(MenuChange::Insert3DItem, 0);
        // The 3D item has the same text as the one for sequences; the number tells them apart,
        // 1062 here and 1061 there.
        QCOMPARE(optionsItems(frame()), (QStringList{"1065 &Changing Amino Acid \t off", "1062 &Customize...",
                                                     "1058 &Property in Status String..."}));
        common.ui.changeMenu(MenuChange::Remove3DItem, 0);
        // The second insertion, with the mode back at 0, must read "total". An entry that kept its
        // text from the first time would still say "differ".
        settings = common.settings();
        settings.differMode = 0;
        common.PutSettings(settings);
        common.ui.changeMenu(MenuChange::InsertSequenceItems, 0);
        QCOMPARE(frame().menuAction(CmScreenMode)->text(), QString("Screen &Mode  \t total"));
        common.ui.changeMenu(MenuChange::RemoveSequenceItems, 0);
        QCOMPARE(optionsItems(frame()), (QStringList{"1065 &Changing Amino Acid \t off", "1058 &Property in Status String..."}));
    }

    void sequenceWindowFocusBringsItsItems()
    {
        frame().show();
        frame().activateWindow();
        // Keyboard focus is given to widgets of the active window, so setting it earlier would not
        // reliably reach the sequence window.
        QVERIFY(QTest::qWaitForWindowActive(&frame()));
        frame().sequenceWindow()->setFocus();
        // The items follow from the focus event and may come a little later, so one of them is
        // awaited before the whole list is compared.
        QTRY_VERIFY(optionsItems(frame()).contains("1063 &Sort Sequences..."));
        QCOMPARE(optionsItems(frame()),
                 (QStringList{"1065 &Changing Amino Acid \t off", "1063 &Sort Sequences...",
                              "1059 Screen &Mode  \t total", "1061 &Customize...", "1058 &Property in Status String..."}));
        // The same change of focus also swaps the buttons on the tool bar, not just the menu
        // entries.
        QVERIFY(frame().toolAction(CmOpenSequences)->isVisible());
        QVERIFY(!frame().toolAction(CmLoadStructure)->isVisible());
        frame().sequenceWindow()->clearFocus();
        // Losing the focus must take the items out again, or they would pile up with the next
        // insertion.
        QTRY_COMPARE(optionsItems(frame()),
                     (QStringList{"1065 &Changing Amino Acid \t off", "1058 &Property in Status String..."}));
    }

    void changingAminoAcidFlipsPermissionAndText()
    {
        frame().Dispatch(CmChangingAminoAcid);
        // The permission and the menu text have to flip together; the second dispatch must bring
        // both back to where they began.
        QCOMPARE(app_->common()->view().changeAllowed, 1);
        QCOMPARE(frame().menuAction(CmChangingAminoAcid)->text(), QString("&Changing Amino Acid \t on"));
        frame().Dispatch(CmChangingAminoAcid);
        QCOMPARE(app_->common()->view().changeAllowed, 0);
        QCOMPARE(frame().menuAction(CmChangingAminoAcid)->text(), QString("&Changing Amino Acid \t off"));
    }

    void grayEnableAndCheck()
    {
        // The changes go through the workspace's interface, the way the windows ask for them, and
        // not to the frame directly.
        UserInterface& ui = app_->common()->ui;
        ui.changeMenu(MenuChange::Gray, CmShowSites);
        QVERIFY(!frame().menuAction(CmShowSites)->isEnabled());
        ui.changeMenu(MenuChange::Enable, CmShowSites);
        QVERIFY(frame().menuAction(CmShowSites)->isEnabled());
        // A command nothing carries out stays grayed.
        ui.changeMenu(MenuChange::Enable, CmSaveCurrentSite);
        QVERIFY(!frame().menuAction(CmSaveCurrentSite)->isEnabled());
        ui.changeMenu(MenuChange::Check, CmShowSites);
        QVERIFY(frame().menuAction(CmShowSites)->isChecked());
        ui.changeMenu(MenuChange::Uncheck, CmShowSites);
        QVERIFY(!frame().menuAction(CmShowSites)->isChecked());
    }

    void toolBarFollowsTheActiveWindow()
    {
        // This reads the action's own visible flag, which does not depend on the frame being
        // shown, so the test needs no window on screen.
        auto visible = [this](int id) { return frame().toolAction(id)->isVisible(); };
        // Focus value 3 brings the buttons for the structure and 1 those for the sequences. Each
        // group must vanish as the other appears.
        app_->common()->ChangeFocus(3);
        for (int id : {CmOpenSequences, CmCloseSequences, CmCustomizeSequences}) QVERIFY(!visible(id));
        for (int id : {CmLoadStructure, CmCloseStructure, CmCustomize3D}) QVERIFY(visible(id));
        // Sorting and the screen mode are checked for being disabled, not hidden, while the
        // structure has the focus.
        QVERIFY(!frame().toolAction(CmSortSequences)->isEnabled());
        QVERIFY(!frame().toolAction(CmScreenMode)->isEnabled());
        app_->common()->ChangeFocus(1);
        for (int id : {CmOpenSequences, CmCloseSequences, CmCustomizeSequences}) QVERIFY(visible(id));
        for (int id : {CmLoadStructure, CmCloseStructure, CmCustomize3D}) QVERIFY(!visible(id));
    }

    void childWindowsStayOpenAndAreListed()
    {
        QMdiArea* mdi = frame().mdiArea();
        // Creation order keeps the indices fixed whichever window is active: 0 is the structure
        // window and 1 the sequence window.
        const QList<QMdiSubWindow*> subs = mdi->subWindowList(QMdiArea::CreationOrder);
        QCOMPARE(subs.size(), 2);
        QCOMPARE(subs[0]->widget(), frame().structureWindow());
        // The 3D window names the structure it shows, here none.
        QCOMPARE(subs[0]->windowTitle(), QString("3D structure: "));
        QCOMPARE(subs[1]->widget(), frame().sequenceWindow());
        frame().show();
        QVERIFY(QTest::qWaitForWindowExposed(&frame()));
        QCOMPARE(mdi->activeSubWindow(), subs[1]);
        // The close request must be refused, since the frame goes on handing out its two child
        // windows.
        subs[1]->close();
        QVERIFY(subs[1]->isVisible());

        QMenu* windows = popup(frame(), "&Windows");
        // The window list is brought up to date when the menu is about to show, so the signal is
        // sent by hand instead of opening the popup.
        emit windows->aboutToShow();
        QStringList texts;
        for (QAction* action : windows->actions()) texts << action->text();
        // The empty text is the separator between the two arranging commands and the windows,
        // which are numbered from 1.
        QCOMPARE(texts, (QStringList{"&Cascade", "&Tile", "", "&1 3D structure: ",
                                     "&2 " + frame().sequenceWindow()->windowTitle()}));
        // The last entry is the sequence window, which is the active one and therefore carries the
        // check mark.
        QVERIFY(windows->actions().last()->isChecked());
    }

    void firstStartSizesTheSequenceWindowFromTheScreen()
    {
        // 7/8 of the screen's width less 20 pixels (none below 21) by half its height.
        QCOMPARE(FirstSequenceWindowSize(QSize(1440, 900)), QSize(1240, 450));
        QCOMPARE(FirstSequenceWindowSize(QSize(40, 30)), QSize(0, 15));

        // The application made by init() has to go before the entry is removed, so that nothing it
        // may save on its way out can bring the entry back. The new one then starts without a
        // stored layout.
        app_.reset();
        QSettings().remove("frame"); // nothing saved: the first start
        app_ = std::make_unique<TMDIApp>();
        frame().show();
        QVERIFY(QTest::qWaitForWindowExposed(&frame()));
        const QList<QMdiSubWindow*> subs = frame().mdiArea()->subWindowList(QMdiArea::CreationOrder);
        const QSize area = frame().mdiArea()->viewport()->size();
        // The size is worked out from the screen, which can be larger than the frame's inner area,
        // so it is cut down to that area.
        const QSize sequences = FirstSequenceWindowSize(frame().screen()->geometry().size()).boundedTo(area);
        QTRY_COMPARE(subs[1]->geometry(), QRect(QPoint(0, 0), sequences));
        // The structure window takes what is left below, at the same width. In an area 600 high
        // with sequences 450 high it would start at 450 and be 150 high.
        QCOMPARE(subs[0]->geometry(), QRect(0, sequences.height(), sequences.width(), area.height() - sequences.height()));
    }

    void exitWithUnchangedFamilyWritesSettingsWithoutAsking()
    {
        QSignalSpy ended(app_.get(), &TMDIApp::runEnded);
        SettingsPart settings = app_->common()->settings();
        settings.sortOrder = 1;
        app_->common()->PutSettings(settings);
        // No question is expected. The helper would reject one that came up, so the run cannot
        // hang, and the count at the end would show it.
        WhenModal<QMessageBox> question([](QMessageBox* box) { box->reject(); });
        frame().Dispatch(CmExit);
        // The end of the run is reported through the event loop, so the signal is awaited.
        QTRY_COMPARE(ended.count(), 1);
        // The frame is gone from here on, so frame(), which dereferences this pointer, must not be
        // called any more in this test.
        QCOMPARE(app_->frame(), nullptr);
        QCOMPARE(ProfileFile::Load(dir_->file("kelmor.cfg")).Get("FAMILY", "SortOfFamily").value_or("?"),
                 std::string("1"));
        QCOMPARE(question.seen(), 0);
    }

    void exitWithChangedFamilyCancelsOrDiscards()
    {
        // The settings file has to be in place before the application starts, so the one from
        // init() is replaced. The file says 0 and the workspace will say 1, which shows at the end
        // whether anything was written.
        app_.reset();
        dir_->write("kelmor.cfg", "[FAMILY]\nSortOfFamily=0\n");
        app_ = std::make_unique<TMDIApp>();
        QSignalSpy ended(app_.get(), &TMDIApp::runEnded);
        app_->common()->SetFamilyChanged(1);
        SettingsPart settings = app_->common()->settings();
        settings.sortOrder = 1;
        app_->common()->PutSettings(settings);
        frame().show();
        {
            // Cancel: asked while the window is still there, and everything stays.
            AnswerMessageBox cancel(QMessageBox::Cancel);
            // This goes through the window's own close request, where the previous test used the
            // Exit command.
            frame().close();
            QCOMPARE(cancel.seen(), 1);
            QVERIFY(frame().isVisible());
            QCOMPARE(ended.count(), 0);
            // A cancelled exit must leave the mark on the family, or the next attempt would close
            // without asking.
            QCOMPARE(app_->common()->family().changed, 1);
        }
        AnswerMessageBox discard(QMessageBox::Discard);
        frame().close();
        QTRY_COMPARE(ended.count(), 1);
        QCOMPARE(discard.text, QString("The family has been changed.\nSave the changes?"));
        // Discard leaves the settings file exactly as it was, with 0, although an exit with an
        // unchanged family does write the settings.
        QCOMPARE(dir_->read("kelmor.cfg"), std::string("[FAMILY]\nSortOfFamily=0\n"));
    }

private:
    TFrame& frame() { return *app_->frame(); }

    // Declared before the application so that it is destroyed after it.
    std::unique_ptr<TempDir> dir_;
    std::unique_ptr<TMDIApp> app_;
};

QTEST_MAIN(AppFrameTest)
#include "app_frame_test.moc"
