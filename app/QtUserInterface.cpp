/*
 * Carries out the core's user-interface requests: message boxes, file choices, cursors, font and
 * screen measures directly with Qt, the rest by passing the call on to a hook the windows
 * installed. A hook that is not set makes its call do nothing or give a default answer, so the
 * core can run before the windows exist and after DetachWindows. The helpers at the top translate
 * between the core's enums and filter strings and those of Qt.
 */
#include "app/QtUserInterface.h"

#include <QApplication>
#include <QFileDialog>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QMessageBox>
#include <QScreen>
#include <QStringList>

#include "app/QtFonts.h"

namespace {

QMessageBox::Icon qtIcon(MsgIcon icon)
{
    switch (icon) {
    case MsgIcon::Information: return QMessageBox::Information;
    case MsgIcon::Warning: return QMessageBox::Warning;
    case MsgIcon::Question: return QMessageBox::Question;
    case MsgIcon::Stop: return QMessageBox::Critical;
    case MsgIcon::None: break;
    }
    return QMessageBox::NoIcon;
}

QMessageBox::StandardButtons qtButtons(MsgButtons buttons)
{
    switch (buttons) {
    case MsgButtons::OkCancel: return QMessageBox::Ok | QMessageBox::Cancel;
    case MsgButtons::YesNo: return QMessageBox::Yes | QMessageBox::No;
    case MsgButtons::YesNoCancel: return QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel;
    case MsgButtons::RetryCancel: return QMessageBox::Retry | QMessageBox::Cancel;
    case MsgButtons::SaveDiscardCancel: return QMessageBox::Save | QMessageBox::Discard | QMessageBox::Cancel;
    case MsgButtons::Ok: break;
    }
    return QMessageBox::Ok;
}

// Ok, and any result not listed, counts as Ok.
MsgAnswer answerOf(int button)
{
    switch (button) {
    case QMessageBox::Cancel: return MsgAnswer::Cancel;
    case QMessageBox::Yes: return MsgAnswer::Yes;
    case QMessageBox::No: return MsgAnswer::No;
    case QMessageBox::Retry: return MsgAnswer::Retry;
    case QMessageBox::Save: return MsgAnswer::Save;
    case QMessageBox::Discard: return MsgAnswer::Discard;
    default: return MsgAnswer::Ok;
    }
}

QString filterText(const std::pair<std::string, std::string>& filter)
{
    // Qt wants the patterns in parentheses with spaces between them: a filter named "Text" with
    // "*.txt;*.dat" becomes "Text (*.txt *.dat)".
    QString patterns = QString::fromStdString(filter.second);
    patterns.replace(';', ' ');
    return QString::fromStdString(filter.first) + " (" + patterns + ")";
}

} // namespace

MsgAnswer QtUserInterface::messageBox(const std::string& caption, const std::string& text, MsgIcon icon,
                                      MsgButtons buttons)
{
    // Override cursors form a stack. The arrow lies over a wait cursor set earlier, and the
    // restore after exec() brings that one back.
    QApplication::setOverrideCursor(Qt::ArrowCursor);
    QMessageBox box(qtIcon(icon), QString::fromStdString(caption), QString::fromStdString(text),
                    qtButtons(buttons), owner);
    const int result = box.exec();
    QApplication::restoreOverrideCursor();
    return answerOf(result);
}

