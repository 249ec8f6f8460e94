#include "platform/forms/data_grid.h"

#include <QAbstractTableModel>
#include <QHeaderView>
#include <QMetaObject>
#include <QMouseEvent>
#include <QPointer>
#include <QSignalBlocker>
#include <algorithm>
#include <map>
#include <vector>

namespace forms {

// ---- the model: asks the recordset for what the view shows ----

class RecordsetModel : public QAbstractTableModel {
public:
    explicit RecordsetModel(DataGrid* grid) : QAbstractTableModel(grid), grid_(grid) {}

    void reset(ado::Recordset* rs) {
        beginResetModel();
        rs_ = rs;
        captions_.clear();
        marker_ = -1;
        count();
        endResetModel();
    }
    // Takes the new row count after the recordset's rows changed; columns
    // and their state stay.
    void rowsChanged() {
        const long before = rows_;
        long after = 0;
        int cols = 0;
        measure(after, cols);
        if (cols != cols_) {
            reset(rs_);
            return;
        }
        if (after > before) {
            beginInsertRows(QModelIndex(), int(before), int(after - 1));
            rows_ = after;
            endInsertRows();
        } else if (after < before) {
            beginRemoveRows(QModelIndex(), int(after), int(before - 1));
            rows_ = after;
            endRemoveRows();
        }
        valuesChanged();
    }
    void valuesChanged() {
        if (rows_ > 0 && cols_ > 0) emit dataChanged(index(0, 0), index(int(rows_ - 1), cols_ - 1));
    }
    void setMarker(long row) {
        const long old = marker_;
        marker_ = row;
        if (old >= 0 && old < rows_) emit headerDataChanged(Qt::Vertical, int(old), int(old));
        if (row >= 0 && row < rows_) emit headerDataChanged(Qt::Vertical, int(row), int(row));
    }
    long rows() const { return rows_; }
    void setCaption(int column, const QString& c) {
        captions_[column] = c;
        emit headerDataChanged(Qt::Horizontal, column, column);
    }

    int rowCount(const QModelIndex& parent = QModelIndex()) const override {
        return parent.isValid() ? 0 : int(rows_);
    }
    int columnCount(const QModelIndex& parent = QModelIndex()) const override {
        return parent.isValid() ? 0 : cols_;
    }

    QVariant data(const QModelIndex& index, int role) const override {
        if (!rs_ || !index.isValid() || (role != Qt::DisplayRole && role != Qt::EditRole)) return QVariant();
        try {
            return qs(vb::textOf(rs_->cell(index.row(), index.column())));
        } catch (const vb::VbError&) {
            // The view may ask between a change of the recordset and the
            // notice of it (a row removed, the recordset closed): the cell
            // shows empty until the notice resets the rows.
            return QVariant();
        }
    }

    QVariant headerData(int section, Qt::Orientation o, int role) const override {
        if (role != Qt::DisplayRole) return QVariant();
        if (o == Qt::Vertical) return section == marker_ ? QStringLiteral("▶") : QString();
        auto it = captions_.find(section);
        if (it != captions_.end()) return it->second;
        try {
            if (rs_ && section < cols_) return qs(rs_->fieldInfo(section).name);
        } catch (const vb::VbError&) {
            // A recordset closed before its notice reached the grid has no
            // fields: the header stays blank until the grid resets.
        }
        return QVariant();
    }

    Qt::ItemFlags flags(const QModelIndex& index) const override {
        if (!index.isValid()) return Qt::NoItemFlags;  // the root of a table is no cell
        Qt::ItemFlags f = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
        if (!grid_->allowUpdate_ || !rs_) return f;
        try {
            if (!rs_->fieldInfo(index.column()).autoIncrement) f |= Qt::ItemIsEditable;
        } catch (const vb::VbError&) {
            // No field (the recordset closed meanwhile): the cell is not editable.
        }
        return f;
    }

