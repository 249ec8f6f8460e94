#pragma once
// What the product and stock window tests share: a fresh database in a
// program folder of its own, the real start-up of the main window with this
// subsystem's windows registered, scripted answers, stand-in windows for the
// dialogs and reports of later subsystems, and the user's gestures.
#include <gtest/gtest.h>

#include <QAbstractItemModel>
#include <QApplication>
#include <QTest>
#include <string>
#include <vector>

#include "app/MDIForm1.h"
#include "app/app.h"
#include "app/menu_commands.h"
#include "data/globals.h"
#include "data/shared_rs.h"
#include "platform/forms/forms.h"
#include "platform/vb/variant.h"
#include "stock/StockFm2.h"
#include "stock/goodsSalesFm2.h"
#include "stock/productRegisterFm1.h"
#include "stock/stockFm1.h"
#include "stock/stockFm3.h"
#include "stock/stock_CountFm1.h"
#include "stock/stock_common.h"
#include "stock/stock_forms.h"
#include "tests/support/program_fixture.h"

namespace stocktest {

using testsupport::RecordingAnswers;
inline std::string sq(const std::string& s) { return testsupport::sqlText(s); }

// Windows of later subsystems stand in as probes that record their showing.
using testsupport::Probe;
using testsupport::registerProbe;
using testsupport::shownWindows;
using testsupport::wasShown;

struct Product {
    std::string number, name;
    double quantity = 0, cost = 1, price = 2;
    std::string date = "2004-01-05";
    std::string format = "", origin = "", maker = "", unit = "个", discount = "";
};

class StockTest : public testsupport::ProgramTest {
protected:
    void SetUp() override {
        ProgramTest::SetUp();
        app::clearMenuCommands();
        shownWindows().clear();
        app::registerAppForms();
        registerStockForms();
    }


    // The program started and the register opened from its menu item.
    productRegisterFm1& openRegister() {
        if (!mainWindow) start();
        choose("maintain_product");
        auto* r = forms::find<productRegisterFm1>();
        if (!r) throw std::runtime_error("the register is not open");
        return *r;
    }

    // ---- seeding and reading back ----
    void addProduct(const Product& p) const {
        db.exec("INSERT INTO productTable (日期, 产品编号, 品名, 规格, 产地, 厂家, 计量单位, 数量, 成本, 折扣, 单价) VALUES (" +
                sq(p.date) + ", " + sq(p.number) + ", " + sq(p.name) + ", " + sq(p.format) + ", " + sq(p.origin) + ", " +
                sq(p.maker) + ", " + sq(p.unit) + ", " + std::to_string(p.quantity) + ", " + std::to_string(p.cost) +
                ", " + sq(p.discount) + ", " + std::to_string(p.price) + ")");
    }
    void addJournalRow(const std::string& number, const std::string& name = "旧产品") const {
        db.exec("INSERT INTO product_Bank (日期, 产品编号, 品名, 数量, 成本, 单价) VALUES ('2003-05-01', " + sq(number) +
                ", " + sq(name) + ", 1, 1, 1)");
    }
    void addLine(const std::string& product, const std::string& date, double quantity, double paid,
                 const std::string& name = "纸") const {
        db.exec("INSERT INTO buyList (订单号, 客户编号, 产品编号, 日期, 品名, 单价, 数量, 合计, 折扣, 实付, 成本, 差额利润) "
                "VALUES ('100001', '1001', " + sq(product) + ", " + sq(date) + ", " + sq(name) + ", 1, " +
                std::to_string(quantity) + ", 1, '100', " + std::to_string(paid) + ", 0, 0)");
    }
    void setCounter(long n) const { db.exec("UPDATE counterCode SET counterNum3 = " + std::to_string(n)); }
    std::int64_t counterNum3() const { return db.integer("Select counterNum3 From counterCode"); }
    std::int64_t products(const std::string& number) const {
        return db.integer("Select Count(*) From productTable Where 产品编号 = " + sq(number));
    }
    std::int64_t journalRows(const std::string& number) const {
        return db.integer("Select Count(*) From product_Bank Where 产品编号 = " + sq(number));
    }
    double stockOf(const std::string& number) const {
        return db.number("Select 数量 From productTable Where 产品编号 = " + sq(number));
    }

    // ---- the user ----
    static void type(forms::TextBox& box, const std::string& text) { box.setText(text); }
    // Fills the eleven entry fields of the register (date and number kept
    // when given empty).
    static void fillEntry(productRegisterFm1& r, const std::string& name, const std::string& quantity,
                          const std::string& cost = "3", const std::string& price = "5") {
        r.Text2[2].setText(name);
        r.Text2[3].setText("A4");
        r.Text2[4].setText("上海");
        r.Text2[5].setText("三友");
        r.Text2[6].setText("包");
        r.Text2[7].setText(quantity);
        r.Text2[8].setText(cost);
        r.Text2[9].setText("95");
        r.Text2[10].setText(price);
    }
    static std::vector<std::string> fields(productRegisterFm1& r) {
        std::vector<std::string> v;
        for (int i = 0; i < 11; ++i) v.push_back(r.Text2[i].Text());
        return v;
    }
    static std::vector<std::string> figures(productRegisterFm1& r) {
        return {r.Label7[0].Caption(), r.Label7[1].Caption(), r.Label7[2].Caption()};
    }
};

}  // namespace stocktest
