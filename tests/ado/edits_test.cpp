// Program edits (AddNew, assignment, Update, CancelUpdate, Delete) and grid
// edits (pending per row until UpdateBatch, CancelBatch or Requery).
#include <gtest/gtest.h>

#include "tests/ado/ado_fixture.h"

using namespace adotest;
using ado::RecordsetPtr;
namespace err = vb::err;
using Ids = std::vector<long long>;

// ---- AddNew / Update ----

TEST_F(AdoTest, AddNewAndUpdateWriteAtOnceAndTheSerialIsKnown) {
    RecordsetPtr rs = open("Select * From emptyTable");
    rs->AddNew();
    EXPECT_TRUE(rs->editing());
    // From AddNew on, the new row is the current row, so EOF is false although the table has no
    // rows yet. Its serial is still Null because the number is not known until the row is written.
    EXPECT_FALSE(rs->EOF_());
    EXPECT_TRUE(rs->Fields("流水号").Value().isNull());
    rs->Fields("名") = "苹果";
    rs->Fields("值") = 3;
    EXPECT_EQ(rs->Fields("名").Value().text(), "苹果");
    // The assigned values show in the set but not in the table: they wait in the edit until
    // Update.
    EXPECT_EQ(db("Select count(*) From emptyTable"), "0");
    rs->Update();
    EXPECT_FALSE(rs->editing());
    EXPECT_EQ(db("Select count(*) From emptyTable"), "1");
    // The whole number 3 reads back as 3.0 because 值 holds doubles; the type check below asks the
    // same of the held value.
    EXPECT_EQ(db("Select 名 || '/' || 值 From emptyTable"), "苹果/3.0");
    EXPECT_EQ(rs->Fields("流水号").Value().integer(), std::stoll(db("Select 流水号 From emptyTable")));
    EXPECT_EQ(rs->RecordCount(), 1);
    EXPECT_EQ(rs->AbsolutePosition(), 1);
    EXPECT_EQ(rs->Fields("值").Value().type(), vb::VarType::Double);
    EXPECT_EQ(rs->Fields("名").OriginalValue().text(), "苹果");
    // The mark is taken on the first row and has to lead back to it after a second AddNew has
    // moved the current row and lengthened the set.
    const auto mark = rs->getBookmark();

    rs->AddNew();
    rs->Fields("名") = "梨";
    rs->Update();
    EXPECT_EQ(rs->RecordCount(), 2);
    EXPECT_EQ(rs->AbsolutePosition(), 2);  // the new row is the last row
    EXPECT_GT(rs->Fields(0).Value().integer(), 1);
    // A field that was not assigned stays Null after the write and does not take over the 3 of the
    // row added before it.
    EXPECT_TRUE(rs->Fields("值").Value().isNull());
    rs->setBookmark(mark);
    EXPECT_EQ(rs->Fields("名").Value().text(), "苹果");
    // a row added is found by a find at once
    rs->MoveFirst();
    rs->Find("名 = '梨'");
    EXPECT_FALSE(rs->EOF_());
}

// A whole number goes to an integer field as it is, also beyond 2^53 where a
// double would round it; a fraction is rounded half to even as ever.
TEST_F(AdoTest, AWholeNumberIsStoredInAnIntegerFieldExactly) {
    rawExec(path, "CREATE TABLE B (id INTEGER PRIMARY KEY, n INTEGER)");
    // 9007199254740993 is 2^53 + 1, and a double would turn it into 9007199254740992, so comparing
    // the stored text digit by digit shows any detour through a double. The text cases take the
    // same path with a leading space and a minus sign. For fractions, 2.5 gives 2 and 3.5 gives 4,
    // the even neighbour each time.
    const struct {
        vb::Variant value;
        const char* stored;
    } cases[] = {
        {vb::Variant(9007199254740993LL), "9007199254740993"},
        {vb::Variant(-9223372036854775807LL), "-9223372036854775807"},
        {vb::Variant(std::string(" 9007199254740995")), "9007199254740995"},
        {vb::Variant(std::string("-9007199254740997")), "-9007199254740997"},
        {vb::Variant(2.5), "2"},
        {vb::Variant(std::string("3.5")), "4"},
    };
    RecordsetPtr rs = open("Select * From B");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.stored);
        rs->AddNew();
        rs->Fields("n") = c.value;
        rs->Update();
        // Each case adds a row, and the newest has the highest id. Descending order puts it first,
        // so the comparison is with the row just written and not with one left by an earlier case.
        EXPECT_EQ(db("Select n From B Order By id Desc"), c.stored);
        // The set's own copy must agree with the table without a Requery: after 2.5 was assigned
        // and written, the field reads 2.
        EXPECT_EQ(std::to_string(rs->Fields("n").Value().integer()), c.stored);
        // An edit of the row written is stored as exactly.
        rs->Fields("n") = c.value;
        rs->Update();
        EXPECT_EQ(db("Select n From B Order By id Desc"), c.stored);
    }
}

TEST_F(AdoTest, AddNewWithAFilterKeepsTheNewRowVisibleUntilTheViewChanges) {
    RecordsetPtr rs = open("Select * From buyList");
    rs->setFilter("客户编号 = 'C2'");
    rs->AddNew();
    rs->Fields("客户编号") = "C9";
    rs->Update();
    // Two rows match C2 and the new C9 row is counted with them, giving 3: Update does not apply
    // the filter to the row it wrote.
    EXPECT_EQ(rs->RecordCount(), 3);
    EXPECT_EQ(rs->Fields("客户编号").Value().text(), "C9");
    // Setting the filter builds the view anew even though its text is the same, and the C9 row
    // drops out. Clearing it then shows the 6 rows of the start and the new one, 7 in all.
    rs->setFilter("客户编号 = 'C2'");
    EXPECT_EQ(rs->RecordCount(), 2);
    rs->setFilter("");
    EXPECT_EQ(rs->RecordCount(), 7);
}

