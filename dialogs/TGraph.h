#pragma once
// The plots of one result: activity against each factor with the regression projected on
// it (mode 1, one plot per factor), or measured against calculated activity (mode 0).
// The dialog ends with Accepted when the user asks to print.

#include <vector>

#include <QDialog>

#include "dialogs/PlotGeometry.h"

class DataCommon;
class QLabel;
class QPushButton;

// One plot box; its context menu exports it as a picture. A square view keeps its box
// square whatever room it is given, so that one range on both axes shows a perfect
// prediction on the diagonal.
class TPlotView : public QWidget {
    Q_OBJECT
public:
    TPlotView(DataCommon& common, PlotData plot, bool square, QWidget* parent);
    const PlotData& plot() const { return plot_; }
    // Where the plot box lies in the view.
    QRect box() const;
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;

private:
    DataCommon& common_;
    PlotData plot_;
    bool square_;
};

class TGraph : public QDialog {
    Q_OBJECT
public:
    // The result is the one Prepare1Res set up; lastFactor is its number of factors minus one.
    TGraph(DataCommon& common, int mode, int lastFactor, QWidget* parent);

    int mode() const { return mode_; }
    const std::vector<TPlotView*>& plots() const { return plots_; }
    QLabel* factorText(int i) const { return factorTexts_[i]; }
    QLabel* propertyText(int i) const { return propertyTexts_[i]; }
    // Every plot with its texts, as shown and as exported.
    QWidget* picture() const { return picture_; }
    QPushButton* printButton() const { return print_; }

private:
    DataCommon& common_;
    int mode_;
    QWidget* picture_;
    std::vector<TPlotView*> plots_;
    std::vector<QLabel*> factorTexts_;
    std::vector<QLabel*> propertyTexts_;
    QPushButton* print_;
};
