// Opening, fields, the cursor, paging, bookmarks, listeners and closed objects.
#include <gtest/gtest.h>

#include "tests/ado/ado_fixture.h"

using namespace adotest;
using ado::FieldForm;
using ado::RecordsetPtr;
namespace err = vb::err;
using Ids = std::vector<long long>;

// ---- opening and fields ----

TEST_F(AdoTest, OpenHoldsEveryRowWithFieldsFromTheDeclarations) {
    RecordsetPtr rs = open("Select * From buyList");
    ASSERT_EQ(rs->State(), ado::adStateOpen);
    EXPECT_EQ(rs->RecordCount(), 6);
    ASSERT_EQ(rs->FieldCount(), 9);
    struct Expect {
        const char* name;
        FieldForm form;
        long size;
        const char* decl;
    };
    const Expect expected[] = {{"流水号", FieldForm::Integer, 4, "INTEGER"}, {"订单号", FieldForm::Text, 20, "TEXT(20)"},
                               {"客户编号", FieldForm::Text, 20, "TEXT(20)"}, {"日期", FieldForm::Date, 8, "DATE"},
                               {"品名", FieldForm::Text, 12, "TEXT(12)"},   {"单价", FieldForm::Number, 8, "DOUBLE"},
                               {"数量", FieldForm::Number, 8, "DOUBLE"},    {"折扣", FieldForm::Text, 10, "TEXT(10)"},
                               {"次数", FieldForm::Integer, 4, "INTEGER"}};
    for (int i = 0; i < 9; ++i) {
        const ado::FieldInfo& f = rs->fieldInfo(i);
        EXPECT_EQ(f.name, expected[i].name);
        EXPECT_EQ(f.form, expected[i].form) << f.name;
        EXPECT_EQ(f.definedSize, expected[i].size) << f.name;
        EXPECT_EQ(f.declaration, expected[i].decl) << f.name;
        EXPECT_EQ(f.baseTable, "buyList");
        EXPECT_EQ(f.baseColumn, expected[i].name);
        EXPECT_EQ(f.autoIncrement, i == 0);
        EXPECT_EQ(rs->Fields(i).Name(), expected[i].name);
        EXPECT_EQ(rs->Fields(i).DefinedSize(), expected[i].size);
        EXPECT_EQ(rs->Fields(i).index(), i);
    }
    // values in their forms
    EXPECT_EQ(rs->Fields("流水号").Value().type(), vb::VarType::Long);
    EXPECT_EQ(rs->Fields("流水号").Value().integer(), 1);
    vb::Variant date = rs->Fields("日期").Value();
    ASSERT_TRUE(date.isDate());
    EXPECT_EQ(vb::dateText(date.dateValue()), "2004-2-1");
    EXPECT_EQ(text(date), "2004-2-1");
    EXPECT_EQ(rs->Fields("单价").Value().type(), vb::VarType::Double);
    EXPECT_DOUBLE_EQ(rs->Fields("单价").Value().number(), 2.5);
    EXPECT_EQ(rs->Fields("品名").Value().text(), "Apple");
    EXPECT_EQ(rs->Fields("次数").Value().type(), vb::VarType::Long);
    EXPECT_EQ(rs->Fields("折扣").Value().text(), "100");
    EXPECT_EQ(text(rs->Fields("品名").OriginalValue()), "Apple");
    // the Null row
    rs->setAbsolutePosition(5);
    for (int i = 2; i < 9; ++i) EXPECT_TRUE(rs->Fields(i).Value().isNull()) << i;
    EXPECT_EQ(rs->Fields(1).Value().text(), "1005");
    // names compare without case; unknown names
    EXPECT_EQ(rs->fieldIndex("日期"), 3);
    EXPECT_EQ(rs->fieldIndex("nope"), -1);
    EXPECT_EQ(errorOf([&] { rs->Fields("nope"); }), err::ItemNotFound);
    EXPECT_EQ(errorOf([&] { rs->Fields(9); }), err::ItemNotFound);
    EXPECT_EQ(errorOf([&] { rs->Fields(-1); }), err::ItemNotFound);
    // operator[] and Field's conversion
    vb::Variant v = (*rs)["订单号"];
    EXPECT_EQ(v.text(), "1005");
    EXPECT_EQ(rs->source(), "Select * From buyList");
    EXPECT_EQ(&rs->connection(), &conn);
}

