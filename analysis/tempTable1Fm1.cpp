/*
 * Displays productClientRs, which the caller has to rebuild beforehand, since nothing here queries
 * the database. The caller also fills Label2 and Label4 after loading, and controlText hands them
 * on to the report. Clicks and moves set the shared gridTouched; a refresh or a row change clears
 * it.
 */
#include "analysis/tempTable1Fm1.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

#include "analysis/view_common.h"
#include "app/errors.h"
#include "app/list_window.h"
#include "data/globals.h"
#include "data/shared_rs.h"
#include "platform/forms/record_navigator.h"
#include "platform/vb/variant.h"

using namespace app;

tempTable1Fm1::tempTable1Fm1() : Form("tempTable1Fm1", forms::FormKind::Child) {
    setCaption("购买某项产品的客户资料");
    setDesignSize(11880, 8070);
    const ListLayout layout = listLayout(*this, Picture1, DataGrid1);
    for (forms::Label* l : {&Label1, &Label2, &Label3, &Label4}) {
        l->setBackColor(0xC0C0C0);
        l->setAutoSize(true);
        layout.strip->addWidget(l);
    }
    layout.strip->addStretch(1);
    layout.strip->addWidget(new forms::RecordNavigator(Text1, Command1));
    // The grid is read-only, so the buyers cannot be edited through it.
    DataGrid1.setAllowUpdate(false);

    Command1.on(&forms::CommandButton::Click, [this](int i) { Command1_Click(i); });
    DataGrid1.Click = [this] { DataGrid1_Click(); };
    DataGrid1.RowColChange = [this] { DataGrid1_RowColChange(); };
}

void tempTable1Fm1::Form_Load() { Fm_Activate_tempTable1Fm1(); }

void tempTable1Fm1::Fm_Activate_tempTable1Fm1() {
    DataGrid1.setDataSource(productClientRs);
    DataGrid1.hideColumn("流水号");
    showPosition(Text1, productClientRs);
    gridTouched = 0;
}

void tempTable1Fm1::Command1_Click(int index) {
    // Set before the move, because a row change resets it.
    gridTouched = vb::vbTrue;
    navigate(&productClientRs, index, Text1);
}

void tempTable1Fm1::DataGrid1_Click() { gridTouched = vb::vbTrue; }

// The position is shown whether or not gridTouched is set. If showing it fails, the flag keeps its
// value, as clearing comes second.
void tempTable1Fm1::DataGrid1_RowColChange() {
    step([this] {
        views::showRowPosition(*productClientRs, Text1);
        gridTouched = 0;
    });
}

void tempTable1Fm1::data_print() {
    if (!hasRows(productClientRs)) return;
    // The buyers report takes its title from Label4 and hides the main window
    // while it is shown.
    showWindow("showprint_rs5");
}

// Any other name gives an empty string, the position box Text1 included.
std::string tempTable1Fm1::controlText(std::string_view name) const {
    if (name == "Label2") return Label2.Caption();
    if (name == "Label4") return Label4.Caption();
    return {};
}
