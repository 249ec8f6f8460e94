/*
 * Two dialogs that collect a choice of measure and a number, then have statisticFm1 do the
 * analysis. Choosing an option enables its box; the confirm button picks the source recordset by
 * the current scope, calls rankingCount or ratioCount, and redraws the evaluation window only when
 * that call returns true. The scope, analysisCaption and activateGuard are shared state, so the
 * order in which they are set around the call and Unload matters.
 */
#include "analysis/clientNumFm1.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QVBoxLayout>

#include "analysis/statisticFm1.h"
#include "analysis/turnover_common.h"
#include "data/globals.h"
#include "data/shared_rs.h"
#include "platform/forms/interaction.h"
#include "platform/vb/variant.h"

using analysis::hasRows;
using analysis::isOpen;
using evaluation::scopeNumber;
using evaluation::setScope;

namespace {

const char* const kNumOptions[3] = {"最高购买金额客户数", "最高差额利润客户数", "最高购买量客户数"};
const char* const kPercentOptions[3] = {"占总销售额百分率", "占总利润百分率", "占总销售量百分率"};
// The texts for analysisCaption, indexed by row - 1 like the options. Row 2 is worded differently
// from its option, so the two arrays can't be merged without changing what is shown.
const char* const kPercentCaptions[3] = {"占总销售额百分率", "占总差额利润百分率", "占总销售量百分率"};

}  // namespace

AnalysisDialog::AnalysisDialog(const char* name, const char* caption, const char* const options[3], int boxLeft)
    : Form(name) {
    setCaption(caption);
    setDesignSize(4710, 2370);
    setFixedBorder(true);
    auto* body = new QVBoxLayout(this);
    auto* grid = new QGridLayout(&Frame1);
    forms::OptionButton* opts[3] = {&Option1, &Option2, &Option3};
    for (int row = 1; row <= 3; ++row) {
        opts[row - 1]->setCaption(options[row - 1]);
        box(row).setToolTipText("请输入大于零的整数");
        box(row).setFixedWidth(forms::px(1695));
        grid->addWidget(opts[row - 1], row - 1, 0);
        // boxLeft less 240 gives the width of the option column, so 2400 leaves 2160 before
        // conversion to pixels. Each pass sets the same value.
        grid->setColumnMinimumWidth(0, forms::px(boxLeft - 240));
        grid->addWidget(&box(row), row - 1, 1);
        // row is captured by value, since the loop variable is gone by the time a click arrives.
        opts[row - 1]->Click = [this, row] { Option_Click(row); };
    }
    body->addWidget(&Frame1);
    auto* buttons = new QHBoxLayout;
    // clientPercentFm1 looks the layout up by this name to add its label; renaming it here would
    // silently drop the label.
    buttons->setObjectName("buttons");
    buttons->addStretch(1);
    buttons->addWidget(&Command1);
    buttons->addWidget(&Command2);
    body->addLayout(buttons);
}

// Anything but 1 or 2 gives Text3, so callers must rule out row 0 before asking for a box.
forms::TextBox& AnalysisDialog::box(int row) { return row == 1 ? Text1 : row == 2 ? Text2 : Text3; }

int AnalysisDialog::chosenRow() const {
    if (Option1.Value()) return 1;
    if (Option2.Value()) return 2;
    if (Option3.Value()) return 3;
    return 0;
}

void AnalysisDialog::Form_Load() {
    for (int row = 1; row <= 3; ++row) {
        box(row).setText("");
        box(row).setEnabled(false);
    }
}

void AnalysisDialog::Form_Activate() {
    // The first box takes the focus once its option has enabled it.
    if (Text1.isEnabled()) vb::resumeNext([&] { Text1.SetFocus(); });
}

// Clears all three boxes, the chosen one included, so a number typed under one measure is not
// carried over to another.
void AnalysisDialog::Option_Click(int row) {
    for (int r = 1; r <= 3; ++r) {
        box(r).setText("");
        box(r).setEnabled(r == row);
    }
}

statisticFm1& AnalysisDialog::evaluationWindow() {
    // The result goes into the evaluation window; one not loaded is loaded
    // here, never as a side effect of a read.
    return forms::load<statisticFm1>();
}