TEST_F(AdoTest, FieldNamesCompareWithoutCase) {
    rawExec(path, "CREATE TABLE latin (\"流水号\" INTEGER PRIMARY KEY AUTOINCREMENT, Email TEXT(30) COLLATE NOCASE);"
                  "INSERT INTO latin (Email) VALUES ('a@b');");
    RecordsetPtr rs = open("Select * From latin");
    EXPECT_EQ(rs->fieldIndex("EMAIL"), 1);
    EXPECT_EQ(rs->Fields("email").Value().text(), "a@b");
    rs->setFilter("EMAIL = 'A@B'");
    EXPECT_EQ(rs->RecordCount(), 1);
}

TEST_F(AdoTest, ExpressionsWithoutDeclarationTakeTheirFormFromTheValues) {
    RecordsetPtr rs = open(
        "Select 客户编号, Count(订单号) As 次, Sum(数量) As 合计, Max(日期) As 最后, Max(品名) As 名 From buyList "
        "Where 客户编号 Is Not Null Group By 客户编号 Order By 客户编号");
    ASSERT_EQ(rs->FieldCount(), 5);
    EXPECT_EQ(rs->fieldInfo(0).form, FieldForm::Text);
    EXPECT_EQ(rs->fieldInfo(0).definedSize, 20);
    EXPECT_EQ(rs->fieldInfo(1).form, FieldForm::Integer);
    EXPECT_EQ(rs->fieldInfo(1).baseTable, "");
    EXPECT_EQ(rs->fieldInfo(2).form, FieldForm::Number);
    EXPECT_EQ(rs->fieldInfo(3).form, FieldForm::Date);
    EXPECT_EQ(rs->fieldInfo(4).form, FieldForm::Text);
    EXPECT_EQ(rs->fieldInfo(4).definedSize, 255);
    EXPECT_EQ(rs->RecordCount(), 3);
    EXPECT_EQ(rs->Fields("次").Value().integer(), 2);
    EXPECT_DOUBLE_EQ(rs->Fields("合计").Value().number(), 11);
    EXPECT_EQ(text(rs->Fields("最后").Value()), "2005-1-1");
    // an expression cannot be assigned
    EXPECT_EQ(errorOf([&] { rs->Fields("次") = 5; }), err::MultiStep);
}

TEST_F(AdoTest, ParametersBindToTheStatement) {
    RecordsetPtr rs = open("Select * From buyList Where 客户编号 = ?", {vb::Variant("c2")});
    EXPECT_EQ(ids(rs), (Ids{2, 6}));
    rs->Requery();
    EXPECT_EQ(ids(rs), (Ids{2, 6}));
}

TEST_F(AdoTest, StatementsWithAndWithoutTrailingBlankReturnTheSameRows) {
    EXPECT_EQ(ids(open("Select * From buyList ")), ids(open("Select * From buyList")));
}

TEST_F(AdoTest, ActionStatementRunsAndLeavesTheRecordsetClosed) {
    RecordsetPtr rs = open("Delete From saleTable");
    EXPECT_EQ(rs->State(), ado::adStateClosed);
    EXPECT_EQ(db("Select count(*) From saleTable"), "0");
    EXPECT_EQ(errorOf([&] { rs->RecordCount(); }), err::ObjectClosed);
}

TEST_F(AdoTest, FailingStatementRaises) {
    EXPECT_EQ(errorOf([&] { open("Select * From noSuchTable"); }), err::NoSuchTable);
    EXPECT_NE(errorOf([&] { open("Select nope From buyList"); }), 0);
    EXPECT_NE(descriptionOf([&] { open("Select * From noSuchTable"); }).find("noSuchTable"), std::string::npos);
}

