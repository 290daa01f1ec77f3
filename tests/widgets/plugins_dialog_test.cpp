// The sequence-choice dialog and the about box inside the import modules, driven
// through the modules' exports while the test's QApplication runs.

#include <QLabel>
#include <QListWidget>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>
#include <QtTest>

#include <functional>

#include "support/ReaderModule.h"
#include "support/TempDir.h"
#include "support/TestData.h"

namespace {

// Exercises the import modules through their exports, answering the dialogs they open from inside
// the blocking init call. OnNextModal sets a timer before init is called; the dialog's own event
// loop fires it, and the step then reads the widgets and presses a button. What was seen is kept
// in the test's locals and checked once init has returned, followed by what the module hands out
// for the chosen entries. Later calls count only the chosen entries, and each session ends with
// finish().
QString DataFile(const char* name)
{
    return QString::fromStdString(TestDataDirectory()) + "/plugins/" + name;
}

// Runs `step` once on the next modal window other than `outer`.
void OnNextModal(std::function<void(QWidget*)> step, QWidget* outer = nullptr)
{
    // The timer has no parent and deletes itself after its one step. If no modal window comes up,
    // it goes on polling and would act on a later one.
    auto* timer = new QTimer;
    timer->setInterval(10);
    QObject::connect(timer, &QTimer::timeout, [timer, step, outer] {
        QWidget* modal = QApplication::activeModalWidget();
        // Until a visible modal window other than outer is there, the tick does nothing and the
        // next one tries again, 10 ms later.
        if (!modal || modal == outer || !modal->isVisible()) return;
        // Stopped before the step runs, because a step may open another dialog with an event loop
        // of its own, in which this timer would fire again and run the step twice.
        timer->stop();
        // The timer is still delivering its signal at this point, so it may only be deleted later,
        // by the event loop.
        timer->deleteLater();
        step(modal);
    });
    timer->start();
}

// Steps find widgets by object name, so the names sequenceList, description, ok, cancel and the
// like are part of what these tests hold fixed.
QListWidget* List(QWidget* dialog)
{
    return dialog->findChild<QListWidget*>("sequenceList");
}

QString Description(QWidget* dialog)
{
    return dialog->findChild<QLabel*>("description")->text();
}

void Click(QWidget* dialog, const char* button)
{
    dialog->findChild<QPushButton*>(button)->click();
}

QStringList Texts(QListWidget* list, bool selectedOnly)
{
    QStringList texts;
    for (int i = 0; i < list->count(); ++i)
        if (!selectedOnly || list->item(i)->isSelected()) texts << list->item(i)->text();
    return texts;
}

} // namespace

// Each test loads one reader module by name and puts a sample through it. The checks of the return
// value and the entry count belong together, since a module can report success and still hold no
// entries.
class PluginDialogTest : public QObject {
    Q_OBJECT
private slots:
    // Every entry is listed and preselected; the description is the current entry's.
    // The maximum length still counts entries that were not chosen.
    void multipleChoiceStartsWithEveryEntry()
    {
        ReaderModule module("rdpears");
        const QString path = DataFile("sample.ssq");
        QStringList listed, selected;
        QString title, description, file, changed;
        // Capturing the locals by reference works because init returns only after the dialog has
        // closed, so they outlive the step.
        OnNextModal([&](QWidget* dialog) {
            title = dialog->windowTitle();
            listed = Texts(List(dialog), false);
            selected = Texts(List(dialog), true);
            description = Description(dialog);
            file = dialog->findChild<QLabel*>("fileLabel")->text();
            // NoUpdate moves the current row without touching the selection. That shows the
            // description following the current entry while all three stay selected.
            List(dialog)->setCurrentRow(1, QItemSelectionModel::NoUpdate);
            changed = Description(dialog);
            List(dialog)->item(0)->setSelected(false);
            List(dialog)->item(2)->setSelected(false);
            Click(dialog, "ok");
        });
        QCOMPARE(module.init(path.toStdString(), 0), 1);
        QCOMPARE(title, QString("Choice sequences  - PEARSON"));
        QCOMPARE(listed, QStringList({"SUBP1 substance P, tachykinin family", "NKA neurokinin A",
                                      "ELED eledoisin (frog) synthetic"}));
        QCOMPARE(selected, listed);
        QCOMPARE(description, QString("SUBP1 substance P, tachykinin family"));
        QCOMPARE(changed, QString("NKA neurokinin A"));
        QCOMPARE(file, path);
        QCOMPARE(module.count(), 1);
        // Chosen entries are renumbered from 1: the second entry in the file is number 1 here,
        // since the first was deselected.
        QCOMPARE(module.name(1), std::string("NKA neurokinin A"));
        // The chosen NKA sequence has 10 residues, so 12 can come only from an entry that was left
        // out.
        QCOMPARE(module.maxLength(), 12); // the unchosen ELED entry is the longest
        QCOMPARE(module.sequence(1).text, std::string("HKTDSFVGLM"));
        module.finish();
    }

