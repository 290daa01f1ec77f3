// The find, property-choice and sites dialogs, and the help they open.

#include <QDialogButtonBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTextBrowser>
#include <QtTest>

#include "app/HelpWindow.h"
#include "app/TFindDialog.h"
#include "app/TSelPpt.h"
#include "app/TShowSite.h"
#include "support/ScriptedUserInterface.h"
#include "support/TempDir.h"
#include "support/WhenModal.h"
#include "workspace/DataCommon.h"

namespace {

// Finds the first button whose text matches exactly, a mnemonic ampersand included. Callers click
// the result at once, so the caption must exist in the dialog.
QPushButton* button(QWidget* dialog, const QString& text)
{
    for (QPushButton* b : dialog->findChildren<QPushButton*>())
        if (b->text() == text) return b;
    return nullptr;
}

// Gives the row texts from top to bottom, trailing blanks included, so a whole list can be
// compared at once.
QStringList lines(QListWidget* list)
{
    QStringList out;
    for (int i = 0; i < list->count(); ++i) out << list->item(i)->text();
    return out;
}

// topLevelWidgets() also lists hidden windows, hence the visibility test; a help window closed
// earlier is not taken for an open one.
HelpWindow* openHelpWindow()
{
    for (QWidget* window : QApplication::topLevelWidgets())
        if (auto* help = qobject_cast<HelpWindow*>(window); help && help->isVisible()) return help;
    return nullptr;
}

} // namespace

// Drives the dialogs through their own widgets and checks both what they show and what they leave
// in the workspace.
class AppDialogsTest : public QObject {
    Q_OBJECT

private slots:
    // Qt Test calls this before each test function, and before each row of a data-driven one. The
    // interface comes before the workspace, which is constructed on it.
    void init()
    {
        dir_ = std::make_unique<TempDir>();
        ui_ = std::make_unique<ScriptedUserInterface>();
        common_ = std::make_unique<DataCommon>(*ui_);
    }
    // Undoes init() in reverse: the workspace goes before the interface it was given, and the
    // directory is removed last.
    void cleanup()
    {
        common_.reset();
        ui_.reset();
        dir_.reset();
    }

