/*
 * Shows the comparison's references in a table that is rebuilt from the model after every change.
 * Edits to a name cell, the check box, "Odebrat", "Nahoru" and "Dolů" each go to the model first.
 * They then pass through Changed, which calls `changed`, refills the table and selects the
 * affected row. While Refresh writes cells, filling_ is set so that ItemChanged ignores the
 * table's own itemChanged signals. Table row i is always read as reference i of the model.
 */
#include "app/comparison_window.h"

#include <QColor>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QPixmap>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

#include "base/colors.h"
#include "power/power_computation.h"

namespace torqvista {
namespace {

// No difference gives an empty cell. A positive one gets a "+", e.g. 5 gives "+5", while 0 stays
// "0" and -3 keeps its own sign as "-3".
QString Signed(std::optional<int> difference) {
    if (!difference) return {};
    return (*difference > 0 ? QStringLiteral("+") : QString()) + QString::number(*difference);
}

// A small swatch of the reference's colour beside its name.
QIcon Swatch(std::uint32_t colour) {
    QPixmap pixmap(12, 12);
    // A colour that cannot be decoded falls back to a default-constructed RgbColor rather than
    // failing.
    const auto rgb = DecodeColor(colour).value_or(RgbColor{});
    pixmap.fill(QColor(rgb.r, rgb.g, rgb.b));
    return QIcon(pixmap);
}

}  // namespace

ComparisonWindow::ComparisonWindow(Comparison& comparison, Trans& trans, std::function<int()> unit,
                                   QWidget* parent)
    : QDialog(parent), comparison_(comparison), trans_(trans), unit_(std::move(unit)) {
    setObjectName(QStringLiteral("frm_porovnani"));
    auto T = [this](const char* czech) {
        return QString::fromStdString(trans_.TranslateText(czech));
    };
    setWindowTitle(T("Porovnání jízd"));
    setAccessibleName(windowTitle());

    table_ = new QTableWidget(0, kColumnCount, this);
    table_->setObjectName(QStringLiteral("tblporovnani"));
    table_->setAccessibleName(windowTitle());
    table_->setHorizontalHeaderLabels(
        {T("Jízda"), T("Maximální výkon"), T("Rozdíl"), T("Maximální moment"), T("Rozdíl")});
    table_->setSelectionBehavior(QAbstractItemView::SelectRows);
    table_->setSelectionMode(QAbstractItemView::SingleSelection);
    // Only the name column carries ItemIsEditable, so these triggers rename runs and leave the
    // figures read-only.
    table_->setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed |
                            QAbstractItemView::SelectedClicked);
    table_->verticalHeader()->hide();
    table_->horizontalHeader()->setSectionResizeMode(QHeaderView::ResizeToContents);
    table_->horizontalHeader()->setStretchLastSection(true);

    auto button = [this](const char* name, const QString& caption) {
        auto* b = new QPushButton(caption, this);
        b->setObjectName(QString::fromLatin1(name));
        b->setAccessibleName(caption);
        return b;
    };
    remove_ = button("cmdodebrat", T("Odebrat"));
    up_ = button("cmdnahoru", T("Nahoru"));
    down_ = button("cmddolu", T("Dolů"));
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(remove_);
    buttons->addStretch();
    buttons->addWidget(up_);
    buttons->addWidget(down_);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(table_);
    layout->addLayout(buttons);
    resize(640, 260);

    connect(table_, &QTableWidget::itemChanged, this, &ComparisonWindow::ItemChanged);
    connect(table_, &QTableWidget::itemSelectionChanged, this, &ComparisonWindow::UpdateButtons);
    connect(remove_, &QPushButton::clicked, this, &ComparisonWindow::Remove);
    connect(up_, &QPushButton::clicked, this, [this] { Move(true); });
    connect(down_, &QPushButton::clicked, this, [this] { Move(false); });
    Refresh();
}

