#pragma once
// Everything the core shows or asks goes through this interface: the Qt program
// implements it with real dialogs, the tests with a scripted fake.

#include <array>
#include <optional>
#include <string>
#include <vector>

enum class MsgIcon { None, Information, Warning, Question, Stop };
enum class MsgButtons { Ok, OkCancel, YesNo, YesNoCancel, RetryCancel, SaveDiscardCancel };
enum class MsgAnswer { Ok, Cancel, Yes, No, Retry, Save, Discard };

// Menu changes of the frame (the actions of its ChangeMenu handler).
enum class MenuChange {
    Gray = 3,
    Enable = 4,
    Check = 5,
    Uncheck = 6,
    RemoveSequenceItems = 7,
    InsertSequenceItems = 8,
    Remove3DItem = 9,
    Insert3DItem = 10,
    RetitleScreenMode = 1059,
    RetitleChangeAllowed = 1065,
};

struct FileDialogRequest {
    bool save = false;
    std::string title;
    // Filters as pairs of description and patterns separated by ';' ("*.nsa;*.aln").
    std::vector<std::pair<std::string, std::string>> filters;
    int filterIndex = 0;          // 0-based filter shown first
    std::string directory;        // directory the dialog opens in
    std::string fileName;         // proposed file name
    std::string defaultExtension; // without the dot
};

struct FileDialogAnswer {
    std::string path;
    int filterIndex = 0; // the filter the user left selected
};

struct FontMetrics {
    int charWidth = 0;  // average character width
    int charHeight = 0; // height plus external leading
};

struct LogFont;

class UserInterface {
public:
    virtual ~UserInterface() = default;

    virtual MsgAnswer messageBox(const std::string& caption, const std::string& text, MsgIcon icon,
                                 MsgButtons buttons) = 0;
    virtual std::optional<FileDialogAnswer> askFileName(const FileDialogRequest& request) = 0;
    virtual void setWaitCursor(bool on) = 0;

    // Font measuring for the sequence window's cell size; nullopt when the font cannot be made.
    virtual std::optional<FontMetrics> measureFont(const LogFont& font) = 0;
    // Vertical resolution of the display in pixels.
    virtual int displayHeight() = 0;

    // Redraw requests to the views.
    virtual void redrawSequenceView() = 0;
    virtual void redrawStructureStrip() = 0;
    virtual void redraw3D() = 0;
    // True while the keyboard focus is on the 3D window or its palette.
    virtual bool focusOn3D() = 0;
    // True while a mouse drag turns the structure in the 3D window.
    virtual bool dragIn3D() = 0;

    // Subunit choice while a structure file with several subunits is read: one row per choice
    // entry with its one-letter sequence (the last entry also covers any further subunits of a
    // file with more than eight); the answer holds one checked state per entry.
    virtual std::vector<bool> chooseSubunits(const std::string& structurePath, int subunitCount,
                                             const std::vector<std::string>& entrySequences) = 0;

    // Frame menu and tool bar.
    virtual void changeMenu(MenuChange change, int commandId) = 0;
    // The active child changed: 1 = sequence window, anything else = 3D window.
    virtual void changeFocus(int view) = 0;
    // A fatal error: the frame closes itself.
    virtual void closeFrame() = 0;

    // The five parts of the frame's status bar: column, residue number, protein or residue
    // label, property value, sites.
    virtual void showStatusTexts(const std::array<std::string, 5>& parts) = 0;

    // The frame window, handed to import modules as the owner of their dialogs; none
    // where there is no screen.
    virtual void* ownerWindow() { return nullptr; }
    // Puts the sequence window's caret on protein i (a click on its point in a plot).
    virtual void selectProtein(int /*protein*/) {}
    // Puts the sequence window's caret on protein i at alignment column c, and the 3D
    // window's on the column (a cell clicked in the mutation heat map).
    virtual void selectCell(int /*column*/, int /*protein*/) {}
};
