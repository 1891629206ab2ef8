#pragma once
// A report list: columns with titles, rows of texts, and a text and a background colour for
// every cell. Each row carries one colour record, made with the row and freed with it, however
// the row comes or goes (these calls or the table's own).
#include <QColor>
#include <QTableWidget>
#include <memory>
#include <vector>

class CReportCtrl : public QTableWidget {
    Q_OBJECT
public:
    explicit CReportCtrl(QWidget *parent = nullptr, int controlId = 0);
    ~CReportCtrl() override;

    // Adds a column at `index` (appended when out of range); every row gets default colours
    // for it. Returns the column's index.
    int InsertColumn(int index, const QString &title, int width, Qt::Alignment alignment = Qt::AlignLeft);
    // Adds a row at `index` (appended when out of range) with one text per column; returns
    // its index.
    int InsertRow(int index, const QStringList &texts);
    bool DeleteRow(int row);
    // Removes every row with updates held back, then redraws once.
    void DeleteAllRows();

    bool SetItemText(int row, int column, const QString &text);
    QString GetItemText(int row, int column) const;
    // Colours of one cell, or of the whole row with column -1.
    bool SetItemTextColor(int row, int column, const QColor &colour);
    bool SetItemBkColor(int row, int column, const QColor &colour);
    QColor GetItemTextColor(int row, int column) const;
    QColor GetItemBkColor(int row, int column) const;

    int GetRowCount() const { return rowCount(); }
    int GetColumnCount() const { return columnCount(); }
    // The cell that the mouse last pressed, -1 when none.
    int GetHitRow() const { return m_nHitRow; }
    int GetHitColumn() const { return m_nHitColumn; }

    // Colour records alive in this process (each row of each report list holds one).
    static int LiveColorRecords();

protected:
    void mousePressEvent(QMouseEvent *event) override;

private:
    struct RowColors;
    class CellDelegate;
    friend class CellDelegate;

    const RowColors *Record(int row) const;
    bool SetCellColor(int row, int column, const QColor &colour, bool text);
    void OnRowsInserted(int first, int last);
    void OnRowsRemoved(int first, int last);
    void OnColumnsInserted(int first, int last);
    void OnColumnsRemoved(int first, int last);

    std::vector<std::unique_ptr<RowColors>> m_rows;
    int m_nHitRow = -1;
    int m_nHitColumn = -1;
};