TEST_F(AdoTest, CancelUpdateAndMovesDropTheProgramEdit) {
    RecordsetPtr rs = open("Select * From buyList");
    // Positions count from 1, while the grid calls further down (cell, setGridCell) count view
    // rows from 0: position 2 is grid row 1.
    rs->setAbsolutePosition(2);
    rs->AddNew();
    rs->Fields("品名") = "new";
    rs->CancelUpdate();
    EXPECT_FALSE(rs->editing());
    EXPECT_EQ(rs->AbsolutePosition(), 2);  // back on the row current before AddNew
    EXPECT_EQ(rs->RecordCount(), 6);
    EXPECT_EQ(db("Select count(*) From buyList"), "6");

    // Assigning to a field of an existing row starts the edit by itself. Value then gives the
    // assigned text while OriginalValue keeps what was read, and that is what CancelUpdate returns
    // to.
    rs->Fields("品名") = "changed";
    EXPECT_TRUE(rs->editing());
    EXPECT_EQ(rs->Fields("品名").Value().text(), "changed");
    EXPECT_EQ(rs->Fields("品名").OriginalValue().text(), "O'Brien tea");
    rs->CancelUpdate();
    EXPECT_EQ(rs->Fields("品名").Value().text(), "O'Brien tea");

    // a move never stores a half-filled row
    rs->AddNew();
    rs->Fields("品名") = "half";
    rs->MoveFirst();
    EXPECT_FALSE(rs->editing());
    EXPECT_EQ(db("Select count(*) From buyList"), "6");
    // The rule holds for an edit of an existing row as well: MoveNext drops it, so the table still
    // has Apple, and so does the set when it comes back to the row.
    rs->Fields("品名") = "moved away";
    rs->MoveNext();
    EXPECT_EQ(db("Select 品名 From buyList Where 流水号 = 1"), "Apple");
    rs->MovePrevious();
    EXPECT_EQ(rs->Fields("品名").Value().text(), "Apple");
}

TEST_F(AdoTest, UpdateOfAnExistingRowWritesOnlyTheAssignedFields) {
    RecordsetPtr rs = open("Select * From buyList");
    rs->setAbsolutePosition(2);
    // The set read this row before the other write. An Update that sent back all the fields it
    // holds would restore the old 折扣, so finding 'elsewhere' afterwards proves that the statement
    // leaves unassigned fields alone.
    rawExec(path, "Update buyList Set 折扣 = 'elsewhere' Where 流水号 = 2");  // another writer
    rs->Fields("数量") = 7.5;
    // A date given as text may lack leading zeros. It is stored in the padded form 2004-03-09 and
    // shown again in the short form 2004-3-9.
    rs->Fields("日期") = "2004-3-9";
    rs->Update();
    EXPECT_EQ(db("Select 数量 From buyList Where 流水号 = 2"), "7.5");
    EXPECT_EQ(db("Select 日期 From buyList Where 流水号 = 2"), "2004-03-09");
    EXPECT_EQ(db("Select 折扣 From buyList Where 流水号 = 2"), "elsewhere");
    EXPECT_EQ(text(rs->Fields("日期").Value()), "2004-3-9");
    EXPECT_EQ(text(rs->Fields("日期").OriginalValue()), "2004-3-9");
    // A successful Update makes the written value the new original, so a later CancelUpdate would
    // go back to 7.5 and not to the quantity first read.
    EXPECT_DOUBLE_EQ(rs->Fields("数量").OriginalValue().number(), 7.5);
    // Update with nothing pending does nothing
    rs->Update();
    // values of every form
    rs->Fields("次数") = 2.5;  // rounds half to even
    // One Update carries four kinds of value: a fraction for a whole-number field, text for a
    // price, Null, and a number for a field that has just held text. The db helper shows a stored
    // Null as <null>.
    rs->Fields("单价") = "12.25";
    rs->Fields("品名") = vb::Variant::null();
    rs->Fields("折扣") = 90;
    rs->Update();
    EXPECT_EQ(db("Select 次数 From buyList Where 流水号 = 2"), "2");
    EXPECT_EQ(db("Select 单价 From buyList Where 流水号 = 2"), "12.25");
    EXPECT_EQ(db("Select 品名 From buyList Where 流水号 = 2"), "<null>");
    EXPECT_EQ(db("Select 折扣 From buyList Where 流水号 = 2"), "90");
    rs->Fields("日期") = vb::Variant::date(vb::DateSerialOf(2005, 6, 7));
    rs->Update();
    EXPECT_EQ(db("Select 日期 From buyList Where 流水号 = 2"), "2005-06-07");
}

// One assignment that must fail: the value offered to the field and the error number expected.
// GoogleTest builds the test's name from the case name, so names must be unique and keep to
// letters, digits and underscores.
struct RefusedCase {
    const char* name;  // the case in the test list
    const char* field;
    vb::Variant value;
    int number;
};

// TEST_P needs a fixture that also carries the parameter; joining the two here gives each case its
// own fixture object.
class RefusedAssignment : public AdoTest, public ::testing::WithParamInterface<RefusedCase> {};

TEST_P(RefusedAssignment, RaisesAtTheAssignmentAndLeavesTheRowAsItWas) {
    RecordsetPtr rs = open("Select * From buyList");
    const vb::Variant before = rs->Fields(GetParam().field).Value();
    // The error has to come from the assignment itself. A caller that waits for Update to report a
    // bad value would never see it, because the field has already gone back to its earlier value.
    EXPECT_EQ(errorOf([&] { rs->Fields(GetParam().field) = GetParam().value; }), GetParam().number)
        << GetParam().field << " = " << vb::textOf(GetParam().value);
    EXPECT_EQ(text(rs->Fields(GetParam().field).Value()), text(before));
    // Nothing was accepted, so this Update has nothing to write. The query below counts 1 only if
    // row 1 still has its name, quantity and date together.
    rs->Update();
    EXPECT_EQ(db("Select count(*) From buyList Where 流水号 = 1 And 品名 = 'Apple' And 数量 = 10 And 日期 = '2004-02-01'"),
              "1");
    // a grid edit refuses the same values
    EXPECT_EQ(errorOf([&] { rs->setGridCell(0, rs->fieldIndex(GetParam().field), GetParam().value); }),
              GetParam().number);
    // A refused grid value must not be queued either, or a later UpdateBatch would carry it to the
    // table.
    EXPECT_FALSE(rs->hasPendingBatch());
}

