/*
 * Shows the products of productRs in a grid and copies the current one into an open purchase form.
 * The grid, the navigation buttons and the query all work on that one recordset, so its current
 * row is the selection and its filter decides what is listed. Loading and each activation go
 * through showAll, which removes the filter and binds the grid again. Confirming reads the current
 * row and then unloads the window.
 */
#include "sales/listProductFm2.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

#include "data/shared_rs.h"
#include "platform/forms/interaction.h"
#include "platform/forms/record_navigator.h"
#include "platform/vb/variant.h"
#include "sales/buyFm1.h"

using namespace forms;

namespace {

using ado::hasRows;
using ado::isOpen;

}  // namespace

listProductFm2::listProductFm2() : Form("listProductFm2", FormKind::TopLevel) {
    setCaption("产品选择");
    setDesignSize(9000, 6000);
    Text1.setReadOnly(true);
    Text1.setFixedWidth(px(1335));
    auto* bar = new QHBoxLayout;
    bar->addWidget(new RecordNavigator(Text1, Command1));
    bar->addStretch(1);
    for (CommandButton* b : {&Command2, &Command3, &Command4}) bar->addWidget(b);
    auto* root = new QVBoxLayout(this);
    root->addWidget(&DataGrid1, 1);
    root->addLayout(bar);

    Command1.on(&CommandButton::Click, [this](int i) { Command1_Click(i); });
    DataGrid1.Click = [this] { DataGrid1_Click(); };
    Command2.Click = [this] { Command2_Click(); };
    Command3.Click = [this] { Command3_Click(); };
    Command4.Click = [this] { Command4_Click(); };
}

void listProductFm2::showPosition() { Text1.setText(hasRows(productRs) ? positionText(*productRs) : "0/0"); }

void listProductFm2::showAll(bool hideSerial) {
    // Without an open recordset there is nothing to filter or bind, so only the position box is
    // set.
    if (!isOpen(productRs)) {
        Text1.setText("0/0");
        return;
    }
    productRs->setFilter("");
    DataGrid1.setDataSource(productRs);
    if (hideSerial) DataGrid1.hideColumn("流水号");
    showPosition();
}

void listProductFm2::Form_Load() { showAll(false); }

void listProductFm2::Form_Activate() { showAll(true); }

void listProductFm2::Command1_Click(int index) {
    if (!hasRows(productRs)) return;
    moveRecord(*productRs, index);
    showPosition();
}

void listProductFm2::DataGrid1_Click() { showPosition(); }

void listProductFm2::Command2_Click() {
    // Only a purchase form that is open takes the product; none is opened for it.
    if (buyFm1* f = forms::find<buyFm1>(); f && hasRows(productRs) && !productRs->BOF() && !productRs->EOF_()) {
        auto t = [&](const char* field) { return vb::trimmedText(productRs->Fields(field).Value()); };
        f->Text4[2].setText(t("产品编号"));
        f->Text4[4].setText(t("品名"));
        f->Text4[6].setText(t("规格"));
        f->Text4[5].setText(t("产地"));
        f->Text4[7].setText(t("厂家"));
        f->Text4[8].setText(t("单价"));
        f->Text4[12].setText(t("折扣"));
        f->Text4[9].setText(t("计量单位"));
        // The cost goes into the form's lineCost member, not into a line box; a numeric value is
        // taken directly and anything else is read from its text by Val.
        const vb::Variant cost = productRs->Fields("成本").Value();
        f->lineCost = cost.isNumber() ? cost.number() : vb::Val(vb::textOf(cost));
    }
    // The window closes even when no product could be handed over.
    Unload();
}

void listProductFm2::Command3_Click() {
    try {
        if (!hasRows(productRs)) return;
        // The query searches the grid's current column only if it is one of the five listed below.
        // With the cursor on 品名 it searches 品名; on 单价, or with no current column, it stays with
        // 产品编号.
        std::string column = "产品编号";
        const int c = DataGrid1.Col();
        if (c >= 0) {
            const std::string name = productRs->fieldInfo(c).name;
            for (const char* f : {"产品编号", "品名", "规格", "产地", "厂家"})
                if (vb::compareText(name, f) == 0) column = f;
        }
        const std::string text = InputBox("请输入" + column + "：", "查询输入");
        // The filter is set on productRs itself, so navigation and the position text also follow
        // the matches until showAll clears it.
        productRs->setFilter(column + " Like " + ado::likeContains(text));
        DataGrid1.setDataSource(productRs);
        DataGrid1.hideColumn("流水号");
        showPosition();
    } catch (const std::exception&) {
        // The query ends without a word when it fails.
    }
}

void listProductFm2::Command4_Click() { Unload(); }
