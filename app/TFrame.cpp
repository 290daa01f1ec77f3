#include "app/TFrame.h"

#include <QApplication>
#include <QCloseEvent>
#include <QGuiApplication>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QScreen>

#include "app/CommandIds.h"
#include "app/FrameStyle.h"
#include "app/QtUserInterface.h"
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
    if (const QScreen* screen = QGuiApplication::primaryScreen()) {
        const QRect area = screen->availableGeometry();
        setGeometry(area.x(), area.y(), area.width() - 40, area.height() - 40);
    }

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
    // Sequence window across the top, 3D window below it, until the user arranges them.
    const QSize area = size() - QSize(40, 140);
    sequenceSub_->setGeometry(0, 0, area.width(), area.height() * 11 / 20);
    structureSub_->setGeometry(0, area.height() * 11 / 20, area.width() / 2, area.height() * 9 / 20);
    mdi_->setActiveSubWindow(sequenceSub_);
}

bool TFrame::event(QEvent* event)
{
    // The frame shows the menu help itself; the toolkit's own status tips would only blank it.
    if (event->type() == QEvent::StatusTip) return true;
    return QMainWindow::event(event);
}

void TFrame::closeEvent(QCloseEvent* event)
{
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