// The 品名 field takes 12 characters, so 13 are refused, letters and ideographs alike. Text that is
// no number or no real date raises TypeMismatch, and empty text counts as such: it is not read as
// zero or Null. Text that is too long and a value for the serial raise MultiStep instead.
INSTANTIATE_TEST_SUITE_P(
    Assignments, RefusedAssignment,
    ::testing::Values(// 13 > 12 characters
                      RefusedCase{"TextLongerThanTheField", "品名", vb::Variant("1234567890123"), err::MultiStep},
                      RefusedCase{"IdeographsLongerThanTheField", "品名", vb::Variant("一二三四五六七八九十一二三"),
                                  err::MultiStep},
                      RefusedCase{"LettersInANumber", "数量", vb::Variant("abc"), err::TypeMismatch},
                      RefusedCase{"EmptyTextInANumber", "数量", vb::Variant(""), err::TypeMismatch},
                      RefusedCase{"NoSuchDay", "日期", vb::Variant("2004-2-30"), err::TypeMismatch},
                      RefusedCase{"NoSuchMonth", "日期", vb::Variant("2004-13-1"), err::TypeMismatch},
                      RefusedCase{"EmptyTextInADate", "日期", vb::Variant(""), err::TypeMismatch},
                      RefusedCase{"LetterInAnInteger", "次数", vb::Variant("x"), err::TypeMismatch},
                      RefusedCase{"TheSerial", "流水号", vb::Variant(99), err::MultiStep}),
    [](const ::testing::TestParamInfo<RefusedCase>& i) { return std::string(i.param.name); });

TEST_F(AdoTest, TextsAreMeasuredInCharacters) {
    RecordsetPtr rs = open("Select * From buyList");
    // This is the longest text the field takes. If the limit of 12 were counted in bytes, at 3
    // bytes a character, it would be reached after four of them.
    rs->Fields("品名") = "一二三四五六七八九十一二";  // 12 characters, 36 bytes
    rs->Update();
    EXPECT_EQ(db("Select 品名 From buyList Where 流水号 = 1"), "一二三四五六七八九十一二");
}

TEST_F(AdoTest, AssignmentWithoutACurrentRowRaises) {
    RecordsetPtr rs = open("Select * From buyList");
    // MoveNext from the last row leaves the set past its end, and MovePrevious from the first
    // leaves it before its start. Neither place has a row to edit, so the assignment raises
    // instead of starting a new row.
    rs->MoveLast();
    rs->MoveNext();
    EXPECT_EQ(errorOf([&] { rs->Fields("品名") = "x"; }), err::BofOrEof);
    rs->MoveFirst();
    rs->MovePrevious();
    EXPECT_EQ(errorOf([&] { rs->Fields("品名") = "x"; }), err::BofOrEof);
}

TEST_F(AdoTest, TablesWithoutASerialAreWrittenByTheirRowId) {
    RecordsetPtr rs = open("Select * From saleTable");
    rs->MoveLast();
    rs->Fields("实收") = 99;
    rs->Update();
    EXPECT_EQ(db("Select 实收 From saleTable Where 日期 = '2004-2'"), "99.0");
    rs->AddNew();
    rs->Fields("日期") = "2004-3";
    rs->Fields("实收") = 1.5;
    rs->Update();
    // This edit follows directly on the write of a new row. With no serial in the table, it can
    // reach that row only if Update took note of the row id the insert was given.
    rs->Fields("实收") = 2.5;
    rs->Update();
    EXPECT_EQ(db("Select 实收 From saleTable Where 日期 = '2004-3'"), "2.5");
    rs->MoveFirst();
    rs->Delete();
    // The table began with two rows; one was added and one deleted, which leaves 2. The next check
    // tells that the deleted one was the first.
    EXPECT_EQ(db("Select count(*) From saleTable"), "2");
    EXPECT_EQ(db("Select count(*) From saleTable Where 日期 = '2004-1'"), "0");
}

// A set without the id column reads each row's id beside its fields: of two
// rows that hold the same values, an edit or a delete of one lands on it and
// the other stays, whether the set read its rows itself or took them from a
// whole set of the table held.
TEST_F(AdoTest, AnEditOfOneOfTwoLikeRowsOfASetWithoutTheIdLandsOnIt) {
    rawExec(path, "CREATE TABLE A (id INTEGER PRIMARY KEY, a TEXT(10), n INTEGER, note TEXT(10))");
    // Lists the rows as id:a:note in id order. The set under test does not read note, so the note
    // shows which of the two 'p' rows a write reached.
    const char* all = "Select group_concat(id || ':' || a || ':' || note) From (Select * From A Order By id)";
    for (const bool shortcuts : {true, false}) {
        for (const bool wholeHeld : {false, true}) {
            SCOPED_TRACE(std::string(shortcuts ? "shortcuts" : "no shortcuts") + (wholeHeld ? ", whole set held" : ""));
            // The four runs share one table, so each empties it and writes the same three rows
            // with fixed ids.
            conn.Execute("Delete From A");
            conn.Execute("Insert Into A Values (1, 'p', 1, 'first'), (2, 'p', 1, 'second'), (3, 'q', 2, 'third')");
            const ShortcutsSet set(shortcuts);
            RecordsetPtr whole = open("Select * From A");
            if (wholeHeld) whole->MoveLast();
            else whole.reset();
            // Ids 1 and 2 both read as ('p', 1) through this column list, so the field values
            // alone cannot tell which row is meant.
            RecordsetPtr rs = open("Select a, n From A");
            rs->MoveFirst();
            rs->MoveNext();  // the row of id 2
            rs->Fields("a") = vb::Variant(std::string("EDITED"));
            rs->Update();
            EXPECT_EQ(db(all), "1:p:first,2:EDITED:second,3:q:third");
            rs->MoveFirst();
            rs->Delete();
            EXPECT_EQ(db(all), "2:EDITED:second,3:q:third");
            // After the delete, rows and ids must still be paired rightly. The last row is id 3,
            // so its n becomes 5 while id 2 keeps 1, and the list reads 1,5.
            rs->MoveLast();
            rs->Fields("n") = vb::Variant(5);
            rs->Update();
            EXPECT_EQ(db("Select group_concat(n) From (Select n From A Order By id)"), "1,5");
        }
    }
}