std::optional<FileDialogAnswer> QtUserInterface::askFileName(const FileDialogRequest& request)
{
    // Only the open dialog takes it: a save asked first (of a changed family) must never
    // write over the file chosen to be read.
    if (presetFileChoice && !request.save) {
        // Without a dialog no other filter can be chosen, so the requested index goes back as it
        // came. The reset makes the preset answer one request only.
        FileDialogAnswer preset{*presetFileChoice, request.filterIndex};
        presetFileChoice.reset();
        return preset;
    }
    // Comes after the preset, so for an open request a preset choice wins over the hook.
    if (onChooseFile) return onChooseFile(request);
    QStringList filters;
    for (const auto& f : request.filters) filters << filterText(f);
    QFileDialog dialog(owner, QString::fromStdString(request.title), QString::fromStdString(request.directory));
    dialog.setNameFilters(filters);
    // Guards the list access; with an index outside the list the dialog keeps its own initial
    // filter.
    if (request.filterIndex >= 0 && request.filterIndex < filters.size())
        dialog.selectNameFilter(filters[request.filterIndex]);
    dialog.setAcceptMode(request.save ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
    // A save may name a file that does not exist yet; an open may not.
    dialog.setFileMode(request.save ? QFileDialog::AnyFile : QFileDialog::ExistingFile);
    if (!request.defaultExtension.empty()) dialog.setDefaultSuffix(QString::fromStdString(request.defaultExtension));
    if (!request.fileName.empty()) dialog.selectFile(QString::fromStdString(request.fileName));
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return std::nullopt;
    // The filter goes back as its index in the request, or -1 if the dialog's text matches none.
    return FileDialogAnswer{dialog.selectedFiles().front().toStdString(),
                            static_cast<int>(filters.indexOf(dialog.selectedNameFilter()))};
}

void QtUserInterface::setWaitCursor(bool on)
{
    // Calls must come in pairs: on pushes a cursor and off pops the top one, so two calls with
    // true need two with false.
    if (on) QApplication::setOverrideCursor(Qt::WaitCursor);
    else QApplication::restoreOverrideCursor();
}

std::optional<FontMetrics> QtUserInterface::measureFont(const LogFont& font)
{
    const QFontMetrics metrics(FontFromLogFont(font));
    if (metrics.height() <= 0) return std::nullopt;
    // The line height includes the leading: a height of 15 and a leading of 1 give 16.
    return FontMetrics{metrics.averageCharWidth(), metrics.height() + metrics.leading()};
}

int QtUserInterface::displayHeight()
{
    const QScreen* screen = QGuiApplication::primaryScreen();
    return screen ? screen->geometry().height() : 768;
}

void QtUserInterface::redrawSequenceView()
{
    // Calling an empty std::function throws std::bad_function_call, hence the test here and in the
    // forwarding methods below.
    if (onRedrawSequenceView) onRedrawSequenceView();
}

void QtUserInterface::redrawStructureStrip()
{
    if (onRedrawStructureStrip) onRedrawStructureStrip();
}

void QtUserInterface::redraw3D()
{
    if (onRedraw3D) onRedraw3D();
}

bool QtUserInterface::focusOn3D()
{
    return isFocusOn3D && isFocusOn3D();
}

bool QtUserInterface::dragIn3D()
{
    return isDragIn3D && isDragIn3D();
}

std::vector<bool> QtUserInterface::chooseSubunits(const std::string& structurePath, int subunitCount,
                                                  const std::vector<std::string>& entrySequences)
{
    if (onChooseSubunits) return onChooseSubunits(structurePath, subunitCount, entrySequences);
    // One flag for each entry sequence, not for each of subunitCount; no sequences give an empty
    // vector.
    return std::vector<bool>(entrySequences.size(), true);
}

void QtUserInterface::changeMenu(MenuChange change, int commandId)
{
    if (onChangeMenu) onChangeMenu(change, commandId);
}

void QtUserInterface::changeFocus(int view)
{
    if (onChangeFocus) onChangeFocus(view);
}

void QtUserInterface::selectProtein(int protein)
{
    if (onSelectProtein) onSelectProtein(protein);
}

void QtUserInterface::selectCell(int column, int protein)
{
    // The sequence window last, so that the status bar describes its caret.
    if (onShowColumnIn3D) onShowColumnIn3D(column);
    if (onSelectCell) onSelectCell(column, protein);
}

void QtUserInterface::closeFrame()
{
    if (onCloseFrame) onCloseFrame();
}

void QtUserInterface::showStatusTexts(const std::array<std::string, 5>& parts)
{
    if (onShowStatusTexts) onShowStatusTexts(parts);
}

void QtUserInterface::statusNotice(const std::string& text)
{
    if (onStatusNotice) onStatusNotice(text);
}

// From here on the redraw, selection, menu and status calls do nothing, focusOn3D and dragIn3D
// answer false, and message boxes open without a parent.
void QtUserInterface::DetachWindows()
{
    owner = nullptr;
    onRedrawSequenceView = nullptr;
    onRedrawStructureStrip = nullptr;
    onRedraw3D = nullptr;
    onSelectProtein = nullptr;
    onSelectCell = nullptr;
    onShowColumnIn3D = nullptr;
    isFocusOn3D = nullptr;
    isDragIn3D = nullptr;
    onChangeMenu = nullptr;
    onChangeFocus = nullptr;
    onCloseFrame = nullptr;
    onShowStatusTexts = nullptr;
    onStatusNotice = nullptr;
}
