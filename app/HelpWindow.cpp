/*
 * Shows the built-in help pages in one browser window per owner. ShowHelp and ShowHelpIndex both
 * go through openHelp, which picks the owner, reuses that owner's window if it has one and
 * otherwise creates it, then loads the page and brings the window to the front. The window itself
 * is a text browser with buttons to go back, to the contents and to close.
 */
#include "app/HelpWindow.h"

#include <QApplication>
#include <QFile>
#include <QHBoxLayout>
#include <QMainWindow>
#include <QPointer>
#include <QPushButton>
#include <QTextBrowser>
#include <QUrl>
#include <QVBoxLayout>

#include "resources/Resources.h"

namespace {

// The window the help belongs to: a modal dialog would block any other window, so help opened
// from one becomes that dialog's own window.
QWidget* helpOwner()
{
    if (QWidget* modal = QApplication::activeModalWidget()) return modal;
    for (QWidget* window : QApplication::topLevelWidgets())
        if (qobject_cast<QMainWindow*>(window)) return window;
    return nullptr;
}

void openHelp(const QString& page)
{
    InitKelmorResources();
    // The QPointer turns null when the window is deleted on closing, so the next call creates a
    // new one.
    static QPointer<HelpWindow> ownerless;
    QWidget* owner = helpOwner();
    // Closing an owned window only hides it, and it is found again here with its browsing history.
    // The search stops at direct children, so the help window of a dialog below the main window is
    // not taken.
    HelpWindow* window = owner ? owner->findChild<HelpWindow*>(QString(), Qt::FindDirectChildrenOnly) : ownerless.data();
    if (!window) {
        window = new HelpWindow(owner);
        if (!owner) {
            window->setAttribute(Qt::WA_DeleteOnClose);
            ownerless = window;
        }
    }
    window->ShowPage(page);
    window->show();
    window->raise();
    window->activateWindow();
}

} // namespace

void ShowHelp(int context)
{
    const QString page = QString("%1.html").arg(context);
    openHelp(QFile::exists(":/help/" + page) ? page : "index.html");
}

void ShowHelpIndex()
{
    openHelp("index.html");
}

HelpWindow::HelpWindow(QWidget* parent) : QWidget(parent, Qt::Window), browser_(new QTextBrowser(this))
{
    setWindowTitle("Kelmor Help");
    setWindowIcon(QIcon(":/icons/kelmor.svg"));
    browser_->setOpenExternalLinks(true);

    auto* back = new QPushButton("&Back", this);
    auto* contents = new QPushButton("&Contents", this);
    auto* close = new QPushButton("&Close", this);
    back->setEnabled(false);
    connect(browser_, &QTextBrowser::backwardAvailable, back, &QPushButton::setEnabled);
    connect(back, &QPushButton::clicked, browser_, &QTextBrowser::backward);
    connect(contents, &QPushButton::clicked, this, [this] { ShowPage("index.html"); });
    connect(close, &QPushButton::clicked, this, &QWidget::close);
    connect(browser_, &QTextBrowser::sourceChanged, this,
            [this] { setWindowTitle("Kelmor Help - " + browser_->documentTitle()); });

    auto* buttons = new QHBoxLayout;
    buttons->addWidget(back);
    buttons->addWidget(contents);
    buttons->addStretch();
    buttons->addWidget(close);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(buttons);
    layout->addWidget(browser_);
    resize(560, 480);
}

void HelpWindow::ShowPage(const QString& page)
{
    // The qrc: URL names the same resource that ShowHelp tests under ":/help/".
    browser_->setSource(QUrl("qrc:/help/" + page));
}
