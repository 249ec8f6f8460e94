#pragma once
// What the tests of the customer lists, analysis results, distributions and
// order totals share: data sets of n rows for each form's recordset, the
// stand-in windows whose controls the forms read, and a main window.
#include <cstdio>

#include "platform/forms/mdi_frame.h"
#include "tests/reports/report_fixture.h"

namespace reporttest {

class CustomerReportsTest : public ReportTest {
protected:
    void SetUp() override {
        ReportTest::SetUp();
        evaluationWindow();
        controlSource("statisticFm5", {{"Text2", "2004-1-1"},
                                       {"Text3", "2004-1-31"},
                                       {"Label5", "5000"},
                                       {"Label7", "800"},
                                       {"Label9", "60"}});
        controlSource("tempTable1Fm1", {{"Label2", "P001"}, {"Label4", "牛奶"}});
        shownStart = vb::Variant(std::string("2004-3-1"));
        shownEnd = "2004-3-31";
        currentProductNo = "P001";
    }

public:

    static std::string no(const char* prefix, int i) {
        char buf[16];
        std::snprintf(buf, sizeof buf, "%s%04d", prefix, i);
        return buf;
    }

    // n customers C0001... in clientTable (every contact field filled, the
    // k-th without a fax when k is a multiple of 5), then clientRs opened.
    void customers(int n) {
        std::string sql = "BEGIN;";
        for (int i = 1; i <= n; ++i) {
            const std::string k = std::to_string(i);
            sql += "INSERT INTO clientTable (客户编号, 单位名称, 联系人, 电话, 传真, 手机, Email, 地址, 邮政编码, "
                   "业务员编号, 消费合计, 差额利润, 购买数) VALUES (" +
                   sqlText(no("C", i)) + ", '公司" + k + "', ' 联系" + k + " ', '010-" + k + "', " +
                   (i % 5 == 0 ? std::string("NULL") : "'传真" + k + "'") + ", '139" + k + "', 'e" + k +
                   "@b.c', '地址" + k + "', '1000" + k + "', 'S01', " + std::to_string(i * 10) + ", " + k + ", 2);";
        }
        db.exec(sql + "COMMIT;");
        reopen_rs(clientRs, "Select * From clientTable");
    }
    // The same customers as a copy (clientTable2, clientTable3) opened in its variable.
    void customerCopy(int n, const std::string& table, ado::RecordsetPtr& rs) {
        customers(n);
        run_sql("Select * Into " + table + " From clientTable");
        reopen_rs(rs, "Select * From " + table);
    }
    void periodCustomers(int n) { customerCopy(n, "clientTable2", clientPeriodRs); }
    void analysisCustomers(int n) { customerCopy(n, "clientTable3", analysisRs); }
    void productCustomers(int n) { customerCopy(n, "clientTable3", productClientRs); }
    void salesmanCustomers(int n) {
        customers(n);
        reopen_rs(salesmanClientRs, "Select * From clientTable Where 业务员编号 = 'S01'");
    }
    // n industries (or regions) 行业1... with k customers and the share "k%".
    void distribution(const std::string& table, const std::string& field, int n) {
        std::string sql = "BEGIN;DELETE FROM " + table + ";";
        for (int i = 1; i <= n; ++i)
            sql += "INSERT INTO " + table + " (" + field + ", 数量, 百分率) VALUES ('" + field + std::to_string(i) +
                   "', " + std::to_string(i) + ", '" + std::to_string(i) + "%');";
        db.exec(sql + "COMMIT;");
        reopen_rs(workRs, "Select * From " + table);
    }
    void industries(int n) { distribution("clientlineTable", "行业", n); }
    void regions(int n) { distribution("clientplaceTable", "地区", n); }
    // n orders D0001... of customer C0001 in orderTable.
    void orders(int n) {
        std::string sql = "BEGIN;";
        for (int i = 1; i <= n; ++i)
            sql += "INSERT INTO orderTable (订单号, 购买额, 差额利润, 购买数量, 客户编号) VALUES (" +
                   sqlText(no("D", i)) + ", " + std::to_string(i * 100) + ", " + std::to_string(i * 10) + ", " +
                   std::to_string(i) + ", 'C0001');";
        db.exec(sql + "COMMIT;");
        reopen_rs(orderRs, "Select * From orderTable");
    }
    // n orders of customer C0001 dated 2004-3-1 onwards (one purchase line
    // each: quantity k, paid 10 × k), grouped as the customer card does, with
    // the customer current in clientRs.
    void purchaseRecord(int n) {
        customers(1);
        std::string sql = "BEGIN;";
        for (int i = 1; i <= n; ++i) {
            char date[16];
            std::snprintf(date, sizeof date, "2004-03-%02d", (i - 1) % 28 + 1);
            sql += "INSERT INTO buyList (日期, 订单号, 客户编号, 数量, 实付) VALUES ('" + std::string(date) + "', " +
                   sqlText(no("D", i)) + ", 'C0001', " + std::to_string(i) + ", " + std::to_string(i * 10) + ");";
        }
        db.exec(sql + "COMMIT;");
        openPurchaseRecord();
    }
    void openPurchaseRecord() {
        reopen_rs(orderTotalRs,
                  "Select 日期, 订单号, 客户编号, Sum(数量) As 购物数, Sum(实付) As 购物金额 From buyList Group By "
                  "日期, 订单号, 客户编号 ");
    }

    // A main window, loaded and shown, as the program runs.
    forms::MdiFrame& mainWindow() {
        auto* frame = new forms::MdiFrame("MDIForm1");
        frame->Load();
        frame->Show();
        settle();
        return *frame;
    }

    template <class T = reports::ReportPreview>
    T& report(const std::string& name) {
        return open<T>(name);
    }
};

}  // namespace reporttest