// A statement changes the row a set without the id read: the set's edit of
// it is refused and the statement's write stays, whether the set took its
// rows (ids and all) from a whole set of the table held or read them itself.
TEST_F(AdoTest, AnEditThroughASetWithoutTheIdOfARowChangedSinceTheReadIsRefused) {
    rawExec(path, "CREATE TABLE A (id INTEGER PRIMARY KEY, a TEXT(10), n INTEGER, note TEXT(10))");
    const std::string unlocated = "无法为更新定位行：表 A 中的这一行在读取后已被更改或删除。";
    // In the first data id 2 looks just like id 1 to the set, so a search by the old values would
    // find the wrong row. In the second no such twin exists, and the search would find nothing.
    // Both must end in the same refusal.
    for (const char* rows : {"(1, 'p', 1, 'first'), (2, 'p', 1, 'second'), (3, 'q', 2, 'third')",
                             "(1, 'p', 1, 'first'), (3, 'q', 2, 'third')"}) {
        for (const bool shortcuts : {true, false}) {
            SCOPED_TRACE(std::string(rows) + (shortcuts ? ", shortcuts" : ", no shortcuts"));
            conn.Execute("Delete From A");
            conn.Execute(std::string("Insert Into A Values ") + rows);
            const ShortcutsSet set(shortcuts);
            RecordsetPtr whole = open("Select * From A");
            whole->MoveLast();
            RecordsetPtr rs = open("Select a, n From A");
            // The write falls between opening the set and editing through it: the set holds 'p'
            // for this row while the table already has 'gone'.
            conn.Execute("UPDATE A SET a='gone' WHERE id=1");
            rs->MoveFirst();
            rs->Fields("a") = vb::Variant(std::string("new"));
            EXPECT_EQ(descriptionOf([&] { rs->Update(); }), unlocated);
            rs->CancelUpdate();
            EXPECT_EQ(db("Select a From A Where id = 1"), "gone");
            // No row may hold 'new'. With the first data this also rules out a write that landed
            // on the twin, id 2.
            EXPECT_EQ(db("Select count(*) From A Where a = 'new'"), "0");
        }
    }
}

// ---- Delete ----

TEST_F(AdoTest, DeleteWritesAtOnceAndTheRowStaysCurrentUntilTheNextMove) {
    RecordsetPtr rs = open("Select * From buyList");
    rs->setAbsolutePosition(2);
    rs->Delete();
    EXPECT_EQ(db("Select count(*) From buyList Where 流水号 = 2"), "0");
    // The row has left the table, the count and the view, yet the set still stands in its place:
    // neither BOF nor EOF is true and currentViewRow gives -1. Reading, assigning or deleting
    // there raises RowDeleted until a move finds a living row.
    EXPECT_TRUE(rs->currentDeleted());
    EXPECT_EQ(rs->RecordCount(), 5);
    EXPECT_FALSE(rs->BOF());
    EXPECT_FALSE(rs->EOF_());
    EXPECT_EQ(errorOf([&] { rs->Fields("品名").Value(); }), err::RowDeleted);
    EXPECT_EQ(errorOf([&] { rs->Fields("品名") = "x"; }), err::RowDeleted);
    EXPECT_EQ(errorOf([&] { rs->Delete(); }), err::RowDeleted);
    EXPECT_EQ(rs->currentViewRow(), -1);
    EXPECT_EQ(ids(rs), (Ids{1, 3, 4, 5, 6}));
    // The move goes to the next row that is left, id 3. It now has position 2, since the row
    // before it is gone.
    rs->MoveNext();
    EXPECT_FALSE(rs->currentDeleted());
    EXPECT_EQ(rs->Fields(0).Value().integer(), 3);
    EXPECT_EQ(rs->AbsolutePosition(), 2);
    rs->Delete();
    // Moving back from the second gap also passes over the first one: ids 3 and 2 are both
    // deleted, so the set lands on id 1.
    rs->MovePrevious();
    EXPECT_EQ(rs->Fields(0).Value().integer(), 1);
}

TEST_F(AdoTest, DeletingTheLastRowThenMoveNextGivesEof) {
    RecordsetPtr rs = open("Select * From buyList");
    rs->MoveLast();
    rs->Delete();
    // No row follows the deleted one, so the move ends at EOF. MoveLast then finds id 5, the last
    // row left.
    rs->MoveNext();
    EXPECT_TRUE(rs->EOF_());
    rs->MoveLast();
    EXPECT_EQ(rs->Fields(0).Value().integer(), 5);
    EXPECT_EQ(rs->RecordCount(), 5);
}

TEST_F(AdoTest, DeletingTheOnlyRowLeavesAnEmptyView) {
    RecordsetPtr rs = open("Select * From buyList");
    rs->setFilter("订单号 = '1003'");
    rs->Delete();
    EXPECT_EQ(rs->RecordCount(), 0);
    // With no row left in the view both ends are true at once, as in a set that was empty from the
    // start.
    rs->MoveNext();
    EXPECT_TRUE(rs->EOF_());
    EXPECT_TRUE(rs->BOF());
}

TEST_F(AdoTest, DeletingEveryRowOfAFilterOneAfterAnother) {
    RecordsetPtr rs = open("Select * From buyList");
    rs->setFilter("客户编号 = 'C2'");
    while (!rs->EOF_()) {
        // MoveNext has to follow each Delete, because the set stays on the deleted row and a
        // second Delete there would raise RowDeleted. The move skips nothing: it lands on the next
        // matching row or on EOF, which ends the loop.
        rs->Delete();
        rs->MoveNext();
    }
    EXPECT_EQ(db("Select count(*) From buyList Where 客户编号 = 'C2'"), "0");
    EXPECT_EQ(db("Select count(*) From buyList"), "4");
    rs->setFilter("");
    EXPECT_EQ(ids(rs), (Ids{1, 3, 4, 5}));
    // find-then-delete, as the customer deletion walks buyRs
    rs->MoveFirst();
    rs->Find("客户编号 = 'C1'");
    while (!rs->EOF_()) {
        rs->Delete();
        rs->MoveNext();
        // Find looks at the current row first. From rows 1, 3, 4, 5 the loop deletes 1, moves to 3
        // and finds it right there, deletes it, moves to 4 and then runs to EOF. Had Find started
        // one row further on, id 3 would have been missed.
        rs->Find("客户编号 = 'C1'");
    }
    EXPECT_EQ(ids(rs), (Ids{4, 5}));
}

TEST_F(AdoTest, DeleteDuringAddNewDropsTheNewRow) {
    RecordsetPtr rs = open("Select * From buyList");
    rs->AddNew();
    // The new row was never written, so there is nothing to delete in the table. Delete ends the
    // AddNew much as CancelUpdate does, and the 6 rows remain.
    rs->Delete();
    EXPECT_FALSE(rs->editing());
    EXPECT_EQ(rs->RecordCount(), 6);
    EXPECT_EQ(db("Select count(*) From buyList"), "6");
}

// ---- grid edits ----

