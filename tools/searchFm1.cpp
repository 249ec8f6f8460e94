#include "tools/searchFm1.h"

#include <QGridLayout>
#include <QHBoxLayout>

#include "data/globals.h"
#include "data/numbers.h"
#include "data/shared_rs.h"
#include "platform/forms/interaction.h"
#include "platform/vb/variant.h"
#include "tools/list_tools.h"

namespace {

void inform(const std::string& text) { forms::MsgBox(text, forms::vbOKOnly, "信息提示"); }

// Keys are matched whole, customer and product numbers by the rule every
// number is compared by; every other field as a substring.
bool isNumberField(const std::string& field) { return field == "客户编号" || field == "产品编号"; }
bool isKeyField(const std::string& field) { return isNumberField(field) || field == "业务员编号"; }

// The recordset the search narrows: salesmanClientRs for a dialog loaded for
// 22, otherwise the one of the data set shown. The salesman totals (11, 12)
// are not narrowed.
ado::RecordsetPtr* searchedRecordset(std::int16_t loadedScope, int& code) {
    code = 0;
    if (loadedScope == 22) return &salesmanClientRs;
    if (!scopeCode.isNumber()) return nullptr;
    code = static_cast<int>(scopeCode.number());
    if (code == 11 || code == 12) return nullptr;
    return scopeRecordset(scopeCode);
}

}  // namespace

searchFm1::searchFm1() : Form("searchFm1", forms::FormKind::TopLevel) {
    setCaption("查寻选择");
    setDesignSize(5760, 3840);
    setFixedBorder(true);

    List1.setToolTipText("字段名表");
    Text1.setToolTipText("点击左边字段名表输入");
    Text2.setToolTipText("输入查询内容");
    Text2.setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);

    auto* grid = new QGridLayout(this);
    grid->addWidget(&List1, 0, 0, 4, 1);
    grid->addWidget(&Text1, 0, 1);
    grid->addWidget(&Label1, 1, 1);
    grid->addWidget(&Text2, 2, 1);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(&Command1);
    buttons->addWidget(&Command2);
    grid->addLayout(buttons, 3, 1);
    grid->setColumnStretch(1, 1);

    List1.Click = [this] { List1_Click(); };
    Text2.KeyPress = [this](int& keyAscii) { Text2_KeyPress(keyAscii); };
    Command1.Click = [this] { Command1_Click(); };
    Command2.Click = [this] { Command2_Click(); };
}

searchFm1::~searchFm1() = default;

std::vector<std::string> searchFm1::fieldList(int scope) {
    static const std::vector<std::string> customers{"日期", "客户编号", "联系人", "单位名称", "电话",   "传真",
                                                    "手机", "Email",    "地址",   "邮政编码", "业务员编号", "客户级别"};
    switch (scope) {
    case 1: return customers;
    case 2: return {"日期", "客户编号", "订单号", "产品编号", "品名", "规格", "产地", "厂家"};
    case 3:
    case 15:
    case 16:
    case 17:
    case 18:
    case 19:
    case 20:
    case 21:
    case 23:
    case 24: return {"日期", "产品编号", "品名", "规格", "产地", "厂家"};
    case 22:
        // The customers of one salesman: the customer fields, without the
        // hand-over to a period that their window does not offer.
        return {customers.begin() + 1, customers.end()};
    default: return {};
    }
}

void searchFm1::Form_Load() {
    loadedScope_ = searchScope;
    for (const std::string& field : fieldList(searchScope)) List1.AddItem(field);
    Text1.setText("");
    Text2.setText("");
}

void searchFm1::List1_Click() {
    Text1.setText(List1.Text());
    if (Text1.Text() == "日期") {
        // The period dialog works on scopeCode as the window left it.
        forms::show("timeDefineFm2");
        Unload();
        return;
    }
    vb::resumeNext([&] { Text2.SetFocus(); });
}

void searchFm1::Text2_KeyPress(int& keyAscii) {
    if (keyAscii != 13) return;
    keyAscii = 0;
    Command1_Click();
}

void searchFm1::Command1_Click() {
    if (Text1.Text().empty()) {
        inform("请选择字段名！");
        return;
    }
    const std::string field = vb::Trim(Text1.Text());
    if (Text2.Text().empty()) {
        inform("请输入查寻内容！");
        return;
    }
    const std::string value = vb::Trim(Text2.Text());

    int code = 0;
    ado::RecordsetPtr* target = searchedRecordset(loadedScope_, code);
    if (target) {
        ado::Recordset& rs = **target;
        if (rs.State() == ado::adStateOpen && !tools::isFieldOf(rs, field)) {
            inform(tools::kNoSuchField);
            return;
        }
        // The typed text is matched literally: quotes doubled, and %, *, _
        // and [ no wildcards.
        const std::string condition = isNumberField(field) ? numberFilter(rs, field, value)
                                      : isKeyField(field)  ? field + " = " + ado::quote(value)
                                                           : field + " Like " + ado::likeContains(value);
        rs.setFilter(condition);
        rs.setSort(field);
        if (code == 2) openState = "Close";
    }
    Unload();
}

void searchFm1::Command2_Click() { Unload(); }
