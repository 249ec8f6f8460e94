#pragma once
// The customer card as the program opens it: a fresh database in a program
// folder of its own, the real start-up of the main window (which shows the
// card as its first child), scripted answers, and helpers that type and click
// as a user does.
#include <gtest/gtest.h>

#include <QAbstractItemModel>
#include <QApplication>
#include <QTest>
#include <string>
#include <vector>

#include "app/MDIForm1.h"
#include "app/app.h"
#include "data/globals.h"
#include "data/shared_rs.h"
#include "platform/forms/form.h"
#include "sales/dataInputFm1.h"
#include "sales/sales_forms.h"
#include "tests/support/program_fixture.h"

namespace salestest {

using testsupport::RecordingAnswers;
inline std::string sq(const std::string& s) { return testsupport::sqlText(s); }

class CardTest : public testsupport::ProgramTest {
protected:
    void SetUp() override {
        ProgramTest::SetUp();
        registerSalesForms();
        app::registerAppForms();
    }

    // Starts the program; the card is its first child window.
    dataInputFm1& start() {
        startProgram();
        dataInputFm1* card = forms::find<dataInputFm1>();
        if (!card) throw std::runtime_error("the customer card is not open");
        return *card;
    }

    // ---- seeding ----
    void addClient(const std::string& number, const std::string& company, const std::string& contact = "",
                   const std::string& phone = "") const {
        db.exec("INSERT INTO clientTable (客户编号, 单位名称, 联系人, 电话) VALUES (" + sq(number) + ", " +
                sq(company) + ", " + sq(contact) + ", " + sq(phone) + ")");
    }
    // A line of quantity 1 paid `paid`, cost 0.
    void addLine(const std::string& client, double paid, const std::string& date = "2004-01-05",
                 const std::string& order = "100001") const {
        const std::string p = std::to_string(paid);
        db.exec("INSERT INTO buyList (订单号, 客户编号, 产品编号, 日期, 品名, 单价, 数量, 合计, 折扣, 实付, 成本, 差额利润) "
                "VALUES (" + sq(order) + ", " + sq(client) + ", '2001', " + sq(date) + ", '纸', " + p + ", 1, " + p +
                ", '100', " + p + ", 0, " + p + ")");
    }
    std::int64_t linesOf(const std::string& client) const {
        return db.integer("Select Count(*) From buyList Where 客户编号 = " + sq(client));
    }
    std::int64_t clientsNumbered(const std::string& client) const {
        return db.integer("Select Count(*) From clientTable Where 客户编号 = " + sq(client));
    }
    std::string clientField(const std::string& client, const std::string& field) const {
        return db.text("Select " + field + " From clientTable Where 客户编号 = " + sq(client));
    }
    std::int64_t counterNum() const { return db.integer("Select counterNum From counterCode"); }

    // ---- the user ----
    // Types into a field as the user does: the field takes the focus and what
    // is typed replaces its text.
    static void type(forms::TextBox& box, const QString& text) {
        box.setFocus(Qt::OtherFocusReason);
        box.selectAll();
        if (text.isEmpty()) QTest::keyClick(&box, Qt::Key_Backspace);
        for (QChar ch : text) {
            if (ch.unicode() < 128) {
                QTest::keyClick(&box, char(ch.unicode()));
            } else {
                // A character typed through an input method: no key code of its own.
                QKeyEvent press(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, QString(ch));
                QKeyEvent release(QEvent::KeyRelease, Qt::Key_unknown, Qt::NoModifier, QString(ch));
                QApplication::sendEvent(&box, &press);
                QApplication::sendEvent(&box, &release);
            }
        }
    }
    static void click(forms::CommandButton& b) {
        b.click();
        settle();
    }
    // Clicks the row of the grid (0-based) as the user does.
    static void clickRow(dataInputFm1& card, int row) {
        forms::DataGrid& g = card.DataGrid1;
        const int column = clientRs->fieldIndex("客户编号");
        const QRect r = g.visualRect(g.model()->index(row, column));
        QTest::mouseClick(g.viewport(), Qt::LeftButton, {}, r.center());
        settle();
    }
    static std::string field(dataInputFm1& card, int index) { return card.Text3[index].Text(); }
    // The numbers of the customers the card's 查询 shows for a text typed.
    static std::vector<std::string> queried(dataInputFm1& card, const char* typed) {
        click(card.Command4);
        type(card.Text2, QString::fromUtf8(typed));
        click(card.Command2);
        std::vector<std::string> found;
        for (long r = 0; r < clientRs->viewCount(); ++r) found.push_back(vb::textOf(clientRs->cell(r, 1)));
        return found;
    }
};

}  // namespace salestest