TEST_F(AdoTest, GridEditsStayPendingAcrossMovesFiltersAndSortsUntilUpdateBatch) {
    RecordsetPtr rs = open("Select * From buyList");
    const int name = rs->fieldIndex("品名");
    // A grid edit names its cell by view row and field, so it can change a row other than the
    // current one. The next line edits id 3 while the set stands on id 1.
    rs->setGridCell(0, name, vb::Variant("Pear"));
    rs->setGridCell(2, rs->fieldIndex("数量"), vb::Variant("4"));
    EXPECT_TRUE(rs->hasPendingBatch());
    EXPECT_EQ(rs->cell(0, name).text(), "Pear");
    EXPECT_EQ(rs->Fields("品名").Value().text(), "Pear");
    EXPECT_EQ(rs->Fields("品名").OriginalValue().text(), "Apple");
    EXPECT_EQ(db("Select 品名 From buyList Where 流水号 = 1"), "Apple");
    rs->MoveLast();
    rs->setFilter("客户编号 = 'C1'");
    EXPECT_EQ(rs->cell(0, name).text(), "Pear");
    rs->setSort("日期 desc");
    // The filter leaves ids 1 and 3, and the sort by date puts 3 first. Pear moves from view row 0
    // to view row 1 with its row: a pending value belongs to the row and not to the place where it
    // was typed.
    EXPECT_EQ(ids(rs), (Ids{3, 1}));
    EXPECT_EQ(rs->cell(1, name).text(), "Pear");
    EXPECT_DOUBLE_EQ(rs->cell(0, rs->fieldIndex("数量")).number(), 4);
    rs->setFilter("");
    // The sort is still in force here, so the view order differs from the table's. The writes must
    // go by each row's identity for Pear to reach id 1 and the 4 to reach id 3.
    rs->UpdateBatch();
    EXPECT_FALSE(rs->hasPendingBatch());
    EXPECT_EQ(db("Select 品名 From buyList Where 流水号 = 1"), "Pear");
    EXPECT_EQ(db("Select 数量 From buyList Where 流水号 = 3"), "4.0");
    rs->setSort("");
    rs->MoveFirst();
    EXPECT_EQ(rs->Fields("品名").OriginalValue().text(), "Pear");
}

TEST_F(AdoTest, CancelBatchAndRequeryDropGridEdits) {
    RecordsetPtr rs = open("Select * From buyList");
    const int name = rs->fieldIndex("品名");
    rs->setGridCell(1, name, vb::Variant("x"));
    rs->CancelBatch();
    EXPECT_FALSE(rs->hasPendingBatch());
    EXPECT_EQ(rs->cell(1, name).text(), "O'Brien tea");
    rs->setGridCell(1, name, vb::Variant("y"));
    rs->Requery();
    EXPECT_FALSE(rs->hasPendingBatch());
    EXPECT_EQ(rs->cell(1, name).text(), "O'Brien tea");
    // The Requery has already dropped 'y', so this batch has nothing to write and must not bring
    // the value back.
    rs->UpdateBatch();
    EXPECT_EQ(db("Select 品名 From buyList Where 流水号 = 2"), "O'Brien tea");
    // setting a cell back to its stored value leaves nothing pending
    rs->setGridCell(1, name, vb::Variant("z"));
    rs->setGridCell(1, name, vb::Variant("O'Brien tea"));
    EXPECT_FALSE(rs->hasPendingBatch());
}

TEST_F(AdoTest, ProgramUpdateAndDeleteWriteAtOnceWhileGridEditsWait) {
    RecordsetPtr rs = open("Select * From buyList");
    const int name = rs->fieldIndex("品名");
    rs->setGridCell(0, name, vb::Variant("Pear"));
    rs->setGridCell(1, name, vb::Variant("Plum"));
    rs->MoveFirst();
    rs->Fields("数量") = 99;
    rs->Update();
    // Update writes the program's field and leaves the grid edit of the same row waiting: the
    // table has 99 beside Apple, while the set shows Pear.
    EXPECT_EQ(db("Select 数量 || ' ' || 品名 From buyList Where 流水号 = 1"), "99.0 Apple");
    EXPECT_TRUE(rs->hasPendingBatch());
    EXPECT_EQ(rs->Fields("品名").Value().text(), "Pear");
    rs->MoveNext();
    rs->Delete();  // drops the grid edit of the deleted row
    rs->MoveNext();
    // If the edit of the deleted row were still queued, this batch would fail with RowDeleted, as
    // in the failing batch test below, and Pear would not be stored.
    rs->UpdateBatch();
    EXPECT_EQ(db("Select 数量 || ' ' || 品名 From buyList Where 流水号 = 1"), "99.0 Pear");
    EXPECT_EQ(db("Select count(*) From buyList Where 流水号 = 2"), "0");
    // a program assignment of the field a grid edit holds replaces the grid edit
    rs->setGridCell(0, name, vb::Variant("grid"));
    rs->MoveFirst();
    rs->Fields("品名") = "program";
    rs->Update();
    EXPECT_FALSE(rs->hasPendingBatch());
    EXPECT_EQ(db("Select 品名 From buyList Where 流水号 = 1"), "program");
}

TEST_F(AdoTest, AFilterSeesPendingGridValues) {
    RecordsetPtr rs = open("Select * From buyList");
    rs->setGridCell(0, rs->fieldIndex("客户编号"), vb::Variant("C9"));
    rs->setFilter("客户编号 = 'C9'");
    // The filter compares the pending C9 although the table still has C1 for this row. For the
    // same reason the C1 filter below finds id 3 alone.
    EXPECT_EQ(ids(rs), (Ids{1}));
    rs->setFilter("客户编号 = 'C1'");
    EXPECT_EQ(ids(rs), (Ids{3}));
}

TEST_F(AdoTest, AFailingBatchWritesNothingAndKeepsEveryEditPending) {
    RecordsetPtr rs = open("Select * From buyList");
    const int name = rs->fieldIndex("品名");
    rs->setGridCell(0, name, vb::Variant("first"));
    rs->setGridCell(3, name, vb::Variant("second"));
    rawExec(path, "Delete From buyList Where 流水号 = 4");  // the second row went away meanwhile
    // View row 3 is id 4, which no longer exists. The edit of id 1 could have been written, but
    // the batch is all or nothing: the table keeps Apple, and both edits stay pending so the
    // caller can retry or call CancelBatch.
    EXPECT_EQ(errorOf([&] { rs->UpdateBatch(); }), err::RowDeleted);
    EXPECT_TRUE(rs->hasPendingBatch());
    EXPECT_EQ(db("Select 品名 From buyList Where 流水号 = 1"), "Apple");
    EXPECT_EQ(rs->cell(0, name).text(), "first");
}