TEST_F(AdoTest, AClosedRecordsetRaisesForEverythingButItsState) {
    RecordsetPtr rs = ado::Recordset::create();
    EXPECT_EQ(rs->State(), ado::adStateClosed);
    const std::vector<std::function<void()>> uses = {
        [&] { rs->RecordCount(); },   [&] { rs->BOF(); },          [&] { rs->EOF_(); },
        [&] { rs->MoveFirst(); },     [&] { rs->MoveNext(); },     [&] { rs->Fields(0); },
        [&] { rs->Fields("x"); },     [&] { rs->setFilter(""); },  [&] { rs->setSort(""); },
        [&] { rs->Find("a = 1"); },   [&] { rs->AddNew(); },       [&] { rs->Update(); },
        [&] { rs->Delete(); },        [&] { rs->UpdateBatch(); },  [&] { rs->CancelBatch(); },
        [&] { rs->Requery(); },       [&] { rs->PageCount(); },    [&] { rs->AbsolutePosition(); },
        [&] { rs->FieldCount(); },    [&] { rs->viewCount(); },    [&] { rs->Filter(); },
        [&] { rs->connection(); }};
    for (std::size_t i = 0; i < uses.size(); ++i) EXPECT_EQ(errorOf(uses[i]), err::ObjectClosed) << i;
    rs->Close();  // closing a closed recordset is harmless

    RecordsetPtr open1 = open("Select * From buyList");
    ado::Field f = open1->Fields("品名");
    open1->Close();
    EXPECT_EQ(open1->State(), ado::adStateClosed);
    EXPECT_EQ(errorOf([&] { f.Value(); }), err::ObjectClosed);
    EXPECT_EQ(errorOf([&] { open1->MoveFirst(); }), err::ObjectClosed);
}

TEST_F(AdoTest, OpeningAgainMakesANewObjectAndTheOldOneStaysAsItWas) {
    RecordsetPtr first = open("Select * From buyList");
    first->setFilter("客户编号 = 'C2'");
    first->MoveLast();
    RecordsetPtr second = open("Select * From buyList");
    second->MoveFirst();
    second->Delete();
    EXPECT_NE(first.get(), second.get());
    EXPECT_EQ(first->State(), ado::adStateOpen);
    EXPECT_EQ(ids(first), (Ids{2, 6}));
    EXPECT_EQ(first->AbsolutePosition(), 2);
    EXPECT_EQ(second->RecordCount(), 5);
    // the old object still holds the deleted row: it sees changes only after a requery
    first->setFilter("");
    EXPECT_EQ(first->RecordCount(), 6);
    first->Requery();
    EXPECT_EQ(first->RecordCount(), 5);
}

TEST_F(AdoTest, RequeryRunsTheStatementAgainAndKeepsFilterAndSort) {
    RecordsetPtr rs = open("Select * From buyList");
    rs->setSort("日期 desc");
    rs->setFilter("客户编号 = 'C2'");
    conn.Execute("Insert Into buyList (订单号, 客户编号, 日期) Values ('2000', 'C2', '2006-01-01')");
    EXPECT_EQ(rs->RecordCount(), 2);
    rs->Requery();
    EXPECT_EQ(rs->RecordCount(), 3);
    EXPECT_EQ(ids(rs), (Ids{7, 6, 2}));
    EXPECT_EQ(rs->AbsolutePosition(), 1);
}

// ---- cursor ----

TEST_F(AdoTest, EmptyRecordsetIsAtBothEnds) {
    RecordsetPtr rs = open("Select * From emptyTable");
    EXPECT_EQ(rs->State(), ado::adStateOpen);
    EXPECT_EQ(rs->RecordCount(), 0);
    EXPECT_TRUE(rs->BOF());
    EXPECT_TRUE(rs->EOF_());
    EXPECT_EQ(rs->AbsolutePosition(), ado::adPosUnknown);
    EXPECT_EQ(rs->AbsolutePage(), -1);
    EXPECT_EQ(rs->PageCount(), 0);
    EXPECT_EQ(rs->currentViewRow(), -1);
    EXPECT_EQ(errorOf([&] { rs->MoveFirst(); }), err::BofOrEof);
    EXPECT_EQ(errorOf([&] { rs->MoveLast(); }), err::BofOrEof);
    EXPECT_EQ(errorOf([&] { rs->MoveNext(); }), err::BofOrEof);
    EXPECT_EQ(errorOf([&] { rs->MovePrevious(); }), err::BofOrEof);
    EXPECT_EQ(errorOf([&] { rs->Fields(1).Value(); }), err::BofOrEof);
    EXPECT_EQ(errorOf([&] { rs->Delete(); }), err::BofOrEof);
    EXPECT_EQ(errorOf([&] { rs->getBookmark(); }), err::BofOrEof);
    EXPECT_EQ(rs->FieldCount(), 3);
    EXPECT_EQ(rs->fieldInfo(1).definedSize, 10);
}

