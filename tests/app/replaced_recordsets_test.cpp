// The window that stays active shows the shared recordsets as the previous
// child's unload left them.
#include "data/shared_rs.h"
#include "platform/forms/data_grid.h"
#include "tests/app/app_fixture.h"

using namespace apptest;

namespace {

// The customer list of one salesman: it shows only C1 while it is open and
// reopens clientRs on all customers as it unloads.
class OneSalesmansCustomers : public TestWindow {
public:
    OneSalesmansCustomers() : TestWindow("userInfoFm2") {}

protected:
    void Form_Load() override {
        note("load");
        reopen_rs(clientRs, "Select * From clientTable Where 客户编号 = ?", {vb::Variant("C1")});
    }
    void Form_Unload(int&) override {
        note("unload");
        reopen_rs(clientRs, "Select * From clientTable");
    }
};

// A list window whose refresh binds its grid to a shared recordset variable.
class ListWindow : public TestWindow {
public:
    ListWindow(const std::string& name, ado::RecordsetPtr& shown) : TestWindow(name), shown_(shown) {
        grid.setParent(this);
    }
    void refresh() override {
        note("refresh");
        grid.setDataSource(shown_);
        grid.hideColumn("流水号");
    }
    forms::DataGrid grid;

protected:
    void Form_Load() override {
        note("load");
        refresh();
    }

private:
    ado::RecordsetPtr& shown_;
};
// A child without a refresh procedure that binds a grid to clientRs as it loads.
class CardWithGrid : public forms::Form {
public:
    CardWithGrid() : Form("paybackFm1", forms::FormKind::Child) { grid.setParent(this); }
    forms::DataGrid grid;

protected:
    void Form_Load() override {
        grid.setDataSource(clientRs);
        grid.hideColumn("流水号");
    }
};

class ReplacedRecordsetsTest : public AppTest {
protected:
    void SetUp() override {
        AppTest::SetUp();
        forms::registerForm<OneSalesmansCustomers>("userInfoFm2");
        forms::registerForm("userInfoFm1", [] { return new ListWindow("userInfoFm1", clientRs); });
        forms::registerForm("stockFm1", [] { return new ListWindow("stockFm1", productRs); });
        forms::registerForm<CardWithGrid>("paybackFm1");
        db.exec("INSERT INTO clientTable (客户编号, 单位名称) VALUES ('C1', '甲公司');"
                "INSERT INTO clientTable (客户编号, 单位名称) VALUES ('C2', '乙公司');");
    }
    // The grid shows the shared clientRs as it is now: the object itself, both
    // customers, the serial number still hidden.
    static void expectShowsClientRs(forms::DataGrid& grid) {
        EXPECT_EQ(grid.DataSource().get(), clientRs.get());
        EXPECT_EQ(grid.model()->rowCount(), 2);
        EXPECT_FALSE(grid.columnVisible(clientRs->fieldIndex("流水号")));
        EXPECT_TRUE(grid.columnVisible(clientRs->fieldIndex("单位名称")));
    }
};

}  // namespace

TEST_F(ReplacedRecordsetsTest, AListWindowRefreshesOnceMoreWhenTheUnloadReopenedItsRecordset) {
    app::MDIForm1& w = start();
    w.Fm_Open("userInfoFm2");
    ASSERT_EQ(clientRs->RecordCount(), 1);
    events().clear();
    w.Fm_Open("userInfoFm1");
    settle();
    EXPECT_EQ(events(), (std::vector<std::string>{"userInfoFm1.load", "userInfoFm1.refresh", "userInfoFm2.unload",
                                                  "userInfoFm1.refresh"}));
    auto* list = dynamic_cast<ListWindow*>(forms::find("userInfoFm1"));
    ASSERT_NE(list, nullptr);
    expectShowsClientRs(list->grid);
    // What the user does in the grid now acts on the object the program shares.
    clientRs->MoveLast();
    EXPECT_EQ(list->grid.currentRow(), 1);
}

TEST_F(ReplacedRecordsetsTest, AWindowWithoutARefreshHasItsGridBoundToTheNewRecordset) {
    app::MDIForm1& w = start();
    w.Fm_Open("userInfoFm2");
    w.Fm_Open("paybackFm1");
    settle();
    auto* card = dynamic_cast<CardWithGrid*>(forms::find("paybackFm1"));
    ASSERT_NE(card, nullptr);
    expectShowsClientRs(card->grid);
}

TEST_F(ReplacedRecordsetsTest, WhileARefreshIsToBeSkippedOnlyTheGridIsRebound) {
    app::MDIForm1& w = start();
    w.Fm_Open("userInfoFm2");
    events().clear();
    openState = "Close";
    w.Fm_Open("userInfoFm1");
    EXPECT_EQ(events(), (std::vector<std::string>{"userInfoFm1.load", "userInfoFm1.refresh", "userInfoFm2.unload"}));
    EXPECT_EQ(openState, "Close");  // left for the refresh it was meant for
    auto* list = dynamic_cast<ListWindow*>(forms::find("userInfoFm1"));
    ASSERT_NE(list, nullptr);
    expectShowsClientRs(list->grid);
}

TEST_F(ReplacedRecordsetsTest, AnUnloadThatReplacesNothingTheWindowShowsAddsNoRefresh) {
    app::MDIForm1& w = start();
    w.Fm_Open("userInfoFm1");  // the customer card's unload reopens nothing
    settle();
    w.Fm_Open("paybackFm1");   // the list's unload reopens nothing
    EXPECT_EQ(events(), (std::vector<std::string>{"userInfoFm1.load", "userInfoFm1.refresh", "userInfoFm1.unload"}));
    // An unload that reopens a recordset the new window does not show.
    w.Fm_Open("userInfoFm2");
    events().clear();
    w.Fm_Open("stockFm1");
    EXPECT_EQ(events(), (std::vector<std::string>{"stockFm1.load", "stockFm1.refresh", "userInfoFm2.unload"}));
}
