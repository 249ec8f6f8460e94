#pragma once
// What the order-maintenance and order-chooser tests share: a fresh database
// opened as the program's connection, rows written straight into it, and the
// user's gestures on the windows (clicking a grid row, typing into a box).
#include <gtest/gtest.h>

#include <QApplication>
#include <QTest>
#include <algorithm>
#include <string>
#include <vector>

#include "data/globals.h"
#include "data/shared_rs.h"
#include "platform/forms/forms.h"
#include "tests/support/program_fixture.h"
#include "tests/support/scripted_interaction.h"
#include "tests/support/temp_db.h"

namespace ordertest {

// Takes every message box and answers OK, for a failure whose wording is the
// database's own.
using testsupport::AnyMessages;

struct LineRow {
    std::string order, client, product, date;
    double quantity, price;
    std::string discount;
    double cost;
};

class OrderTest : public ::testing::Test {
protected:
    testsupport::TempDb db;

    void SetUp() override {
        forms::discardAll();
        resetGlobals();
        resetSharedRecordsets();
        dbConnection.Open(db.path());
        scopeCode = vb::Variant(std::int16_t(1));
    }

    void TearDown() override {
        forms::discardAll();
        settle();
        resetSharedRecordsets();
        resetGlobals();
    }

    static void settle() {
        for (int i = 0; i < 3; ++i) {
            QCoreApplication::processEvents();
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        }
    }

    // ---- rows written straight into the database ----
    static std::string q(const std::string& s) { return testsupport::sqlText(s); }
    void addClient(const std::string& no, const std::string& contact = "") {
        db.exec("Insert Into clientTable (客户编号, 联系人, 消费合计, 购买数, 差额利润, 差额利润率) Values (" + q(no) +
                ", " + q(contact) + ", 0, 0, 0, '')");
    }
    void addProduct(const std::string& no, double stock, const std::string& name = "产品") {
        db.exec("Insert Into productTable (日期, 产品编号, 品名, 规格, 产地, 厂家, 计量单位, 数量, 成本, 折扣, 单价) "
                "Values ('2004-01-01', '" + no + "', '" + name + "', '规', '地', '厂', '个', " +
                std::to_string(stock) + ", 6, '100', 10)");
    }
    // A line as the purchase form stores it: 合计, 实付 and 差额利润 by the line rule.
    void addLine(const LineRow& l) {
        const double total = l.price * l.quantity;
        const double d = std::stod(l.discount);
        const double paid = (d > 0 && d < 100 ? d : 100) * total / 100;
        auto n = [](double v) { return std::to_string(v); };
        db.exec("Insert Into buyList (订单号, 客户编号, 产品编号, 日期, 品名, 规格, 产地, 厂家, 计量单位, 单价, 数量, "
                "合计, 折扣, 实付, 成本, 差额利润) Values (" + q(l.order) + ", " + q(l.client) + ", " + q(l.product) +
                ", '" + l.date + "', '品" + l.product + "', '规', '地', '厂', '个', " + n(l.price) + ", " +
                n(l.quantity) + ", " + n(total) + ", '" + l.discount + "', " + n(paid) + ", " + n(l.cost) + ", " +
                n(paid - l.quantity * l.cost) + ")");
    }
    double stock(const std::string& product) const {
        return db.number("Select 数量 From productTable Where 产品编号 = '" + product + "'");
    }
    double lineField(const std::string& field, std::int64_t serial) const {
        return db.number("Select " + field + " From buyList Where 流水号 = " + std::to_string(serial));
    }
    std::int64_t serialOf(const std::string& order, const std::string& product) const {
        return db.integer("Select 流水号 From buyList Where 订单号 = '" + order + "' And 产品编号 = '" + product +
                          "' Order By 流水号 Limit 1");
    }

    // ---- the user's gestures ----
    // Clicks the row of a grid whose cell in column holds text.
    static void clickRow(forms::DataGrid& grid, int column, const std::string& text) {
        const ado::RecordsetPtr& rs = grid.DataSource();
        ASSERT_TRUE(rs);
        long row = -1;
        for (long r = 0; r < rs->viewCount() && row < 0; ++r)
            if (vb::trimmedText(rs->cell(r, column)) == text) row = r;
        ASSERT_GE(row, 0) << "no row " << text;
        clickViewRow(grid, row);
    }
    static void clickViewRow(forms::DataGrid& grid, long row) {
        int col = 0;
        while (col < grid.ColumnCount() && !grid.columnVisible(col)) ++col;
        const QModelIndex index = grid.model()->index(int(row), col);
        grid.scrollTo(index);
        QTest::mouseClick(grid.viewport(), Qt::LeftButton, {}, grid.visualRect(index).center());
        settle();
    }
    // Selects the box's text and types over it.
    static void type(forms::TextBox& box, const std::string& text) {
        box.selectAll();
        const bool ascii = std::all_of(text.begin(), text.end(), [](char c) { return (c & 0x80) == 0; });
        if (text.empty()) QTest::keyClick(&box, Qt::Key_Delete);
        else if (ascii) QTest::keyClicks(&box, QString::fromStdString(text));
        else box.insert(QString::fromStdString(text));  // typed through an input method
        settle();
    }
};

}  // namespace ordertest