TEST_F(AdoTest, MovingThroughTheRows) {
    RecordsetPtr rs = open("Select * From buyList");
    EXPECT_FALSE(rs->BOF());
    EXPECT_EQ(rs->AbsolutePosition(), 1);
    rs->MovePrevious();  // MovePrevious on the first row gives BOF
    EXPECT_TRUE(rs->BOF());
    EXPECT_FALSE(rs->EOF_());
    EXPECT_EQ(rs->AbsolutePosition(), ado::adPosBOF);
    EXPECT_EQ(errorOf([&] { rs->Fields(0).Value(); }), err::BofOrEof);
    EXPECT_EQ(errorOf([&] { rs->MovePrevious(); }), err::BofOrEof);
    rs->MoveNext();
    EXPECT_EQ(rs->AbsolutePosition(), 1);
    rs->MoveLast();
    EXPECT_EQ(rs->AbsolutePosition(), 6);
    EXPECT_EQ(rs->Fields(0).Value().integer(), 6);
    rs->MoveNext();  // MoveNext on the last row gives EOF
    EXPECT_TRUE(rs->EOF_());
    EXPECT_FALSE(rs->BOF());
    EXPECT_EQ(rs->AbsolutePosition(), ado::adPosEOF);
    EXPECT_EQ(errorOf([&] { rs->MoveNext(); }), err::BofOrEof);
    EXPECT_EQ(errorOf([&] { rs->Fields("品名").Value(); }), err::BofOrEof);
    rs->MovePrevious();
    EXPECT_EQ(rs->AbsolutePosition(), 6);
    rs->MoveFirst();
    rs->Move(3);
    EXPECT_EQ(rs->AbsolutePosition(), 4);
    rs->Move(-2);
    EXPECT_EQ(rs->AbsolutePosition(), 2);
    rs->Move(10);
    EXPECT_TRUE(rs->EOF_());
    rs->Move(-10);
    EXPECT_TRUE(rs->BOF());
    rs->setAbsolutePosition(3);
    EXPECT_EQ(rs->Fields(0).Value().integer(), 3);
    EXPECT_EQ(rs->currentViewRow(), 2);
    EXPECT_EQ(errorOf([&] { rs->setAbsolutePosition(0); }), err::BadFilter);
    EXPECT_EQ(errorOf([&] { rs->setAbsolutePosition(7); }), err::BadFilter);
    EXPECT_EQ(rs->AbsolutePosition(), 3);
    rs->setCurrentViewRow(5);
    EXPECT_EQ(rs->AbsolutePosition(), 6);
}

TEST_F(AdoTest, WalkingUntilEofVisitsEveryRowOnce) {
    RecordsetPtr rs = open("Select * From buyList");
    rs->setSort("日期 desc");
    Ids seen;
    rs->MoveFirst();
    while (!rs->EOF_()) {
        seen.push_back(rs->Fields(0).Value().integer());
        rs->MoveNext();
    }
    EXPECT_EQ(seen, (Ids{3, 6, 2, 1, 4, 5}));
}

TEST_F(AdoTest, BookmarksIdentifyRowsAcrossFilterAndSort) {
    RecordsetPtr rs = open("Select * From buyList");
    rs->setAbsolutePosition(4);
    const auto mark = rs->getBookmark();
    rs->setSort("日期 desc");
    rs->MoveFirst();
    rs->setBookmark(mark);
    EXPECT_EQ(rs->Fields(0).Value().integer(), 4);
    EXPECT_EQ(rs->AbsolutePosition(), 5);
    rs->setFilter("客户编号 = 'C2'");
    EXPECT_EQ(errorOf([&] { rs->setBookmark(mark); }), err::BadFilter);  // not in the view
    rs->setFilter("");
    rs->setBookmark(mark);
    rs->Delete();
    rs->MoveFirst();
    EXPECT_EQ(errorOf([&] { rs->setBookmark(mark); }), err::RowDeleted);
    EXPECT_EQ(errorOf([&] { rs->setBookmark(999); }), err::BadFilter);
}

