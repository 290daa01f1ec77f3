// The sequence window's dialogs: text screen design, sorting, activities.

#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QtTest>

#include "app/QtFonts.h"
#include "seqview/TGetAct.h"
#include "seqview/TScrDialog.h"
#include "seqview/TSort.h"
#include "support/JoinedText.h"
#include "support/ScriptedQtUserInterface.h"
#include "support/TempDir.h"
#include "workspace/DataCommon.h"

namespace {

// Drives the text screen, sorting and activity dialogs with simulated clicks and typing, then
// checks the settings and family kept in DataCommon and the messages caught by the scripted
// interface. A test that needs data builds its own Workspace, so no settings or proteins carry
// over to the next. The dialogs work on that Workspace's DataCommon, and lambdas put into
// chooseFont and askConstant answer in place of the user. The order of the members matters: dc is
// built from ui, so ui must be declared before it.
struct Workspace {
    TempDir dir;
    ScriptedQtUserInterface ui;
    std::unique_ptr<DataCommon> dc = std::make_unique<DataCommon>(ui);
    // The body runs before any member is destroyed, so dc is still valid here; afterwards dc goes
    // first, then ui and dir.
    ~Workspace() { dc->SetFamilyChanged(0); }

    // Replaces the family with one active protein per value, named P1, P2 and so on, all in group
    // 1.
    void setActivities(const std::vector<double>& activities)
    {
        // Works on a copy: dc sees none of the changes until PutFamily.
        FamilyPart family = dc->family();
        family.seqCount = family.activeCount = static_cast<int>(activities.size());
        family.seq.resize(static_cast<std::size_t>(family.seqCount));
        // Must equal the length of the "ACD" rows given to every protein below.
        family.alignLength = 3;
        for (std::size_t i = 0; i < activities.size(); ++i) {
            family.seq[i].name = Joined("P", std::to_string(i + 1));
            family.seq[i].aligned = "ACD";
            family.seq[i].activity = activities[i];
            family.seq[i].group = 1;
        }
        dc->PutFamily(family);
    }
    // Reads what is stored in dc, as opposed to the working copy inside TGetAct.
    std::vector<double> activities() const
    {
        std::vector<double> out;
        for (int i = 0; i < dc->family().seqCount; ++i) out.push_back(dc->family().seq[i].activity);
        return out;
    }
};

// Types into the edit and moves the focus on, the way the user leaves the field.
void typeAndLeave(QDialog& dialog, QLineEdit* edit, const QString& text)
{
    edit->setFocus();
    // Focus arrives through the event loop, hence the wait; the dialog must already be the active
    // window or the edit never gets it.
    QTRY_VERIFY(edit->hasFocus());
    // Without the selection the typed text would join the old one, for example "10" and "31",
    // instead of replacing it.
    edit->selectAll();
    QTest::keyClicks(edit, text);
    QTest::keyClick(&dialog, Qt::Key_Tab);
    QTRY_VERIFY(!edit->hasFocus());
}

// Tells a blank area from a drawn one by comparing every pixel with the top left one. The image
// must not be empty, as that pixel is read first.
bool uniform(const QImage& image)
{
    const QRgb first = image.pixel(0, 0);
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (image.pixel(x, y) != first) return false;
    return true;
}

} // namespace

