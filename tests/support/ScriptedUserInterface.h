/*
 * Stands in for the windows that the workspace would otherwise drive: callbacks log their
 * arguments, count calls or return values that the test has set. A test fills the answer queues
 * and plain fields first, runs the action, then reads the logs. Answers are taken from the front,
 * one per question, and an empty queue has a default, so no question waits for a user. The logs
 * are never cleared here and grow over the object's life.
 */
#pragma once
// A UserInterface for tests: records every message and request, answers questions
// from a script and counts redraws.

#include <array>
#include <deque>
#include <optional>
#include <string>
#include <vector>

#include "workspace/Types.h"
#include "workspace/UserInterface.h"

class ScriptedUserInterface : public UserInterface {
public:
    struct Shown {
        std::string caption;
        std::string text;
        MsgIcon icon;
        MsgButtons buttons;
    };

    std::vector<Shown> messages;
    // Answers to message boxes in order; when empty, the first button (Ok or Yes) is taken.
    std::deque<MsgAnswer> answers;
    // Answers to file dialogs in order; when empty, the dialog is cancelled.
    std::deque<std::optional<FileDialogAnswer>> fileAnswers;
    std::vector<FileDialogRequest> fileRequests;
    struct SubunitRequest {
        std::string path;
        int subunitCount;
        std::vector<std::string> entrySequences;
    };
    // Answers to subunit choices in order; when empty, every entry stays checked.
    std::deque<std::vector<bool>> subunitAnswers;
    std::vector<SubunitRequest> subunitRequests;
    std::vector<std::pair<MenuChange, int>> menuChanges;
    std::vector<int> focusChanges;
    std::vector<int> selectedProteins;
    std::vector<std::pair<int, int>> selectedCells; // column, protein
    int sequenceRedraws = 0;
    int stripRedraws = 0;
    int redraws3D = 0;
    // Returns to 0 when every on has its off: on, on, off leaves a depth of 1 with
    // waitCursorsShown at 2.
    int waitCursorDepth = 0;
    int waitCursorsShown = 0;
    bool frameClosed = false;
    std::array<std::string, 5> statusTexts;
    int statusUpdates = 0;
    bool focus3D = false;
    bool drag3D = false;
    bool fontsFail = false;
    FontMetrics metrics{8, 16};
    int screenHeight = 768;

    void selectProtein(int protein) override { selectedProteins.push_back(protein); }
    void selectCell(int column, int protein) override { selectedCells.emplace_back(column, protein); }
    MsgAnswer messageBox(const std::string& caption, const std::string& text, MsgIcon icon,
                         MsgButtons buttons) override
    {
        // Logged before an answer is chosen, so scripted and default answers leave the same
        // record.
        messages.push_back({caption, text, icon, buttons});
        // A scripted answer is returned without a check against the buttons offered, so the script
        // must suit the box.
        if (!answers.empty()) {
            MsgAnswer a = answers.front();
            answers.pop_front();
            return a;
        }
        // The defaults go ahead, not back: RetryCancel gives Retry. A caller that loops while its
        // action fails needs a scripted Cancel to leave the loop.
        switch (buttons) {
        case MsgButtons::YesNo:
        case MsgButtons::YesNoCancel: return MsgAnswer::Yes;
        case MsgButtons::RetryCancel: return MsgAnswer::Retry;
        case MsgButtons::SaveDiscardCancel: return MsgAnswer::Save;
        default: return MsgAnswer::Ok;
        }
    }
    std::optional<FileDialogAnswer> askFileName(const FileDialogRequest& request) override
    {
        fileRequests.push_back(request);
        if (fileAnswers.empty()) return std::nullopt;
        // The queued value may itself be nullopt, which lets a test script a cancelled dialog
        // between two chosen files.
        auto a = fileAnswers.front();
        fileAnswers.pop_front();
        return a;
    }
    void setWaitCursor(bool on) override
    {
        waitCursorDepth += on ? 1 : -1;
        if (on) ++waitCursorsShown;
    }
    // The requested font is ignored, so layout does not depend on the fonts installed on the
    // machine.
    std::optional<FontMetrics> measureFont(const LogFont&) override
    {
        if (fontsFail) return std::nullopt;
        return metrics;
    }
    int displayHeight() override { return screenHeight; }
    void redrawSequenceView() override { ++sequenceRedraws; }
    void redrawStructureStrip() override { ++stripRedraws; }
    void redraw3D() override { ++redraws3D; }
    bool focusOn3D() override { return focus3D; }
    bool dragIn3D() override { return drag3D; }
    std::vector<bool> chooseSubunits(const std::string& structurePath, int subunitCount,
                                     const std::vector<std::string>& entrySequences) override
    {
        subunitRequests.push_back({structurePath, subunitCount, entrySequences});
        // Sized by the entries, not by subunitCount: three entries give three true values. A
        // scripted answer keeps its own length, so the test must size it to the entries.
        if (subunitAnswers.empty()) return std::vector<bool>(entrySequences.size(), true);
        auto a = subunitAnswers.front();
        subunitAnswers.pop_front();
        return a;
    }
    void changeMenu(MenuChange change, int commandId) override { menuChanges.push_back({change, commandId}); }
    void changeFocus(int view) override { focusChanges.push_back(view); }
    void closeFrame() override { frameClosed = true; }
    void showStatusTexts(const std::array<std::string, 5>& parts) override
    {
        // Only the latest texts are kept; statusUpdates tells whether they were sent again
        // unchanged.
        statusTexts = parts;
        ++statusUpdates;
    }

    // Texts of every message shown so far, for compact assertions.
    std::vector<std::string> texts() const
    {
        std::vector<std::string> out;
        for (const auto& m : messages) out.push_back(m.text);
        return out;
    }
};