// A bookmark names a row of the set it was taken from: another set, even of
// the same table and with as many rows, refuses it and stays where it was.
TEST_F(AdoTest, ABookmarkOfAnotherSetIsRefused) {
    rawExec(path, "CREATE TABLE T (id INTEGER PRIMARY KEY, name TEXT(5));"
                  "INSERT INTO T (name) VALUES ('b'), ('c'), ('b'), ('c'), ('b'), ('c')");
    RecordsetPtr rs2 = open("Select * From T Where name = 'b'");
    rs2->MoveNext();
    rs2->MoveNext();
    const auto bm = rs2->getBookmark();
    RecordsetPtr rs3 = open("Select * From T Where name = 'c'");
    rs3->MoveFirst();
    EXPECT_EQ(descriptionOf([&] { rs3->setBookmark(bm); }), "书签无效：它不属于这个记录集。");
    EXPECT_EQ(errorOf([&] { rs3->setBookmark(bm); }), err::BadFilter);
    EXPECT_EQ(rs3->Fields("id").Value().integer(), 2);
    // Read again, the set still refuses it; the set it came from takes it.
    rs3->Requery();
    EXPECT_EQ(errorOf([&] { rs3->setBookmark(bm); }), err::BadFilter);
    rs2->MoveFirst();
    rs2->setBookmark(bm);
    EXPECT_EQ(rs2->Fields("id").Value().integer(), 5);
}

// A bookmark of a row the set deleted, the set read again since: the row is
// no longer in the set, whether the read kept the rows held or not.
TEST_F(AdoTest, ABookmarkOfARowDeletedBeforeTheSetWasReadAgainNamesARowGone) {
    for (const bool shortcuts : {true, false}) {
        SCOPED_TRACE(shortcuts ? "shortcuts on" : "shortcuts off");
        const ShortcutsSet set(shortcuts);
        RecordsetPtr rs = open("Select * From buyList");
        rs->MoveFirst();
        const auto bm = rs->getBookmark();
        rs->Delete();
        rs->Requery();
        EXPECT_EQ(descriptionOf([&] { rs->setBookmark(bm); }), "书签所指的记录已不在记录集中。");
        rs->Requery();
        EXPECT_EQ(descriptionOf([&] { rs->setBookmark(bm); }), "书签所指的记录已不在记录集中。");
    }
}

// ---- paging ----

TEST_F(AdoTest, Paging) {
    RecordsetPtr rs = open("Select * From buyList");
    EXPECT_EQ(rs->PageSize(), 10);
    EXPECT_EQ(rs->PageCount(), 1);
    EXPECT_EQ(rs->AbsolutePage(), 1);
    rs->setPageSize(4);
    EXPECT_EQ(rs->PageCount(), 2);
    rs->setAbsolutePosition(4);
    EXPECT_EQ(rs->AbsolutePage(), 1);
    rs->setAbsolutePosition(5);
    EXPECT_EQ(rs->AbsolutePage(), 2);
    rs->setAbsolutePage(1);
    EXPECT_EQ(rs->AbsolutePosition(), 1);
    rs->setAbsolutePage(2);
    EXPECT_EQ(rs->AbsolutePosition(), 5);
    EXPECT_EQ(errorOf([&] { rs->setAbsolutePage(3); }), err::BadFilter);
    EXPECT_EQ(errorOf([&] { rs->setAbsolutePage(0); }), err::BadFilter);
    EXPECT_EQ(errorOf([&] { rs->setPageSize(0); }), err::BadFilter);
    rs->MoveLast();
    rs->MoveNext();
    EXPECT_EQ(rs->AbsolutePage(), -3);
    rs->MoveFirst();
    rs->MovePrevious();
    EXPECT_EQ(rs->AbsolutePage(), -2);
    rs->setPageSize(3);
    EXPECT_EQ(rs->PageCount(), 2);
    rs->setFilter("客户编号 = 'C2' Or 客户编号 = 'C1'");
    EXPECT_EQ(rs->PageCount(), 2);
    rs->setPageSize(32767);
    EXPECT_EQ(rs->PageCount(), 1);
    rs->setFilter("客户编号 = 'x'");
    EXPECT_EQ(rs->PageCount(), 0);
    EXPECT_EQ(rs->AbsolutePage(), -1);
}

