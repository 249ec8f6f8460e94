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

// A window of a later subsystem (a dialog, a report, a journal window) that
// records that it was shown.
inline std::vector<std::string>& shownWindows() {
    static std::vector<std::string> v;
    return v;
}
class Probe : public forms::Form {
public:
    Probe(std::string name, forms::FormKind kind) : Form(std::move(name), kind) { setCaption(this->name()); }

protected:
    void Form_Load() override { shownWindows().push_back(name()); }
};
inline void registerProbe(const std::string& name, forms::FormKind kind = forms::FormKind::TopLevel) {
    forms::registerForm(name, [name, kind] { return new Probe(name, kind); });
}
inline bool wasShown(const std::string& name) {
    for (const auto& n : shownWindows())
        if (n == name) return true;
    return false;
}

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

    app::MDIForm1& start() { return startProgram(); }

    void choose(const std::string& item) {
        QAction* a = mainWindow->menuItem(item);
        ASSERT_NE(a, nullptr) << item;
        a->trigger();
        settle();
    }
    void toolbar(int position) {
        mainWindow->toolButtons[size_t(position - 1)]->trigger();
        settle();
    }
    std::vector<bool> enabledButtons() const {
        std::vector<bool> out;
        for (int i = 0; i < 6; ++i) out.push_back(mainWindow->toolButtons[size_t(i)]->isEnabled());
        return out;
    }

    // The program started and the register opened from its menu item.
    productRegisterFm1& openRegister() {
        if (!mainWindow) start();
        choose("maintain_product");
        auto* r = forms::find<productRegisterFm1>();
        if (!r) throw std::runtime_error("the register is not open");
        return *r;
    }
    template <class T>
    T& window() {
        T* w = forms::find<T>();
        if (!w) throw std::runtime_error("the window is not open");
        return *w;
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
    static void click(forms::CommandButton& b) {
        b.click();
        settle();
    }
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
    // Clicks a row of a grid (0-based) as the user does.
    static void clickRow(forms::DataGrid& g, int row, int column = 2) {
        const QRect rect = g.visualRect(g.model()->index(row, column));
        QTest::mouseClick(g.viewport(), Qt::LeftButton, {}, rect.center());
        settle();
    }
    static std::string today() { return vb::dateText(vb::Today()); }
};

}  // namespace stocktest