    // An empty message column means that no message box may appear.
    void findDialogChecksThePattern_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<bool>("accepted");
        QTest::addColumn<QString>("message");
        QTest::newRow("empty") << "" << false << "Empty search string";
        QTest::newRow("digit") << "AC1" << false << "Illegal symbol '1'";
        QTest::newRow("gap") << "A-C" << false << "Illegal symbol '-'";
        // The two UTF-8 bytes form one character, and the message must quote it whole.
        QTest::newRow("non-ASCII letter") << QString::fromUtf8("A\xc3\xa9") << false
                                          << QString::fromUtf8("Illegal symbol '\xc3\xa9'");
        QTest::newRow("letters and wildcard") << "a?Cw" << true << "";
        QTest::newRow("B and Z") << "BZ" << true << "";
    }
    void findDialogChecksThePattern()
    {
        QFETCH(QString, typed);
        QFETCH(bool, accepted);
        QFETCH(QString, message);
        // A known starting pattern shows whether refused input leaves the stored one alone.
        common_->SetFindPattern("KEEP");
        TFindDialog dialog(*common_, nullptr);
        dialog.show();
        QCOMPARE(dialog.patternEdit()->text(), QString("KEEP"));
        dialog.patternEdit()->setText(typed);
        button(&dialog, "Search")->click();
        QCOMPARE(dialog.result() == QDialog::Accepted, accepted);
        // The result alone cannot tell a refused pattern from a cancelled dialog, so the test also
        // checks that a refusal keeps the dialog open.
        QCOMPARE(dialog.isVisible(), !accepted);
        QCOMPARE(QString::fromStdString(common_->view().findPattern), accepted ? typed : QString("KEEP"));
        QCOMPARE(ui_->messages.empty() ? QString() : QString::fromStdString(ui_->messages.back().text), message);
        if (!message.isEmpty()) QCOMPARE(ui_->messages.back().caption, std::string("Find"));
    }

    void findDialogTakesAtMostNineCharacters()
    {
        TFindDialog dialog(*common_, nullptr);
        // Eleven letters are typed; the last two, L and M, must be dropped.
        QTest::keyClicks(dialog.patternEdit(), "ACDEFGHIKLM");
        QCOMPARE(dialog.patternEdit()->text(), QString("ACDEFGHIK"));
    }

    void propertyChoiceWithoutPropertiesSaysSo()
    {
        TSelPpt dialog(*common_, nullptr);
        // No watcher is set up here, so exec() has to return by itself once the message is shown.
        QCOMPARE(dialog.exec(), int(QDialog::Rejected));
        ASSERT_MESSAGE("The set of amino acid properties is absent.", "ERROR");
    }

    void propertyChoiceSetsTheStatusProperty()
    {
        PropertyTablePart table = common_->properties();
        table.names = {"Hydropathy", "Volume", "Charge"};
        table.values.resize(3);
        table.count = 3;
        common_->PutPropertyTable(table);
        common_->SetStatusProperty(0);
        {
            TSelPpt dialog(*common_, nullptr);
            QCOMPARE(lines(dialog.list()), (QStringList{"Hydropathy", "Volume", "Charge"}));
            QCOMPARE(dialog.list()->currentRow(), 0);
            // The watcher must exist before exec() blocks; its timer fires inside the dialog's own
            // event loop.
            WhenModal<TSelPpt> choose([](TSelPpt* d) {
                d->list()->setCurrentRow(2);
                button(d, "Ok")->click();
            });
            QCOMPARE(dialog.exec(), int(QDialog::Accepted));
        }
        QCOMPARE(common_->settings().statusProperty, 2);
        {
            // The second round selects another row but cancels, so the property chosen before, 2,
            // must survive.
            TSelPpt dialog(*common_, nullptr);
            WhenModal<TSelPpt> cancel([](TSelPpt* d) {
                d->list()->setCurrentRow(1);
                button(d, "Cancel")->click();
            });
            dialog.exec();
        }
        QCOMPARE(common_->settings().statusProperty, 2);
    }

    void sitesAreListedDeletedAndChosen()
    {
        FamilyPart family = common_->family();
        family.alignLength = 30;
        common_->PutFamily(family);
        SitesPart sites = common_->sites();
        // A site holds a zero-based start and an end just past its last column, while the list
        // shows one-based inclusive numbers: {5, 8} covers columns 5 to 7 and reads 6-8.
        sites.list[0] = {5, 8};
        sites.list[1] = {10, 20};
        sites.list[2] = {0, 1};
        sites.count = 3;
        sites.current = 1;
        common_->PutSites(sites);
        {
            TShowSite dialog(*common_, nullptr);
            QCOMPARE(lines(dialog.list()), (QStringList{"6-8   ", "11-20   ", "1-1   "}));
            QCOMPARE(dialog.list()->currentRow(), 1);
            button(&dialog, "Delete selected")->click();
            QCOMPARE(lines(dialog.list()), (QStringList{"6-8   ", "1-1   "}));
            // The deletion reaches the workspace before Ok is pressed: the third site moves up to
            // index 1 and the freed slot is reset.
            QCOMPARE(common_->sites().count, 2);
            QCOMPARE(common_->sites().list[1], (Site{0, 1}));
            QCOMPARE(common_->sites().list[2], (Site{}));
            dialog.list()->setCurrentRow(1);
            button(&dialog, "Ok")->click();
        }
        QCOMPARE(common_->sites().current, 1);
        {
            TShowSite dialog(*common_, nullptr);
            button(&dialog, "Delete all")->click();
            QCOMPARE(dialog.list()->count(), 0);
            // Rejecting the dialog does not bring the sites back; Delete all has already emptied
            // the list and set current to 0.
            dialog.reject();
        }
        QCOMPARE(common_->sites().count, 0);
        QCOMPARE(common_->sites().current, 0);
        QCOMPARE(common_->sites().list[0], (Site{}));
    }

    void helpOpensAtTheDialogsPage()
    {
        TFindDialog dialog(*common_, nullptr);
        WhenModal<TFindDialog> askHelp([](TFindDialog* d) {
            button(d, "Help")->click();
            // The help window is looked up as a child of the dialog that opened it.
            auto* help = d->findChild<HelpWindow*>();
            QVERIFY(help && help->isVisible());
            QCOMPARE(help->browser()->source(), QUrl("qrc:/help/133.html"));
            QCOMPARE(help->browser()->documentTitle(), QString("Find"));
            d->reject();
        });
        dialog.exec();
        // The checks in the responder count only if it ran.
        QCOMPARE(askHelp.seen(), 1);
    }

    void everyHelpContextHasItsPage()
    {
        for (int context : {111, 112, 121, 122, 133, 154, 161, 162, 163, 164, 165, 166}) {
            ShowHelp(context);
            // Help stays open between rounds, so the visible window found here must have moved to
            // the new page.
            HelpWindow* help = openHelpWindow();
            QVERIFY(help);
            QCOMPARE(help->browser()->source(), QUrl(QString("qrc:/help/%1.html").arg(context)));
            QVERIFY(!help->browser()->documentTitle().isEmpty());
            // A minimum length of text rules out a page that has a title but hardly any content.
            QVERIFY(help->browser()->toPlainText().size() > 80);
        }
        // A context without a page of its own falls back to the index.
        ShowHelp(999);
        QCOMPARE(openHelpWindow()->browser()->source(), QUrl("qrc:/help/index.html"));
        // Closed so that a later openHelpWindow() call does not find this window.
        openHelpWindow()->close();
    }

private:
    // Checks the latest message box. This is a member function, not a macro: a failed QVERIFY
    // returns from here before back() can touch an empty list, but the calling test runs on.
    void ASSERT_MESSAGE(const char* text, const char* caption)
    {
        QVERIFY(!ui_->messages.empty());
        QCOMPARE(ui_->messages.back().text, std::string(text));
        QCOMPARE(ui_->messages.back().caption, std::string(caption));
    }

    // Held by pointer because Qt Test uses one test object for the whole run, while each test
    // needs fresh ones.
    std::unique_ptr<TempDir> dir_;
    std::unique_ptr<ScriptedUserInterface> ui_;
    std::unique_ptr<DataCommon> common_;
};

// Supplies main() with the application object that widgets need. The class is declared in a source
// file, so its moc output is included below.
QTEST_MAIN(AppDialogsTest)
#include "app_dialogs_test.moc"