void ComparisonWindow::Refresh() {
    // The chosen row is read before the rows are rewritten, so that it can be chosen again
    // afterwards.
    const int chosen = CurrentRow();
    const int unit = unit_();
    const QString unitText = QString::fromLatin1(PowerUnitName(unit));
    const QString at = QString::fromStdString(trans_.TranslateText("při"));
    const QString rpm = QString::fromStdString(trans_.TranslateText(" otáčkách"));
    const auto rows = comparison_.MaximaTable(unit);
    filling_ = true;
    // Growing adds empty rows, which itemAt fills in. Shrinking drops the items of the removed
    // rows.
    table_->setRowCount(static_cast<int>(rows.size()));
    // Items are kept and refilled, never replaced: a change may come from the item's own signal.
    auto itemAt = [this](int row, int column, Qt::ItemFlags flags) {
        QTableWidgetItem* item = table_->item(row, column);
        if (item == nullptr) {
            item = new QTableWidgetItem;
            item->setFlags(flags);
            if (column != kName) item->setTextAlignment(Qt::AlignCenter);
            table_->setItem(row, column, item);
        }
        return item;
    };
    const Qt::ItemFlags readOnly = Qt::ItemIsSelectable | Qt::ItemIsEnabled;
    for (int i = 0; i < static_cast<int>(rows.size()); ++i) {
        const MaximaRow& row = rows[static_cast<std::size_t>(i)];
        const Reference& ref = comparison_.references()[static_cast<std::size_t>(i)];
        QTableWidgetItem* name =
            itemAt(i, kName, readOnly | Qt::ItemIsEditable | Qt::ItemIsUserCheckable);
        name->setText(QString::fromStdString(row.name));
        name->setCheckState(row.shown ? Qt::Checked : Qt::Unchecked);
        // The modulo maps any stored colour index onto the palette, so an index past its end
        // reuses its colours.
        name->setIcon(Swatch(
            ReferenceColours()[static_cast<std::size_t>(ref.colour) % ReferenceColours().size()]));
        itemAt(i, kPower, readOnly)
            ->setText(QStringLiteral("%1 %2 %3 %4%5")
                          .arg(row.maxPower.value)
                          .arg(unitText, at)
                          .arg(row.maxPower.rpm)
                          .arg(rpm));
        itemAt(i, kPowerDifference, readOnly)->setText(Signed(row.powerDifference));
        itemAt(i, kTorque, readOnly)
            ->setText(QStringLiteral("%1 Nm %2 %3%4")
                          .arg(row.maxTorque.value)
                          .arg(at)
                          .arg(row.maxTorque.rpm)
                          .arg(rpm));
        itemAt(i, kTorqueDifference, readOnly)->setText(Signed(row.torqueDifference));
    }
    filling_ = false;
    // Keeps the old row where it still exists. With rows 0–2 and row 2 chosen, a table shrunk to 2
    // rows selects row 1. Nothing chosen (-1) or an empty table (0 - 1 = -1) clears the selection.
    SelectRow(std::min(chosen, table_->rowCount() - 1));
    UpdateButtons();
}

int ComparisonWindow::CurrentRow() const {
    const auto selected = table_->selectionModel()->selectedRows();
    return selected.isEmpty() ? -1 : selected.front().row();
}

void ComparisonWindow::SelectRow(int row) {
    if (row < 0) {
        table_->clearSelection();
    } else {
        table_->selectRow(row);
    }
}

void ComparisonWindow::UpdateButtons() {
    const int row = CurrentRow();
    remove_->setEnabled(row >= 0);
    up_->setEnabled(row > 0);
    down_->setEnabled(row >= 0 && row + 1 < table_->rowCount());
}

void ComparisonWindow::ItemChanged(QTableWidgetItem* item) {
    // Cells written by Refresh and changes outside the name column are not user edits.
    if (filling_ || item->column() != kName) return;
    const auto index = static_cast<std::size_t>(item->row());
    // A stale row beyond the model's end is ignored.
    if (index >= comparison_.size()) return;
    const Reference& ref = comparison_.references()[index];
    const bool shown = item->checkState() == Qt::Checked;
    const std::string name = item->text().toStdString();
    // itemChanged also fires for data that is neither the text nor the check state, such as the
    // icon, so these repeat nothing in the model.
    if (shown == ref.shown && name == ref.name) return;
    // An emptied name keeps the old one: the legend must name every run.
    if (name.empty()) {
        // The model is left untouched, and Refresh writes the model's name and check state back
        // into the cell.
        Changed(item->row());
        return;
    }
    // Both are sent even when only one changed, since they are equal to the model's values
    // otherwise.
    comparison_.Rename(index, name);
    comparison_.SetShown(index, shown);
    Changed(item->row());
}

void ComparisonWindow::Remove() {
    const int row = CurrentRow();
    if (row < 0 || !comparison_.Remove(static_cast<std::size_t>(row))) return;
    // The selection stays on the same position or the new last row. Removing row 2 of three
    // selects row 1, and removing the only row clears the selection.
    Changed(std::min(row, static_cast<int>(comparison_.size()) - 1));
}

void ComparisonWindow::Move(bool up) {
    const int row = CurrentRow();
    if (row < 0) return;
    const auto index = static_cast<std::size_t>(row);
    // The model refuses a move past either end, and then nothing is announced.
    if (!(up ? comparison_.MoveUp(index) : comparison_.MoveDown(index))) return;
    Changed(up ? row - 1 : row + 1);
}

void ComparisonWindow::Changed(int selectRow) {
    // The owner is told before the table is refilled, so the power chart redraws from the same
    // model state the table is about to show.
    if (changed) changed();
    Refresh();
    // Refresh already chose a row by its old position; this overrides it with the row the change
    // concerns, e.g. the moved one.
    SelectRow(selectRow);
    UpdateButtons();
}

}  // namespace torqvista
