#pragma once
// The program's Qt user interface with scripted message boxes and file dialogs, so widget
// tests keep the real hooks between the workspace and the windows but never block on a
// modal box.

#include <deque>
#include <optional>
#include <string>
#include <vector>

#include "app/QtUserInterface.h"

// Only the file dialogs scripted: message boxes stay real (answered with AnswerMessageBox).
class FileScriptedQtUserInterface : public QtUserInterface {
public:
    // Answers in order; when empty, the dialog is cancelled.
    std::deque<std::optional<FileDialogAnswer>> fileAnswers;

    std::optional<FileDialogAnswer> askFileName(const FileDialogRequest&) override
    {
        if (fileAnswers.empty()) return std::nullopt;
        auto a = fileAnswers.front();
        fileAnswers.pop_front();
        return a;
    }
};

class ScriptedQtUserInterface : public FileScriptedQtUserInterface {
public:
    struct Shown {
        std::string caption;
        std::string text;
        MsgButtons buttons;
    };
    std::vector<Shown> messages;
    // Answers in order; when empty, the first button (Ok or Yes) is taken.
    std::deque<MsgAnswer> answers;
    std::vector<std::pair<MenuChange, int>> menuChanges;

    ScriptedQtUserInterface()
    {
        onChangeMenu = [this](MenuChange change, int id) { menuChanges.push_back({change, id}); };
    }

    MsgAnswer messageBox(const std::string& caption, const std::string& text, MsgIcon, MsgButtons buttons) override
    {
        messages.push_back({caption, text, buttons});
        if (!answers.empty()) {
            const MsgAnswer a = answers.front();
            answers.pop_front();
            return a;
        }
        return buttons == MsgButtons::YesNo || buttons == MsgButtons::YesNoCancel ? MsgAnswer::Yes : MsgAnswer::Ok;
    }
    std::vector<std::string> texts() const
    {
        std::vector<std::string> out;
        for (const auto& m : messages) out.push_back(m.text);
        return out;
    }
};
