// The data grid bound to a recordset of a temporary database, driven by the
// program (moves, filters, deletes, rebinding) and by the user (clicks, keys,
// cell edits).
#include <QAbstractItemModelTester>
#include <QElapsedTimer>
#include <memory>
#include <QHeaderView>
#include <QLineEdit>
#include <QScrollBar>
#include <QStyle>
#include <QVBoxLayout>

#include "tests/forms/forms_fixture.h"
#include "tests/support/focus_shown.h"
#include "tests/support/grid_cells.h"
#include "tests/support/scripted_interaction.h"
#include "tests/support/temp_db.h"

namespace {

class DataGridTest : public formstest::FormsTest {
protected:
    void SetUp() override {
        FormsTest::SetUp();
        for (int i = 1; i <= 12; ++i) {
            const std::string n = std::to_string(i);
            db.exec("Insert Into clientTable (客户编号, 单位名称, 联系人, 消费合计) Values ('C" + std::string(i < 10 ? "0" : "") +
                    n + "', '单位" + n + "', '联系人" + n + "', " + std::to_string(i * 100) + ")");
        }
        conn.Open(db.path());
        rs = ado::Recordset::open(conn, "Select * From clientTable");
        grid.resize(600, 300);
        grid.show();
        grid.Click = [this] { events.push_back("Click@" + std::to_string(rs->AbsolutePosition())); };
        grid.RowColChange = [this] {
            events.push_back("RowColChange@" + (rs->State() == ado::adStateOpen ? std::to_string(rs->AbsolutePosition())
                                                                                 : std::string("closed")));
        };
    }
    void TearDown() override {
        grid.RowColChange.clear();
        grid.setDataSource(nullptr);
        FormsTest::TearDown();
    }
    QPoint cellCentre(int row, int column) { return grid.visualRect(grid.model()->index(row, column)).center(); }
    int shownRow() const { return grid.currentIndex().isValid() ? grid.currentIndex().row() : -1; }

