#pragma once
// The user interface of the batch tools: messages go to standard error (when echoed) as
// "PROGRAM: error: text" and are recorded, questions get their default answer, file dialogs are cancelled and nothing
// is drawn.

#include <string>
#include <vector>

#include "workspace/UserInterface.h"

class ConsoleUserInterface : public UserInterface {
public:
    explicit ConsoleUserInterface(bool echo = true, std::string program = "kelmor-batch")
        : echo_(echo), program_(std::move(program))
    {
    }

    MsgAnswer messageBox(const std::string& caption, const std::string& text, MsgIcon icon,
                         MsgButtons buttons) override;
    std::optional<FileDialogAnswer> askFileName(const FileDialogRequest& request) override;
    void setWaitCursor(bool) override {}
    std::optional<FontMetrics> measureFont(const LogFont& font) override;
    int displayHeight() override;
    void redrawSequenceView() override {}
    void redrawStructureStrip() override {}
    void redraw3D() override {}
    bool focusOn3D() override { return false; }
    bool dragIn3D() override { return false; }
    void changeMenu(MenuChange, int) override {}
    void changeFocus(int) override {}
    void closeFrame() override { fatal_ = true; }
    void showStatusTexts(const std::array<std::string, 5>&) override {}
    // Every subunit of a structure file is read.
    std::vector<bool> chooseSubunits(const std::string&, int, const std::vector<std::string>& entrySequences) override
    {
        return std::vector<bool>(entrySequences.size(), true);
    }

    // True after an error that would have closed the program's frame.
    bool fatal() const { return fatal_; }
    // The texts of every message shown, oldest first.
    const std::vector<std::string>& messages() const { return messages_; }

private:
    bool echo_;
    std::string program_;
    bool fatal_ = false;
    std::vector<std::string> messages_;
};
