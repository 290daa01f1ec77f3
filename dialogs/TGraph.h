#pragma once
// The plots of one result: activity against each factor with the regression projected on
// it (mode 1, one plot per factor), or measured against calculated activity (mode 0).
// Hovering a point names its protein; clicking it puts the sequence window's caret on it.
// The dialog ends with Accepted when the user asks to print.

#include <vector>

#include <QDialog>

#include "results/PlotGeometry.h"

class DataCommon;
class QCheckBox;
class QPushButton;

// One plot, drawn to whatever size it is given; its context menu exports it.
class TPlotView : public QWidget {
    Q_OBJECT
public:
    TPlotView(DataCommon& common, PlotData plot, QWidget* parent);
    const PlotData& plot() const { return plot_; }
    // Where the last paint put the axes and ticks.
    const PlotFrame& frame() const { return frame_; }
    // The point under a position of the widget, or -1.
    int pointAt(QPointF position) const;
    // What hovering point i shows.
    QString pointText(int i) const;
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;

private:
    DataCommon& common_;
    PlotData plot_;
    PlotFrame frame_;
};

class TGraph : public QDialog {
    Q_OBJECT
public:
    // The result is the one Prepare1Res set up: number `result` of the table (0-based),
    // lastFactor its number of factors minus one.
    TGraph(DataCommon& common, int mode, int lastFactor, QWidget* parent, int result = 0);

    int mode() const { return mode_; }
    const std::vector<TPlotView*>& plots() const { return plots_; }
    QPushButton* printButton() const { return print_; }
    QCheckBox* classicColours() const { return classic_; }
    // Every plot of the dialog as a picture file, asking for the name and size.
    void ExportPlots();

private:
    DataCommon& common_;
    int mode_;
    int result_;
    std::vector<TPlotView*> plots_;
    QPushButton* print_;
    QCheckBox* classic_;
};