// QtTest runs each private slot as a separate test, so a new test only has to be added as a slot.
class SeqviewDialogsTest : public QObject {
    Q_OBJECT
private slots:
    void widthsOutsideTheirRangesAreRefused()
    {
        Workspace w;
        TScrDialog dialog(*w.dc);
        dialog.show();
        QApplication::setActiveWindow(&dialog);
        QVERIFY(QTest::qWaitForWindowActive(&dialog));

        // 31 is one past the upper limit: one message appears, and both the edit and the setting
        // are back at 10.
        typeAndLeave(dialog, dialog.nameWidthEdit, "31");
        QCOMPARE(w.ui.texts(), std::vector<std::string>{"Size of name length: [0,30]"});
        QCOMPARE(w.ui.messages[0].caption, std::string("Error"));
        QCOMPARE(dialog.nameWidthEdit->text(), QString("10"));
        QCOMPARE(w.dc->settings().nameWidth, 10);

        // The upper limit itself is accepted.
        typeAndLeave(dialog, dialog.nameWidthEdit, "30");
        QCOMPARE(w.dc->settings().nameWidth, 30);
        typeAndLeave(dialog, dialog.activityWidthEdit, "10");
        QCOMPARE(w.ui.texts().back(), std::string("Size of activity window: [0,9]"));
        QCOMPARE(w.dc->settings().activityWidth, 5);
        // Not a number reads as 0: the example then shows no activity at all.
        typeAndLeave(dialog, dialog.activityWidthEdit, "x");
        QCOMPARE(w.dc->settings().activityWidth, 0);
        QCOMPARE(dialog.activityWidthEdit->text(), QString("0"));
        const int W = w.dc->view().charWidth;
        // Names start at column 1 and one blank column follows them: with nameWidth 30 the
        // activity would start at 32 * W.
        const int activityX = W + (w.dc->settings().nameWidth + 1) * W;
        const QImage example = dialog.example->grab().toImage();
        QVERIFY(uniform(example.copy(activityX, 0, W, example.height())));
        // The name area must not be blank, which proves that the example was painted at all and
        // gives the check above its meaning.
        QVERIFY(!uniform(example.copy(W, 0, 4 * W, w.dc->view().charHeight)));
    }

