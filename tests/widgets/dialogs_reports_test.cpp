// The report dialogs: choosing another report file, appending, and what they refuse.

#include <fstream>
#include <sstream>

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QtTest>

#include "dialogs/ReportParts.h"
#include "dialogs/TSave1Res.h"
#include "dialogs/TSaveTable.h"
#include "support/DialogTestWorkspace.h"
#include "support/AnalysisFamily.h"
#include "support/ScriptedUserInterface.h"
#include "support/TempDir.h"
#include "workspace/DataCommon.h"

namespace {

// Presses OK in the two report dialogs and compares the files they write, byte for byte, with the
// text the workspace produces for the same options. init() runs a whole calculation, so there are
// results to report, and points the default report file into the temporary directory. The tests
// cover choosing another file, appending to it, refusing a bad significance, and staying open when
// the file cannot be written. Expected texts are taken from the dialog's options before OK is
// pressed.
void PressOk(QDialog& dialog)
{
    dialog.findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Ok)->click();
}

// Reports without date and time, so that what the core writes can be compared whole.
template <class Dialog>
void Timeless(Dialog& dialog)
{
    dialog.header()->date->setChecked(false);
    dialog.header()->time->setChecked(false);
}

} // namespace

// A workspace with finished results is made for each test, and also for each data row, since Qt
// Test runs init() and cleanup() around every row.
class DialogsReportsTest : public QObject, private DialogTestWorkspace {
    Q_OBJECT


private slots:
    void init()
    {
        make();
        LoadAnalysisFamily(*dc);
        DefineAnalysisSet(*dc, 0, {{0, 2}, {0, 1}, 0, 1, 2});
        DefineAnalysisSet(*dc, 1, {{0, 1}, {1}, 2, 1, 2});
        dc->minFactors = 1;
        dc->maxFactors = 2;
        std::string text;
        // The order is fixed: InitCalc once, MainCalc again and again until it returns false, then
        // OutFromCalc, after which results() can be read. The text is emptied between rounds.
        QVERIFY(dc->InitCalc(text));
        while (dc->MainCalc(text)) text.clear();
        dc->OutFromCalc();
        QVERIFY(dc->results().count > 2);
        QVERIFY(dc->LockMemoryForRes());
        // resultFile is a bare name that is looked up in dataDir, so the default report lands in
        // the temporary directory as study.res.
        dc->dataDir = dir->path().string();
        dc->resultFile = "study.res";
    }
    void cleanup()
    {
        drop();
    }

    void tableReportGoesToTheChosenFileAndIsAppended()
    {
        const std::string chosen = dir->file("chosen.res");
        // Collects both reports in the order they are saved. The file must equal the whole string,
        // which fails if the second save overwrites the first.
        std::string expected;
        for (int save = 0; save < 2; ++save) {
            TSaveTable dialog(*dc, nullptr);
            Timeless(dialog);
            if (save == 0) {
                QCOMPARE(dialog.file()->name->text(), QString("study.res"));
                // A cancelled choice keeps the file; a chosen one is shown and kept for later reports.
                ui->fileAnswers = {std::nullopt, FileDialogAnswer{chosen, 0}};
                // Uses up the first answer, the empty one, which stands for a cancelled file
                // dialog.
                dialog.file()->choose->click();
                QCOMPARE(dc->resultFile, std::string("study.res"));
                dialog.file()->choose->click();
                QCOMPARE(ui->fileRequests.back().filters[0].second, std::string("*.res"));
                QCOMPARE(dialog.file()->name->text(), QString::fromStdString(chosen));
            } else {
                QCOMPARE(dialog.file()->name->text(), QString::fromStdString(chosen));
                // The second report leaves out the sequence list, so the two differ and a repeated
                // or swapped report would be noticed.
                dialog.findChild<QCheckBox*>("listOfSequences")->setChecked(false);
            }
            dialog.show();
            // Made from the dialog's current options before it closes. The time passed in cannot
            // cause a difference, because date and time are switched off.
            expected += dc->TableReport(chosen, dialog.Options(), LocalTimeNow());
            PressOk(dialog);
            QCOMPARE(dialog.result(), int(QDialog::Accepted));
        }
        QCOMPARE(ReadFile(chosen), expected);
        // The default file was shown at first but never confirmed, so it must not have been
        // created.
        QVERIFY(!std::filesystem::exists(dir->file("study.res")));
        QVERIFY(ui->messages.empty());
    }

    void minimalSignificanceMustBeAProbability_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<bool>("accepted");
        QTest::newRow("comma") << "0,9" << false;
        QTest::newRow("above one") << "1.5" << false;
        QTest::newRow("negative") << "-0.1" << false;
        QTest::newRow("word") << "high" << false;
        // The lower bound belongs to the range, and blanks around a number are ignored. A decimal
        // comma is refused rather than read as 0 or 9.
        QTest::newRow("zero") << "0" << true;
        QTest::newRow("blanks around") << " 0.95 " << true;
    }
    void minimalSignificanceMustBeAProbability()
    {
        QFETCH(QString, typed);
        QFETCH(bool, accepted);
        TSaveTable dialog(*dc, nullptr);
        dialog.show();
        dialog.minimalSignificance()->setText(typed);
        PressOk(dialog);
        // A refused value keeps the dialog open, gives exactly one message and writes no file. An
        // accepted one closes it silently and leaves the report.
        QCOMPARE(dialog.isVisible(), !accepted);
        QCOMPARE(ui->messages.size(), std::size_t(accepted ? 0 : 1));
        QCOMPARE(std::filesystem::exists(dir->file("study.res")), accepted);
    }

    void unwritableReportFileIsReportedAndTheDialogStays()
    {
        // The directory does not exist, so opening the file for writing fails whatever the report
        // contains.
        dc->resultFile = dir->file("no such directory/study.res");
        // The one-result report describes the result prepared here; the table report does not
        // depend on it.
        QCOMPARE(dc->Prepare1Res(0), 1);
        TSave1Res one(*dc, nullptr);
        one.show();
        PressOk(one);
        QVERIFY(one.isVisible());
        TSaveTable table(*dc, nullptr);
        table.show();
        PressOk(table);
        QVERIFY(table.isVisible());
        QCOMPARE(ui->messages.size(), std::size_t(2));
        QVERIFY(ui->messages[0].text.find("could not be written") != std::string::npos);

        // Another file chosen in the same dialog takes the report.
        const std::string other = dir->file("other.res");
        ui->fileAnswers = {FileDialogAnswer{other, 0}};
        one.file()->choose->click();
        Timeless(one);
        // Worked out after Timeless and before OK, so that it has the same options as the report
        // about to be written.
        const std::string expected = dc->OneResultReport(other, one.Options(), LocalTimeNow());
        PressOk(one);
        QCOMPARE(one.result(), int(QDialog::Accepted));
        QCOMPARE(ReadFile(other), expected);
    }
};

QTEST_MAIN(DialogsReportsTest)
#include "dialogs_reports_test.moc"