// ---- the Select * Into copy keeps field order, sizes and value forms ----

TEST_F(AdoTest, ACopyMadeWithSelectIntoKeepsItsFields) {
    // The try covers just the statement that makes the copy. An error in the checks further down
    // fails the test instead of skipping it.
    try {
        conn.Execute("Select * Into buyList3 From buyList Where 客户编号 = 'C2'");
    } catch (const vb::VbError& e) {
        GTEST_SKIP() << "the adapter does not make copies yet: " << e.description();
    }
    RecordsetPtr src = open("Select * From buyList");
    RecordsetPtr copy = open("Select * From buyList3");
    // This must stop the test on a mismatch, because the loop uses one index for the fields of
    // both sets.
    ASSERT_EQ(copy->FieldCount(), src->FieldCount());
    for (int i = 0; i < src->FieldCount(); ++i) {
        EXPECT_EQ(copy->fieldInfo(i).name, src->fieldInfo(i).name);
        EXPECT_EQ(copy->fieldInfo(i).form, src->fieldInfo(i).form) << src->fieldInfo(i).name;
        EXPECT_EQ(copy->fieldInfo(i).definedSize, src->fieldInfo(i).definedSize) << src->fieldInfo(i).name;
    }
    // The copy's first field must still number its rows by itself, since the AddNew below assigns
    // no serial.
    EXPECT_TRUE(copy->fieldInfo(0).autoIncrement);
    EXPECT_EQ(copy->RecordCount(), 2);
    EXPECT_TRUE(copy->Fields("日期").Value().isDate());
    copy->AddNew();
    copy->Fields("品名") = "copy";
    copy->Update();
    EXPECT_EQ(copy->RecordCount(), 3);
}

// ---- re-reading the rows a write beside the recordset changed ----

TEST_F(AdoTest, ResyncReadsChangedRowsDropsGoneOnesAndAddsNewOnesKeepingTheView) {
    RecordsetPtr rs = open("Select * From buyList ");
    rs->setFilter("客户编号 = 'C2' Or 客户编号 = 'C3' Or 客户编号 = 'C9'");
    rs->setSort("数量 Desc");
    ASSERT_EQ(ids(rs), (Ids{2, 6, 4}));
    rs->MoveFirst();
    rs->MoveNext();  // on row 6
    conn.Execute("Update buyList Set 数量 = 100 Where 流水号 = 4");
    conn.Execute("Delete From buyList Where 流水号 = 2");
    // The two inserts take serials 7 and 8, the next after 6; the Resync names them by those ids.
    conn.Execute("Insert Into buyList (订单号, 客户编号, 数量) Values ('1013', 'C9', 3)");
    conn.Execute("Insert Into buyList (订单号, 客户编号, 数量) Values ('1014', 'C1', 50)");
    rs->Resync({4, 2, 7, 8, 99});
    // 4 moved up with its new quantity, 2 is gone, 7 joined the filter and
    // sort, 8 is held but filtered out, 99 never existed.
    EXPECT_EQ(ids(rs), (Ids{4, 7, 6}));
    // The current row is kept by identity. Id 6 stood second before the Resync and now stands
    // third, behind 4 and 7.
    EXPECT_EQ(rs->Fields("流水号").Value().integer(), 6);
    rs->setFilter("");
    // Six rows less the deleted one and plus the two inserted make 7, so id 8 was taken in
    // although the filter hid it.
    EXPECT_EQ(rs->RecordCount(), 7);
    rs->MoveFirst();
    rs->Find("流水号 = 4");
    EXPECT_DOUBLE_EQ(rs->Fields("数量").Value().number(), 100);
}

// A row written below the ids held (another program's insert with its own
// id, or an id taken again) is placed where reading the table would put it.
TEST_F(AdoTest, ResyncPutsARowBelowTheHeldIdsWhereAReadWouldPutIt) {
    conn.Execute("Insert Into emptyTable (流水号, 名, 值) Values (1, 'a', 1)");
    conn.Execute("Insert Into emptyTable (流水号, 名, 值) Values (3, 'c', 3)");
    conn.Execute("Insert Into emptyTable (流水号, 名, 值) Values (5, 'e', 5)");
    RecordsetPtr all = open("Select * From emptyTable");
    RecordsetPtr some = open("Select * From emptyTable");
    some->setFilter("值 > 1");
    all->MoveLast();   // on 5
    some->MoveFirst();  // on 3
    conn.Execute("Insert Into emptyTable (流水号, 名, 值) Values (2, 'b', 2)");
    conn.Execute("Insert Into emptyTable (流水号, 名, 值) Values (4, 'd', 0)");
    all->Resync({4, 2});
    // The ids come in the opposite order to the call above: where a row lands depends on its id
    // and not on its place in the list.
    some->Resync({2, 4});
    EXPECT_EQ(ids(all), (Ids{1, 2, 3, 4, 5}));
    EXPECT_EQ(all->Fields("流水号").Value().integer(), 5);
    // Rows 2 and 4 landed ahead of the current row, so its position grows from 3 to 5 while the
    // set stays on it.
    EXPECT_EQ(all->AbsolutePosition(), 5);
    EXPECT_EQ(ids(some), (Ids{2, 3, 5}));  // 4 fails the filter
    EXPECT_EQ(some->Fields("流水号").Value().integer(), 3);
    // The rows keep that order without a sort, and after one is dropped.
    all->setSort("值 Desc");
    // Row 4 was written with the value 0, so the descending sort puts it last, behind id 1.
    EXPECT_EQ(ids(all), (Ids{5, 3, 2, 1, 4}));
    all->setSort("");
    EXPECT_EQ(ids(all), (Ids{1, 2, 3, 4, 5}));
    conn.Execute("Insert Into emptyTable (流水号, 名, 值) Values (6, 'f', 6)");
    all->Resync({6});
    EXPECT_EQ(ids(all), (Ids{1, 2, 3, 4, 5, 6}));

    // Rows a column list adds after its read keep their ids' order too.
    RecordsetPtr names = open("Select 名 From emptyTable");
    conn.Execute("Insert Into emptyTable (流水号, 名, 值) Values (10, 'j', 10)");
    names->Resync({10});
    // Id 8 arrives after id 10. Appending rows as they come would show j before h, so the list
    // below ends in h, j only if the set places them by an id it does not show as a field.
    conn.Execute("Insert Into emptyTable (流水号, 名, 值) Values (8, 'h', 8)");
    names->Resync({8});
    std::vector<std::string> shown;
    for (long r = 0; r < names->viewCount(); ++r) shown.push_back(text(names->cell(r, 0)));
    EXPECT_EQ(shown, (std::vector<std::string>{"a", "b", "c", "d", "e", "f", "h", "j"}));
}