void AnalysisDialog::countABCOf(ado::RecordsetPtr& source) {
    const int row = chosenRow();
    // Without a chosen option there is no box to read, and N is 0.
    const double n = row ? vb::Val(box(row).Text()) : 0.0;
    evaluationWindow().rankingCount(source, row, n);
}

// ---- clientNumFm1 ----

clientNumFm1::clientNumFm1() : AnalysisDialog("clientNumFm1", "选取客户数", kNumOptions, 2400) {
    Command1.Click = [this] { Command1_Click(); };
    Command2.Click = [this] { Command2_Click(); };
}

void clientNumFm1::countABC(ado::RecordsetPtr& source) { countABCOf(source); }

void clientNumFm1::Command1_Click() {
    statisticFm1& w = evaluationWindow();
    // The period's customers unless all customers are shown; without a
    // period, all customers.
    ado::RecordsetPtr* source = &clientRs;
    // Scope 1 keeps clientRs as the source. For any other scope the period's recordset is used if
    // it is open; otherwise the scope is set back to 1 so that it agrees with the clientRs being
    // ranked.
    if (scopeNumber() != 1) {
        if (isOpen(clientPeriodRs)) source = &clientPeriodRs;
        else setScope(1);
    }
    const int row = chosenRow();
    const double n = row ? vb::Val(box(row).Text()) : 0.0;
    // On false the dialog stays open, with the caption and picture untouched, and the user can
    // change the input.
    if (!w.rankingCount(*source, row, n)) return;
    if (row) analysisCaption = kNumOptions[row - 1];
    w.Picture1.cls();
    w.statistic_show();
    w.showResultGrid();
    // Set before Unload, so whatever runs during unloading already sees the new value.
    activateGuard = 2;
    Unload();
}

// ---- clientPercentFm1 ----

clientPercentFm1::clientPercentFm1() : AnalysisDialog("clientPercentFm1", "选择百分率", kPercentOptions, 2520) {
    // Index 0 puts the label ahead of the stretch, at the left edge, with the buttons still at the
    // right.
    if (auto* buttons = findChild<QHBoxLayout*>("buttons")) buttons->insertWidget(0, &Label1);
    Command1.Click = [this] { Command1_Click(); };
    Command2.Click = [this] { Command2_Click(); };
}

void clientPercentFm1::countABC(ado::RecordsetPtr& source) { countABCOf(source); }

void clientPercentFm1::Command1_Click() {
    const int row = chosenRow();
    if (row) {
        const std::string typed = vb::Trim(box(row).Text());
        if (typed.empty()) {
            forms::MsgBox("无数字，请输入", forms::vbOKOnly, "信息提示");
            return;
        }
        // The percentage becomes a fraction in single precision: "25" gives 0.25. Val reads only
        // the leading number, so "12abc" gives 0.12 and text without a number gives 0.
        const float bound = vb::CSng(vb::Variant(vb::Val(typed) / 100.0));
        ado::RecordsetPtr* source = &clientRs;
        if (scopeNumber() == 1) {
            if (clientRs->RecordCount() == 0) return;
        } else if (isOpen(clientPeriodRs)) {
            // Tested before setScope(7), so an empty period leaves the scope as it was and the
            // dialog open.
            if (clientPeriodRs->RecordCount() == 0) return;
            setScope(7);
            source = &clientPeriodRs;
        } else {
            setScope(1);
        }
        statisticFm1& w = evaluationWindow();
        // The row number doubles as the Measure value, so the order of the options must match that
        // enumeration.
        if (!w.ratioCount(*source, bound, evaluation::Measure(row))) return;
        analysisCaption = kPercentCaptions[row - 1];
        w.Picture1.cls();
        w.statistic_show();
        w.DataGrid1.hideColumn("流水号");
    }
    // Also reached when no option is chosen: the dialog then closes without running an analysis.
    activateGuard = 2;
    Unload();
}

void clientPercentFm1::Command2_Click() {
    activateGuard = 1;
    Unload();
}
