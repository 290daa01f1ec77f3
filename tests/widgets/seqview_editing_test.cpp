// Editing keys of the sequence window, Find, and opening, adding and closing a family.

#include <QScrollBar>
#include <QtTest>

#include <filesystem>

#include "support/SeqViewFixture.h"
#include "support/TestData.h"

namespace {

const std::vector<std::string> kRows = {
    "MKVLAAGIVGLLLAAQPAMA",
    "MKVLSAGIVG-LLAAQPAMA",
    "MRVLAAGLVGLLLSAQPAMA",
    "MKILAAGIVGLLLAAQPSMA",
};

void press(QWidget* w, int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
{
    QKeyEvent down(QEvent::KeyPress, key, modifiers);
    QApplication::sendEvent(w, &down);
}

// Puts the caret on a cell; window row 0 is the first shown protein.
void caretTo(T1D* v, int column, int row)
{
    v->iCaretCol = column - v->iFirstCol;
    v->iCaretRow = row;
}

std::string DataFile(const std::string& name)
{
    return TestDataDirectory() + "/" + name;
}

} // namespace

class SeqviewEditingTest : public QObject {
    Q_OBJECT
private slots:
    void spaceMovesProteinsBetweenActiveAndGrayed()
    {
        SeqViewFixture f;
        f.setFamily(kRows);
        T1D* v = f.view.get();
        caretTo(v, 0, 3); // the last active protein
        press(v, Qt::Key_Space);
        QCOMPARE(f.dc->family().activeCount, 3);
        QCOMPARE(f.dc->family().seq[3].name, std::string("Prot4"));
        QCOMPARE(f.dc->family().seq[3].group, 0);
        QCOMPARE(f.dc->family().changed, 1);

        caretTo(v, 0, 0); // the first goes behind the active ones, before Prot4 (file order)
        press(v, Qt::Key_Space);
        QCOMPARE(f.dc->family().activeCount, 2);
        QCOMPARE(f.dc->family().seq[2].name, std::string("Prot1"));
        QCOMPARE(f.dc->family().seq[2].aligned, kRows[0]);

        caretTo(v, 0, 3); // a grayed one comes back
        press(v, Qt::Key_Space);
        QCOMPARE(f.dc->family().activeCount, 3);
        QCOMPARE(f.dc->family().seq[2].name, std::string("Prot4"));
        QCOMPARE(f.dc->family().seq[2].group, 1);

        // The structure row has no group; with results, refusing to lose them stops it.
        caretTo(v, 0, v->nRowInWin);
        press(v, Qt::Key_Space);
        QCOMPARE(f.dc->family().activeCount, 3);
        QVERIFY(f.ui.messages.empty());
        ResultsPart table = f.dc->results();
        table.count = 2;
        f.dc->PutResults(table);
        f.ui.answers = {MsgAnswer::Cancel};
        caretTo(v, 0, 0);
        press(v, Qt::Key_Space);
        QCOMPARE(f.dc->family().activeCount, 3);
        QCOMPARE(f.dc->results().count, 2);
    }

    void typingChangesResiduesAfterOneQuestion()
    {
        SeqViewFixture f;
        f.setFamily(kRows);
        T1D* v = f.view.get();
        caretTo(v, 2, 1);
        press(v, Qt::Key_5); // a digit types nothing and asks nothing
        press(v, Qt::Key_J); // nor does a letter that names no amino acid
        QVERIFY(f.ui.messages.empty());
        QCOMPARE(f.dc->family().seq[1].aligned, kRows[1]);

        f.ui.answers = {MsgAnswer::No};
        press(v, Qt::Key_W);
        QCOMPARE(f.ui.texts(), std::vector<std::string>{"You really wish to change the sequence?"});
        QCOMPARE(f.dc->family().seq[1].aligned, kRows[1]);
        QCOMPARE(v->caretColumn(), 2);

        press(v, Qt::Key_Minus); // the question again, now answered Yes
        QCOMPARE(f.ui.messages.size(), std::size_t(2));
        QCOMPARE(f.dc->view().changeAllowed, 1);
        QVERIFY(f.ui.menuChanges.back() == std::make_pair(MenuChange::RetitleChangeAllowed, 1065));
        press(v, Qt::Key_W);
        QCOMPARE(f.ui.messages.size(), std::size_t(2)); // asked once only
        QCOMPARE(f.dc->family().seq[1].aligned, std::string("MK-wSAGIVG-LLAAQPAMA"));
        QCOMPARE(v->caretColumn(), 4);
        QCOMPARE(f.dc->family().changed, 1);

        // Nothing is typed on the structure row.
        f.setStructure("MKVLAAGIVGLLLAAQPAMA");
        caretTo(v, 4, v->nRowInWin);
        press(v, Qt::Key_W);
        QCOMPARE(f.dc->family().structSeq, std::string("MKVLAAGIVGLLLAAQPAMA"));
    }

