#pragma once
// "Text screen design": colours of the five text elements, the two fonts and the widths of
// the name and activity columns, with a live example. Changes go straight into the
// workspace; closing the dialog keeps them.

#include <array>
#include <functional>
#include <optional>

#include <QAbstractButton>
#include <QDialog>
#include <QFont>

class DataCommon;
class QLineEdit;
class QListWidget;
class QPushButton;

// One of the sixteen palette buttons, marked "Fg" and "Bk" where the selected element uses it.
class TColourButton : public QAbstractButton {
    Q_OBJECT
public:
    TColourButton(DataCommon& common, int colourIndex, std::function<int()> selectedElement, QWidget* parent);
    QSize sizeHint() const override { return {40, 30}; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    DataCommon& common_;
    int colour_;
    std::function<int()> selectedElement_;
};

// The example: three rows laid out like the sequence window, in the current settings.
class TScreenExample : public QWidget {
    Q_OBJECT
public:
    explicit TScreenExample(DataCommon& common, QWidget* parent);
    QSize sizeHint() const override { return {420, 70}; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void DrawExam(QPainter& painter, const QRect& rect);
    DataCommon& common_;
};

class TScrDialog : public QDialog {
    Q_OBJECT
public:
    TScrDialog(DataCommon& common, QWidget* parent = nullptr);

    // Asks for a font (fixed-pitch fonts only when the flag is set); the system's font
    // dialog unless replaced.
    std::function<std::optional<QFont>(const QFont& initial, bool fixedPitchOnly)> chooseFont;

    int prFg = 1; // colour clicks set the foreground (1) or the background (0)

    QListWidget* elementList;
    QPushButton* fontButton;
    std::array<TColourButton*, 16> colourButtons{};
    QPushButton* fgButton;
    QPushButton* bkButton;
    QLineEdit* nameWidthEdit;
    QLineEdit* activityWidthEdit;
    QPushButton* defaultsButton;
    TScreenExample* example;

    int selectedElement() const;

private slots:
    void TypeScr();
    void Font();
    void LenName();
    void LenAct();
    void WMPutDef();

private:
    void colourClicked(int colour);
    // Takes a width from its edit when it lies in 0..max, else says so and shows the old one.
    void takeWidth(QLineEdit* edit, int& width, int max, int messageId);
    void repaintMarks();

    DataCommon& common_;
};
