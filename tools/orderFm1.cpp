/*
 * Sorts the recordset that sortScope selects by a field the user clicks or types. Loading fills
 * the list, a click copies the entry into the text box, and confirming reads only that box. After
 * the sort, Order_display goes by currentWindowName and scopeCode to recount the sales window and
 * settle the current product. These values are not members of the form, so they must be set before
 * it loads or confirms.
 */
#include "tools/orderFm1.h"

#include <QGridLayout>
#include <QVBoxLayout>

#include "data/globals.h"
#include "data/numbers.h"
#include "data/shared_rs.h"
#include "platform/forms/interaction.h"
#include "platform/forms/long_work.h"
#include "platform/forms/record_navigator.h"
#include "platform/vb/variant.h"
#include "tools/list_tools.h"

namespace {

void inform(const std::string& text) { forms::MsgBox(text, forms::vbOKOnly, "信息提示"); }

}  // namespace

orderFm1::orderFm1() : Form("orderFm1", forms::FormKind::TopLevel) {
    setCaption("排序选择");
    setDesignSize(4800, 3600);
    setFixedBorder(true);

    Text1.setToolTipText("请点击左边字段名输入");

    auto* grid = new QGridLayout(this);
    grid->addWidget(&List1, 0, 0, 3, 1);
    grid->addWidget(&Text1, 0, 1);
    grid->setRowStretch(1, 1);
    auto* buttons = new QVBoxLayout;
    buttons->addWidget(&Command1);
    buttons->addWidget(&Command2);
    grid->addLayout(buttons, 2, 1);

    List1.Click = [this] { List1_Click(); };
    Command1.Click = [this] { Command1_Click(); };
    Command2.Click = [this] { Command2_Click(); };
}

orderFm1::~orderFm1() = default;

std::vector<std::string> orderFm1::fieldList(int scope) {
    std::vector<std::string> names;
    ado::RecordsetPtr* rs = scopeRecordset(scope);
    if (!rs || !*rs || (*rs)->State() != ado::adStateOpen) return names;
    const int first = scope == 11 || scope == 12 ? 0 : 1;
    for (int i = first; i < (*rs)->FieldCount(); ++i) names.push_back((*rs)->fieldInfo(i).name);
    return names;
}

void orderFm1::Form_Load() {
    Text1.setText("");
    for (const std::string& field : fieldList(sortScope)) List1.AddItem(field);
}

void orderFm1::List1_Click() { Text1.setText(List1.Text()); }

void orderFm1::Command1_Click() {
    if (Text1.Text().empty()) {
        inform("请选择排序字段！");
        return;
    }
    // Blanks alone pass the check above but trim to an empty name, which isFieldOf refuses when
    // the recordset is open.
    const std::string field = vb::Trim(Text1.Text());
    ado::RecordsetPtr* target = scopeRecordset(sortScope);
    if (target && (*target)->State() == ado::adStateOpen && !tools::isFieldOf(**target, field)) {
        inform(tools::kNoSuchField);
        return;
    }
    // A sort of a million lines takes seconds: the windows under the dialog
    // show again first. A failure brings the dialog back, as it stood.
    forms::leaveBeforeWork(*this);
    try {
        // With sortDirection 2 the field 日期 gives "日期 Desc"; any other value passes the bare name,
        // which sorts ascending.
        if (target) (*target)->setSort(sortDirection == 2 ? field + " Desc" : field);
        Order_display();
    } catch (...) {
        Show();
        // Rethrowing lets the caller see the error and skips the Unload below, so the typed field
        // is kept.
        throw;
    }
    Unload();
}

void orderFm1::Command2_Click() { Unload(); }

void orderFm1::Order_display() {
    if (currentWindowName == "statisticFm2") statisticFm2_display();
}

void orderFm1::statisticFm2_display() {
    ado::RecordsetPtr* lines = nullptr;
    // scopeCode is a Variant and compares by value whatever its numeric form; any code but 2 and 9
    // leaves lines null and ends the recount.
    if (scopeCode == vb::Variant(2)) lines = &buyRs;
    else if (scopeCode == vb::Variant(9)) lines = &buyPeriodRs;
    if (!lines) return;

    // The sales window is recounted only when it is loaded: the dialog never
    // loads a window.
    auto* window = dynamic_cast<tools::SalesCountWindow*>(forms::find("statisticFm2"));
    if (window) {
        window->rs2_Count(*lines);
        window->positionBox().setText(forms::positionText(**lines));
    }
    ado::Recordset& rs = **lines;
    // An empty view has no last row to move to or read, so currentProductNo keeps its value.
    if (rs.RecordCount() == 0) return;

    // This search must follow rs2_Count, which leaves the current row on the last line and would
    // undo the position found here.
    if (!findNumber(rs, "产品编号", currentProductNo)) {
        rs.MoveLast();
        currentProductNo = vb::trimmedText(rs.Fields("产品编号").Value());
    }
}
