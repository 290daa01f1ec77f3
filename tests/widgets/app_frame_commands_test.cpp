// The commands the frame carries out itself, driven through the frame with real dialogs.

#include <QListWidget>
#include <QMessageBox>
#include <QPushButton>
#include <QRadioButton>
#include <QtTest>

#include "app/CommandIds.h"
#include "project/ProfileFile.h"
#include "app/TFrame.h"
#include "app/TMDIApp.h"
#include "app/TShowSite.h"
#include "seqview/TGetAct.h"
#include "seqview/TSort.h"
#include "support/PickFile.h"
#include "support/TempDir.h"
#include "support/TestData.h"
#include "support/WhenModal.h"
#include "workspace/DataCommon.h"

namespace {

std::string testData(const std::string& name)
{
    return TestDataDirectory() + "/" + name;
}

} // namespace

// Each test starts from a new application over an empty directory, sends a command with
// frame().Dispatch() and then reads the outcome from the workspace, the menus or the directory.
// State is changed by copying a part out of common(), editing the copy and putting it back;
// editing the copy alone has no effect on the workspace. The helpers that answer dialogs are built
// before Dispatch(), because a modal dialog keeps that call from returning until something answers
// it.
class AppFrameCommandsTest : public QObject {
    Q_OBJECT

private slots:
    void init()
    {
        // The directory has to exist before the application, whose own settings file, kelmor.cfg,
        // is expected inside it.
        dir_ = std::make_unique<TempDir>();
        app_ = std::make_unique<TMDIApp>();
    }
    void cleanup()
    {
        // Some tests leave the family marked as changed. The mark is cleared so that the
        // application goes down with nothing left to save.
        common().SetFamilyChanged(0);
        app_.reset();
        dir_.reset();
    }

    void saveProjectWithChangedFamilyAndNoDoesNothing()
    {
        common().SetFamilyChanged(1);
        AnswerMessageBox no(QMessageBox::No);
        PickFile pick(app_->ui(), dir_->file("project.cfg"));
        frame().Dispatch(CmSaveProject);
        QCOMPARE(no.text, QString("Family file has been changed.\n Save before closing?"));
        // No ends the whole command, not just the saving of the family: the file choice is never
        // reached, the directory stays empty and the family keeps its mark.
        QCOMPARE(pick.seen(), 0);
        QVERIFY(std::filesystem::is_empty(dir_->path()));
        QCOMPARE(common().family().changed, 1);
    }

    void saveProjectWritesTheChosenFile()
    {
        SettingsPart settings = common().settings();
        settings.sortOrder = 1;
        common().PutSettings(settings);
        // The name is given without an extension, yet the file is looked for as project.cfg, so
        // the extension has to be added on the way.
        PickFile pick(app_->ui(), dir_->file("project"));
        frame().Dispatch(CmSaveProject);
        QCOMPARE(pick.seen(), 1);
        QCOMPARE(ProfileFile::Load(dir_->file("project.cfg")).Get("FAMILY", "SortOfFamily").value_or("?"),
                 std::string("1"));
        // A project save must not write the application's own settings file as a side effect.
        QVERIFY(!std::filesystem::exists(dir_->file("kelmor.cfg")));
    }

    void loadProjectKeepsTheOwnSettingsFirst()
    {
        // The file says 0 where the workspace will hold 1, so the value found later tells which of
        // the two it came from.
        dir_->write("project.cfg", "[FAMILY]\nSortOfFamily=0\n[COMMON]\nMaxFactor=3\n");
        SettingsPart settings = common().settings();
        settings.sortOrder = 1;
        common().PutSettings(settings);
        // One result and an enabled Results item are set up so that the load has something to
        // clear.
        ResultsPart table = common().results();
        table.count = 1;
        common().PutResults(table);
        common().ui.changeMenu(MenuChange::Enable, CmResults);
        QVERIFY(frame().menuAction(CmResults)->isEnabled());
        PickFile pick(app_->ui(), dir_->file("project.cfg"));
        frame().Dispatch(CmLoadProject);
        QCOMPARE(pick.seen(), 1);
        // The own file holds 1, the value from before the load. Had it been written after the
        // project was read, it would hold the project's 0.
        QCOMPARE(ProfileFile::Load(dir_->file("kelmor.cfg")).Get("FAMILY", "SortOfFamily").value_or("?"),
                 std::string("1"));
        QCOMPARE(common().settings().sortOrder, 0);
        QCOMPARE(common().settings().maxFactors, 3);
        // Loading a project does not make it the settings file; the path still names kelmor.cfg.
        QCOMPARE(common().configPath, dir_->file("kelmor.cfg"));
        QCOMPARE(common().results().count, 0);
        QVERIFY(!frame().menuAction(CmResults)->isEnabled());
    }