    testsupport::TempDb db;
    ado::Connection conn;
    ado::RecordsetPtr rs;
    forms::DataGrid grid;
    std::vector<std::string> events;
};

TEST_F(DataGridTest, ShowsTheFieldsInTableOrderHeadedByTheirNames) {
    grid.setDataSource(rs);
    ASSERT_EQ(grid.ColumnCount(), rs->FieldCount());
    EXPECT_EQ(grid.columnCaption(0), "流水号");
    EXPECT_EQ(grid.columnCaption(1), "客户编号");
    EXPECT_EQ(grid.columnCaption(19), "差额利润率");
    EXPECT_EQ(grid.model()->rowCount(), 12);
    EXPECT_EQ(grid.model()->index(0, 1).data().toString().toStdString(), "C01");
    EXPECT_EQ(grid.model()->index(2, 16).data().toString().toStdString(), "300");
    EXPECT_EQ(grid.model()->index(0, 17).data().toString().toStdString(), "");  // Null
    EXPECT_EQ(events, std::vector<std::string>{"RowColChange@1"});  // binding raises a row change
    EXPECT_EQ(shownRow(), 0);
}

TEST_F(DataGridTest, HidesColumnsByNameUntilTheNextBinding) {
    grid.setDataSource(rs);
    grid.hideColumn("流水号");
    grid.hideColumn("差额利润");
    grid.hideColumn("差额利润率");
    grid.hideColumn("没有这个字段");  // passed over
    EXPECT_FALSE(grid.columnVisible(0));
    EXPECT_FALSE(grid.columnVisible(18));
    EXPECT_FALSE(grid.columnVisible(19));
    EXPECT_TRUE(grid.columnVisible(1));
    rs->setFilter("消费合计 > 500");  // hidden columns stay hidden through a filter
    EXPECT_FALSE(grid.columnVisible(0));
    grid.setDataSource(rs);  // binding again shows every field
    EXPECT_TRUE(grid.columnVisible(0));
    grid.hideColumn(0);
    EXPECT_FALSE(grid.columnVisible(0));
    grid.showOnly({"客户编号", "单位名称"});
    EXPECT_TRUE(grid.columnVisible(1));
    EXPECT_TRUE(grid.columnVisible(2));
    EXPECT_FALSE(grid.columnVisible(3));
    EXPECT_FALSE(grid.columnVisible(0));
}

TEST_F(DataGridTest, FollowsTheRecordsetWhenTheProgramMovesIt) {
    grid.setDataSource(rs);
    events.clear();
    rs->MoveNext();
    EXPECT_EQ(shownRow(), 1);
    rs->MoveLast();
    EXPECT_EQ(shownRow(), 11);
    rs->MoveFirst();
    EXPECT_EQ(shownRow(), 0);
    rs->MoveFirst();  // no move, no row change
    EXPECT_EQ(events, (std::vector<std::string>{"RowColChange@2", "RowColChange@12", "RowColChange@1"}));
    // Past the end: no current row, and a row change the handlers see at EOF.
    rs->MoveLast();
    events.clear();
    rs->MoveNext();
    EXPECT_TRUE(rs->EOF_());
    EXPECT_EQ(shownRow(), -1);
    EXPECT_EQ(events, (std::vector<std::string>{"RowColChange@" + std::to_string(ado::adPosEOF)}));
    // The navigation bar's fallback: ">" on the last row stays there.
    rs->MoveLast();
    events.clear();
    forms::moveRecord(*rs, 2);
    EXPECT_EQ(shownRow(), 11);
    EXPECT_EQ(events.size(), 2u);  // to EOF and back
    forms::moveRecord(*rs, 0);
    forms::moveRecord(*rs, 1);  // "<" on the first row stays there
    EXPECT_EQ(shownRow(), 0);
    forms::moveRecord(*rs, 3);
    EXPECT_EQ(forms::positionText(*rs), "12/12");
}

TEST_F(DataGridTest, AMousePickClicksFirstThenMovesTheRecordset) {
    grid.setDataSource(rs);
    grid.hideColumn("流水号");
    events.clear();
    QTest::mouseClick(grid.viewport(), Qt::LeftButton, {}, cellCentre(3, 2));
    EXPECT_EQ(rs->AbsolutePosition(), 4);
    EXPECT_EQ(events, (std::vector<std::string>{"Click@1", "RowColChange@4"}));
    EXPECT_EQ(grid.Col(), 2);  // hidden columns counted
    // Another column of the same row: a column change only.
    events.clear();
    QTest::mouseClick(grid.viewport(), Qt::LeftButton, {}, cellCentre(3, 5));
    EXPECT_EQ(events, (std::vector<std::string>{"Click@4", "RowColChange@4"}));
    EXPECT_EQ(grid.Col(), 5);
    EXPECT_EQ(rs->AbsolutePosition(), 4);
}

TEST_F(DataGridTest, TheGridTouchedPatternSeesThePickedRow) {
    // The click arms gridTouched; the row change reads the new row.
    bool gridTouched = false;
    std::string currentProduct;
    grid.Click = [&] { gridTouched = true; };
    grid.RowColChange = [&] {
        if (!gridTouched) return;
        currentProduct = vb::trimmedText(rs->Fields("客户编号").Value());
        gridTouched = false;
    };
    grid.setDataSource(rs);
    rs->MoveNext();  // no click before: nothing followed
    EXPECT_EQ(currentProduct, "");
    QTest::mouseClick(grid.viewport(), Qt::LeftButton, {}, cellCentre(6, 1));
    EXPECT_EQ(currentProduct, "C07");
    EXPECT_FALSE(gridTouched);
}

TEST_F(DataGridTest, KeyboardMovesTheRecordsetToo) {
    grid.setDataSource(rs);
    grid.setFocus();
    events.clear();
    QTest::keyClick(grid.viewport(), Qt::Key_Down);
    QTest::keyClick(&grid, Qt::Key_Down);
    EXPECT_EQ(rs->AbsolutePosition(), 3);
    QTest::keyClick(&grid, Qt::Key_End, Qt::ControlModifier);
    EXPECT_EQ(rs->AbsolutePosition(), 12);
    EXPECT_FALSE(events.empty());
    EXPECT_EQ(events.back(), "RowColChange@12");
}

// A grid is one stop of Tab: Tab and Shift+Tab leave it for the next and the
// previous control, from its last cell as from any other, and from a cell's
// editor with the edit kept; the current row stays where it was. Focused, the
// grid shows its current cell.
TEST_F(DataGridTest, TabAndShiftTabLeaveTheGrid) {
    QWidget window;
    auto* layout = new QVBoxLayout(&window);
    auto* before = new forms::TextBox;
    auto* inside = new forms::DataGrid;
    auto* after = new forms::CommandButton("确认");
    for (QWidget* w : {static_cast<QWidget*>(before), static_cast<QWidget*>(inside), static_cast<QWidget*>(after)})
        layout->addWidget(w);
    inside->setDataSource(rs);
    inside->setAllowUpdate(true);
    window.resize(600, 400);
    window.show();
    ASSERT_TRUE(activate(&window));
    rs->MoveFirst();
    rs->Move(4);
    const long row = rs->AbsolutePosition();
    int changes = 0;
    inside->RowColChange = [&] { ++changes; };
    for (const int column : {2, rs->FieldCount() - 1}) {
        SCOPED_TRACE(column);
        inside->setCol(column);
        inside->SetFocus();
        EXPECT_TRUE(testsupport::focusShown(inside)) << testsupport::focusName();
        EXPECT_TRUE(inside->currentIndex().isValid());
        changes = 0;
        QTest::keyClick(inside, Qt::Key_Tab);
        EXPECT_TRUE(after->hasFocus()) << testsupport::focusName();
        inside->SetFocus();
        QTest::keyClick(inside, Qt::Key_Tab, Qt::ShiftModifier);
        EXPECT_TRUE(before->hasFocus()) << testsupport::focusName();
        EXPECT_EQ(rs->AbsolutePosition(), row);
        EXPECT_EQ(changes, 0);
    }
    // From an editor: the edit is the cell's, the focus goes on.
    inside->setCol(2);
    inside->SetFocus();
    inside->edit(inside->currentIndex());
    auto* editor = inside->viewport()->findChild<QLineEdit*>();
    ASSERT_NE(editor, nullptr);
    editor->selectAll();
    QTest::keyClicks(editor, "XYZ");
    QTest::keyClick(editor, Qt::Key_Tab);
    settle();
    EXPECT_TRUE(after->hasFocus()) << testsupport::focusName();
    EXPECT_EQ(inside->viewport()->findChild<QLineEdit*>(), nullptr);  // the editor closed
    EXPECT_EQ(vb::textOf(rs->cell(row - 1, 2)), "XYZ");
    EXPECT_EQ(rs->AbsolutePosition(), row);
    inside->RowColChange.clear();
    inside->setDataSource(nullptr);
}

TEST_F(DataGridTest, FilterSortDeleteAndRebindRaiseARowChange) {
    grid.setDataSource(rs);
    grid.hideColumn("流水号");
    events.clear();
    rs->setFilter("消费合计 >= 900");
    EXPECT_EQ(grid.model()->rowCount(), 4);
    EXPECT_EQ(events, std::vector<std::string>{"RowColChange@1"});
    EXPECT_EQ(grid.model()->index(0, 1).data().toString().toStdString(), "C09");
    events.clear();
    rs->setSort("消费合计 Desc");
    EXPECT_EQ(grid.model()->index(0, 1).data().toString().toStdString(), "C12");
    EXPECT_EQ(events.size(), 1u);
    events.clear();
    rs->MoveNext();
    rs->Delete();
    EXPECT_EQ(grid.model()->rowCount(), 3);
    EXPECT_EQ(events.size(), 2u);
    EXPECT_EQ(db.count("clientTable"), 11);
    events.clear();
    rs->MoveNext();
    grid.setDataSource(rs);
    EXPECT_EQ(events.size(), 2u);
    rs->setFilter("");
    EXPECT_EQ(grid.model()->rowCount(), 11);
    // Requery and close.
    events.clear();
    rs->Requery();
    EXPECT_EQ(grid.model()->rowCount(), 11);
    EXPECT_FALSE(events.empty());
    events.clear();
    rs->Close();
    EXPECT_EQ(grid.model()->rowCount(), 0);
    EXPECT_EQ(events, std::vector<std::string>{"RowColChange@closed"});
}

TEST_F(DataGridTest, AnotherRecordsetReplacesTheOldOne) {
    grid.setDataSource(rs);
    auto other = ado::Recordset::open(conn, "Select 客户编号, 单位名称 From clientTable Where 消费合计 < 300");
    grid.setDataSource(other);
    EXPECT_EQ(grid.ColumnCount(), 2);
    EXPECT_EQ(grid.model()->rowCount(), 2);
    events.clear();
    rs->MoveLast();  // the old one no longer moves the grid
    EXPECT_TRUE(events.empty());
    EXPECT_EQ(shownRow(), 0);
    other->MoveNext();
    EXPECT_EQ(shownRow(), 1);
    // A never-opened recordset shows nothing.
    grid.setDataSource(ado::Recordset::create());
    EXPECT_EQ(grid.ColumnCount(), 0);
    EXPECT_EQ(grid.model()->rowCount(), 0);
}

TEST_F(DataGridTest, ReadOnlyUnlessEditingIsAllowed) {
    grid.setDataSource(rs);
    const QModelIndex cell = grid.model()->index(0, 2);
    EXPECT_FALSE(grid.model()->flags(cell) & Qt::ItemIsEditable);
    grid.setAllowUpdate(true);
    EXPECT_TRUE(grid.model()->flags(cell) & Qt::ItemIsEditable);
    EXPECT_FALSE(grid.model()->flags(grid.model()->index(0, 0)) & Qt::ItemIsEditable);  // 流水号
}

TEST_F(DataGridTest, CellEditsArePendingUntilTheBatchUpdate) {
    grid.setDataSource(rs);
    grid.setAllowUpdate(true);
    std::vector<int> edited;
    grid.AfterColEdit = [&](int column) { edited.push_back(column); };
    ASSERT_TRUE(activate(&grid));
    // Typed as a user does: double-click the cell, type, Enter.
    QTest::mouseClick(grid.viewport(), Qt::LeftButton, {}, cellCentre(1, 2));
    QTest::mouseDClick(grid.viewport(), Qt::LeftButton, {}, cellCentre(1, 2));
    auto* editor = grid.viewport()->findChild<QLineEdit*>();
    ASSERT_NE(editor, nullptr);
    EXPECT_EQ(editor->text().toStdString(), "单位2");
    editor->selectAll();
    editor->insert(QStringLiteral("新单位"));  // Chinese comes through the input method
    QTest::keyClick(editor, Qt::Key_Return);
    settle();
    EXPECT_EQ(edited, std::vector<int>{2});
    EXPECT_TRUE(rs->hasPendingBatch());
    EXPECT_EQ(vb::textOf(rs->cell(1, 2)), "新单位");
    EXPECT_EQ(db.text("Select 单位名称 From clientTable Where 客户编号 = 'C02'"), "单位2");
    // Moving and filtering keep the pending edit.
    rs->MoveLast();
    rs->setFilter("客户编号 = 'C02'");
    EXPECT_EQ(grid.model()->index(0, 2).data().toString().toStdString(), "新单位");
    rs->setFilter("");
    rs->UpdateBatch();
    EXPECT_EQ(db.text("Select 单位名称 From clientTable Where 客户编号 = 'C02'"), "新单位");
    // A value the field refuses is shown as the error and changes nothing.
    testsupport::ScriptedInteraction script;
    const long size = rs->fieldInfo(2).definedSize;
    script.expectMsgBox("字段 单位名称 的文本超过了它的长度（" + std::to_string(size) + " 个字符）。").title("信息提示");
    EXPECT_FALSE(grid.model()->setData(grid.model()->index(0, 2), QString(int(size) + 1, QLatin1Char('x')), Qt::EditRole));
    EXPECT_FALSE(rs->hasPendingBatch());
    // A number typed into a number field.
    EXPECT_TRUE(grid.model()->setData(grid.model()->index(0, 16), QStringLiteral("12.5"), Qt::EditRole));
    settle();
    EXPECT_EQ(edited, (std::vector<int>{2, 16}));
    EXPECT_EQ(vb::textOf(rs->cell(0, 16)), "12.5");
    rs->CancelBatch();
    EXPECT_EQ(vb::textOf(rs->cell(0, 16)), "100");
    EXPECT_FALSE(rs->hasPendingBatch());
}

// Typing never moves the current row: a grid that does not edit stays where
// it is, one that edits takes the key into the chosen cell over its text.
TEST_F(DataGridTest, TypingNeverMovesTheCurrentRow) {
    grid.setDataSource(rs);
    ASSERT_TRUE(activate(&grid));
    QTest::mouseClick(grid.viewport(), Qt::LeftButton, {}, cellCentre(1, 0));
    ASSERT_EQ(rs->AbsolutePosition(), 2);
    QTest::keyClicks(&grid, "6");  // the 流水号 of row 6
    QTest::keyClicks(&grid, "C0");
    settle();
    EXPECT_EQ(rs->AbsolutePosition(), 2);
    EXPECT_EQ(shownRow(), 1);
    EXPECT_EQ(grid.viewport()->findChild<QLineEdit*>(), nullptr);

    grid.setAllowUpdate(true);
    QTest::mouseClick(grid.viewport(), Qt::LeftButton, {}, cellCentre(3, 2));
    ASSERT_EQ(rs->AbsolutePosition(), 4);
    QTest::keyClick(&grid, '6');
    auto* editor = grid.viewport()->findChild<QLineEdit*>();
    ASSERT_NE(editor, nullptr);
    EXPECT_EQ(editor->text().toStdString(), "6");
    QTest::keyClicks(editor, "7");
    QTest::keyClick(editor, Qt::Key_Return);
    settle();
    EXPECT_EQ(rs->AbsolutePosition(), 4);
    EXPECT_EQ(vb::textOf(rs->cell(3, 2)), "67");
    // On a cell that cannot be edited (流水号) a key does nothing either.
    QTest::mouseClick(grid.viewport(), Qt::LeftButton, {}, cellCentre(5, 0));
    QTest::keyClicks(&grid, "1");
    settle();
    EXPECT_EQ(rs->AbsolutePosition(), 6);
    rs->CancelBatch();

    // With its first column hidden, the grid's current cell is the first one
    // shown, and a key goes there after the row was chosen by the keyboard.
    grid.setDataSource(rs);
    grid.hideColumn("流水号");
    rs->MoveFirst();
    QTest::keyClick(&grid, Qt::Key_Down);
    ASSERT_EQ(rs->AbsolutePosition(), 2);
    EXPECT_EQ(grid.Col(), 1);
    QTest::keyClick(&grid, '9');
    editor = grid.viewport()->findChild<QLineEdit*>();
    ASSERT_NE(editor, nullptr);
    QTest::keyClick(editor, Qt::Key_Return);
    settle();
    EXPECT_EQ(rs->AbsolutePosition(), 2);
    EXPECT_EQ(vb::textOf(rs->cell(1, 1)), "9");
    rs->CancelBatch();
}

TEST_F(DataGridTest, AnErrorInARowChangeHandlerIsShownAndTheMoveStands) {
    grid.setDataSource(rs);
    grid.RowColChange = [] { forms::raise(3021, "BOF 或 EOF 中有一个是“真”"); };
    testsupport::ScriptedInteraction script;
    script.expectMsgBox("BOF 或 EOF 中有一个是“真”").title("信息提示");
    rs->MoveNext();
    EXPECT_EQ(rs->AbsolutePosition(), 2);
    EXPECT_EQ(shownRow(), 1);
}

// The grid over 200,000 purchase lines opens at once: the model reads the
// cells on screen only. The figure is recorded, not asserted.
using testsupport::neededWidth;
using testsupport::paintedText;

TEST_F(DataGridTest, EachColumnIsAsWideAsItsHeadingAndItsWidestValue) {
    const std::string longName = "温州宏达文具用品有限公司";
    const std::string address(std::string("浙江省温州市鹿城区") + "五马街一百二十八号宏达大厦十九楼东侧办公室");
    db.exec("Update clientTable Set 单位名称 = '" + longName + "', 地址 = '" + address + "' Where 客户编号 = 'C05'");
    db.exec("Update clientTable Set 消费合计 = 6168176042.53, 购买数 = 123456789012345 Where 客户编号 = 'C07'");
    rs = ado::Recordset::open(conn, "Select * From clientTable");
    grid.setDataSource(rs);
    settle();
    const auto c = [&](const char* f) { return rs->fieldIndex(f); };
    const auto header = [&](const char* f) { return grid.horizontalHeader()->sectionSizeHint(c(f)); };
    // A short key: its heading, not twelve ideographs of its declared size.
    EXPECT_EQ(grid.columnWidth(c("客户编号")), std::max(header("客户编号"), neededWidth(grid, "C12")));
    // The widest text of the column, whole.
    EXPECT_EQ(grid.columnWidth(c("单位名称")), neededWidth(grid, QString::fromStdString(longName)));
    EXPECT_EQ(paintedText(grid, 4, c("单位名称")), longName);
    // Numbers of any length, whole.
    EXPECT_EQ(grid.columnWidth(c("消费合计")), neededWidth(grid, "6168176042.53"));
    EXPECT_EQ(paintedText(grid, 6, c("消费合计")), "6168176042.53");
    EXPECT_EQ(paintedText(grid, 6, c("购买数")), "123456789012345");
    // A text longer than the maximum stops there and is cut.
    const int maximum = 20 * grid.fontMetrics().horizontalAdvance(QStringLiteral("中"));
    EXPECT_EQ(grid.columnWidth(c("地址")), maximum);
    EXPECT_NE(paintedText(grid, 4, c("地址")), address);
    // An empty column is as wide as its heading.
    EXPECT_EQ(grid.columnWidth(c("传真")), header("传真"));

    // Bound again to other rows, the columns fit those.
    db.exec("Update clientTable Set 单位名称 = '甲', 地址 = Null, 消费合计 = 5, 购买数 = 1");
    rs = ado::Recordset::open(conn, "Select * From clientTable");
    grid.setDataSource(rs);
    settle();
    EXPECT_EQ(grid.columnWidth(c("单位名称")), header("单位名称"));
    EXPECT_EQ(grid.columnWidth(c("消费合计")), header("消费合计"));
    EXPECT_EQ(grid.columnWidth(c("地址")), header("地址"));

    // In another font the values and headings measured before are measured again.
    QFont larger = grid.font();
    larger.setPointSize(larger.pointSize() * 2);
    grid.setFont(larger);
    db.exec("Update clientTable Set 单位名称 = '" + longName + "' Where 客户编号 = 'C05'");
    rs = ado::Recordset::open(conn, "Select * From clientTable");
    grid.setDataSource(rs);
    settle();
    EXPECT_EQ(grid.columnWidth(c("单位名称")), neededWidth(grid, QString::fromStdString(longName)));
    EXPECT_EQ(grid.columnWidth(c("传真")), header("传真"));
}

// The headings are as tall as Qt measures them after every change that can
// make them taller or lower: a caption of two lines, a column hidden, another
// font, another binding.
TEST_F(DataGridTest, TheHeadingsAreAsTallAsTheirCaptionsAfterEveryChange) {
    grid.setDataSource(rs);
    settle();
    QHeaderView measure(Qt::Horizontal);
    measure.setModel(grid.model());
    auto expectMeasured = [&](const char* after) {
        SCOPED_TRACE(after);
        measure.setFont(grid.horizontalHeader()->font());
        for (int c = 0; c < grid.model()->columnCount(); ++c)
            measure.setSectionHidden(c, grid.horizontalHeader()->isSectionHidden(c));
        measure.reset();
        EXPECT_EQ(grid.horizontalHeader()->sizeHint().height(), measure.sizeHint().height());
    };
    expectMeasured("binding");
    const int oneLine = grid.horizontalHeader()->sizeHint().height();
    grid.setColumnCaption(2, "单位\n名称");
    expectMeasured("a caption of two lines");
    EXPECT_GT(grid.horizontalHeader()->sizeHint().height(), oneLine);
    grid.hideColumn("单位名称");
    expectMeasured("its column hidden");
    EXPECT_EQ(grid.horizontalHeader()->sizeHint().height(), oneLine);
    QFont larger = grid.font();
    larger.setPointSize(larger.pointSize() * 2);
    grid.setFont(larger);
    settle();
    expectMeasured("another font");
    EXPECT_GT(grid.horizontalHeader()->sizeHint().height(), oneLine);
    grid.setFont(QFont());
    rs = ado::Recordset::open(conn, "Select 客户编号, 单位名称 From clientTable");
    grid.setDataSource(rs);
    settle();
    expectMeasured("another binding");
}

// A grid on screen bound anew (and a column hidden, as the windows do after
// binding) is settled at once: its scroll range follows the new widths before
// anything is painted, and its rows are painted once, not again at a later
// pass for the widths that changed.
TEST_F(DataGridTest, AGridBoundOnScreenIsSettledAtOnceAndPaintedOnce) {
    db.exec("Update clientTable Set 地址 = '浙江省温州市鹿城区五马街一百二十八号宏达大厦十九楼东侧办公室'");
    settle();
    formstest::PaintCount count(grid.viewport());
    grid.setDataSource(rs);
    grid.hideColumn("流水号");
    const int range = grid.horizontalScrollBar()->maximum();
    EXPECT_GT(range, 0);  // twenty columns do not fit 600 pixels
    for (int pass = 0; pass < 5; ++pass) settle();
    EXPECT_EQ(count.paints, 1);
    EXPECT_EQ(grid.horizontalScrollBar()->maximum(), range);

    // Showing only some columns again settles the view at once.
    grid.showOnly({"客户编号", "单位名称"});
    EXPECT_EQ(grid.horizontalScrollBar()->maximum(), 0);
    for (int pass = 0; pass < 5; ++pass) settle();
    EXPECT_EQ(count.paints, 2);
    EXPECT_EQ(grid.horizontalScrollBar()->maximum(), 0);
}

TEST_F(DataGridTest, ALargeRecordsetFitsTheRowsItOpensOnAndASampleOfTheRest) {
    db.exec(
        "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 50000) "
        "INSERT INTO buyList (订单号, 客户编号, 产品编号, 日期, 品名, 实付) "
        "SELECT 'D' || i, 'C' || (i % 500), 'P' || (i % 900), '2004-03-01', '纸', 21 FROM n");
    // The last rows (where the grid opens on a recordset moved to its end)
    // and the first ones hold the widest values.
    db.exec("Update buyList Set 品名 = '宏达牌加厚型办公复印纸' Where 订单号 = 'D50000'");
    db.exec("Update buyList Set 实付 = 6168176042.53 Where 订单号 = 'D3'");
    auto buyRs = ado::Recordset::open(conn, "Select * From buyList ");
    buyRs->MoveLast();
    forms::DataGrid big;
    big.resize(800, 500);
    big.setDataSource(buyRs);
    big.show();
    settle();
    const int name = buyRs->fieldIndex("品名"), paid = buyRs->fieldIndex("实付");
    EXPECT_EQ(big.columnWidth(name), neededWidth(big, QStringLiteral("宏达牌加厚型办公复印纸")));
    EXPECT_EQ(paintedText(big, 49999, name), "宏达牌加厚型办公复印纸");
    EXPECT_EQ(paintedText(big, 2, paid), "6168176042.53");
    big.setDataSource(nullptr);
}

// The rows that size a column: every row of a view of up to 2,000 rows; of a
// longer one a sample (the first rows, those around the current one, rows
// spread over the rest), so a value between the sampled rows does not count.
TEST_F(DataGridTest, UpTo2000RowsEveryRowSizesTheColumnsBeyondASample) {
    const QString wide = QStringLiteral("WWWWWWWWWWWWWWWW");
    for (const long rows : {2000L, 2001L}) {
        SCOPED_TRACE(rows);
        const std::string table = "W" + std::to_string(rows);
        db.exec("Create Table " + table + " (id INTEGER PRIMARY KEY, t TEXT)");
        db.exec("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < " + std::to_string(rows) +
                ") INSERT INTO " + table + " SELECT i, 'x' FROM n");
        // The view's row 1000: past the first rows, between two spread ones.
        db.exec("Update " + table + " Set t = '" + wide.toStdString() + "' Where id = 1001");
        ado::RecordsetPtr set = ado::Recordset::open(conn, "Select * From " + table);
        grid.setDataSource(set);
        settle();
        if (rows <= 2000) EXPECT_EQ(grid.columnWidth(1), neededWidth(grid, wide));
        else EXPECT_LT(grid.columnWidth(1), neededWidth(grid, wide));
    }
}

// Which values are measured is chosen by a rough width: from U+1100 (the
// Hangul Jamo) on a character counts two, before it one. A column of six
// narrow values and one that is wider is sized by the wider one.
TEST_F(DataGridTest, TheRoughWidthOfACharacterChangesAtTheHangulJamo) {
    const struct {
        const char* narrow;  // six rows of it
        const char* wide;    // one row, the widest painted
    } cases[] = {
        {"i\u0300\u0300\u0300\u0300", "\u1100\u1100\u1100"},  // an i of four accents counts five, three jamo six
        {"\u10D0\u10D0\u10D0", "WWWWW"},  // three Georgian letters count three, five W five
    };
    int k = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.wide);
        const std::string table = "R" + std::to_string(++k);
        db.exec("Create Table " + table + " (id INTEGER PRIMARY KEY, t TEXT)");
        for (int i = 0; i < 6; ++i) db.exec("Insert Into " + table + " (t) Values ('" + std::string(c.narrow) + "')");
        db.exec("Insert Into " + table + " (t) Values ('" + std::string(c.wide) + "')");
        const QString narrow = QString::fromUtf8(c.narrow), wide = QString::fromUtf8(c.wide);
        ASSERT_GT(neededWidth(grid, wide), neededWidth(grid, narrow));  // as this font paints them
        ado::RecordsetPtr set = ado::Recordset::open(conn, "Select * From " + table);
        grid.setDataSource(set);
        settle();
        EXPECT_EQ(grid.columnWidth(1), neededWidth(grid, wide));
    }
}

