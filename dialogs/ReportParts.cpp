/*
 * Builds the two widgets the report dialogs share, one for header choices and one for the report
 * file. The header part copies its widgets into a ReportHeader on each call to Header. The file
 * part keeps no file name of its own: ChooseFile stores the answer in the shared DataCommon, and
 * TargetPath reads it from there and yields the path to hand to Append.
 */
#include "dialogs/ReportParts.h"

#include <filesystem>

#include <QCheckBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "workspace/DataCommon.h"
#include "workspace/OutputFile.h"

namespace {

// Counted in QString's UTF-16 units, before the conversion to UTF-8, so the resulting std::string
// may hold more bytes than this.
constexpr int kMaxUserText = 6500;

} // namespace

QCheckBox* CheckedBox(const QString& text, const char* objectName, QWidget* parent)
{
    auto* box = new QCheckBox(text, parent);
    box->setObjectName(objectName);
    box->setChecked(true);
    return box;
}

ReportHeaderPart::ReportHeaderPart(QWidget* parent)
    : QGroupBox("Header", parent), date(CheckedBox("Date", "date", this)), time(CheckedBox("Time", "time", this)),
      familyName(CheckedBox("Family name", "familyName", this)), userText(new QPlainTextEdit(this))
{
    userText->setObjectName("userText");
    userText->setPlaceholderText("Your text");
    userText->setMaximumHeight(80);
    auto* boxes = new QHBoxLayout;
    boxes->addWidget(date);
    boxes->addWidget(time);
    boxes->addWidget(familyName);
    boxes->addStretch();
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(boxes);
    layout->addWidget(userText);
}

ReportHeader ReportHeaderPart::Header() const
{
    ReportHeader header;
    header.date = date->isChecked();
    header.time = time->isChecked();
    header.familyName = familyName->isChecked();
    header.userText = userText->toPlainText().left(kMaxUserText).toStdString();
    return header;
}

ReportFilePart::ReportFilePart(DataCommon& common, const QString& chooseText, QWidget* parent)
    : QWidget(parent), name(new QLabel(QString::fromStdString(common.resultFile), this)),
      choose(new QPushButton(chooseText, this)), common_(common)
{
    name->setObjectName("reportFile");
    // Otherwise Enter pressed elsewhere in the dialog could trigger this button and open the file
    // chooser.
    choose->setAutoDefault(false);
    connect(choose, &QPushButton::clicked, this, &ReportFilePart::ChooseFile);
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(new QLabel("Save as:", this));
    layout->addWidget(name, 1);
    layout->addWidget(choose);
}

bool ReportFilePart::ChooseFile()
{
    FileDialogRequest request;
    request.save = true;
    request.title = "Save results";
    request.filters = {{"File of results", "*.res"}};
    request.directory = common_.dataDir;
    request.fileName = common_.resultFile;
    request.defaultExtension = "res";
    const auto answer = common_.ui.askFileName(request);
    // A dismissed chooser and an empty path both leave the stored name and the label as they were.
    if (!answer || answer->path.empty()) return false;
    common_.SetResultFile(answer->path);
    // Read back from common_ rather than from the answer, so the label shows the name that
    // TargetPath will use.
    name->setText(QString::fromStdString(common_.resultFile));
    return true;
}

std::string ReportFilePart::TargetPath()
{
    // The chooser opens only when no name is stored; an empty return therefore means there is no
    // file to append to.
    if (common_.resultFile.empty() && !ChooseFile()) return {};
    const std::filesystem::path file(common_.resultFile);
    // With the data directory /data, the name run.res gives /data/run.res, while /tmp/run.res is
    // used as it stands.
    return file.is_absolute() ? file.string() : (std::filesystem::path(common_.dataDir) / file).string();
}

bool ReportFilePart::Append(const std::string& path, const std::string& text)
{
    std::string why;
    if (AppendOutputFile(path, text, &why)) return true;
    common_.ui.messageBox("Kelmor", "The report could not be written to " + path + " (" + why + ").",
                          MsgIcon::Warning, MsgButtons::Ok);
    return false;
}