    // Odd modes choose one entry: the first is selected, select/deselect all are off.
    void singleChoiceForOddModes()
    {
        ReaderModule module("rdclust");
        bool selectAllEnabled = true, deselectAllEnabled = true;
        QStringList selected;
        OnNextModal([&](QWidget* dialog) {
            selected = Texts(List(dialog), true);
            selectAllEnabled = dialog->findChild<QPushButton*>("selectAll")->isEnabled();
            deselectAllEnabled = dialog->findChild<QPushButton*>("deselectAll")->isEnabled();
            // In this mode moving the current row also moves the selection, so the first entry is
            // dropped without being deselected.
            List(dialog)->setCurrentRow(2);
            Click(dialog, "ok");
        });
        // The last argument is the mode: 1 is odd and allows one entry, while the 0 used in other
        // tests allows several.
        QCOMPARE(module.init(DataFile("sample.aln").toStdString(), 1), 1);
        QCOMPARE(selected, QStringList({"ENK_LEU"}));
        QVERIFY(!selectAllEnabled);
        QVERIFY(!deselectAllEnabled);
        QCOMPARE(module.count(), 1);
        QCOMPARE(module.name(1), std::string("DYN_A"));
        module.finish();
    }

    void cancelAndEmptyChoiceLoadNothing()
    {
        ReaderModule module("rdpir");
        OnNextModal([](QWidget* dialog) { Click(dialog, "cancel"); });
        // Cancelling gives 0, and so does pressing OK with nothing selected in the second half.
        // The same module is opened again after finish().
        QCOMPARE(module.init(DataFile("sample.pir").toStdString(), 0), 0);
        QCOMPARE(module.count(), 0);
        module.finish();

        OnNextModal([](QWidget* dialog) {
            Click(dialog, "deselectAll");
            Click(dialog, "ok");
        });
        QCOMPARE(module.init(DataFile("sample.pir").toStdString(), 0), 0);
        QCOMPARE(module.count(), 0);
        module.finish();

        // SWISS-PROT reports the dialog's result and then no entries.
        ReaderModule swiss("rdswiss");
        OnNextModal([](QWidget* dialog) {
            Click(dialog, "deselectAll");
            Click(dialog, "ok");
        });
        // Here 1 is returned although nothing was chosen, so for this module a caller has to look
        // at the count as well.
        QCOMPARE(swiss.init(DataFile("sample.ref").toStdString(), 0), 1);
        QCOMPARE(swiss.count(), 0);
        swiss.finish();
    }

    // An activity belongs to its own entry, also when earlier entries were not chosen.
    void chosenEntriesKeepTheirOwnData()
    {
        ReaderModule module("rdint1");
        OnNextModal([](QWidget* dialog) {
            // With the first entry out, the file's second and third become 1 and 2. Activities
            // read by file position would be off by one, which the values -0.5 and 7.0 would show.
            List(dialog)->item(0)->setSelected(false);
            Click(dialog, "ok");
        });
        QCOMPARE(module.init(DataFile("sample.seq").toStdString(), 0), 1);
        QCOMPARE(module.count(), 2);
        QCOMPARE(module.activity(1), -0.5);
        QCOMPARE(module.activity(2), 7.0);
        QCOMPARE(module.name(2), std::string("Bradykinin analogue B3"));
        module.maxLength();
        QCOMPARE(module.sequence(1).text, std::string("RPPGFS-FRK--"));
        module.finish();
    }

    // An entry whose name begins an earlier entry's name shows the earlier description.
    void descriptionIsLookedUpByName()
    {
        TempDir dir;
        // TOXIN is the beginning of TOXIN_LONG, which stands before it. Looking up the description
        // of TOXIN therefore stops at the first entry already.
        dir.write("prefix.ref", "ID   TOXIN_LONG\nDE   LONG TOXIN.\nSQ   SEQUENCE 2 AA;\n     AC\n//\n"
                                "ID   TOXIN\nDE   SHORT TOXIN.\nSQ   SEQUENCE 2 AA;\n     DE\n//\n");
        ReaderModule module("rdswiss");
        QString first, second;
        OnNextModal([&](QWidget* dialog) {
            first = Description(dialog);
            List(dialog)->setCurrentRow(1, QItemSelectionModel::NoUpdate);
            second = Description(dialog);
            Click(dialog, "ok");
        });
        QCOMPARE(module.init(dir.file("prefix.ref"), 0), 1);
        QCOMPARE(first, QString("LONG TOXIN."));
        QCOMPARE(second, QString("LONG TOXIN."));
        // Only the description is found by name. The sequence still comes from the entry itself:
        // the second one gives DE, not AC.
        QCOMPARE(module.sequence(2).text, std::string("DE"));
        module.finish();
    }