// ---- listeners ----

TEST_F(AdoTest, ListenersHearMovesRowsValuesAndClosing) {
    RecordsetPtr rs = open("Select * From buyList");
    std::vector<ado::Change> heard;
    const int id = rs->addListener([&](ado::Change c) { heard.push_back(c); });
    using C = ado::Change;
    rs->MoveNext();
    EXPECT_EQ(heard, (std::vector<C>{C::CurrentRow}));
    heard.clear();
    rs->MoveFirst();
    rs->MoveFirst();  // no move, no notice
    EXPECT_EQ(heard, (std::vector<C>{C::CurrentRow}));
    heard.clear();
    rs->setFilter("数量 > 0");
    EXPECT_EQ(heard, (std::vector<C>{C::Rows, C::CurrentRow}));
    heard.clear();
    rs->setSort("日期");
    EXPECT_EQ(heard, (std::vector<C>{C::Rows, C::CurrentRow}));
    heard.clear();
    rs->setGridCell(1, 4, vb::Variant("x"));
    EXPECT_EQ(heard, (std::vector<C>{C::Values}));
    heard.clear();
    rs->Fields("数量") = 3.0;
    rs->Update();
    EXPECT_EQ(heard, (std::vector<C>{C::Values, C::Values}));
    heard.clear();
    rs->Delete();
    EXPECT_EQ(heard, (std::vector<C>{C::Rows}));
    heard.clear();
    rs->MoveNext();
    EXPECT_EQ(heard, (std::vector<C>{C::CurrentRow}));
    heard.clear();
    rs->Find("客户编号 = 'c1'");
    EXPECT_EQ(heard, (std::vector<C>{C::CurrentRow}));
    heard.clear();
    rs->AddNew();
    rs->Fields("品名") = "new";
    rs->Update();
    EXPECT_EQ(heard, (std::vector<C>{C::CurrentRow, C::Rows, C::CurrentRow}));
    heard.clear();
    rs->Requery();
    EXPECT_EQ(heard, (std::vector<C>{C::Rows, C::CurrentRow}));
    heard.clear();
    const int other = rs->addListener([&](ado::Change) {});
    rs->removeListener(other);
    rs->Close();
    EXPECT_EQ(heard, (std::vector<C>{C::Closed}));
    rs->removeListener(id);
}

// A walk holds the notices: a listener that answers a move at the end by
// moving back (as a bound window may) cannot keep the walk from ending.
TEST_F(AdoTest, HeldNoticesReachNoListenerUntilTheLastHoldEndsAndThenOnce) {
    RecordsetPtr rs = open("Select * From buyList");
    std::vector<ado::Change> heard;
    rs->addListener([&](ado::Change c) {
        heard.push_back(c);
        if (c == ado::Change::CurrentRow && rs->EOF_()) rs->MoveLast();
    });
    using C = ado::Change;
    long walked = 0;
    {
        const ado::NoticesHeld outer(*rs);
        {
            const ado::NoticesHeld inner(*rs);
            for (rs->MoveFirst(); !rs->EOF_() && walked < 100; rs->MoveNext()) ++walked;
        }
        EXPECT_TRUE(heard.empty());
        EXPECT_TRUE(rs->EOF_());
    }
    EXPECT_EQ(walked, rs->RecordCount());
    EXPECT_EQ(heard, (std::vector<C>{C::Rows}));
    heard.clear();
    {
        const ado::NoticesHeld quiet(*rs);  // nothing changes: nothing to tell
    }
    EXPECT_TRUE(heard.empty());
    rs->MoveFirst();
    EXPECT_EQ(heard, (std::vector<C>{C::CurrentRow}));
}

TEST_F(AdoTest, AListenerMayReadTheRecordsetWhileNotified) {
    RecordsetPtr rs = open("Select * From buyList");
    std::vector<long> positions;
    rs->addListener([&](ado::Change c) {
        if (c == ado::Change::CurrentRow) positions.push_back(rs->currentViewRow());
    });
    rs->MoveNext();
    rs->MoveLast();
    rs->MoveNext();
    EXPECT_EQ(positions, (std::vector<long>{1, 5, -1}));
}
