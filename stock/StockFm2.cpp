/*
 * Lists the products whose 数量 is at or below the shared safetyStock and lets the user shift that
 * threshold. Loading reopens productRs, sets scopeCode to 3 and runs the activation, which filters
 * the recordset that productListOfScope supplies; a click on a threshold button runs the same
 * activation again. The filter sits on the shared recordset itself, so navigation and the position
 * text count the filtered rows.
 */
#include "stock/StockFm2.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

#include "app/list_window.h"
#include "data/globals.h"
#include "data/shared_rs.h"
#include "platform/forms/record_navigator.h"
#include "platform/vb/variant.h"
#include "stock/stock_common.h"

using namespace app;
using namespace stockutil;

namespace {
int code() { return scopeNumber(); }
}  // namespace

StockFm2::StockFm2() : Form("StockFm2", forms::FormKind::Child) {
    setCaption("底于库存安全数的商品");
    setDesignSize(11880, 8070);
    QHBoxLayout* strip = listLayout(*this, Picture1, DataGrid1).strip;
    strip->addWidget(&Command3[0]);
    strip->addWidget(&Command3[1]);
    Text4.setToolTipText("库存安全数");
    Text4.setFixedSize(forms::px(735), forms::px(270));
    strip->addWidget(&Text4);
    strip->addStretch(1);
    strip->addWidget(&Label1);
    strip->addStretch(1);
    strip->addWidget(new forms::RecordNavigator(Text1, Command1));

    Command1.on(&forms::CommandButton::Click, [this](int i) { Command1_Click(i); });
    Command3.on(&forms::CommandButton::Click, [this](int i) { Command3_Click(i); });
    DataGrid1.RowColChange = [this] { DataGrid1_RowColChange(); };
}

ado::RecordsetPtr* StockFm2::shown() { return productListOfScope(); }

void StockFm2::Form_Load() {
    reopen_rs(productRs, "Select * From productTable");
    DataGrid1.setDataSource(productRs);
    scopeCode = vb::Variant(std::int16_t(3));
    Fm_Activate_StockFm2();
}

void StockFm2::Fm_Activate_StockFm2() {
    Text4.setText(std::to_string(safetyStock));
    const int c = code();
    ado::RecordsetPtr* p = shown();
    if (!p) {
        DataGrid1.hideColumn("流水号");
        return;
    }
    ado::RecordsetPtr& rs = *p;
    if (!isOpen(rs)) return;
    // Without this the count below would still see the previous threshold's filter, and a
    // threshold that matched nothing would end in 0/0 even after being raised.
    if (c == 3) rs->setFilter("");
    if (rs->RecordCount() == 0) {
        Text1.setText("0/0");
        return;
    }
    // With safetyStock at 5 the filter reads 数量 <= 5, so a product with exactly 5 pieces is listed
    // too.
    rs->setFilter("数量 <= " + std::to_string(safetyStock));
    DataGrid1.setDataSource(rs);
    Text1.setText(forms::positionText(*rs));
    DataGrid1.hideColumn("流水号");
}

void StockFm2::Command3_Click(int index) {
    // Beyond the 16-bit range the step is an overflow error and the threshold stays.
    const int next = safetyStock + (index == 0 ? 1 : -1);
    safetyStock = vb::CInt(vb::Variant(next));
    Text4.setText(std::to_string(safetyStock));
    Fm_Activate_StockFm2();
}

void StockFm2::data_print() {
    reportTitle = "需 补 充 库 存 产 品 清 单 ";
    const int c = code();
    if (c == 3) {
        // The report opens only over a list that has rows; scopes other than 3 and 4 open none.
        if (hasRows(productRs)) showWindow("showprint_rs3");
    } else if (c == 4) {
        if (hasRows(productPeriodRs)) showWindow("showprint_rs4");
    }
}

void StockFm2::Command1_Click(int index) { navigate(shown(), index, Text1); }

void StockFm2::DataGrid1_RowColChange() {
    ado::RecordsetPtr* p = shown();
    if (!p) return;
    showRowPosition(**p, Text1);
}
