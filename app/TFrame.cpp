#include "app/TFrame.h"

#include <algorithm>

#include <QApplication>
#include <QGuiApplication>
#include <QScreen>
#include <QCloseEvent>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QStatusBar>

#include "app/CommandIds.h"
#include "app/FrameStyle.h"
#include "app/QtUserInterface.h"
#include "app/WindowPlacement.h"
#include "resources/Resources.h"
#include "workspace/DataCommon.h"

namespace {

// Title, minimize and maximize, but no close button.
constexpr Qt::WindowFlags kChildFlags =
    Qt::SubWindow | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowMinMaxButtonsHint;

// The sequence and 3D windows live as long as the frame: closing them is refused.
class ChildSubWindow : public QMdiSubWindow {
public:
    explicit ChildSubWindow(QWidget* child)
    {
        setWidget(child);
        setWindowIcon(QIcon(":/icons/kelmor.svg"));
    }

protected:
    void closeEvent(QCloseEvent* event) override { event->ignore(); }
};

} // namespace

TFrame::TFrame(DataCommon& workspace, QtUserInterface& ui)
    : common(workspace), ui_(ui), mdi_(new QMdiArea(this)), style_(new FrameStyle)
{
    style_->setParent(this);
    InitKelmorResources();
    setWindowTitle("Protein analysis system");
    setWindowIcon(QIcon(":/icons/kelmor.svg"));
    mdi_->setBackground(palette().dark());
    setCentralWidget(mdi_);
    firstStart_ = !RestoreFrameGeometry(this);

    ui_.owner = this;
    ui_.onCloseFrame = [this] { close(); };

    MakeChildren();
    RegisterCommands();
    MakeMenus();
    MakeBars();
    // The children may talk to the frame from now on.
    ui_.onChangeMenu = [this](MenuChange change, int id) { ChangeMenu(change, id); };
    ui_.onChangeFocus = [this](int view) { ChangeFocus(view); };
    ui_.onShowStatusTexts = [this](const std::array<std::string, 5>& parts) { ShowStatusTexts(parts); };
    ui_.onStatusNotice = [this](const std::string& text) { statusBar()->showMessage(QString::fromStdString(text)); };
}

TFrame::~TFrame()
{
    // Focus moves while the windows are taken down; the frame no longer listens.
    disconnect(qApp, nullptr, this, nullptr);
    // The workspace outlives the frame and may still show its save question.
    ui_.DetachWindows();
}

void TFrame::MakeChildren()
{
    children_ = CreateChildWindows(common, ui_, this);
    structureSub_ = mdi_->addSubWindow(new ChildSubWindow(children_.structureWindow));
    sequenceSub_ = mdi_->addSubWindow(new ChildSubWindow(children_.sequenceWindow));
    // Set once they are inside the area: only then do they take the title-bar buttons from them.
    structureSub_->setWindowFlags(kChildFlags);
    sequenceSub_->setWindowFlags(kChildFlags);
    mdi_->setActiveSubWindow(sequenceSub_);
}

void TFrame::PlaceChildrenFirstTime()
{
    // The sequence window at the top, 7/8 of the screen's width less 20 pixels by half its
    // height; the 3D window below it takes the rest of the area. Neither leaves the area.
    const QScreen* shown = screen() ? screen() : QGuiApplication::primaryScreen();
    const QSize area = mdi_->viewport()->size();
    if (!shown || area.isEmpty()) return;
    const QSize size = FirstSequenceWindowSize(shown->geometry().size());
    const int width = std::min(size.width(), area.width());
    const int height = std::min(size.height(), area.height());
    sequenceSub_->setGeometry(0, 0, width, height);
    structureSub_->setGeometry(0, height, width, std::max(area.height() - height, structureSub_->minimumHeight()));
}

QSize FirstSequenceWindowSize(const QSize& screen)
{
    const int width = screen.width() * 7 / 8 - 20;
    return {width > 20 ? width : 0, screen.height() / 2};
}

bool TFrame::event(QEvent* event)
{
    // The frame shows the menu help itself; the toolkit's own status tips would only blank it.
    if (event->type() == QEvent::StatusTip) return true;
    return QMainWindow::event(event);
}

void TFrame::closeEvent(QCloseEvent* event)
{
    // Asked while the window is still there, so that Cancel leaves everything as it was.
    if (!closing_ && !common.AskToSaveChanges()) {
        event->ignore();
        return;
    }
    if (shown_) SaveFrameGeometry(this);
    QMainWindow::closeEvent(event);
    if (event->isAccepted() && !closing_) {
        closing_ = true;
        emit closed();
    }
}

void TFrame::Dispatch(int id)
{
    EndMenuHelp();
    const auto command = commands_.find(id);
    if (command != commands_.end()) command->second();
}

bool TFrame::CanRun(int id) const
{
    return commands_.count(id) != 0;
}
