/*
 * Adds per-cell text and background colours to a table. Each row owns a RowColors record with one
 * colour per column. Handlers connected to the model's insert and remove signals keep the records
 * in the same order as the table's rows, so a row's record exists as soon as the row does.
 * CellDelegate reads the record while painting and SetCellColor writes it, while cell text goes
 * through the ordinary QTableWidget items.
 */
#include "CReportCtrl.h"

#include <QHeaderView>
#include <QMouseEvent>
#include <QStyledItemDelegate>
#include <atomic>

namespace {
// Counts the RowColors records alive in all instances together, as reported by LiveColorRecords.
std::atomic<int> g_nLiveRecords{0};
}

struct CReportCtrl::RowColors {
    std::vector<QColor> text;
    std::vector<QColor> background;
    // Construction and destruction keep the shared count, and copying is deleted so each record is
    // counted once.
    RowColors() { ++g_nLiveRecords; }
    ~RowColors() { --g_nLiveRecords; }
    RowColors(const RowColors &) = delete;
    RowColors &operator=(const RowColors &) = delete;
};

// Draws every cell in its row record's colours; a selected row keeps the selection colours.
class CReportCtrl::CellDelegate : public QStyledItemDelegate {
public:
    explicit CellDelegate(CReportCtrl *owner) : QStyledItemDelegate(owner), m_pOwner(owner) {}

protected:
    // A row without a record, or a column beyond it, keeps the default look. The text colour
    // applies to every cell, the background only to unselected ones.
    void initStyleOption(QStyleOptionViewItem *option, const QModelIndex &index) const override {
        QStyledItemDelegate::initStyleOption(option, index);
        const RowColors *record = m_pOwner->Record(index.row());
        if (!record || index.column() >= int(record->text.size())) return;
        option->palette.setColor(QPalette::Text, record->text[index.column()]);
        if (!(option->state & QStyle::State_Selected)) option->backgroundBrush = record->background[index.column()];
    }

private:
    CReportCtrl *m_pOwner;
};

CReportCtrl::CReportCtrl(QWidget *parent, int controlId) : QTableWidget(parent) {
    if (controlId) setObjectName(QString::number(controlId));
    setItemDelegate(new CellDelegate(this));
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setShowGrid(false);
    setWordWrap(false);
    verticalHeader()->hide();
    // Rows are six pixels taller than a text line in the table's font.
    verticalHeader()->setDefaultSectionSize(fontMetrics().height() + 6);
    horizontalHeader()->setHighlightSections(false);
    horizontalHeader()->setStretchLastSection(true);
    connect(model(), &QAbstractItemModel::rowsInserted, this,
            [this](const QModelIndex &, int first, int last) { OnRowsInserted(first, last); });
    connect(model(), &QAbstractItemModel::rowsRemoved, this,
            [this](const QModelIndex &, int first, int last) { OnRowsRemoved(first, last); });
    connect(model(), &QAbstractItemModel::columnsInserted, this,
            [this](const QModelIndex &, int first, int last) { OnColumnsInserted(first, last); });
    connect(model(), &QAbstractItemModel::columnsRemoved, this,
            [this](const QModelIndex &, int first, int last) { OnColumnsRemoved(first, last); });
}

CReportCtrl::~CReportCtrl() {
    // The model outlives this part of the object; stop it reporting into freed records.
    disconnect(model(), nullptr, this, nullptr);
}

int CReportCtrl::LiveColorRecords() { return g_nLiveRecords.load(); }

// Returns null for any row outside the records, so callers need no bounds check of their own.
const CReportCtrl::RowColors *CReportCtrl::Record(int row) const {
    return row >= 0 && row < int(m_rows.size()) ? m_rows[row].get() : nullptr;
}

// New rows take the palette's current text and base colours, one per existing column. Each record
// is inserted at its row's index: with first 2 and last 3, records land at 2 and 3 and the old row
// 2 moves to 4.
void CReportCtrl::OnRowsInserted(int first, int last) {
    const QColor text = palette().color(QPalette::Text);
    const QColor back = palette().color(QPalette::Base);
    for (int row = first; row <= last; ++row) {
        auto record = std::make_unique<RowColors>();
        record->text.assign(columnCount(), text);
        record->background.assign(columnCount(), back);
        m_rows.insert(m_rows.begin() + row, std::move(record));
    }
}

// last is inclusive, hence the +1: removing rows 1 to 2 erases two records.
void CReportCtrl::OnRowsRemoved(int first, int last) {
    m_rows.erase(m_rows.begin() + first, m_rows.begin() + last + 1);
}

