#pragma once
// The user-interface layer of the core, carried out with Qt dialogs and the program's windows.

#include <functional>

#include "workspace/UserInterface.h"

class QWidget;

class QtUserInterface : public UserInterface {
public:
    // Parent of message boxes and file dialogs; the frame sets it once it exists.
    QWidget* owner = nullptr;

    // Hooks the windows install as they are created.
    std::function<void()> onRedrawSequenceView;
    std::function<void()> onRedrawStructureStrip;
    std::function<void()> onRedraw3D;
    std::function<bool()> isFocusOn3D;
    std::function<bool()> isDragIn3D;
    std::function<void(MenuChange, int)> onChangeMenu;
    std::function<void(int)> onChangeFocus;
    std::function<void(int)> onSelectProtein;
    std::function<void(int, int)> onSelectCell;
    std::function<void(int)> onShowColumnIn3D;
    std::function<void()> onCloseFrame;
    std::function<void(const std::array<std::string, 5>&)> onShowStatusTexts;
    std::function<void(const std::string&)> onStatusNotice;
    // Answers file choices in place of the file dialog when set, so tests never wait on a real one.
    std::function<std::optional<FileDialogAnswer>(const FileDialogRequest&)> onChooseFile;
    // The 3D window's subunit dialog; without it every subunit is read.
    std::function<std::vector<bool>(const std::string&, int, const std::vector<std::string>&)> onChooseSubunits;

    // The answer of the next open dialog, which is then not shown (a recent file chosen).
    std::optional<std::string> presetFileChoice;

    // A short notice across the status bar, until the next status texts.
    void statusNotice(const std::string& text);

    // Forgets the owner and every hook: the windows are gone, the workspace may still talk.
    void DetachWindows();

    MsgAnswer messageBox(const std::string& caption, const std::string& text, MsgIcon icon,
                         MsgButtons buttons) override;
    std::optional<FileDialogAnswer> askFileName(const FileDialogRequest& request) override;
    void setWaitCursor(bool on) override;
    std::optional<FontMetrics> measureFont(const LogFont& font) override;
    int displayHeight() override;
    void redrawSequenceView() override;
    void redrawStructureStrip() override;
    void redraw3D() override;
    bool focusOn3D() override;
    bool dragIn3D() override;
    std::vector<bool> chooseSubunits(const std::string& structurePath, int subunitCount,
                                     const std::vector<std::string>& entrySequences) override;
    void changeMenu(MenuChange change, int commandId) override;
    void changeFocus(int view) override;
    void closeFrame() override;
    void showStatusTexts(const std::array<std::string, 5>& parts) override;
    void* ownerWindow() override { return owner; }
    void selectProtein(int protein) override;
    void selectCell(int column, int protein) override;
};