    bool setData(const QModelIndex& index, const QVariant& value, int role) override {
        if (!rs_ || !index.isValid() || role != Qt::EditRole) return false;
        const std::string text = ss(value.toString());
        bool changed = false;
        const bool ok = guard([&] {
            if (vb::textOf(rs_->cell(index.row(), index.column())) == text) return;
            rs_->setGridCell(index.row(), index.column(), vb::Variant(text));
            changed = true;
        });
        if (!ok || !changed) return ok;
        emit dataChanged(index, index);
        // After the editor has closed, as the control raised it.
        const int column = index.column();
        QPointer<DataGrid> grid(grid_);
        QMetaObject::invokeMethod(
            grid_, [grid, column] {
                if (grid) grid->AfterColEdit(column);
            },
            Qt::QueuedConnection);
        return true;
    }

private:
    void measure(long& rows, int& cols) const {
        rows = 0;
        cols = 0;
        try {
            if (rs_ && rs_->State() == ado::adStateOpen) {
                rows = rs_->viewCount();
                cols = rs_->FieldCount();
            }
        } catch (const vb::VbError&) {
            // A recordset that cannot be counted shows as an empty grid.
            rows = 0;
            cols = 0;
        }
    }
    void count() { measure(rows_, cols_); }

    DataGrid* grid_;
    ado::Recordset* rs_ = nullptr;
    long rows_ = 0;
    int cols_ = 0;
    long marker_ = -1;
    std::map<int, QString> captions_;
};

// ---- the grid ----

namespace {

// The record selector column is of a fixed width: its size hint needs no
// measuring of the rows' headings, which every change of the rows or of the
// current row would otherwise do again at the next layout.
class RecordSelectors final : public QHeaderView {
public:
    explicit RecordSelectors(QWidget* parent) : QHeaderView(Qt::Vertical, parent) {
        setSectionsClickable(true);
        setHighlightSections(true);
    }
    QSize sizeHint() const override { return {minimumWidth(), defaultSectionSize()}; }
};

// The column headings' size hint, measured once for the captions, columns,
// font and style they have: the view asks for it at every layout, which
// every change of the rows or of the current row makes, and Qt measures every
// caption again each time.
class ColumnHeadings final : public QHeaderView {
public:
    explicit ColumnHeadings(QWidget* parent) : QHeaderView(Qt::Horizontal, parent) {
        connect(this, &QHeaderView::sectionCountChanged, this, [this] { measured_ = QSize(); });
        connect(this, &QHeaderView::sectionResized, this, [this] { measured_ = QSize(); });
        connect(this, &QHeaderView::sortIndicatorChanged, this, [this] { measured_ = QSize(); });
    }
    void setModel(QAbstractItemModel* model) override {
        QHeaderView::setModel(model);
        measured_ = QSize();
        if (!model) return;
        connect(model, &QAbstractItemModel::headerDataChanged, this, [this](Qt::Orientation o, int, int) {
            if (o == Qt::Horizontal) measured_ = QSize();
        });
        connect(model, &QAbstractItemModel::modelReset, this, [this] { measured_ = QSize(); });
        connect(model, &QAbstractItemModel::layoutChanged, this, [this] { measured_ = QSize(); });
    }
    QSize sizeHint() const override {
        if (!measured_.isValid()) measured_ = QHeaderView::sizeHint();
        return measured_;
    }
    // After changes made while the header's notices were held back.
    void measureAgain() { measured_ = QSize(); }

protected:
    bool event(QEvent* e) override {
        switch (e->type()) {
        case QEvent::FontChange:
        case QEvent::StyleChange:
        case QEvent::PolishRequest:
        case QEvent::Polish: measured_ = QSize(); break;
        default: break;
        }
        return QHeaderView::event(e);
    }

private:
    mutable QSize measured_;
};

}  // namespace

DataGrid::DataGrid() {
    setVerticalHeader(new RecordSelectors(this));
    setHorizontalHeader(new ColumnHeadings(this));
    model_ = new RecordsetModel(this);
    setModel(model_);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setWordWrap(false);
    setAlternatingRowColors(false);
    // Tab and Shift+Tab go to the next and previous control.
    setTabKeyNavigation(false);
    QHeaderView* v = verticalHeader();
    v->setSectionResizeMode(QHeaderView::Fixed);
    v->setDefaultSectionSize(fontMetrics().height() + 6);
    v->setMinimumSectionSize(fontMetrics().height() + 2);
    v->setFixedWidth(18);
    v->setDefaultAlignment(Qt::AlignCenter);
    horizontalHeader()->setHighlightSections(false);
    horizontalHeader()->setSectionsMovable(false);
    horizontalHeader()->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    QObject::connect(selectionModel(), &QItemSelectionModel::currentChanged, this,
                     [this](const QModelIndex& c, const QModelIndex& p) { currentChangedByView(c, p); });
}

DataGrid::~DataGrid() { unlisten(); }

template <class F>
void DataGrid::quietly(F&& change) {
    const bool was = syncing_;
    syncing_ = true;
    change();
    syncing_ = was;
}

// The view hears of each column's new width or visibility from the header
// and settles its scroll bars and repaints at a later pass of the event loop:
// after the window has been painted once, so a binding would paint the whole
// grid a second time. The header's notices are held back while the columns
// change, and the view is settled here at once, before anything is painted.
template <class F>
void DataGrid::changeColumns(F&& change) {
    if (columnsChanging_) {
        change();
        return;
    }
    struct Settle {
        DataGrid& grid;
        QSignalBlocker held;
        ~Settle() {
            held.unblock();
            static_cast<ColumnHeadings*>(grid.horizontalHeader())->measureAgain();
            grid.columnsChanging_ = false;
            grid.updateGeometries();
            grid.viewport()->update();
        }
    };
    columnsChanging_ = true;
    Settle settle{*this, QSignalBlocker(horizontalHeader())};
    change();
}

void DataGrid::listen() {
    if (!rs_) return;
    QPointer<DataGrid> self(this);
    ado::Recordset* bound = rs_.get();
    listener_ = rs_->addListener([self, bound](ado::Change c) {
        if (!self || self->rs_.get() != bound) return;  // gone, or bound elsewhere meanwhile
        try {
            self->onChange(c);
        } catch (const std::exception&) {
            // The grid is told from inside the recordset's own move, filter or
            // update: a failure to redraw must not fail that operation. The grid
            // keeps what it showed until the next change or binding.
        }
    });
}

void DataGrid::unlisten() {
    if (rs_ && listener_ >= 0) rs_->removeListener(listener_);
    listener_ = -1;
}

void DataGrid::setDataSource(const ado::RecordsetPtr& rs) {
    unlisten();
    rs_ = rs;
    quietly([this] { model_->reset(rs_.get()); });
    changeColumns([this] {
        for (int c = 0; c < model_->columnCount(); ++c) setColumnHidden(c, false);
        sizeColumns();
    });
    listen();
    syncCurrent();
    lastRow_ = currentRow();
    RowColChange();
}

int DataGrid::columnOf(const std::string& fieldName) const {
    if (!rs_) return -1;
    try {
        return rs_->fieldIndex(fieldName);
    } catch (const vb::VbError&) {
        return -1;  // a closed recordset has no columns to hide or show
    }
}

int DataGrid::ColumnCount() const { return model_->columnCount(); }

void DataGrid::hideColumn(const std::string& fieldName) { hideColumn(columnOf(fieldName)); }

void DataGrid::hideColumn(int column) {
    if (column < 0 || column >= model_->columnCount()) return;
    changeColumns([&] { setColumnHidden(column, true); });
    keepCurrentVisible();
}

void DataGrid::keepCurrentVisible() {
    const QModelIndex current = currentIndex();
    if (!current.isValid() || !isColumnHidden(current.column())) return;
    const int column = firstVisibleColumn();
    if (isColumnHidden(column)) return;  // nothing is shown
    quietly([&] {
        selectionModel()->setCurrentIndex(model_->index(current.row(), column),
                                          QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    });
}

void DataGrid::showColumn(const std::string& fieldName) {
    const int c = columnOf(fieldName);
    if (c >= 0 && c < model_->columnCount()) changeColumns([&] { setColumnHidden(c, false); });
}

void DataGrid::showOnly(std::initializer_list<const char*> fieldNames) {
    changeColumns([&] {
        for (int c = 0; c < model_->columnCount(); ++c) setColumnHidden(c, true);
        for (const char* n : fieldNames) showColumn(std::string(n));
    });
    keepCurrentVisible();
}

std::string DataGrid::columnCaption(int column) const {
    return ss(model_->headerData(column, Qt::Horizontal, Qt::DisplayRole).toString());
}

void DataGrid::setColumnCaption(int column, const std::string& caption) { model_->setCaption(column, qs(caption)); }

int DataGrid::Col() const { return currentIndex().isValid() ? currentIndex().column() : -1; }

void DataGrid::setCol(int column) {
    if (column < 0 || column >= model_->columnCount()) forms::raise(380, "无效的属性值");
    const long r = currentRow();
    if (r < 0) return;
    selectionModel()->setCurrentIndex(model_->index(int(r), column),
                                      QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
}

long DataGrid::currentRow() const {
    try {
        return rs_ && rs_->State() == ado::adStateOpen ? rs_->currentViewRow() : -1;
    } catch (const vb::VbError&) {
        return -1;  // no current row to show
    }
}

void DataGrid::setAllowUpdate(bool on) {
    allowUpdate_ = on;
    setEditTriggers(on ? (QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed |
                          QAbstractItemView::AnyKeyPressed | QAbstractItemView::SelectedClicked)
                       : QAbstractItemView::NoEditTriggers);
}

int DataGrid::firstVisibleColumn() const {
    for (int c = 0; c < model_->columnCount(); ++c)
        if (!isColumnHidden(c)) return c;
    return 0;
}

void DataGrid::syncCurrent() {
    const long r = currentRow();
    syncing_ = true;
    if (r >= 0 && r < model_->rows() && model_->columnCount() > 0) {
        int col = currentIndex().isValid() ? currentIndex().column() : -1;
        if (col < 0 || isColumnHidden(col)) col = firstVisibleColumn();
        const QModelIndex idx = model_->index(int(r), col);
        selectionModel()->setCurrentIndex(idx, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
        scrollTo(idx, QAbstractItemView::EnsureVisible);
    } else {
        selectionModel()->clearCurrentIndex();
        selectionModel()->clearSelection();
    }
    syncing_ = false;
    model_->setMarker(r);
}

void DataGrid::onChange(ado::Change c) {
    switch (c) {
    case ado::Change::Closed:
        quietly([this] { model_->reset(rs_.get()); });
        syncCurrent();
        lastRow_ = -1;
        RowColChange();
        break;
    case ado::Change::Rows:
        quietly([this] { model_->rowsChanged(); });
        syncCurrent();
        lastRow_ = currentRow();
        RowColChange();
        break;
    case ado::Change::Values: {
        quietly([this] { model_->rowsChanged(); });
        syncCurrent();
        const long r = currentRow();
        if (r != lastRow_) {
            lastRow_ = r;
            RowColChange();
        }
        break;
    }
    case ado::Change::CurrentRow: {
        syncCurrent();
        const long r = currentRow();
        if (r != lastRow_) {
            lastRow_ = r;
            RowColChange();
        }
        break;
    }
    }
}

void DataGrid::currentChangedByView(const QModelIndex& current, const QModelIndex& previous) {
    if (syncing_ || !rs_ || !current.isValid()) return;
    guard([&] {
        if (current.row() != currentRow()) {
            rs_->setCurrentViewRow(current.row());  // the recordset tells the grid, which raises RowColChange
            const long r = currentRow();
            if (r != lastRow_) {  // a recordset that did not tell
                syncCurrent();
                lastRow_ = r;
                RowColChange();
            }
        } else if (current.column() != previous.column()) {
            RowColChange();
        }
    });
}

namespace {

// A text's width in half-ideographs, to choose which values to measure: an
// ideograph (or any character from the Hangul Jamo block on) counts two,
// everything else one. A guess that only ranks the candidates; the chosen
// few are measured in the grid's font.
// Counted on the UTF-8 text as its UTF-16 units would be: from U+1100 on a
// character counts two, one beyond U+FFFF (two units) four.
int roughWidth(std::string_view text) {
    int w = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const unsigned char b = static_cast<unsigned char>(text[i]);
        if (b < 0xE0) {
            if ((b & 0xC0) != 0x80) w += 1;  // ASCII or a two-byte lead; continuation bytes count nothing
        } else if (b < 0xF0) {
            const unsigned next = i + 1 < text.size() ? static_cast<unsigned char>(text[i + 1]) : 0;
            w += (b > 0xE1 || (b == 0xE1 && next >= 0x84)) ? 2 : 1;
        } else {
            w += 4;
        }
    }
    return w;
}

// The rows whose values size the columns: every row of a short view; of a
// long one the rows at the top, the rows around the current one (the rows
// the grid opens on) and rows spread evenly over the rest, so a bind costs
// the same whatever the row count.
std::vector<long> sampleRows(long rows, long current) {
    constexpr long kAll = 2000, kEdge = 200, kSpread = 600;
    std::vector<long> out;
    if (rows <= kAll) {
        out.resize(size_t(rows));
        for (long r = 0; r < rows; ++r) out[size_t(r)] = r;
        return out;
    }
    for (long r = 0; r < kEdge; ++r) out.push_back(r);
    const long from = std::clamp(current - kEdge / 2, 0L, rows - kEdge);
    for (long r = from; r < from + kEdge; ++r) out.push_back(r);
    for (long k = 0; k < kSpread; ++k) out.push_back(k * (rows - 1) / (kSpread - 1));
    std::sort(out.begin(), out.end());
    out.erase(std::unique(out.begin(), out.end()), out.end());
    return out;
}

bool isNumber(const ado::FieldInfo& f) {
    return f.form != ado::FieldForm::Text && f.form != ado::FieldForm::Date && f.form != ado::FieldForm::Boolean;
}

}  // namespace

void DataGrid::sizeColumns() {
    if (!rs_) return;
    // The widest values by rough width are measured as the cell paints them
    // (through the delegate, in the grid's font), against the heading.
    constexpr size_t kMeasured = 6;
    const int wide = fontMetrics().horizontalAdvance(QStringLiteral("中"));
    const int maxText = 20 * wide;  // a long text would push the other columns off the window
    const int gridLine = showGrid() ? 1 : 0;
    const std::vector<long> rows = sampleRows(model_->rows(), currentRow());
    std::vector<std::pair<int, long>> candidates;
    std::string text;
    for (int c = 0; c < model_->columnCount(); ++c) {
        bool number = false;
        try {
            number = isNumber(rs_->fieldInfo(c));
        } catch (const vb::VbError&) {
            // No field to measure (the recordset closed): the header's width.
        }
        candidates.clear();
        for (long r : rows) {
            try {
                rs_->cellText(r, c, text);
            } catch (const vb::VbError&) {
                continue;  // as the cell shows: empty
            }
            const int w = roughWidth(text);
            if (w == 0) continue;
            candidates.emplace_back(-w, r);
        }
        const size_t n = std::min(kMeasured, candidates.size());
        std::partial_sort(candidates.begin(), candidates.begin() + long(n), candidates.end());
        const int heading = headingWidth(c);
        int width = heading;
        for (size_t k = 0; k < n; ++k) {
            const long r = candidates[k].second;
            rs_->cellText(r, c, text);
            width = std::max(width, cellWidth(model_->index(int(r), c), text) + gridLine);
        }
        // A number is never cut; a text column stops at the maximum.
        if (!number) width = std::min(width, std::max(maxText, heading));
        setColumnWidth(c, width);
    }
}

namespace {

// A width measured once for its text; a few thousand are kept.
template <class Measure>
int measuredOnce(std::unordered_map<std::string, int>& widths, const std::string& text, Measure measure) {
    if (widths.size() > 4096) widths.clear();
    const auto known = widths.find(text);
    if (known != widths.end()) return known->second;
    return widths.emplace(text, measure()).first->second;
}

}  // namespace

// A grid rebound to each order or customer shows many of the same values
// and the same headings again.
int DataGrid::cellWidth(const QModelIndex& index, const std::string& text) {
    return measuredOnce(cellWidths_, text, [&] { return sizeHintForIndex(index).width(); });
}

int DataGrid::headingWidth(int column) {
    const std::string heading = model_->headerData(column, Qt::Horizontal, Qt::DisplayRole).toString().toStdString();
    return measuredOnce(headingWidths_, heading, [&] { return horizontalHeader()->sectionSizeHint(column); });
}

void DataGrid::changeEvent(QEvent* e) {
    // Widths measured in another font or style are measured again.
    if (e->type() == QEvent::FontChange || e->type() == QEvent::StyleChange) {
        cellWidths_.clear();
        headingWidths_.clear();
    }
    Control<QTableView>::changeEvent(e);
}

void DataGrid::keyboardSearch(const QString&) {
    // Qt's search by the typed text would make another row current, and the
    // next keys or a double-click would then edit a row nobody chose.
}

void DataGrid::mousePressEvent(QMouseEvent* e) {
    if (e->button() == Qt::LeftButton) Click();  // before the row change the press makes
    QTableView::mousePressEvent(e);
}

void DataGrid::closeEditor(QWidget* editor, QAbstractItemDelegate::EndEditHint hint) {
    const bool next = hint == QAbstractItemDelegate::EditNextItem;
    if (!next && hint != QAbstractItemDelegate::EditPreviousItem) return Control<QTableView>::closeEditor(editor, hint);
    Control<QTableView>::closeEditor(editor, QAbstractItemDelegate::NoHint);
    focusNextPrevChild(next);
}

void DataGrid::mouseDoubleClickEvent(QMouseEvent* e) {
    QTableView::mouseDoubleClickEvent(e);
    if (e->button() == Qt::LeftButton) DblClick();
}

}  // namespace forms
