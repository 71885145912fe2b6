#pragma once
// "Porovnání jízd": the comparison's references with their maxima and the differences to the
// first, each shown or hidden by its check box and renamed in place; "Odebrat", "Nahoru" and
// "Dolů" act on the chosen row. A thin window over the comparison model: every change goes to
// the model and is announced by `changed`, after which the window lists the model anew.

#include <QDialog>
#include <functional>

#include "comparison/comparison.h"
#include "translation/trans.h"

class QPushButton;
class QTableWidget;
class QTableWidgetItem;

namespace torqvista {

class ComparisonWindow : public QDialog {
    Q_OBJECT

  public:
    // Columns of the table.
    enum Column { kName, kPower, kPowerDifference, kTorque, kTorqueDifference, kColumnCount };

    // `unit` gives the power unit's list position and its text for the table.
    ComparisonWindow(Comparison& comparison, Trans& trans, std::function<int()> unit,
                     QWidget* parent = nullptr);

    // Lists the model anew, keeping the chosen row where it can.
    void Refresh();

    QTableWidget* table() const { return table_; }
    QPushButton* removeButton() const { return remove_; }
    QPushButton* upButton() const { return up_; }
    QPushButton* downButton() const { return down_; }

    // The row chosen in the table; -1 for none.
    int CurrentRow() const;
    void SelectRow(int row);

    // Called after every change of the model made here.
    std::function<void()> changed;

  private:
    void ItemChanged(QTableWidgetItem* item);
    void Remove();
    void Move(bool up);
    void Changed(int selectRow);
    void UpdateButtons();

    Comparison& comparison_;
    Trans& trans_;
    std::function<int()> unit_;
    QTableWidget* table_ = nullptr;
    QPushButton* remove_ = nullptr;
    QPushButton* up_ = nullptr;
    QPushButton* down_ = nullptr;
    bool filling_ = false;
};

}  // namespace torqvista