TEST_F(DataGridTest, TwoHundredThousandRowsOpenWithoutDelay) {
    db.exec(
        "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 200000) "
        "INSERT INTO buyList (订单号, 客户编号, 产品编号, 日期, 品名, 单价, 数量, 合计, 折扣, 实付, 成本, 差额利润) "
        "SELECT 'D' || (i / 3), 'C' || (i % 500), 'P' || (i % 900), '2004-03-01', '品名' || (i % 900), 10.5, 2, 21, "
        "'100', 21, 8, 5 FROM n");
    auto buyRs = ado::Recordset::open(conn, "Select * From buyList ");
    ASSERT_EQ(buyRs->RecordCount(), 200000);
    QElapsedTimer t;
    t.start();
    forms::DataGrid big;
    big.resize(800, 500);
    big.setDataSource(buyRs);
    big.hideColumn("流水号");
    big.show();
    settle();
    const qint64 openMs = t.elapsed();
    t.restart();
    buyRs->MoveLast();
    settle();
    const qint64 lastMs = t.elapsed();
    t.restart();
    buyRs->setFilter("客户编号 = 'C7'");
    settle();
    const qint64 filterMs = t.elapsed();
    EXPECT_EQ(big.model()->rowCount(), 400);
    RecordProperty("open_ms", int(openMs));
    RecordProperty("move_last_ms", int(lastMs));
    RecordProperty("filter_ms", int(filterMs));
    std::printf("[ grid 200000 rows ] open %lld ms, move last %lld ms, filter %lld ms\n",
                static_cast<long long>(openMs), static_cast<long long>(lastMs), static_cast<long long>(filterMs));
    big.setDataSource(nullptr);
}

}  // namespace

