#pragma once
// The data grid (MSDataGridLib.DataGrid): a QTableView over a model bound to
// an ado::Recordset. The model asks the recordset for the cells on screen
// only; nothing is copied, so 200,000 rows open at once.
#include <QTableView>
#include <string>
#include <unordered_map>

#include "platform/ado/ado.h"
#include "platform/forms/controls.h"

namespace forms {

class RecordsetModel;

class DataGrid : public Control<QTableView> {
public:
    DataGrid();
    ~DataGrid() override;

    // ---- binding (Set DataGrid1.DataSource = rs) ----
    // Shows the recordset's fields in their order, headed by their names, all
    // visible again, and follows its current row. Each column is as wide as
    // its heading and the widest value of the rows it opens on (every row of
    // a short view, a bounded sample of a long one); a text stops at a
    // maximum, a number is never cut. Binding, also to the same
    // recordset again, raises RowColChange. nullptr unbinds.
    void setDataSource(const ado::RecordsetPtr& rs);
    const ado::RecordsetPtr& DataSource() const { return rs_; }
    void ReBind() { setDataSource(rs_); }

    // ---- columns (field positions, hidden ones counted) ----
    int ColumnCount() const;
    // By field name (as the recordset compares names); a name the recordset
    // does not have is passed over.
    void hideColumn(const std::string& fieldName);
    void showColumn(const std::string& fieldName);
    // By position. The current cell never stays in a hidden column: it
    // moves to the first column shown, where a key typed goes.
    void hideColumn(int column);
    using QTableView::showColumn;
    bool columnVisible(int column) const { return !isColumnHidden(column); }
    // Shows only these fields (the cart shows seven), in the recordset's order.
    void showOnly(std::initializer_list<const char*> fieldNames);
    std::string columnCaption(int column) const;
    void setColumnCaption(int column, const std::string& caption);
    void setColumnWidthTwips(int column, int widthTwips) { setColumnWidth(column, px(widthTwips)); }

    // ---- current cell ----
    // The current column (its field position, hidden columns counted), -1 when none.
    int Col() const;
    void setCol(int column);
    // The recordset's current row as a view position (0-based), -1 when none.
    long currentRow() const;

    // ---- editing ----
    // Cells may be edited: each edit is a pending grid edit of the recordset
    // (Recordset::setGridCell), written by its UpdateBatch. Off by default.
    void setAllowUpdate(bool on);
    bool AllowUpdate() const { return allowUpdate_; }

    // ---- events ----
    CommandEvent<> Click;         // a click in the grid: before the row change it makes
    CommandEvent<> DblClick;
    // The current row or column changed: by the user, or because the program
    // moved the recordset, filtered or sorted it, deleted a row or bound the grid.
    Event<> RowColChange;
    Event<int> AfterColEdit;  // a cell was edited (the column's field position)

    // Typing never moves the current row: a key typed on a cell of a grid
    // that edits begins editing that cell with the key, over its text.
    void keyboardSearch(const QString& search) override;

protected:
    void mousePressEvent(QMouseEvent* e) override;
    void mouseDoubleClickEvent(QMouseEvent* e) override;
    // Tab in a cell's editor keeps the edit and leaves the grid, as Tab on
    // the grid does: a grid is one stop of Tab, never walked cell by cell.
    void closeEditor(QWidget* editor, QAbstractItemDelegate::EndEditHint hint) override;

private:
    friend class RecordsetModel;
    void onChange(ado::Change c);
    void syncCurrent();
    template <class F>
    void quietly(F&& change);
    // Changes the columns' widths or visibility and settles the view once.
    template <class F>
    void changeColumns(F&& change);
    void currentChangedByView(const QModelIndex& current, const QModelIndex& previous);
    void sizeColumns();
    // A value's or a heading's width as the grid paints it, measured once
    // for the grid's font and style.
    int cellWidth(const QModelIndex& index, const std::string& text);
    int headingWidth(int column);
    void changeEvent(QEvent* e) override;
    void listen();
    void unlisten();
    int firstVisibleColumn() const;
    void keepCurrentVisible();
    // The field position of a name, -1 when the recordset has no such field.
    int columnOf(const std::string& fieldName) const;

    RecordsetModel* model_;
    ado::RecordsetPtr rs_;
    int listener_ = -1;
    long lastRow_ = -1;
    bool syncing_ = false;
    bool allowUpdate_ = false;
    bool columnsChanging_ = false;
    std::unordered_map<std::string, int> cellWidths_;
    std::unordered_map<std::string, int> headingWidths_;
};

}  // namespace forms