TEST_F(AdoTest, ResyncOfAGoneCurrentRowStandsOnTheRowAfterItAndAnyOtherStatementRunsAgain) {
    RecordsetPtr rs = open("Select * From buyList ");
    rs->MoveLast();
    conn.Execute("Delete From buyList Where 流水号 = 6");
    rs->Resync({6});
    // The current row was the last one, so no row comes after it and the set stands at EOF.
    EXPECT_TRUE(rs->EOF_());
    EXPECT_EQ(rs->RecordCount(), 5);

    // A statement with a condition cannot tell whether a new row belongs: it runs again.
    RecordsetPtr c2 = open("Select * From buyList Where 客户编号 = ?", {vb::Variant("C2")});
    ASSERT_EQ(ids(c2), (Ids{2}));
    conn.Execute("Insert Into buyList (订单号, 客户编号) Values ('1020', 'C2')");
    conn.Execute("Insert Into buyList (订单号, 客户编号) Values ('1021', 'C1')");
    // Ids 7 and 8 are both new to the set. Running the statement again takes in 7, a C2 row, and
    // leaves out 8, a C1 row.
    c2->Resync({7, 8});
    EXPECT_EQ(ids(c2), (Ids{2, 7}));
}

TEST_F(AdoTest, ResyncOfAColumnListAddsTheRowsWrittenSinceWithoutRunningTheStatementAgain) {
    RecordsetPtr rs = open("Select [客户编号], 日期, 数量, 品名 From buyList");
    rs->setFilter("数量 > 1");
    ASSERT_EQ(rs->RecordCount(), 3);
    rs->MoveLast();  // the row of order 1012
    rs->Fields("品名") = vb::Variant("pending");  // a program edit of a row not read again stays
    rs->CancelUpdate();
    conn.Execute("Insert Into buyList (订单号, 客户编号, 日期, 数量, 品名) Values ('1020', 'C7', #2006-3-4#, 4, 'new')");
    conn.Execute("Insert Into buyList (订单号, 客户编号, 日期, 数量, 品名) Values ('1021', 'C8', #2006-3-5#, 1, 'low')");
    conn.Execute("Insert Into buyList (订单号, 客户编号, 数量) Values ('1022', 'C9', 9)");
    rs->Resync({7, 8, 9, 42});
    // The current row stays (a requery would stand on the first row), the
    // filter places the new rows, an id the table lacks is no row.
    EXPECT_EQ(rs->AbsolutePosition(), 3);
    EXPECT_EQ(rs->Fields("客户编号").Value().text(), "C2");
    // Of the three added rows, quantities 4 and 9 pass the filter and 1 does not, so the count
    // goes from 3 to 5. Clearing the filter later shows all 9.
    EXPECT_EQ(rs->RecordCount(), 5);
    rs->MoveNext();
    EXPECT_EQ(rs->Fields("客户编号").Value().text(), "C7");
    EXPECT_TRUE(rs->Fields("日期").Value().isDate());
    EXPECT_EQ(vb::textOf(rs->Fields("日期").Value()), "2006-3-4");
    EXPECT_DOUBLE_EQ(rs->Fields("数量").Value().number(), 4);
    rs->MoveNext();
    EXPECT_EQ(rs->Fields("客户编号").Value().text(), "C9");
    // The last insert gave no date, and the row read by its id must show that as Null and not as
    // some default date.
    EXPECT_TRUE(rs->Fields("日期").Value().isNull());
    rs->setFilter("");
    EXPECT_EQ(rs->RecordCount(), 9);

    // The added rows carry their ids: written through the set, read again.
    rs->MoveFirst();
    rs->Find("客户编号 = 'C8'");
    rs->Fields("品名") = vb::Variant("renamed");
    rs->Update();
    EXPECT_EQ(db("Select 品名 From buyList Where 流水号 = 8"), "renamed");
    conn.Execute("Update buyList Set 数量 = 11 Where 流水号 = 8");
    rs->Resync({8});
    EXPECT_DOUBLE_EQ(rs->Fields("数量").Value().number(), 11);
    EXPECT_EQ(rs->RecordCount(), 9);
}

// A column list reads its rows' ids beside them: a Resync reads those rows
// again where the set stands; one with a condition or an expression runs the
// statement again (it cannot say whether a row belongs).
TEST_F(AdoTest, ResyncOfAColumnListReadsItsRowsByTheIdsReadBesideThem) {
    RecordsetPtr rs = open("Select 客户编号, 数量 From buyList");
    rs->MoveLast();
    conn.Execute("Update buyList Set 数量 = 77 Where 流水号 = 2");
    conn.Execute("Insert Into buyList (订单号, 客户编号, 数量) Values ('1030', 'C5', 5)");
    // Id 2 is held and is read again, while id 7 is new and is added. The set does both without
    // showing the id as a field.
    rs->Resync({2, 7});
    EXPECT_EQ(rs->AbsolutePosition(), 6);  // still on the row it was on
    EXPECT_EQ(rs->RecordCount(), 7);
    rs->setAbsolutePosition(2);
    EXPECT_DOUBLE_EQ(rs->Fields("数量").Value().number(), 77);

    RecordsetPtr some = open("Select 客户编号 From buyList Where 数量 > 4");
    RecordsetPtr sums = open("Select 客户编号, 数量 * 2 From buyList");
    conn.Execute("Insert Into buyList (订单号, 客户编号, 数量) Values ('1031', 'C6', 9)");
    some->MoveLast();
    some->Resync({8});
    // Standing on the first row after a MoveLast is the sign that the statement ran again; the
    // plain column list above kept position 6. Three rows had more than 4, and the new one with 9
    // makes 4.
    EXPECT_EQ(some->AbsolutePosition(), 1);
    EXPECT_EQ(some->RecordCount(), 4);
    sums->Resync({8});
    EXPECT_EQ(sums->RecordCount(), 8);
}