// Every row gains last-first+1 colours at first, matching the new columns' positions.
void CReportCtrl::OnColumnsInserted(int first, int last) {
    const QColor text = palette().color(QPalette::Text);
    const QColor back = palette().color(QPalette::Base);
    for (auto &record : m_rows) {
        record->text.insert(record->text.begin() + first, last - first + 1, text);
        record->background.insert(record->background.begin() + first, last - first + 1, back);
    }
}

void CReportCtrl::OnColumnsRemoved(int first, int last) {
    for (auto &record : m_rows) {
        record->text.erase(record->text.begin() + first, record->text.begin() + last + 1);
        record->background.erase(record->background.begin() + first, record->background.begin() + last + 1);
    }
}

// An index out of range appends, and the index actually used is returned. The header text is also
// centred vertically.
int CReportCtrl::InsertColumn(int index, const QString &title, int width, Qt::Alignment alignment) {
    if (index < 0 || index > columnCount()) index = columnCount();
    insertColumn(index);
    auto *header = new QTableWidgetItem(title);
    header->setTextAlignment(alignment | Qt::AlignVCenter);
    setHorizontalHeaderItem(index, header);
    setColumnWidth(index, width);
    return index;
}

// insertRow fires rowsInserted, so the row's colour record exists before its cells are filled.
// Missing texts leave empty cells and extra ones are ignored.
int CReportCtrl::InsertRow(int index, const QStringList &texts) {
    if (index < 0 || index > rowCount()) index = rowCount();
    insertRow(index);
    for (int column = 0; column < columnCount(); ++column)
        setItem(index, column, new QTableWidgetItem(column < texts.size() ? texts.at(column) : QString()));
    return index;
}

bool CReportCtrl::DeleteRow(int row) {
    if (row < 0 || row >= rowCount()) return false;
    removeRow(row);
    return true;
}

// setRowCount(0) removes every row through rowsRemoved, which frees every record, and repaints
// wait until it is done. The last hit cell is forgotten too.
void CReportCtrl::DeleteAllRows() {
    setUpdatesEnabled(false);
    setRowCount(0);
    setUpdatesEnabled(true);
    m_nHitRow = m_nHitColumn = -1;
}

bool CReportCtrl::SetItemText(int row, int column, const QString &text) {
    if (row < 0 || row >= rowCount() || column < 0 || column >= columnCount()) return false;
    if (QTableWidgetItem *cell = item(row, column))
        cell->setText(text);
    else
        setItem(row, column, new QTableWidgetItem(text));
    return true;
}

QString CReportCtrl::GetItemText(int row, int column) const {
    const QTableWidgetItem *cell = item(row, column);
    return cell ? cell->text() : QString();
}

// Column -1 sets the colour for the whole row. The row is checked against the records and the
// column against the table.
bool CReportCtrl::SetCellColor(int row, int column, const QColor &colour, bool text) {
    if (row < 0 || row >= int(m_rows.size()) || column < -1 || column >= columnCount()) return false;
    auto &colours = text ? m_rows[row]->text : m_rows[row]->background;
    if (column < 0)
        std::fill(colours.begin(), colours.end(), colour);
    else
        colours[column] = colour;
    viewport()->update();
    return true;
}

bool CReportCtrl::SetItemTextColor(int row, int column, const QColor &colour) {
    return SetCellColor(row, column, colour, true);
}

bool CReportCtrl::SetItemBkColor(int row, int column, const QColor &colour) {
    return SetCellColor(row, column, colour, false);
}

// An invalid QColor means there is no such row or column.
QColor CReportCtrl::GetItemTextColor(int row, int column) const {
    const RowColors *record = Record(row);
    return record && column >= 0 && column < int(record->text.size()) ? record->text[column] : QColor();
}

QColor CReportCtrl::GetItemBkColor(int row, int column) const {
    const RowColors *record = Record(row);
    return record && column >= 0 && column < int(record->background.size()) ? record->background[column] : QColor();
}

// The hit cell is recorded before the base class handles the press, which may change the
// selection.
void CReportCtrl::mousePressEvent(QMouseEvent *event) {
    const QModelIndex index = indexAt(event->position().toPoint());
    m_nHitRow = index.isValid() ? index.row() : -1;
    m_nHitColumn = index.isValid() ? index.column() : -1;
    QTableWidget::mousePressEvent(event);
}
