#pragma once
// What the tests of the sales-list, stock-list, stock-in and statistics
// reports share: the windows whose controls they read as stand-ins, the
// hand-over globals, and purchase lines, products and salesmen to page.
#include <QTest>
#include <algorithm>

#include "tests/reports/report_fixture.h"

namespace reporttest {

class ListReportsTest : public ReportTest {
protected:
    void SetUp() override {
        ReportTest::SetUp();
        controlSource("statisticFm2", {{"Text2", "2004-1-5"},
                                       {"Text3", "2004-9-8"},
                                       {"Label5", "5230.5"},
                                       {"Label9", "77"},
                                       {"Label11", "12"}});
        controlSource("statisticFm3",
                      {{"Text2", "2004-1-1"}, {"Text3", "2004-12-31"}, {"Label5", "99000"}, {"Label7", "70"}});
        controlSource("tempTable2Fm2", {{"Label13", "张三"}, {"Label11", "华联"}, {"Label8", "45"}, {"Label2", "12.50"}});
        controlSource("tempTable3Fm3",
                      {{"Caption", "华联  张三购物统计"}, {"Label2", "300"}, {"Label5", "40.5"}, {"Label8", "45"}});
        controlSource("stockFm1",
                      {{"Text2", "2004-1-1"}, {"Text3", "2004-3-9"}, {"Label5", "1552.5"}, {"Label7", "1035"}});
        shownStart = vb::Variant(std::string("2004-1-5"));
        shownEnd = "2004-9-8";
        printQuantity = 45;
        printTurnover = vb::Variant(358.5);
        currentClientNo = "C001";
        journalStart = vb::Variant(std::string("2004-1-1"));
        journalEnd = "2004-6-30";
    }

    // n purchase lines (规格 with blanks around, 产地 Null), dated 2004-3-2 on.
    void fillLines(int n) {
        db.exec(rows(n) +
                " INSERT INTO buyList (订单号, 客户编号, 产品编号, 日期, 品名, 规格, 产地, 厂家, 单价, 数量, 合计, 折扣, "
                "实付) SELECT 'O1', 'C001', 'P' || i, '2004-03-0' || (i % 9 + 1), '品' || i, ' 大 ', NULL, '厂', 2.5, i, "
                "2.5 * i, '90', 2.25 * i FROM k");
    }
    // n products in the stock table and in the stock-in journal.
    void fillProducts(int n) {
        for (const char* table : {"productTable", "product_Bank"})
            db.exec(rows(n) + " INSERT INTO " + table +
                    " (日期, 产品编号, 品名, 规格, 产地, 厂家, 计量单位, 数量, 成本, 折扣, 单价) SELECT '2004-02-0' || "
                    "(i % 9 + 1), 'P' || i, '品' || i, ' 规 ', '地', '厂', '个', i, 1.5, '9', 3 FROM k");
    }
    // n customers, each of a salesman of his own (S1 the smallest turnover).
    void fillSalesmen(int n) {
        db.exec(rows(n) +
                " INSERT INTO clientTable (客户编号, 单位名称, 业务员编号, 消费合计, 购买数, 差额利润) SELECT 'C' || i, "
                "'单位' || i, 'S' || i, 1000 + i, i, i FROM k");
    }

    // The window becomes the active window of the program.
    void activate(QWidget& w) {
        w.activateWindow();
        QApplication::setActiveWindow(&w);
        (void)QTest::qWaitForWindowActive(&w, 1000);
        settle();
    }
    // Another window of the program comes to the front, then the report again.
    void leaveAndComeBack(QWidget& report) {
        auto& other = controlSource("manualFm1", {});
        other.show();
        activate(other);
        activate(report);
    }

    // The text whose top-left corner is at (x, y) on a printed sheet, or "".
    QString sheetTextAt(int sheet, double x, double y) const {
        for (const draw::Op& op : sheetTexts(sheet))
            if (std::abs(op.x1 - x) < 0.01 && std::abs(op.y1 - y) < 0.01) return op.text;
        return {};
    }
    // The texts on a row of a printed sheet, left to right.
    QStringList sheetRow(int sheet, double y) const {
        std::vector<draw::Op> row;
        for (const draw::Op& op : sheetTexts(sheet))
            if (std::abs(op.y1 - y) < 0.01) row.push_back(op);
        std::stable_sort(row.begin(), row.end(), [](const draw::Op& a, const draw::Op& b) { return a.x1 < b.x1; });
        QStringList out;
        for (const draw::Op& op : row) out << op.text;
        return out;
    }

private:
    static std::string rows(int n) {
        return "WITH RECURSIVE k(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM k WHERE i < " + std::to_string(n) + ")";
    }
};

}  // namespace reporttest
