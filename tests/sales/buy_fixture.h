#pragma once
// The purchase form as the customer card opens it: a fresh database opened as
// the program's connection with the shared recordsets as start-up leaves
// them, customer C1 current, and the user's gestures on the form (typing,
// clicking, editing a cart cell). Results are read back from the database.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <linux/fs.h>
#include <sqlite3.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <QAbstractItemModel>
#include <QApplication>
#include <QTest>
#include <deque>
#include <string>
#include <vector>

#include "data/globals.h"
#include "data/shared_rs.h"
#include "platform/forms/forms.h"
#include "sales/buyFm1.h"
#include "sales/sales_forms.h"
#include "tests/support/program_fixture.h"
#include "tests/support/scripted_interaction.h"
#include "tests/support/temp_db.h"

namespace buytest {

inline std::string sq(const std::string& s) { return testsupport::sqlText(s); }

// Answers message boxes in order (OK once the queue is empty) and records
// them, for messages whose text is the database's own.
class Answers : public forms::Interaction {
public:
    explicit Answers(std::deque<int> answers = {}) : answers_(std::move(answers)), previous_(forms::setInteraction(this)) {}
    ~Answers() override { forms::setInteraction(previous_); }
    std::vector<std::string> texts, titles;
    int msgBox(const std::string& p, int, const std::string& t) override {
        texts.push_back(p);
        titles.push_back(t);
        if (answers_.empty()) return forms::vbOK;
        const int a = answers_.front();
        answers_.pop_front();
        return a;
    }
    std::string inputBox(const std::string&, const std::string&, const std::string&) override {
        ADD_FAILURE() << "unexpected input box";
        return "";
    }
    forms::FileResult openFile(const forms::FileRequest&) override { return {}; }
    forms::FileResult saveFile(const forms::FileRequest&) override { return {}; }
    bool chooseFont(forms::FontChoice&, int) override { return false; }
    bool printerSetup(int) override { return false; }

private:
    std::deque<int> answers_;
    forms::Interaction* previous_;
};

// Makes a file immutable (nothing may write it, not even its owner) for as
// long as it lives; false where the system does not let the test do so.
class ImmutableFile {
public:
    ImmutableFile() = default;
    ImmutableFile(const ImmutableFile&) = delete;
    ImmutableFile& operator=(const ImmutableFile&) = delete;
    ~ImmutableFile() { clear(); }
    bool set(const std::string& path) {
        path_ = path;
        return flag(true);
    }
    void clear() {
        if (set_) flag(false);
    }

private:
    bool flag(bool on) {
        const int fd = ::open(path_.c_str(), O_RDONLY);
        if (fd < 0) return false;
        int flags = 0;
        bool ok = ::ioctl(fd, FS_IOC_GETFLAGS, &flags) == 0;
        if (ok) {
            flags = on ? (flags | FS_IMMUTABLE_FL) : (flags & ~FS_IMMUTABLE_FL);
            ok = ::ioctl(fd, FS_IOC_SETFLAGS, &flags) == 0;
        }
        ::close(fd);
        if (ok) set_ = on;
        return ok;
    }
    std::string path_;
    bool set_ = false;
};

inline bool isOpenRs(const ado::RecordsetPtr& rs) { return rs && rs->State() == ado::adStateOpen; }

class BuyTest : public ::testing::Test {
protected:
    testsupport::TempDb db;
    testsupport::ScriptedInteraction script;

    void SetUp() override {
        forms::discardAll();
        resetGlobals();
        resetSharedRecordsets();
        registerSalesForms();
        seed();
    }

