#pragma once
// Where windows open: the frame where the user left it (90 % of the screen the first time,
// title bar on screen), and every dialog and the help window fully on the screen with only a
// close button on its title bar.

class QMainWindow;
class QObject;
class QWidget;

// Places the frame from the user's settings; false on the first start (nothing saved yet).
bool RestoreFrameGeometry(QMainWindow* frame);
void SaveFrameGeometry(const QMainWindow* frame);
// Moves a shown window so that all of it, title bar included, is on its screen.
void KeepOnScreen(QWidget* window);
// From now on every dialog and help window of the application is placed on screen and shows
// only a close button.
void InstallDialogPlacement(QObject* application);
