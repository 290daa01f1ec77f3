#pragma once
// "3D Window Settings": colours and sizes of the twelve drawing elements and the background
// with an example picture, which atoms are shown, neighbours and their cutoff radius, mono or
// stereo with the stereo angle and distance, and whether the window draws while inactive.
// The settings take effect when the dialog closes, however it is closed.

#include <array>
#include <vector>

#include <QDialog>

#include "workspace/Limits.h"

class DataCommon;
class QAbstractButton;
class QCheckBox;
class QLineEdit;
class QListWidget;
class QPushButton;
class QRadioButton;
class QScrollBar;

class TColor : public QDialog {
    Q_OBJECT
public:
    TColor(DataCommon& common, QWidget* parent);

    static constexpr int kElements = kStyles3D + 1; // the twelve styles and the background

    QListWidget* elementList() const { return elements_; }
    QAbstractButton* colourButton(int index) const { return colourButtons_[index]; }
    QScrollBar* sizeBar() const { return size_; }
    QScrollBar* stereoAngleBar() const { return angle_; }
    QScrollBar* stereoDistanceBar() const { return distance_; }
    QRadioButton* atomsButton(int showAtoms) const { return atoms_[showAtoms]; }
    QRadioButton* stereoButton(int stereo) const { return stereo_[stereo]; }
    QCheckBox* neighboursCheck() const { return neighbours_; }
    QCheckBox* onlyActiveCheck() const { return onlyActive_; }
    QLineEdit* cutoffEdit() const { return cutoff_; }
    QPushButton* defaultButton() const { return default_; }
    QWidget* example() const { return example_; }
    int selectedElement() const { return selectedElement_; }
    // Palette index of an element's colour as the dialog marks it.
    int elementColour(int element) const { return elementColour_[element]; }

    void done(int result) override;

private:
    void SelectElement(int element);
    void ChooseColour(int index);
    void SizeChanged(int size);
    // "Default settings".
    void WMPutDef();
    // Controls from the workspace's values.
    void ShowSettings();
    // The pens are made again and the example shows them.
    void RemakePens();
    void Apply();

    DataCommon& common_;
    QListWidget* elements_;
    std::vector<QAbstractButton*> colourButtons_;
    QScrollBar* size_;
    QScrollBar* angle_;
    QScrollBar* distance_;
    std::array<QRadioButton*, 3> atoms_{};
    std::array<QRadioButton*, 2> stereo_{};
    QCheckBox* neighbours_;
    QCheckBox* onlyActive_;
    QLineEdit* cutoff_;
    QPushButton* default_;
    QWidget* example_;
    int selectedElement_ = 0;
    std::array<int, kElements> elementColour_{};
    bool applied_ = false;
};
