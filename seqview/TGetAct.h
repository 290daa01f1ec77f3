#pragma once
// "Input and Transformation of Activities": the activities of the family on a working
// copy, one typed in at a time or all transformed at once; Ok writes the copy back.

#include <array>
#include <functional>
#include <vector>

#include <QDialog>

class DataCommon;
class QLineEdit;
class QListWidget;
class QPushButton;

// "Prepare  activities": asks for the constant C of a transformation.
class TQuest : public QDialog {
    Q_OBJECT
public:
    explicit TQuest(QWidget* parent = nullptr);
    QLineEdit* constantEdit;
    // The first eight characters of the edit as a number; 0 when they are none.
    double constant() const;
};

class TGetAct : public QDialog {
    Q_OBJECT
public:
    TGetAct(DataCommon& common, QWidget* parent = nullptr);

    // With an empty family says so and ends at once as cancelled.
    int exec() override;

    // Asks for the constant C; runs TQuest unless replaced.
    std::function<double()> askConstant;

    std::vector<double> working; // the activities in family order, as edited
    QListWidget* list;
    QLineEdit* activityEdit;
    QPushButton* putButton;
    std::array<QPushButton*, 9> transformButtons{};
    QPushButton* okButton;
    QPushButton* cancelButton;

    void accept() override;

private slots:
    void Put();
    void showSelected();

private:
    void transform(int id);
    void fillList();

    DataCommon& common_;
};