    void propertyTableOpensAndCloses()
    {
        FactorSetsPart sets = common().factorSets();
        // A factor set marked as ready must lose the mark when new properties are loaded, which is
        // checked below.
        sets[0].ready = 1;
        common().PutFactorSets(sets);
        PickFile pick(app_->ui(), testData("formats/two_scales.ppt"));
        AnswerMessageBox loaded(QMessageBox::Ok);
        frame().Dispatch(CmOpenProperty);
        QCOMPARE(loaded.text, QString("Properties are loaded"));
        QCOMPARE(common().properties().count, 2);
        QCOMPARE(common().factorSets()[0].ready, 0);

        // With results in the table, refusing to lose them keeps the properties.
        ResultsPart table = common().results();
        table.count = 2;
        common().PutResults(table);
        {
            // The block ends this helper's life before the next one is built, so a Cancel and an
            // Ok never compete for the same box.
            AnswerMessageBox refuse(QMessageBox::Cancel);
            frame().Dispatch(CmCloseProperty);
            QCOMPARE(refuse.text, QString("Table of results will be lost"));
        }
        QCOMPARE(common().properties().count, 2);
        {
            AnswerMessageBox accept(QMessageBox::Ok);
            frame().Dispatch(CmCloseProperty);
        }
        // Once accepted, the close takes the results along with the properties: both counts drop
        // to 0 and the names are emptied.
        QCOMPARE(common().properties().count, 0);
        QVERIFY(common().properties().names.empty());
        QCOMPARE(common().results().count, 0);
        QVERIFY(!frame().menuAction(CmResults)->isEnabled());
    }

    void screenModeFlipsTheDisplay()
    {
        setFamily({"ACDE", "ACWE"});
        frame().Dispatch(CmScreenMode);
        QCOMPARE(common().settings().differMode, 1);
        // In differ mode a residue equal to the one above it in the first row becomes a dot: ACWE
        // against ACDE keeps just the W, giving "..W.".
        QCOMPARE(common().family().seq[1].aligned, std::string("..W."));
        QCOMPARE(frame().menuAction(CmScreenMode)->text(), QString("Screen &Mode  \t differ"));
        // The second flip must bring back the full row, so the letters behind the dots may not be
        // lost.
        frame().Dispatch(CmScreenMode);
        QCOMPARE(common().settings().differMode, 0);
        QCOMPARE(common().family().seq[1].aligned, std::string("ACWE"));
        QCOMPARE(frame().menuAction(CmScreenMode)->text(), QString("Screen &Mode  \t total"));
    }

    void spatialEnvironmentNeedsAStructureAndASite()
    {
        setFamily({"ACDE", "ACWE"});
        SitesPart sites = common().sites();
        sites.list[0] = {1, 3};
        sites.count = 1;
        common().PutSites(sites);
        // There is a site but no structure, so the command must leave the view as it was.
        frame().Dispatch(CmSpatialEnvironment);
        QCOMPARE(common().view().showNeighbours, 0);
        QCOMPARE(common().view().stale3D, 0);

        StructurePart model;
        model.residueCount = 4;
        common().PutStructure(model);
        FamilyPart family = common().family();
        family.structSeq = "ACDE";
        common().PutFamily(family);
        // The sites are fetched again so that the edit starts from the current state and not from
        // the earlier copy.
        sites = common().sites();
        sites.current = 1; // a new site, not an existing one
        common().PutSites(sites);
        frame().Dispatch(CmSpatialEnvironment);
        QCOMPARE(common().view().showNeighbours, 0);
        // Site 0 exists, as the count is 1. With the structure in place both conditions now hold,
        // and the same command takes effect.
        common().SelectSite(0);
        frame().Dispatch(CmSpatialEnvironment);
        QCOMPARE(common().view().showNeighbours, 1);
        QCOMPARE(common().view().stale3D, 1);
    }

