#pragma once
// Answers modal dialogs in widget tests: while a watcher lives it polls for a dialog of the
// wanted type as the active modal widget and hands the first one to its responder.

#include <functional>

#include <QApplication>
#include <QMessageBox>
#include <QPointer>
#include <QTimer>

template <class Dialog>
class WhenModal {
public:
    explicit WhenModal(std::function<void(Dialog*)> respond) : respond_(std::move(respond))
    {
        QObject::connect(&timer_, &QTimer::timeout, [this] {
            if (auto* dialog = qobject_cast<Dialog*>(QApplication::activeModalWidget())) {
                timer_.stop();
                ++seen_;
                respond_(dialog);
            }
        });
        timer_.start(10);
    }
    WhenModal(const WhenModal&) = delete;
    WhenModal& operator=(const WhenModal&) = delete;

    // How many dialogs were answered (0 or 1).
    int seen() const { return seen_; }

private:
    std::function<void(Dialog*)> respond_;
    QTimer timer_;
    int seen_ = 0;
};

// Clicks a button of the next message box and keeps its text.
class AnswerMessageBox : public WhenModal<QMessageBox> {
public:
    explicit AnswerMessageBox(QMessageBox::StandardButton button)
        : WhenModal<QMessageBox>([this, button](QMessageBox* box) {
              text = box->text();
              box->button(button)->click();
          })
    {
    }
    QString text;
};

// Clicks the button in every message box shown while it lives, keeping their texts in order.
class AnswerEveryMessageBox {
public:
    explicit AnswerEveryMessageBox(QMessageBox::StandardButton button)
    {
        QObject::connect(&timer_, &QTimer::timeout, [this, button] {
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            // A box already answered may still be the modal widget until its loop has ended.
            if (!box || box == answered_) return;
            answered_ = box;
            texts << box->text();
            box->button(button)->click();
        });
        timer_.start(10);
    }
    AnswerEveryMessageBox(const AnswerEveryMessageBox&) = delete;
    AnswerEveryMessageBox& operator=(const AnswerEveryMessageBox&) = delete;

    QStringList texts;

private:
    QTimer timer_;
    QPointer<QMessageBox> answered_; // null again once that box is gone
};