    void coloursGoToTheSelectedElementAndItsMarks()
    {
        Workspace w;
        TScrDialog dialog(*w.dc);
        dialog.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));
        // The list row is also the index into textColours.
        dialog.elementList->setCurrentRow(2); // "Sites"
        QVERIFY(!dialog.fontButton->isEnabled());
        // Chooses which half of the pair the next colour click sets; the foreground stays 0.
        QTest::mouseClick(dialog.bkButton, Qt::LeftButton);
        QTest::mouseClick(dialog.colourButtons[6], Qt::LeftButton); // lime
        QCOMPARE(w.dc->settings().textColours[2].bg, 6);
        QCOMPARE(w.dc->settings().textColours[2].fg, 0);
        // Lime carries the "Bk" mark now, green none; black keeps "Fg".
        QVERIFY(!uniform(dialog.colourButtons[6]->grab().toImage()));
        QVERIFY(uniform(dialog.colourButtons[2]->grab().toImage()));
        QVERIFY(!uniform(dialog.colourButtons[0]->grab().toImage()));
        QTest::mouseClick(dialog.fgButton, Qt::LeftButton);
        QTest::mouseClick(dialog.colourButtons[12], Qt::LeftButton);
        QCOMPARE(w.dc->settings().textColours[2].fg, 12);
        // Black loses its mark as soon as the foreground moves to 12.
        QVERIFY(uniform(dialog.colourButtons[0]->grab().toImage()));

        for (int element : {3, 4}) {
            dialog.elementList->setCurrentRow(element);
            QVERIFY(!dialog.fontButton->isEnabled());
        }
        // Only these two elements have a font of their own, nameFont and seqFont.
        for (int element : {0, 1}) {
            dialog.elementList->setCurrentRow(element);
            QVERIFY(dialog.fontButton->isEnabled());
        }

        // Default settings bring every colour, width and font back.
        SettingsPart settings = w.dc->settings();
        // Spoils a width and a font as well, so that the reset has more than colours to undo.
        settings.nameWidth = 3;
        settings.seqFont.height = -20;
        w.dc->PutSettings(settings);
        QTest::mouseClick(dialog.defaultsButton, Qt::LeftButton);
        QCOMPARE(w.dc->settings().textColours[2], (TextColours{0, 2}));
        QCOMPARE(w.dc->settings().textColours[4], (TextColours{4, 5}));
        QCOMPARE(w.dc->settings().nameWidth, 10);
        QCOMPARE(dialog.nameWidthEdit->text(), QString("10"));
        QCOMPARE(DataCommon::PutFont(w.dc->settings().seqFont), std::string("-13,0,400,0,0,49,Courier New"));
        // The loop above left row 1 selected, so the reset also moves the selection.
        QCOMPARE(dialog.elementList->currentRow(), 0);
    }

    void bothFontsKeepOneSize()
    {
        Workspace w;
        TScrDialog dialog(*w.dc);
        const int oldHeight = w.dc->view().charHeight;
        // Starts as true, so the later false can only come from the callback.
        bool askedFixed = true;
        dialog.chooseFont = [&askedFixed](const QFont&, bool fixedPitchOnly) -> std::optional<QFont> {
            askedFixed = fixedPitchOnly;
            QFont font("DejaVu Sans");
            font.setPixelSize(10);
            return font;
        };
        dialog.elementList->setCurrentRow(0);
        QTest::mouseClick(dialog.fontButton, Qt::LeftButton);
        QVERIFY(!askedFixed);
        // A pixel size of 10 is stored as the negative height -10.
        QCOMPARE(w.dc->settings().nameFont.height, -10);
        QCOMPARE(w.dc->settings().nameFont.faceName, std::string("DejaVu Sans"));
        // The sequence font takes over the new height but not the face or pitch of the name font.
        QCOMPARE(w.dc->settings().seqFont.height, -10);
        QCOMPARE(w.dc->settings().seqFont.pitchAndFamily, 49); // still the fixed-pitch sequence font
        QVERIFY(w.dc->view().charHeight < oldHeight);
        QCOMPARE(w.dc->view().lineHeight, w.dc->view().charHeight + 4);

        // The sequence font asks for fixed-pitch fonts; a cancelled choice changes nothing.
        dialog.elementList->setCurrentRow(1);
        dialog.chooseFont = [&askedFixed](const QFont&, bool fixedPitchOnly) -> std::optional<QFont> {
            askedFixed = fixedPitchOnly;
            return std::nullopt;
        };
        const LogFont before = w.dc->settings().seqFont;
        QTest::mouseClick(dialog.fontButton, Qt::LeftButton);
        QVERIFY(askedFixed);
        QCOMPARE(w.dc->settings().seqFont, before);
    }

    void sortChoiceIsStored()
    {
        Workspace w;
        SettingsPart settings = w.dc->settings();
        settings.sortOrder = 1;
        // Must precede the dialog, which already shows the stored order once constructed.
        w.dc->PutSettings(settings);
        TSort dialog(*w.dc);
        QVERIFY(dialog.decreasing->isChecked());
        dialog.asInFile->setChecked(true);
        dialog.accept();
        QCOMPARE(w.dc->settings().sortOrder, 2);
    }

    void activitiesAreTransformedOnACopy()
    {
        Workspace w;
        w.setActivities({2.0, 5.0, 0.0, 1.0});
        TGetAct dialog(*w.dc);
        QCOMPARE(dialog.list->count(), 4);
        QCOMPARE(dialog.list->item(1)->text(), QString("  2 P2                    5.000"));
        QCOMPARE(dialog.activityEdit->text(), QString("2.000"));

        // x/c with C = 0: refused, nothing changes.
        dialog.askConstant = [] { return 0.0; };
        // Buttons are addressed by position: 0 is x+c, 3 is x/c, 4 is x-min, 5 is x/max and 6 is
        // ln(x).
        QTest::mouseClick(dialog.transformButtons[3], Qt::LeftButton);
        QCOMPARE(w.ui.texts(), std::vector<std::string>{"C is equal to ZERO"});
        QCOMPARE(w.ui.messages[0].caption, std::string("Message"));
        QCOMPARE(dialog.working, (std::vector<double>{2.0, 5.0, 0.0, 1.0}));

        // ln(x) with the third activity 0: refused with its number.
        QTest::mouseClick(dialog.transformButtons[6], Qt::LeftButton);
        QCOMPARE(w.ui.texts().back(), std::string("Activity of 3 sequ is less or equal ZERO"));
        // The transformation is all or nothing: 2.0 and 5.0 come before the zero and still keep
        // their values.
        QCOMPARE(dialog.working, (std::vector<double>{2.0, 5.0, 0.0, 1.0}));

        // Put takes the edit for the selected protein; a text that is no number is 0.
        dialog.list->setCurrentRow(2);
        dialog.activityEdit->setText("abc");
        QTest::mouseClick(dialog.putButton, Qt::LeftButton);
        QCOMPARE(dialog.working[2], 0.0);
        QCOMPARE(dialog.list->currentRow(), 2);
        dialog.activityEdit->setText("4");
        QTest::mouseClick(dialog.putButton, Qt::LeftButton);
        QCOMPARE(dialog.list->item(2)->text(), QString("  3 P3                    4.000"));

        // With P3 now 4, adding 1 gives 3, 6, 5, 2, all positive, so ln(x) passes and P4 shows ln
        // 2 = 0.693.
        dialog.askConstant = [] { return 1.0; };
        QTest::mouseClick(dialog.transformButtons[0], Qt::LeftButton); // x+c
        QTest::mouseClick(dialog.transformButtons[6], Qt::LeftButton); // ln(x)
        QCOMPARE(dialog.list->item(3)->text(), QString("  4 P4                    0.693"));
        // Rewriting the rows keeps the selected protein.
        QCOMPARE(dialog.list->currentRow(), 2);

        // Cancel keeps every stored activity.
        QTest::mouseClick(dialog.cancelButton, Qt::LeftButton);
        QCOMPARE(dialog.result(), int(QDialog::Rejected));
        QCOMPARE(w.activities(), (std::vector<double>{2.0, 5.0, 0.0, 1.0}));
    }

    void okWritesTheCopyBack()
    {
        Workspace w;
        w.setActivities({4.0, 2.0, 10.0});
        TGetAct dialog(*w.dc);
        // The minimum 2 turns 4, 2, 10 into 2, 0, 8; dividing by the new maximum 8 gives 0.25, 0,
        // 1, which doubles hold exactly.
        QTest::mouseClick(dialog.transformButtons[4], Qt::LeftButton); // x-min
        QTest::mouseClick(dialog.transformButtons[5], Qt::LeftButton); // x/max
        QTest::mouseClick(dialog.okButton, Qt::LeftButton);
        QCOMPARE(w.activities(), (std::vector<double>{0.25, 0.0, 1.0}));
        QVERIFY(w.ui.messages.empty());
    }

    void emptyFamilyIsRefused()
    {
        Workspace w;
        TGetAct dialog(*w.dc);
        // exec() has to return by itself, since nothing here would close an open dialog.
        QCOMPARE(dialog.exec(), int(QDialog::Rejected));
        QCOMPARE(w.ui.texts(), std::vector<std::string>{"The family of proteins is not selected"});
        QCOMPARE(w.ui.messages[0].caption, std::string("Error"));
    }

    void constantReadsTheFirstEightCharacters()
    {
        TQuest quest;
        quest.constantEdit->setText("12.5");
        QCOMPARE(quest.constant(), 12.5);
        quest.constantEdit->setText("1234567890");
        // Only "12345678" is read; the trailing "90" is dropped.
        QCOMPARE(quest.constant(), 12345678.0);
        quest.constantEdit->setText("");
        QCOMPARE(quest.constant(), 0.0);
    }
};

// Supplies main() with a QApplication, which widgets need; the moc file follows because the
// Q_OBJECT class is defined in this source file.
QTEST_MAIN(SeqviewDialogsTest)
#include "seqview_dialogs_test.moc"