    void showSitesRefreshesWhenSitesWereDeleted()
    {
        setFamily({"ACDEFGH", "ACDEFGH"});
        {
            // No dialog is expected without sites. If one did appear, it would be accepted and
            // counted, so the test would fail instead of hanging.
            WhenModal<TShowSite> none([](TShowSite* dialog) { dialog->accept(); });
            frame().Dispatch(CmShowSites);
            QCOMPARE(none.seen(), 0);
        }

        SitesPart sites = common().sites();
        sites.list[0] = {0, 2};
        sites.list[1] = {4, 7};
        sites.count = 2;
        common().PutSites(sites);
        WhenModal<TShowSite> remove([](TShowSite* dialog) {
            // Row 0 is the site {0, 2}. Once it is deleted, {4, 7} moves up to index 0 and the
            // count falls from 2 to 1.
            dialog->list()->setCurrentRow(0);
            for (QPushButton* button : dialog->findChildren<QPushButton*>())
                if (button->text() == "Delete selected") button->click();
            dialog->accept();
        });
        frame().Dispatch(CmShowSites);
        QCOMPARE(remove.seen(), 1);
        QCOMPARE(common().sites().count, 1);
        QCOMPARE(common().sites().list[0], (Site{4, 7}));
        QCOMPARE(common().view().stale3D, 1);
    }

    void sortReordersTheFamilyByTheChosenKey()
    {
        // The activities 3, 1 and 2 put in increasing order give CCCC (1), DDDD (2), AAAA (3);
        // that order is stored as sortOrder 0.
        setFamily({"AAAA", "CCCC", "DDDD"}, {3.0, 1.0, 2.0});
        WhenModal<TSort> increasing([](TSort* dialog) {
            dialog->increasing->setChecked(true);
            dialog->accept();
        });
        frame().Dispatch(CmSortSequences);
        QCOMPARE(common().settings().sortOrder, 0);
        QCOMPARE(rows(), (QStringList{"CCCC", "DDDD", "AAAA"}));
    }

    void changedActivitiesResortTheFamily()
    {
        setFamily({"AAAA", "CCCC"}, {1.0, 2.0});
        SettingsPart settings = common().settings();
        settings.sortOrder = 0;
        common().PutSettings(settings);
        WhenModal<TGetAct> edit([](TGetAct* dialog) {
            // AAAA rises from 1.0 to 5.0 and passes CCCC at 2.0. As the order is already set to
            // increasing, accepting the dialog must move AAAA to index 1 without a separate sort
            // command.
            dialog->working[0] = 5.0;
            dialog->accept();
        });
        frame().Dispatch(CmChangeActivity);
        QCOMPARE(edit.seen(), 1);
        QCOMPARE(rows(), (QStringList{"CCCC", "AAAA"}));
        QCOMPARE(common().family().seq[1].activity, 5.0);
        QCOMPARE(common().family().changed, 1);
    }

    void alignWithoutFamilySaysSo()
    {
        AnswerMessageBox message(QMessageBox::Ok);
        frame().Dispatch(CmAlign);
        QCOMPARE(message.text, QString("Loads a family of proteins"));
    }

private:
    TFrame& frame() { return *app_->frame(); }
    DataCommon& common() { return *app_->common(); }
    QStringList rows()
    {
        QStringList out;
        for (int i = 0; i < common().family().seqCount; ++i) out << QString::fromStdString(common().family().seq[i].aligned);
        return out;
    }
    // Replaces the family's rows. The alignment length is taken from the first row, so at least
    // one row is needed and the rows should be equally long. Rows without a matching activity get
    // 0.0.
    void setFamily(const std::vector<std::string>& rows, const std::vector<double>& activities = {})
    {
        FamilyPart family = common().family();
        family.seqCount = family.activeCount = static_cast<int>(rows.size());
        family.seq.resize(static_cast<std::size_t>(family.seqCount));
        family.alignLength = static_cast<int>(rows[0].size());
        for (size_t i = 0; i < rows.size(); ++i) {
            family.seq[i].aligned = rows[i];
            family.seq[i].group = 1;
            family.seq[i].fileOrder = static_cast<int>(i);
            family.seq[i].activity = i < activities.size() ? activities[i] : 0.0;
        }
        common().PutFamily(family);
    }

    // Members are destroyed in reverse order, so the application goes before its directory even
    // without cleanup().
    std::unique_ptr<TempDir> dir_;
    std::unique_ptr<TMDIApp> app_;
};

QTEST_MAIN(AppFrameCommandsTest)
#include "app_frame_commands_test.moc"
