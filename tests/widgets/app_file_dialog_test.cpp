// The real file dialog behind the workspace's file choices. Every other test answers file
// choices through the user interface's onChooseFile; this one answers the dialog itself, in a way
// that cannot hang: the answer is given again until the dialog closes (it may refuse an
// accept while its directory model is still loading), and after a deadline every modal
// window is rejected and the test fails.

#include <QApplication>
#include <QElapsedTimer>
#include <QFileDialog>
#include <QFileInfo>
#include <QLineEdit>
#include <QTimer>
#include <QtTest>

#include "app/QtUserInterface.h"
#include "support/TempDir.h"

namespace {

class AnswerFileDialogs {
public:
    // With no file name the dialog is cancelled.
    explicit AnswerFileDialogs(std::optional<QString> fileName) : fileName_(std::move(fileName))
    {
        clock_.start();
        QObject::connect(&timer_, &QTimer::timeout, [this] { poll(); });
        timer_.start(20);
    }
    bool timedOut = false;

private:
    void poll()
    {
        QWidget* modal = QApplication::activeModalWidget();
        if (clock_.elapsed() > 30000) {
            timedOut = true;
            if (auto* dialog = qobject_cast<QDialog*>(modal)) dialog->reject();
            return;
        }
        auto* dialog = qobject_cast<QFileDialog*>(modal);
        if (!dialog) return;
        if (!fileName_) {
            dialog->reject();
            return;
        }
        // selectFile leaves the name field alone while it has the focus: a name that does
        // not exist yet (saving) is typed into it.
        dialog->selectFile(*fileName_);
        if (auto* name = dialog->findChild<QLineEdit*>("fileNameEdit")) name->setText(QFileInfo(*fileName_).fileName());
        QMetaObject::invokeMethod(dialog, "accept", Qt::QueuedConnection);
    }

    std::optional<QString> fileName_;
    QElapsedTimer clock_;
    QTimer timer_;
};

FileDialogRequest Request(const TempDir& dir, bool save)
{
    FileDialogRequest request;
    request.save = save;
    request.title = "Choose";
    request.filters = {{"Family", "*.nsa"}, {"Project", "*.cfg"}, {"All", "*.*"}};
    request.filterIndex = 1;
    request.directory = dir.path().string();
    return request;
}

} // namespace

class AppFileDialogTest : public QObject {
    Q_OBJECT

private slots:
    void opensAnExistingFileWithTheFilterShown()
    {
        TempDir dir;
        dir.write("project.cfg", "[FAMILY]\n");
        QtUserInterface ui;
        AnswerFileDialogs answer(QString::fromStdString(dir.file("project.cfg")));
        const auto chosen = ui.askFileName(Request(dir, false));
        QVERIFY(!answer.timedOut);
        QVERIFY(chosen.has_value());
        QCOMPARE(chosen->path, dir.file("project.cfg"));
        QCOMPARE(chosen->filterIndex, 1);
    }

    void savingAddsTheDefaultExtension()
    {
        TempDir dir;
        QtUserInterface ui;
        FileDialogRequest request = Request(dir, true);
        request.defaultExtension = "cfg";
        AnswerFileDialogs answer(QString::fromStdString(dir.file("project")));
        const auto chosen = ui.askFileName(request);
        QVERIFY(!answer.timedOut);
        QVERIFY(chosen.has_value());
        QCOMPARE(chosen->path, dir.file("project.cfg"));
    }

    void cancelledChoiceIsNoFile()
    {
        TempDir dir;
        QtUserInterface ui;
        AnswerFileDialogs answer(std::nullopt);
        QVERIFY(!ui.askFileName(Request(dir, false)).has_value());
        QVERIFY(!answer.timedOut);
    }
};

QTEST_MAIN(AppFileDialogTest)
#include "app_file_dialog_test.moc"