namespace {

// Qt's own checks of an item model, run on every change the grid's model
// announces; what they find is gathered here instead of only logged.
class ModelChecks {
public:
    explicit ModelChecks(QAbstractItemModel* model) {
        found().clear();
        previous_ = qInstallMessageHandler(&ModelChecks::collect);
        tester_ = std::make_unique<QAbstractItemModelTester>(model, QAbstractItemModelTester::FailureReportingMode::Warning);
    }
    ~ModelChecks() {
        tester_.reset();
        qInstallMessageHandler(previous_);
    }
    static std::vector<std::string>& found() {
        static std::vector<std::string> f;
        return f;
    }

private:
    static void collect(QtMsgType type, const QMessageLogContext& context, const QString& message) {
        if (type != QtDebugMsg && context.category && std::string(context.category).find("modeltest") != std::string::npos)
            found().push_back(message.toStdString());
    }
    QtMessageHandler previous_ = nullptr;
    std::unique_ptr<QAbstractItemModelTester> tester_;
};

}  // namespace

TEST_F(DataGridTest, TheModelKeepsQtsItemModelRulesThroughEveryChange) {
    ModelChecks checks(grid.model());
    grid.setDataSource(rs);
    grid.setAllowUpdate(true);
    rs->setFilter("消费合计 >= 500");
    rs->setSort("消费合计 Desc");
    rs->MoveLast();
    rs->Delete();
    rs->MoveFirst();
    rs->Fields("联系人") = vb::Variant("新联系人");
    rs->Update();
    grid.model()->setData(grid.model()->index(1, 3), QString("改过"), Qt::EditRole);
    rs->UpdateBatch();
    rs->AddNew();
    rs->Fields("客户编号") = vb::Variant("C99");
    rs->Update();
    grid.setColumnCaption(2, "单位");
    rs->setFilter("");
    rs->Requery();
    grid.setDataSource(ado::Recordset::open(conn, "Select 客户编号 From clientTable Where 消费合计 < 300"));
    grid.setDataSource(rs);
    rs->Close();
    grid.setDataSource(ado::Recordset::create());
    grid.setDataSource(nullptr);
    EXPECT_EQ(ModelChecks::found(), std::vector<std::string>{});
}

TEST_F(DataGridTest, AClosedRecordsetLeavesAnEmptyGridAndNothingFails) {
    grid.setDataSource(rs);
    grid.setAllowUpdate(true);
    QAbstractItemModel* model = grid.model();
    ASSERT_EQ(model->index(0, 1).data().toString().toStdString(), "C01");
    rs->Close();
    EXPECT_EQ(model->rowCount(), 0);
    EXPECT_EQ(model->columnCount(), 0);
    EXPECT_FALSE(model->headerData(1, Qt::Horizontal, Qt::DisplayRole).isValid());
    EXPECT_EQ(model->flags(QModelIndex()), Qt::NoItemFlags);
    grid.hideColumn("客户编号");  // a closed recordset has no columns to hide
    grid.showColumn("客户编号");
    EXPECT_EQ(grid.currentRow(), -1);
    grid.ReBind();
    EXPECT_EQ(model->rowCount(), 0);
}
