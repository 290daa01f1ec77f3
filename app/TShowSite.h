#pragma once
// The list of sites: deleting sites and choosing the current one.

#include <QDialog>

class DataCommon;
class QListWidget;

class TShowSite : public QDialog {
    Q_OBJECT
public:
    TShowSite(DataCommon& common, QWidget* parent);
    QListWidget* list() const { return list_; }

    // However the dialog ends, the selected site becomes the current one.
    void done(int result) override;

private:
    void DeleteAll();
    void DeleteSelected();

    DataCommon& common_;
    QListWidget* list_;
};