    void TearDown() override {
        script.verify();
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

    // ---- the database ----
    void addClient(const std::string& no, const std::string& company, const std::string& contact) const {
        db.exec("Insert Into clientTable (客户编号, 单位名称, 联系人, 消费合计, 购买数, 差额利润, 差额利润率) Values (" +
                sq(no) + ", " + sq(company) + ", " + sq(contact) + ", 0, 0, 0, '')");
    }
    void addProduct(const std::string& no, const std::string& name, double stock, double cost,
                    const std::string& discount, double price) const {
        db.exec("Insert Into productTable (日期, 产品编号, 品名, 规格, 产地, 厂家, 计量单位, 数量, 成本, 折扣, 单价) "
                "Values ('2004-01-01', " + sq(no) + ", " + sq(name) + ", 'A4', '上海', '晨光', '包', " +
                std::to_string(stock) + ", " + std::to_string(cost) + ", " + sq(discount) + ", " +
                std::to_string(price) + ")");
    }
    void addLine(const std::string& order, const std::string& client, const std::string& product, double quantity,
                 double price, double cost) const {
        const double paid = quantity * price;
        db.exec("Insert Into buyList (订单号, 客户编号, 产品编号, 日期, 品名, 单价, 数量, 合计, 折扣, 实付, 成本, 差额利润) "
                "Values (" + sq(order) + ", " + sq(client) + ", " + sq(product) + ", '2004-01-05', '旧', " +
                std::to_string(price) + ", " + std::to_string(quantity) + ", " + std::to_string(paid) + ", ' 100', " +
                std::to_string(paid) + ", " + std::to_string(cost) + ", " + std::to_string(paid - quantity * cost) +
                ")");
    }
    // Customers C1 and C2; five products; C1 bought P1 twice in order 100001
    // (2.5 and 1), C2 bought in order 100002, so the next free order is 100003.
    void seed() const {
        addClient("C1", "甲贸易公司", "张三");
        addClient("C2", "乙公司", "李四");
        addProduct("P1", "打印纸", 10, 7, "90", 10);
        addProduct("P2", "墨盒", 5, 12, "", 20);
        addProduct("P3", "订书机", 3, 5, "0", 8.5);
        addProduct("P4", "文件夹", 0, 1, "100", 3);
        addProduct("P5", "O'Neil 笔", 4, 1, "100", 2);
        addLine("100001", "C1", "P1", 2.5, 10, 7);
        addLine("100001", "C1", "P1", 1, 10, 7);
        addLine("100002", "C2", "P2", 1, 20, 12);
    }
    double stock(const std::string& p) const {
        return db.number("Select 数量 From productTable Where 产品编号 = " + sq(p));
    }
    std::string cartText(const std::string& p, const std::string& field) const {
        return db.text("Select " + field + " From buyCart Where 产品编号 = " + sq(p));
    }
    double cartNumber(const std::string& p, const std::string& field) const {
        return db.number("Select " + field + " From buyCart Where 产品编号 = " + sq(p));
    }

    // ---- the program's own connection, below the data layer ----
    static void sqlExec(const std::string& sql) {
        ASSERT_EQ(sqlite3_exec(dbConnection.handle(), sql.c_str(), nullptr, nullptr, nullptr), SQLITE_OK)
            << sqlite3_errmsg(dbConnection.handle());
    }
    static long long pageCount() {
        sqlite3_stmt* s = nullptr;
        sqlite3_prepare_v2(dbConnection.handle(), "PRAGMA page_count", -1, &s, nullptr);
        const long long n = sqlite3_step(s) == SQLITE_ROW ? sqlite3_column_int64(s, 0) : 0;
        sqlite3_finalize(s);
        return n;
    }
    // The file may grow to pages pages and no further, as on a full disk.
    static void limitPages(long long pages) { sqlExec("PRAGMA max_page_count = " + std::to_string(pages)); }

    // ---- the program's state as the customer card leaves it ----
    void openSharedState() const {
        dbConnection.Open(db.path());
        reopen_rs(clientRs, "Select * From clientTable");
        reopen_rs(buyRs, "Select * From buyList ");
        reopen_rs(productRs, "Select * From productTable");
        reopen_rs(counterRs, "Select * From counterCode");
        nextOrderNo = counterRs->Fields("counterNum2").Value();
        currentClientNo = "C1";
    }
    // The card's "购买": the form opens and becomes the active window.
    buyFm1& open() {
        openSharedState();
        auto* f = dynamic_cast<buyFm1*>(forms::show("buyFm1"));
        if (!f) throw std::runtime_error("buyFm1 did not open");
        f->activateWindow();
        (void)QTest::qWaitForWindowActive(f, 2000);
        settle();
        if (f->fillingLine) throw std::runtime_error("buyFm1 was not activated");
        return *f;
    }

    // ---- the user ----
    static void type(forms::TextBox& box, const std::string& text) {
        box.setFocus(Qt::OtherFocusReason);
        box.selectAll();
        if (text.empty()) QTest::keyClick(&box, Qt::Key_Backspace);
        else QTest::keyClicks(&box, QString::fromStdString(text));
        settle();
    }
    static void click(forms::CommandButton& b) {
        b.click();
        settle();
    }
    // Chooses a product through the query box.
    static void choose(buyFm1& f, const std::string& product) {
        type(f.Text3, product);
        click(f.Command5);
    }
    // Stores a line: choose, type the quantity (and the discount), 确认.
    void addToCart(buyFm1& f, const std::string& product, const std::string& quantity,
                   const std::string* discount = nullptr) {
        choose(f, product);
        type(f.Text4[10], quantity);
        if (discount) type(f.Text4[12], *discount);
        script.expectMsgBox("已记入购物表！").title("信息提示");
        click(f.Command2);
    }
    static long viewRowOf(const ado::RecordsetPtr& rs, const std::string& product) {
        const int c = rs->fieldIndex("产品编号");
        for (long r = 0; r < rs->viewCount(); ++r)
            if (vb::trimmedText(rs->cell(r, c)) == product) return r;
        return -1;
    }
    static void clickRow(forms::DataGrid& grid, long row, const std::string& field) {
        const int col = grid.DataSource()->fieldIndex(field);
        const QModelIndex index = grid.model()->index(int(row), col);
        grid.scrollTo(index);
        QTest::mouseClick(grid.viewport(), Qt::LeftButton, {}, grid.visualRect(index).center());
        settle();
    }
    // Edits a cell of the cart grid as its editor commits it.
    static void editCart(buyFm1& f, const std::string& product, const std::string& field, const std::string& text) {
        const long row = viewRowOf(f.cartRs, product);
        ASSERT_GE(row, 0) << product;
        clickRow(f.DataGrid2, row, "品名");
        const QModelIndex index = f.DataGrid2.model()->index(int(row), f.cartRs->fieldIndex(field));
        ASSERT_TRUE(f.DataGrid2.model()->flags(index) & Qt::ItemIsEditable);
        f.DataGrid2.model()->setData(index, QString::fromStdString(text), Qt::EditRole);
        settle();
    }
};

}  // namespace buytest
