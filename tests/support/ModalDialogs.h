#pragma once
// Driving modal dialogs from a test: the action runs once a dialog of the given type is
// the active modal widget, inside the dialog's own event loop.

#include <functional>

#include <QApplication>
#include <QTimer>

template <class Dialog>
void OnModal(std::function<void(Dialog*)> act)
{
    auto* poll = new QTimer(qApp);
    poll->setInterval(5);
    QObject::connect(poll, &QTimer::timeout, poll, [poll, act] {
        auto* dialog = qobject_cast<Dialog*>(QApplication::activeModalWidget());
        if (!dialog) return;
        poll->stop();
        poll->deleteLater();
        act(dialog);
    });
    poll->start();
}