    void insertAndDeleteGapsInTheCurrentSite()
    {
        SeqViewFixture f;
        f.setFamily(kRows);
        T1D* v = f.view.get();
        caretTo(v, 2, 0);
        press(v, Qt::Key_Insert);
        QCOMPARE(f.ui.texts(), std::vector<std::string>{"Site is not selected"});
        QCOMPARE(f.dc->family().seq[0].aligned, kRows[0]);

        SitesPart sites = f.dc->sites();
        sites.list[0] = {0, 10};
        sites.count = 1;
        sites.current = 0;
        f.dc->PutSites(sites);
        press(v, Qt::Key_Insert);
        QCOMPARE(f.dc->family().seq[0].aligned, std::string("MK-VLAAGIVGLLLAAQPAMA"));
        QCOMPARE(f.dc->family().alignLength, 21);
        QCOMPARE(f.dc->view().stale3D, 1);
        QCOMPARE(v->horizontalScrollBar()->maximum(), 21);
        // Deleting closes the site's residues up; the gap moves to the site's end.
        press(v, Qt::Key_Delete);
        QCOMPARE(f.dc->family().seq[0].aligned, std::string("MKVLAAGIV-GLLLAAQPAMA"));
        caretTo(v, 3, 0);
        press(v, Qt::Key_Delete);
        QCOMPARE(f.ui.texts().back(), std::string("You may delete only gap"));
    }

    void findMovesTheCaretToTheMatch()
    {
        SeqViewFixture f;
        f.setFamily(kRows);
        T1D* v = f.view.get();
        f.dc->SetFindPattern("SAQ");
        f.view->CMFind(1);
        QCOMPARE(v->caretColumn(), 13);
        QCOMPARE(v->caretProtein(), 2);
        f.dc->SetFindPattern("MKV");
        f.view->CMFind(2);
        QCOMPARE(v->caretColumn(), 0);
        QCOMPARE(v->caretProtein(), 1);

        // From the last cell of the last protein there is nothing ahead: no search, no message.
        caretTo(v, 19, 3);
        f.view->CMFind(1);
        QCOMPARE(v->caretColumn(), 19);
        QCOMPARE(v->caretProtein(), 3);
        QVERIFY(f.ui.messages.empty());
    }

    void cancelledFindStillLeavesTotalMode()
    {
        SeqViewFixture f;
        f.setFamily(kRows);
        SettingsPart settings = f.dc->settings();
        settings.differMode = 1;
        f.dc->PutSettings(settings);
        f.dc->SequMode(1);
        QCOMPARE(f.dc->family().seq[1].aligned[0], '.');
        f.view->askPattern = [] { return false; };
        caretTo(f.view.get(), 5, 1);
        f.view->CMFind(0);
        QCOMPARE(f.dc->settings().differMode, 0);
        QCOMPARE(f.dc->family().seq[1].aligned, kRows[1]);
        QCOMPARE(f.view->caretColumn(), 5);
        QVERIFY(f.ui.menuChanges.back() == std::make_pair(MenuChange::RetitleScreenMode, 1059));
    }

    void openAddAndCloseAFamily()
    {
        SeqViewFixture f;
        f.dc->pluginChoiceMode = 2;
        bool reset3D = false;
        QObject::connect(f.view.get(), &T1D::familyReset, [&reset3D] { reset3D = true; });
        f.ui.fileAnswers = {FileDialogAnswer{DataFile("formats/mixed_groups.nsa"), 0}};
        f.view->CMSeqOpen();
        QCOMPARE(f.dc->family().seqCount, 4);
        QCOMPARE(f.dc->family().activeCount, 4); // every protein counts as active after Open
        QCOMPARE(f.view->windowTitle(), QString("Aligned sequences: mixed_groups"));
        QCOMPARE(f.dc->family().changed, 1);
        QCOMPARE(std::filesystem::path(f.dc->resultFile).filename().string(), std::string("mixed_groups.res"));
        QVERIFY(reset3D);

        f.ui.fileAnswers = {FileDialogAnswer{DataFile("plugins/sample.ssq"), 0}};
        f.view->CMAddSeq();
        QCOMPARE(f.dc->family().seqCount, 7);
        QCOMPARE(f.dc->family().activeCount, 7);

        // A file no reader takes: the family stays as it was.
        f.dir.write("broken.pir", ">P1;A1\nfirst\nACD*\n>P1;\nsecond\nEFG*\n");
        const std::vector<std::string> before = {f.dc->family().seq[0].aligned, f.dc->family().seq[6].aligned};
        f.ui.fileAnswers = {FileDialogAnswer{f.dir.file("broken.pir"), 0}};
        f.view->CMAddSeq();
        QCOMPARE(f.dc->family().seqCount, 7);
        QCOMPARE(f.dc->family().seq[6].aligned, before[1]);
        QCOMPARE(f.dc->family().file, DataFile("plugins/sample.ssq"));

        // Closing a changed family asks first; Cancel keeps it, Discard closes without saving.
        f.ui.answers = {MsgAnswer::Cancel};
        f.ui.messages.clear();
        f.view->CMSeqClose();
        QCOMPARE(f.dc->family().seqCount, 7);
        QCOMPARE(f.dc->family().changed, 1);
        f.ui.answers = {MsgAnswer::Discard};
        f.view->CMSeqClose();
        QCOMPARE(f.ui.texts(), std::vector<std::string>(2, "The family has been changed.\nSave the changes?"));
        QCOMPARE(f.ui.messages[0].buttons, MsgButtons::SaveDiscardCancel);
        QCOMPARE(f.dc->family().seqCount, 0);
        QCOMPARE(f.dc->family().changed, 0);
        QCOMPARE(f.view->windowTitle(), QString("Aligned sequences: "));
    }
};

QTEST_MAIN(SeqviewEditingTest)
#include "seqview_editing_test.moc"
