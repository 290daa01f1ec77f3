/*
 * Shows the Qt windows of the import modules: the sequence choice, the about box and plain
 * messages. Without a running QApplication the two dialogs return -1 and messages go to stderr.
 * RunSequenceChoice builds its window, fills the list from the FormatReader and turns the
 * selection into sorted row numbers. The owner it is given also becomes the owner of later
 * messages, until SetMessageOwner is called again.
 */
#include "plugins/common/Dialogs.h"

#include <algorithm>
#include <cstdio>
#include <dlfcn.h>

#include <QApplication>
#include <QDialog>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QMessageBox>
#include <QPushButton>
#include <QScreen>
#include <QVBoxLayout>

#include "plugins/common/FormatReader.h"
#include "plugins/common/TextFunctions.h"

namespace plugin {

namespace {

// Kept as a bare address and looked up by OwnerWidget for each message, because the widget may
// have been destroyed since.
void* messageOwner = nullptr;

// Qt's libraries are not made to be unloaded. When the program has no Qt of its
// own (batch runs, tests) the module brought them in; they stay loaded after the
// module is unloaded, like plug-in libraries of Qt itself.
const bool qtKeptLoaded = [] {
    // dladdr names the library file that holds a QtWidgets function, which is the one to keep.
    Dl_info info{};
    if (!dladdr(reinterpret_cast<void*>(&QApplication::allWidgets), &info) || !info.dli_fname) return false;
    // RTLD_NOLOAD loads nothing new and only finds the library already present; RTLD_NODELETE then
    // keeps it in memory whatever is closed later.
    return dlopen(info.dli_fname, RTLD_NOW | RTLD_NOLOAD | RTLD_NODELETE) != nullptr;
}();

QApplication* RunningApplication()
{
    // The cast also gives null for an application object without widget support, under which no
    // widget may be created.
    return qobject_cast<QApplication*>(QCoreApplication::instance());
}

// The owner handed over by the program is used only when it is one of the
// application's widgets; anything else is replaced by none.
QWidget* OwnerWidget(void* owner)
{
    if (!owner || !RunningApplication()) return nullptr;
    // Only addresses are compared, so an owner that is no widget is not dereferenced.
    for (QWidget* widget : QApplication::allWidgets())
        if (static_cast<void*>(widget) == owner) return widget;
    return nullptr;
}

void CenterOnScreen(QWidget& window)
{
    // The position is worked out from the window's size, so the size has to be settled first. A
    // window 400 wide in an area 1920 wide starting at 0 goes to x = 760.
    window.adjustSize();
    QScreen* screen = window.screen() ? window.screen() : QGuiApplication::primaryScreen();
    if (!screen) return;
    const QRect area = screen->availableGeometry();
    window.move(area.x() + (area.width() - window.width()) / 2, area.y() + (area.height() - window.height()) / 2);
}

QString Text(std::string_view text)
{
    return QString::fromLocal8Bit(text.data(), static_cast<qsizetype>(text.size()));
}

} // namespace

int RunSequenceChoice(void* owner, int mode, ChoiceStyle style, FormatReader& reader, const std::string& path,
                      std::vector<int>& chosen)
{
    // Cleared before any return, so a cancelled dialog leaves no choice from an earlier call.
    chosen.clear();
    if (!RunningApplication()) return -1;
    const bool standard = style == ChoiceStyle::Standard;
    // An odd mode allows one sequence, an even one several; the other style ignores the mode and
    // allows several.
    const bool single = standard && mode % 2 != 0;

    QDialog dialog(OwnerWidget(owner));
    dialog.setWindowTitle(standard ? QStringLiteral("Choice sequences  - ") + Text(reader.DisplayName())
                                   : QStringLiteral("Sequences choice"));

    // Widgets made with new belong to the dialog through their parent or layout and are deleted
    // with it.
    auto* list = new QListWidget(&dialog);
    list->setObjectName("sequenceList");
    list->setSelectionMode(single ? QAbstractItemView::SingleSelection : QAbstractItemView::MultiSelection);
    auto* found = new QLabel(QStringLiteral("&Sequences found:"), &dialog);
    found->setBuddy(list);
    auto* ok = new QPushButton(QStringLiteral("&Ok"), &dialog);
    ok->setObjectName("ok");
    ok->setDefault(true);
    auto* cancel = new QPushButton(QStringLiteral("&Cancel"), &dialog);
    cancel->setObjectName("cancel");
    QObject::connect(ok, &QPushButton::clicked, &dialog, &QDialog::accept);
    QObject::connect(cancel, &QPushButton::clicked, &dialog, &QDialog::reject);
    QObject::connect(list, &QListWidget::itemDoubleClicked, &dialog, &QDialog::accept);

    auto* buttons = new QVBoxLayout;
    buttons->addWidget(ok);
    buttons->addWidget(cancel);
    auto* top = new QGridLayout(&dialog);
    top->addWidget(found, 0, 0);
    top->addWidget(list, 1, 0);
    top->addLayout(buttons, 1, 1);

    // Stays null in the other style, which has no description field; describeCurrent tests for
    // that.
    QLabel* description = nullptr;
    if (standard) {
        auto* selectAll = new QPushButton(QStringLiteral("&Select All"), &dialog);
        selectAll->setObjectName("selectAll");
        auto* deselectAll = new QPushButton(QStringLiteral("&Deselect All"), &dialog);
        deselectAll->setObjectName("deselectAll");
        auto* about = new QPushButton(QStringLiteral("&About"), &dialog);
        about->setObjectName("about");
        buttons->addWidget(selectAll);
        buttons->addWidget(deselectAll);
        buttons->addStretch();
        buttons->addWidget(about);
        QObject::connect(selectAll, &QPushButton::clicked, list, &QListWidget::selectAll);
        QObject::connect(deselectAll, &QPushButton::clicked, list, &QListWidget::clearSelection);
        QObject::connect(about, &QPushButton::clicked, &dialog,
                         [&dialog, &reader] { RunAboutBox(&dialog, reader.AboutText()); });
        if (single) {
            selectAll->setEnabled(false);
            deselectAll->setEnabled(false);
        }

        auto* frame = new QFrame(&dialog);
        frame->setFrameStyle(QFrame::Box | QFrame::Plain);
        description = new QLabel(frame);
        description->setObjectName("description");
        description->setWordWrap(true);
        // Plain text keeps Qt from reading characters such as < in a description as markup.
        description->setTextFormat(Qt::PlainText);
        auto* frameLayout = new QVBoxLayout(frame);
        frameLayout->addWidget(description);
        auto* file = new QLabel(QStringLiteral("File"), &dialog);
        file->setObjectName("fileLabel");
        file->setTextFormat(Qt::PlainText);
        file->setText(Text(path));
        top->addWidget(new QLabel(QStringLiteral("Description:"), &dialog), 2, 0, 1, 2);
        top->addWidget(frame, 3, 0, 1, 2);
        top->addWidget(file, 4, 0, 1, 2);
    }

    // The description is looked up again in the file for the current item.
    const auto describeCurrent = [list, description, &reader] {
        const int row = list->currentRow();
        if (!description || row < 0) return;
        std::string text;
        // The item's text goes back to the reader in the local 8-bit encoding it came from. When
        // the reader finds nothing, the label keeps its previous text.
        if (reader.Describe(row, list->item(row)->text().toLocal8Bit().toStdString(), text))
            description->setText(Text(Trimmed(text)));
    };

    // Set before the entries are read, because the reader may show a message from within
    // ListEntries.
    SetMessageOwner(owner);
    std::vector<std::string> names;
    const bool valid = reader.ListEntries(names);
    for (const auto& name : names) list->addItem(Text(name));
    // When the reader refuses the file the window still opens, with nothing preselected.
    if (valid && list->count() > 0) {
        if (single) list->setCurrentRow(0);
        else {
            // NoUpdate moves the current row without touching the selection; selectAll then makes
            // every sequence the starting choice.
            list->setCurrentRow(0, QItemSelectionModel::NoUpdate);
            list->selectAll();
        }
        describeCurrent();
    }
    // Connected only after the list is filled, so that the set-up above does not look up
    // descriptions again and again; hence the direct call before.
    QObject::connect(list, &QListWidget::currentRowChanged, &dialog, describeCurrent);
    QObject::connect(list, &QListWidget::itemSelectionChanged, &dialog, describeCurrent);

    CenterOnScreen(dialog);
    if (dialog.exec() != QDialog::Accepted) return 0;
    for (QListWidgetItem* item : list->selectedItems()) chosen.push_back(list->row(item));
    // selectedItems() promises no order, so rows picked as 5 and then 2 are put back into list
    // order, 2 and 5.
    std::sort(chosen.begin(), chosen.end());
    if (single && chosen.size() > 1) chosen.erase(chosen.begin() + 1, chosen.end());
    return 1;
}

int RunAboutBox(void* owner, const char* text)
{
    if (!RunningApplication()) return -1;
    QDialog box(OwnerWidget(owner));
    box.setWindowTitle(QStringLiteral("About"));
    auto* label = new QLabel(Text(text), &box);
    label->setObjectName("aboutText");
    label->setAlignment(Qt::AlignCenter);
    auto* ok = new QPushButton(QStringLiteral("&Ok"), &box);
    ok->setDefault(true);
    // Closing the box in another way ends exec() with 0, so 1 stands for Ok.
    QObject::connect(ok, &QPushButton::clicked, &box, [&box] { box.done(1); });
    auto* layout = new QVBoxLayout(&box);
    layout->addWidget(label);
    layout->addWidget(ok, 0, Qt::AlignHCenter);
    CenterOnScreen(box);
    return box.exec() == 1 ? 1 : 0;
}

void SetMessageOwner(void* owner)
{
    messageOwner = owner;
}

void ShowMessage(const char* caption, const char* text)
{
    // No message box can be built without the application, and batch runs still need to see the
    // text.
    if (!RunningApplication()) {
        std::fprintf(stderr, "%s: %s\n", caption, text);
        return;
    }
    QMessageBox box(QMessageBox::NoIcon, Text(caption), Text(text), QMessageBox::Ok, OwnerWidget(messageOwner));
    box.exec();
}

} // namespace plugin
