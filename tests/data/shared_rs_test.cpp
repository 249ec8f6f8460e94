// The shared connection and recordsets: the one way they are opened, action
// statements, and the data-set codes.
#include <gtest/gtest.h>

#include "data/shared_rs.h"
#include "tests/support/temp_db.h"

namespace {

// Gives each test the shared connection, open on a temporary database of its own that holds two
// clients. The tests change rows through the shared recordsets and check the result through db.
class SharedRecordsets : public ::testing::Test {
protected:
    void SetUp() override {
        // The connection and the recordsets are globals that outlive a test, so whatever an
        // earlier one left open is dropped before Open.
        resetSharedRecordsets();
        dbConnection.Open(db.path());
        db.exec("INSERT INTO clientTable (客户编号, 单位名称) VALUES ('1001', '甲公司'), ('1002', '乙公司')");
    }
    // Runs before the member db is destroyed, so the shared connection has let go of the file by
    // the time it is removed.
    void TearDown() override { resetSharedRecordsets(); }

    testsupport::TempDb db;
};

TEST(SharedRecordsetsAtStart, EveryVariableHoldsAClosedRecordset) {
    resetSharedRecordsets();
    // The addresses of the variables are listed, so it is the globals themselves that are
    // examined.
    for (ado::RecordsetPtr* rs : {&clientRs, &buyRs, &productRs, &counterRs, &productBankRs, &returnRs,
                                  &outOfBankRs, &noUseRs, &stockCountRs, &clientPeriodRs, &buyPeriodRs,
                                  &productPeriodRs, &productBankPeriodRs, &returnPeriodRs, &noUsePeriodRs,
                                  &outOfBankPeriodRs, &analysisRs, &productClientRs, &oneClientRs,
                                  &oneClientStatRs, &salesmanClientRs, &clerkCountRs, &orderRs, &orderTotalRs,
                                  &saleRs, &frequenceRs, &monthClientRs, &monthTableRs, &workRs,
                                  &importSourceRs, &importClientRs, &importBuyRs, &importProductRs}) {
        // Closed is not the same as null: a variable must hold an object, or asking for its State
        // would already fail.
        ASSERT_TRUE(*rs);
        EXPECT_EQ((*rs)->State(), ado::adStateClosed);
    }
    EXPECT_FALSE(dbConnection.isOpen());
}

TEST(SharedRecordsetsAtStart, UsingAClosedRecordsetRaises) {
    resetSharedRecordsets();
    EXPECT_THROW(outOfBankPeriodRs->RecordCount(), vb::VbError);
    EXPECT_THROW(outOfBankPeriodRs->MoveFirst(), vb::VbError);
    // A window that tests the state first skips its work without an error.
    long rows = -1;
    if (outOfBankPeriodRs->State() == ado::adStateOpen)
        rows = outOfBankPeriodRs->RecordCount();
    // The starting -1 is untouched, which shows that the guarded line did not run.
    EXPECT_EQ(rows, -1);
}

TEST_F(SharedRecordsets, ReopenOpensOnTheFirstRowWithoutFilterOrSort) {
    reopen_rs(clientRs, "Select * From clientTable");
    ASSERT_EQ(clientRs->State(), ado::adStateOpen);
    EXPECT_EQ(clientRs->RecordCount(), 2);
    // Positions count from 1, so this is the first row.
    EXPECT_EQ(clientRs->AbsolutePosition(), 1);
    EXPECT_EQ(vb::textOf(clientRs->Fields("客户编号").Value()), "1001");
    EXPECT_EQ(clientRs->Filter(), "");
    EXPECT_EQ(clientRs->Sort(), "");

    // This filter leaves one of the two rows. The count of 2 after reopening shows that it is
    // really gone and not merely reported as empty.
    clientRs->setFilter("客户编号 = '1002'");
    clientRs->setSort("单位名称 Desc");
    reopen_rs(clientRs, "Select * From clientTable");
    EXPECT_EQ(clientRs->Filter(), "");
    EXPECT_EQ(clientRs->Sort(), "");
    EXPECT_EQ(clientRs->RecordCount(), 2);
}

TEST_F(SharedRecordsets, AnEmptyTableOpensAtItsEnd) {
    reopen_rs(productRs, "Select * From productTable");
    ASSERT_EQ(productRs->State(), ado::adStateOpen);
    EXPECT_EQ(productRs->RecordCount(), 0);
    // The end and the beginning are both true at once only when there are no rows.
    EXPECT_TRUE(productRs->EOF_());
    EXPECT_TRUE(productRs->BOF());
}

TEST_F(SharedRecordsets, ReopeningReplacesTheObjectAndLeavesTheOldOneAsItWas) {
    reopen_rs(clientRs, "Select * From clientTable");
    // A second owner of the same object. Reopening puts a new object into clientRs, and this copy
    // keeps the old one alive.
    const ado::RecordsetPtr shownInAGrid = clientRs;
    shownInAGrid->setFilter("客户编号 = '1002'");
    db.exec("INSERT INTO clientTable (客户编号) VALUES ('1003')");

    reopen_rs(clientRs, "Select * From clientTable");
    EXPECT_NE(clientRs, shownInAGrid);
    // The new recordset sees all three clients; the old one, checked below, keeps its filter and
    // its single row.
    EXPECT_EQ(clientRs->RecordCount(), 3);
    EXPECT_EQ(shownInAGrid->State(), ado::adStateOpen);
    EXPECT_EQ(shownInAGrid->RecordCount(), 1);
}

TEST_F(SharedRecordsets, AFailingStatementRaisesAndLeavesAFreshClosedRecordset) {
    reopen_rs(clientRs, "Select * From clientTable");
    const ado::RecordsetPtr before = clientRs;
    EXPECT_THROW(reopen_rs(clientRs, "Select * From noSuchTable"), vb::VbError);
    ASSERT_TRUE(clientRs);
    // The variable is given its new object even when the statement fails, so the old rows cannot
    // be mistaken for the result, and the pointer is not null.
    EXPECT_NE(clientRs, before);
    EXPECT_EQ(clientRs->State(), ado::adStateClosed);
}

TEST_F(SharedRecordsets, AnActionStatementLeavesTheVariableClosed) {
    reopen_rs(workRs, "Select * From clientTable");
    // Delete * is not SQLite's syntax; the statement is accepted in this form and adapted before
    // it reaches the database.
    reopen_rs(workRs, "Delete * From clientTable");
    // A delete returns no rows, so there is nothing to open, yet the statement has run.
    EXPECT_EQ(workRs->State(), ado::adStateClosed);
    EXPECT_EQ(db.count("clientTable"), 0);
}

TEST_F(SharedRecordsets, RunSqlRunsAtOnce) {
    // Select Into creates the table and fills it in one step, so the name must not be taken
    // beforehand.
    run_sql("Select * Into clientTable3 From clientTable");
    EXPECT_EQ(db.count("clientTable3"), 2);
    run_sql("Delete * From clientTable3");
    EXPECT_EQ(db.count("clientTable3"), 0);
    run_sql("Drop Table clientTable3");
    EXPECT_EQ(db.value("SELECT name FROM sqlite_master WHERE name = 'clientTable3'").hasRow(), false);
}

TEST_F(SharedRecordsets, DroppingAMissingTableFailsAndTheNextStepRuns) {
    EXPECT_THROW(run_sql("Drop Table tempTable2"), vb::VbError);
    // resumeNext swallows the error and reports false, so a drop that may find nothing can stand
    // before the step that makes the table.
    bool dropped = vb::resumeNext([] { run_sql("Drop Table tempTable2"); });
    EXPECT_FALSE(dropped);
    run_sql("Select * Into tempTable2 From buyList");
    reopen_rs(oneClientRs, "Select *  From  tempTable2");
    EXPECT_EQ(oneClientRs->State(), ado::adStateOpen);
    // buyList is empty here, so the copy has its fields but no rows; it still opens.
    EXPECT_EQ(oneClientRs->RecordCount(), 0);
}

TEST_F(SharedRecordsets, TypedValuesAreBoundNotPasted) {
    db.exec("INSERT INTO clientTable (客户编号, 单位名称) VALUES ('O''Brien', '丙公司')");
    // Pasted into the text, the apostrophe would end the literal early. Bound, it is plain data,
    // which is why it is not doubled here as it is in the INSERT above.
    reopen_rs(clientRs, "Select * From clientTable Where 客户编号 = ?", {vb::Variant("O'Brien")});
    ASSERT_EQ(clientRs->RecordCount(), 1);
    EXPECT_EQ(vb::textOf(clientRs->Fields("单位名称").Value()), "丙公司");
    run_sql("Delete * From clientTable Where 客户编号 = ?", {vb::Variant("O'Brien")});
    // Three clients less the one that matched.
    EXPECT_EQ(db.count("clientTable"), 2);
}

TEST_F(SharedRecordsets, ARowAddedThroughOneRecordsetIsNotSeenByAnotherUntilReopened) {
    reopen_rs(buyRs, "Select * From buyList ");
    reopen_rs(buyPeriodRs, "Select * From buyList2");
    buyRs->AddNew();
    buyRs->Fields("订单号") = "100001";
    buyRs->Fields("客户编号") = "1001";
    buyRs->Update();

    // Find searches onward from the current row, so the search has to start at the first.
    buyRs->MoveFirst();
    buyRs->Find("订单号 = '100001'");
    EXPECT_FALSE(buyRs->EOF_());
    EXPECT_EQ(buyPeriodRs->RecordCount(), 0);
    EXPECT_EQ(db.count("buyList"), 1);
}

TEST_F(SharedRecordsets, CountingAFilteredRecordsetCountsThePassingRows) {
    reopen_rs(clientRs, "Select * From clientTable");
    clientRs->setFilter("客户编号 = '1001'");
    // One of the two rows passes; the count follows the filter, not the table.
    EXPECT_EQ(clientRs->RecordCount(), 1);
}

TEST_F(SharedRecordsets, TheTwoFormsOfTheLinesStatementReturnTheSameRows) {
    db.exec("INSERT INTO buyList (订单号, 客户编号) VALUES ('100001', '1001'), ('100002', '1002')");
    // This text ends in a space and the next one does not; that is their only difference.
    reopen_rs(buyRs, "Select * From buyList ");
    reopen_rs(workRs, "Select * From buyList");
    // Equal counts are required first, since the loop takes its bound from one recordset and reads
    // both.
    ASSERT_EQ(buyRs->RecordCount(), workRs->RecordCount());
    for (long row = 0; row < buyRs->viewCount(); ++row)
        EXPECT_EQ(vb::textOf(buyRs->cell(row, 1)), vb::textOf(workRs->cell(row, 1)));
}

TEST_F(SharedRecordsets, ARunningNumberWrittenBackReadsTheSameAfterReopening) {
    reopen_rs(counterRs, "Select * From counterCode");
    // Read as a number so that the addition is arithmetic: the seeded 1001 becomes 1002.
    const double next = counterRs->Fields("counterNum").Value().toDouble() + 1;
    counterRs->Fields("counterNum") = next;
    // The assignment above changes only the current row of the recordset; Update writes it to the
    // database.
    counterRs->Update();
    reopen_rs(counterRs, "Select * From counterCode");
    EXPECT_EQ(counterRs->Fields("counterNum").Value().toDouble(), next);
    // Read once more past the shared recordset, to show that the number reached the file.
    EXPECT_EQ(db.number("SELECT counterNum FROM counterCode"), next);
}

TEST(ScopeRecordset, EachCodeNamesItsRecordset) {
    // The result is the address of the variable, not the recordset in it, so it still leads to the
    // current object after reopen_rs has replaced the old one.
    EXPECT_EQ(scopeRecordset(1), &clientRs);
    EXPECT_EQ(scopeRecordset(2), &buyRs);
    EXPECT_EQ(scopeRecordset(3), &productRs);
    EXPECT_EQ(scopeRecordset(4), &productPeriodRs);
    EXPECT_EQ(scopeRecordset(5), &productClientRs);
    EXPECT_EQ(scopeRecordset(6), &oneClientRs);
    EXPECT_EQ(scopeRecordset(7), &clientPeriodRs);
    EXPECT_EQ(scopeRecordset(8), &analysisRs);
    EXPECT_EQ(scopeRecordset(9), &buyPeriodRs);
    // Codes 11 and 12 share one recordset, so opening the data for one replaces that of the other.
    EXPECT_EQ(scopeRecordset(11), &clerkCountRs);
    EXPECT_EQ(scopeRecordset(12), &clerkCountRs);
    EXPECT_EQ(scopeRecordset(15), &productBankRs);
    EXPECT_EQ(scopeRecordset(16), &productBankPeriodRs);
    EXPECT_EQ(scopeRecordset(17), &stockCountRs);
    EXPECT_EQ(scopeRecordset(18), &returnRs);
    EXPECT_EQ(scopeRecordset(19), &returnPeriodRs);
    EXPECT_EQ(scopeRecordset(20), &noUseRs);
    EXPECT_EQ(scopeRecordset(21), &noUsePeriodRs);
    EXPECT_EQ(scopeRecordset(22), &salesmanClientRs);  // as searchScope and sortScope
    EXPECT_EQ(scopeRecordset(23), &outOfBankRs);
    EXPECT_EQ(scopeRecordset(24), &outOfBankPeriodRs);
}

TEST(ScopeRecordset, UnusedCodesNameNothing) {
    // The gaps between the used codes and the values just outside their range all give a null
    // pointer, which a caller must test before using it.
    for (int code : {0, 10, 13, 14, 25, -1})
        EXPECT_EQ(scopeRecordset(code), nullptr) << code;
}

TEST(ScopeRecordset, TakesTheCodeAsTheVariantHoldsIt) {
    // An integer and a double are both accepted as codes, while an empty or Null variant names
    // nothing and raises no error.
    EXPECT_EQ(scopeRecordset(vb::Variant(std::int16_t(7))), &clientPeriodRs);
    EXPECT_EQ(scopeRecordset(vb::Variant(17.0)), &stockCountRs);
    EXPECT_EQ(scopeRecordset(vb::Variant()), nullptr);
    EXPECT_EQ(scopeRecordset(vb::Variant::null()), nullptr);
}

}  // namespace
