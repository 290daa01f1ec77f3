#pragma once
// The histogram of a permutation test in the results viewer: the best −log10 p of each
// permutation as bars, the observed best fit as a red line.

#include <QWidget>

#include "results/NullHistogram.h"

class NullHistogramView : public QWidget {
    Q_OBJECT
public:
    NullHistogramView(NullHistogram histogram, QWidget* parent);

    const NullHistogram& histogram() const { return histogram_; }
    QSize sizeHint() const override { return {420, 130}; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    NullHistogram histogram_;
};