    // A header without a name stops the list with the format's message.
    void invalidEntryStopsTheList()
    {
        TempDir dir;
        // The second header has nothing after ">P1;". The entry behind it, A3, is valid, which
        // shows that reading ends at the bad one instead of skipping it.
        dir.write("noname.pir", ">P1;A1\nfirst\nACD*\n>P1;\nsecond\nEFG*\n>P1;A3\nthird\nHIK*\n");
        ReaderModule module("rdpir");
        QString caption, text;
        QStringList listed, selected;
        // Two windows come one after the other: the message box first, then the list. The step for
        // the list is set up while the box is still open, because the list appears once OK has
        // closed it. No outer window is needed, as the box is gone before the new timer can fire.
        OnNextModal([&](QWidget* box) {
            caption = box->windowTitle();
            text = qobject_cast<QMessageBox*>(box)->text();
            OnNextModal([&](QWidget* dialog) {
                listed = Texts(List(dialog), false);
                selected = Texts(List(dialog), true);
                Click(dialog, "cancel");
            });
            qobject_cast<QMessageBox*>(box)->button(QMessageBox::Ok)->click();
        });
        QCOMPARE(module.init(dir.file("noname.pir"), 0), 0);
        QCOMPARE(caption, QString("NBRF/PIR"));
        QCOMPARE(text, QString("Not valid Make file.\n No name provided."));
        QCOMPARE(listed, QStringList({"A1"}));
        // After the error the entries read so far are listed but not preselected, unlike in a file
        // read to its end.
        QVERIFY(selected.isEmpty());
        module.finish();
    }

    // The about box shows the module's text; an owner that is not one of our
    // windows is ignored.
    void aboutBoxAndForeignOwner()
    {
        ReaderModule module("rdig");
        QString about;
        OnNextModal([&](QWidget* dialog) {
            // The owner passed in is no window of this application, so the dialog has to come up
            // without a parent.
            QVERIFY(dialog->parentWidget() == nullptr);
            // The sequence dialog stays open beneath the about box, so it is passed as outer;
            // otherwise the timer could take it for the new window. The step has to be set before
            // the click that opens the box.
            OnNextModal(
                [&](QWidget* box) {
                    about = box->findChild<QLabel*>("aboutText")->text();
                    box->findChild<QPushButton*>()->click();
                },
                dialog);
            Click(dialog, "about");
            Click(dialog, "ok");
        });
        // The address of an int serves as the owner handle: not null, yet not a widget either. The
        // export is called directly in order to pass it.
        int notAWindow = 0;
        const auto init = module.entry<plugin::InitGetSeqFn>("INITGETSEQ");
        QCOMPARE(init(DataFile("sample.ig").toLocal8Bit().constData(), &notAWindow, 0), int16_t(1));
        QCOMPARE(about, QString("Intelligenetics Import Filter. Version 1.0,1996."));
        // Nothing was deselected, so all three preselected entries are loaded.
        QCOMPARE(module.count(), 3);
        module.finish();
    }

    // The earlier ClustalV module: a plain dialog, and sequences numbered from 0.
    void oldClustalNumbersFromZero()
    {
        ReaderModule module("oldclust");
        QString title;
        bool hasDescription = true;
        OnNextModal([&](QWidget* dialog) {
            title = dialog->windowTitle();
            hasDescription = dialog->findChild<QLabel*>("description") != nullptr;
            List(dialog)->item(0)->setSelected(false);
            Click(dialog, "ok");
        });
        // The export has the same name as in the newer modules but takes only the path. It must be
        // fetched with this signature, without owner and mode.
        const auto init = module.entry<int16_t (*)(const char*)>("INITGETSEQ");
        QCOMPARE(init(DataFile("sample.aln").toLocal8Bit().constData()), int16_t(1));
        QCOMPARE(title, QString("Sequences choice"));
        QVERIFY(!hasDescription);
        QCOMPARE(module.count(), 2);
        QCOMPARE(module.name(0), std::string("ENK_MET"));
        QCOMPARE(module.name(1), std::string("DYN_A"));
        // Two entries are loaded, numbers 0 and 1. Asking for number 2, one past the end, gives
        // the last name again.
        QCOMPARE(module.name(2), std::string("DYN_A"));
        // The length includes the gaps of the alignment: the text below has 15 letters and 5
        // dashes.
        QCOMPARE(module.maxLength(), 20);
        QCOMPARE(module.sequence(0).text, std::string("YGGFM--RRVYGGFM---GL"));
        // This module lacks these three exports, so a caller has to check for them before use.
        for (const char* missing : {"ISVALIDFILE", "GETACT", "GETGROUP"}) QVERIFY(!module.has(missing));
        module.finish();
    }
};

QTEST_MAIN(PluginDialogTest)
#include "plugins_dialog_test.moc"