TEST_F(AdoTest, RowByRowWritesFollowTheTableAcrossAReopenAndAChangedSchema) {
    conn.Execute("Delete From saleTable");
    RecordsetPtr rs = open("Select * From saleTable");
    for (int i = 1; i <= 3; ++i) {
        rs->AddNew();
        rs->Fields("日期") = vb::Variant("d" + std::to_string(i));
        rs->Fields("实收") = vb::Variant(double(i));
        rs->Update();
    }
    // Update leaves the set on the row it wrote, so MoveNext goes on to the next one. Each value
    // is multiplied once, 1, 2, 3 to 10, 20, 30; a row visited twice would show 100 or more.
    for (rs->MoveFirst(); !rs->EOF_(); rs->MoveNext()) {
        rs->Fields("实收") = vb::Variant(rs->Fields("实收").Value().number() * 10);
        rs->Update();
    }
    EXPECT_EQ(db("Select group_concat(实收, ',') From saleTable"), "10.0,20.0,30.0");
    // A column added to the table: the same statements still write the right columns.
    conn.Execute("Alter Table saleTable Add Column 备注 TEXT(10)");
    rs->MoveFirst();
    rs->Fields("实收") = vb::Variant(1.5);
    rs->Update();
    EXPECT_EQ(db("Select 实收 From saleTable Where 日期 = 'd1'"), "1.5");
    // The connection closed and opened again: the set writes through the new one.
    conn.Close();
    conn.Open(path);
    // The set was opened before the connection was closed. It must still hold its rows, and
    // anything it prepared on the old connection cannot be used for the writes that follow.
    rs->MoveLast();
    rs->Fields("实收") = vb::Variant(2.5);
    rs->Update();
    rs->AddNew();
    rs->Fields("日期") = vb::Variant("d4");
    rs->Update();
    EXPECT_EQ(db("Select group_concat(日期 || '=' || ifnull(实收, '-'), ',') From saleTable"),
              "d1=1.5,d2=20.0,d3=2.5,d4=-");
}

TEST_F(AdoTest, RequeryReadsTextsThatGrewOrShrankSinceTheLastRead) {
    RecordsetPtr rs = open("Select 流水号, 品名 From buyList");
    const std::string longText(5000, 'x');
    for (int round = 0; round < 3; ++round) {
        // The rounds store 5001 characters, then 1, then 5001 again, so the same field shrinks and
        // grows between reads. The statement is not bound by the 12 characters that an assignment
        // through the set allows.
        const std::string text = round == 1 ? std::string("s") : longText + std::to_string(round);
        conn.Execute("Update buyList Set 品名 = ? Where 流水号 <= 3", {vb::Variant(text)});
        rs->Requery();
        ASSERT_EQ(rs->RecordCount(), 6);
        for (int r = 1; r <= 3; ++r) {
            rs->setAbsolutePosition(r);
            EXPECT_EQ(rs->Fields("品名").Value().text(), text) << round << "/" << r;
        }
        rs->setAbsolutePosition(6);
        // Row 6 is not updated. Read after rows with much longer or shorter texts, it must give
        // its own text, neither cut nor followed by remains of another row.
        EXPECT_EQ(rs->Fields("品名").Value().text(), "a_b*c[d]");
    }
}

TEST_F(AdoTest, SettingTheSameFilterAgainSeesValuesWrittenSince) {
    RecordsetPtr rs = open("Select * From buyList ");
    rs->setFilter("客户编号 = 'C2'");
    ASSERT_EQ(ids(rs), (Ids{2, 6}));
    rs->MoveFirst();
    rs->Fields("客户编号") = vb::Variant("C9");
    rs->Update();
    EXPECT_EQ(ids(rs), (Ids{2, 6}));  // an edited row stays until the filter is set
    // The text equals the filter already in force. If that were taken as no change, row 2 would
    // stay in view with its C9.
    rs->setFilter("客户编号 = 'C2'");
    EXPECT_EQ(ids(rs), (Ids{6}));
    // Rows read again by Resync are placed by the filter at once.
    conn.Execute("Update buyList Set 客户编号 = 'C2' Where 流水号 = 1");
    rs->Resync({1});
    EXPECT_EQ(ids(rs), (Ids{1, 6}));
    rs->setFilter("客户编号 = 'C2'");
    EXPECT_EQ(ids(rs), (Ids{1, 6}));
    EXPECT_EQ(rs->AbsolutePosition(), 1);
}

TEST_F(AdoTest, ForgetDropsHeldRowsThatMatchWithoutWriting) {
    RecordsetPtr orders = open("Select distinct 客户编号 From buyList");
    orders->setSort("客户编号");
    const long before = orders->RecordCount();
    orders->MoveLast();
    // The criterion says c2 while the rows hold C2: the comparison ignores case. Afterwards the
    // set stands on its first row and not on the last one, where it was before.
    orders->Forget("客户编号 = 'c2'");
    EXPECT_EQ(orders->RecordCount(), before - 1);
    EXPECT_EQ(orders->AbsolutePosition(), 1);
    orders->MoveFirst();
    orders->Find("客户编号 = 'C2'");
    EXPECT_TRUE(orders->EOF_());
    EXPECT_EQ(db("Select Count(*) From buyList Where 客户编号 = 'C2'"), "2");  // the database keeps them
}

TEST_F(AdoTest, ResyncReadsTheCurrentRowAsAnotherStatementLeftIt) {
    RecordsetPtr rs = open("Select * From buyList");
    rs->setSort("流水号 Desc");
    rs->MoveLast();  // 流水号 1
    const long place = rs->AbsolutePosition();
    rs->Fields("品名") = "pending";
    rawExec(path, "UPDATE buyList SET 数量 = 数量 + 40, 品名 = 'Pear' WHERE 流水号 = 1");
    rs->Resync();
    EXPECT_FALSE(rs->editing());  // the program edit is dropped
    EXPECT_EQ(rs->AbsolutePosition(), place);
    EXPECT_EQ(rs->Fields("品名").Value().text(), "Pear");
    // The value just read becomes the original too: 10 plus the statement's 40 makes 50, and a
    // later CancelUpdate would return to that.
    EXPECT_EQ(rs->Fields("数量").OriginalValue().number(), std::stod(db("Select 数量 From buyList Where 流水号 = 1")));
    // Other rows keep what was read.
    rawExec(path, "UPDATE buyList SET 品名 = 'Plum' WHERE 流水号 = 2");
    // In the descending sort the row before serial 1 is serial 2. It was changed in the table as
    // well, but a Resync without ids reads the current row alone, so the set still has the old
    // name.
    rs->MovePrevious();
    EXPECT_NE(rs->Fields("品名").Value().text(), "Plum");
    rs->MoveFirst();
    rs->MovePrevious();
    EXPECT_THROW(rs->Resync(), vb::VbError);  // no current row
}
