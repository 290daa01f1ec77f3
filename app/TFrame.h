#pragma once
// The main window: an MDI frame around the sequence and 3D windows, with the menu bar, the
// tool bar, the five-part status bar and the commands the frame carries out itself.

#include <array>
#include <functional>
#include <map>
#include <string>

#include <QMainWindow>

#include "app/ChildWindows.h"
#include "workspace/UserInterface.h"

class DataCommon;
class QAction;

// The sequence window's size on the first start, from the screen's size.
QSize FirstSequenceWindowSize(const QSize& screen);

class QLabel;
class QMdiArea;
class QMdiSubWindow;
class QMenu;
class QStyle;
class QtUserInterface;

class TFrame : public QMainWindow {
    Q_OBJECT
public:
    TFrame(DataCommon& common, QtUserInterface& ui);
    ~TFrame() override;

    DataCommon& common;

    QMdiArea* mdiArea() const { return mdi_; }
    QWidget* sequenceWindow() const { return children_.sequenceWindow; }
    QWidget* structureWindow() const { return children_.structureWindow; }
    // The menu item and the tool-bar button of a command; nullptr when there is none.
    QAction* menuAction(int id) const;
    QAction* toolAction(int id) const;
    QLabel* statusPart(int part) const { return statusParts_[part]; }

    // Carries out a menu or tool-bar command.
    void Dispatch(int id);
    void ChangeMenu(MenuChange change, int id);
    // Adapts the tool bar to the active child: 1 = sequence window, other = 3D window.
    void ChangeFocus(int view);
    void ShowStatusTexts(const std::array<std::string, 5>& parts);

signals:
    // The frame has been closed: the run ends.
    void closed();

protected:
    bool event(QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    // Building (FrameMenus.cpp, FrameBars.cpp).
    void RegisterCommands();
    void MakeMenus();
    QAction* AddItem(QMenu* menu, int id, const char* text);
    QMenu* AddPopup(int position, const char* title);
    void MakeBars();
    void MakeChildren();
    void PlaceChildrenFirstTime();
    void FillRecentFiles(QMenu* menu);
    void OpenRecent(int command, const QString& path);
    void FillWindowList(QMenu* menu);
    bool CanRun(int id) const;
    QString ScreenModeText() const;
    QString ChangingAminoAcidText() const;

    // Menu help: the status bar shows the help text of what is highlighted or held down.
    void ShowMenuHelp(int helpId);
    void EndMenuHelp();
    bool InMenuMode() const;

    // Commands the frame carries out itself (FrameCommands.cpp).
    void CMPptyOpen();
    void CMChangeActivity();
    void CMImportActivities();
    void CMSort();
    void CMPptyClose();
    void CMSaveCfg();
    void CMScrMode();
    void CMDelIns();
    void CMMakeSite();
    void CMPptInStatus();
    void CMProjectOpen();
    void CMAbout();
    void CMFind(int mode);
    void CMChangingAminoAcid();
    void CMUndo();
    void CMRedo();
    void CMCopySiteText();
    // After an undo or redo: every view shows the data as they are now.
    void ShowChangedData();
    // The data changed under both views.
    void ResetViews();

    QtUserInterface& ui_;
    QMdiArea* mdi_;
    ChildWindows children_;
    QMdiSubWindow* sequenceSub_ = nullptr;
    QMdiSubWindow* structureSub_ = nullptr;
    std::map<int, std::function<void()>> commands_;
    std::map<int, QAction*> menuActions_;
    std::map<int, QAction*> toolActions_;
    QMenu* optionsMenu_ = nullptr;
    std::array<QLabel*, 5> statusParts_{};
    std::array<std::string, 5> shownParts_; // what the parts last said
    QStyle* style_;
    bool shown_ = false;
    bool firstStart_ = false;
    bool closing_ = false;
};
