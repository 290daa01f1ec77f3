#pragma once
// The mutation scan of one protein for the result that Prepare1Res set up: a heat map of
// the scanned columns against the twenty amino acids, coloured by the change of the
// predicted activity. Hovering a cell shows its numbers; clicking it puts the carets of
// the sequence and 3D windows on its column. Exported as a picture or as CSV.

#include <QDialog>
#include <QWidget>

#include "analysis/MutationScan.h"
#include "results/MutationHeatMap.h"

class DataCommon;
class QComboBox;
class QLabel;

class THeatMapView : public QWidget {
    Q_OBJECT
public:
    THeatMapView(DataCommon& common, QWidget* parent);
    void setScan(const MutationScan& scan, const QString& title);
    const MutationScan& scan() const { return scan_; }
    const MutationHeatMap& map() const { return map_; }
    // The cell (index into map().cells) under a position, after a paint; -1 for none.
    int cellAt(QPointF position) const;
    QSize sizeHint() const override;
    // Picture file and CSV of the scan, asking for the names.
    void ExportPicture();
    void SaveCsv();

signals:
    void hovered(const QString& text);

protected:
    void paintEvent(QPaintEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;

private:
    DataCommon& common_;
    MutationScan scan_;
    MutationHeatMap map_;
    HeatMapFrame frame_;
    QString title_;
};

class TMutationScan : public QDialog {
    Q_OBJECT
public:
    // result: the number of the result in the table (0-based).
    TMutationScan(DataCommon& common, int result, QWidget* parent);
    QComboBox* proteins() const { return proteins_; }
    THeatMapView* view() const { return view_; }
    // Scans protein i of the family; false after a message when it cannot be scanned.
    bool Scan(int protein);

private:
    DataCommon& common_;
    int result_;
    QComboBox* proteins_;
    THeatMapView* view_;
    QLabel* status_;
};
