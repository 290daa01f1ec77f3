/*
 * Restores and saves the main window's geometry and keeps dialogs and the help window on screen.
 * The frame's functions share two settings keys, and a missing or rejected geometry leads to a
 * centred default. Other windows are handled by an event filter on the application, which adjusts
 * a dialog's title-bar buttons before it shows and its size and position when it shows.
 */
#include "app/WindowPlacement.h"

#include <algorithm>

#include <QApplication>
#include <QDialog>
#include <QEvent>
#include <QGuiApplication>
#include <QMainWindow>
#include <QPointer>
#include <QScreen>
#include <QSettings>
#include <QTimer>

#include "app/HelpWindow.h"

namespace {

constexpr const char* kFrameGeometryKey = "frame/geometry";
constexpr const char* kFrameStateKey = "frame/state";
// Room the title bar takes besides the title: icon and buttons.
constexpr int kTitleBarButtons = 140;

// Without any screen the result is an empty rectangle, which callers must test before computing a
// position.
QRect availableAround(const QWidget* window)
{
    const QScreen* screen = window->screen() ? window->screen() : QGuiApplication::primaryScreen();
    return screen ? screen->availableGeometry() : QRect();
}

class DialogPlacement : public QObject {
public:
    using QObject::QObject;

protected:
    // Sees the events of the application's objects, so it first narrows them to top-level dialogs
    // and help windows. It returns false throughout: the window still handles the event itself.
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        auto* widget = qobject_cast<QWidget*>(watched);
        const bool placed = widget && widget->isWindow() &&
                            (qobject_cast<QDialog*>(widget) || qobject_cast<HelpWindow*>(widget));
        if (!placed) return false;
        if (event->type() == QEvent::Polish && qobject_cast<QDialog*>(widget)) {
            // Dialogs are neither minimised nor maximised: only the close button stays.
            Qt::WindowFlags flags = widget->windowFlags();
            flags |= Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint;
            flags &= ~(Qt::WindowMinMaxButtonsHint | Qt::WindowContextHelpButtonHint);
            // Setting flags hides a visible window, so this happens at polish time, before the
            // first show, and only when something changes.
            if (flags != widget->windowFlags()) widget->setWindowFlags(flags);
        } else if (event->type() == QEvent::Show) {
            // Wide enough for its whole title beside the title-bar buttons.
            const int titleWidth = widget->fontMetrics().horizontalAdvance(widget->windowTitle()) + kTitleBarButtons;
            if (widget->width() < titleWidth) widget->resize(titleWidth, widget->height());
            // The window manager frames the window only once it is mapped.
            KeepOnScreen(widget);
            // The second pass runs from the event loop and corrects the position with the frame's
            // real size. The guarded pointer covers a window destroyed meanwhile.
            QTimer::singleShot(0, widget, [window = QPointer<QWidget>(widget)] {
                if (window) KeepOnScreen(window);
            });
        }
        return false;
    }
};

} // namespace

bool RestoreFrameGeometry(QMainWindow* frame)
{
    const QSettings settings;
    const QByteArray geometry = settings.value(kFrameGeometryKey).toByteArray();
    if (!geometry.isEmpty() && frame->restoreGeometry(geometry)) {
        frame->restoreState(settings.value(kFrameStateKey).toByteArray());
        return true;
    }
    const QRect area = availableAround(frame);
    if (area.isEmpty()) return false;
    // An available area of 1920 x 1080 gives 1728 x 972, with margins of 96 and 54.
    const QSize size = area.size() * 9 / 10;
    frame->resize(size);
    // move() places the outer frame, so the title bar starts inside the screen.
    frame->move(area.x() + (area.width() - size.width()) / 2, area.y() + (area.height() - size.height()) / 2);
    // False although the frame was placed: it tells the caller that no saved layout was used.
    return false;
}

void SaveFrameGeometry(const QMainWindow* frame)
{
    QSettings settings;
    settings.setValue(kFrameGeometryKey, frame->saveGeometry());
    settings.setValue(kFrameStateKey, frame->saveState());
}

void KeepOnScreen(QWidget* window)
{
    const QRect area = availableAround(window);
    if (area.isEmpty()) return;
    QRect outer = window->frameGeometry();
    // A window larger than the screen shrinks to it, its frame included.
    const QSize decoration = outer.size() - window->size();
    // With 1920 x 1080 available and decoration of 10 x 40, the content may take 1910 x 1040.
    const QSize room = area.size() - decoration;
    if (window->width() > room.width() || window->height() > room.height())
        window->resize(std::min(window->width(), room.width()), std::min(window->height(), room.height()));
    outer = window->frameGeometry();
    // right() is the last pixel inside, hence the + 1: a window 500 wide at x 1600 on a 1920-wide
    // area moves to 1420. The inner max keeps clamp's bounds in order when a minimum size leaves
    // the window wider than the area; its left edge then wins.
    const int x = std::clamp(outer.x(), area.left(), std::max(area.left(), area.right() + 1 - outer.width()));
    const int y = std::clamp(outer.y(), area.top(), std::max(area.top(), area.bottom() + 1 - outer.height()));
    if (x != outer.x() || y != outer.y()) window->move(x, y);
}

void InstallDialogPlacement(QObject* application)
{
    // The application owns the filter, which therefore lives as long as it does.
    application->installEventFilter(new DialogPlacement(application));
}
