#pragma once
// Chooses the property whose value the status bar shows.

#include <QDialog>

class DataCommon;
class QListWidget;

class TSelPpt : public QDialog {
    Q_OBJECT
public:
    TSelPpt(DataCommon& common, QWidget* parent);
    QListWidget* list() const { return list_; }
    // Without a property table the dialog says so and ends at once as cancelled.
    int exec() override;

private:
    void Ok();

    DataCommon& common_;
    QListWidget* list_;
};
