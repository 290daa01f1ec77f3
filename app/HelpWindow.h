#pragma once
// The built-in help: our own pages shown in a help browser window.

#include <QWidget>

class QTextBrowser;

// Opens the help at the page of a dialog's help context; an unknown context opens the contents.
void ShowHelp(int context);
// Opens the help at its contents page (Help Index).
void ShowHelpIndex();

class HelpWindow : public QWidget {
    Q_OBJECT
public:
    explicit HelpWindow(QWidget* parent);
    void ShowPage(const QString& page);
    QTextBrowser* browser() const { return browser_; }

private:
    QTextBrowser* browser_;
};
