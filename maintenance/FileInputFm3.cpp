/*
 * Appends the rows of the source loaded in step 1 to the target table and shows both sides in
 * grids. The first activation starts the work: Com_transfer checks the pairs left in step 1's
 * lists and, when they pass, calls copy, which reports its progress in the two position boxes.
 * importTargetCode selects the recordset, table and required fields throughout: 1 customers, 2
 * purchase lines, 3 products. Window events run during the copy, so copying_ holds off the return
 * button and closing until it ends. Leaving requeries the shared recordset, because the import
 * writes through a recordset of its own.
 */
#include "maintenance/FileInputFm3.h"

#include <QElapsedTimer>
#include <QHBoxLayout>
#include <QVBoxLayout>

#include "app/MDIForm1.h"
#include "app/data_window.h"
#include "data/globals.h"
#include "data/shared_rs.h"
#include "data/totals.h"
#include "maintenance/FileInputFm2.h"
#include "maintenance/import_ops.h"
#include "maintenance/maintenance_window.h"
#include "platform/forms/core.h"
#include "platform/forms/interaction.h"
#include "platform/forms/record_navigator.h"
#include "platform/vb/variant.h"

using maintenance::kTitle;

namespace {

const char* const msgChecking = "正在检验数据，请等待...";
const char* const msgTidying = "正在整理数据，请等待...";
const char* const msgImportFailed = "数据导入失败，未导入任何数据";

// A target field that must have a source field paired with it, and the message shown when it has
// none. Com_transfer goes through a list in order and stops at the first gap, so the order decides
// which message appears.
struct Required {
    const char* field;
    const char* message;
};
const Required kClientRequired[] = {{"客户编号", "客户编号 是必选字段名！"}};
const Required kLineRequired[] = {{"日期", "日期 是必选字段名！"},
                                  {"客户编号", "客户编号 是必选字段名！"},
                                  {"数量", "数量 是必选字段名！"},
                                  {"实付", "实付 是必选字段名！"}};
const Required kProductRequired[] = {{"产品编号", "产品编号 是必选字段名！"},
                                     {"单价", "单价 是必选字段名！"},
                                     {"成本", "成本 是必选字段名！"},
                                     {"数量", "数量 是必选字段名！"}};

}  // namespace

FileInputFm3::FileInputFm3() : Form("FileInputFm3", forms::FormKind::TopLevel) {
    setCaption("数据转换");
    setDesignSize(12000, 9000);
    auto* outer = new QVBoxLayout(this);
    outer->addWidget(&Picture1, 1);
    auto* body = new QVBoxLayout(&Picture1);
    body->addWidget(&Label1);
    body->addWidget(&DataGrid1, 1);
    auto* sourceBar = new QHBoxLayout;
    sourceBar->addWidget(new forms::RecordNavigator(Text1, Command1));
    sourceBar->addStretch(1);
    body->addLayout(sourceBar);
    body->addWidget(&Label2);
    body->addWidget(&DataGrid2, 1);
    auto* targetBar = new QHBoxLayout;
    targetBar->addWidget(new forms::RecordNavigator(Text2, Command2));
    targetBar->addStretch(1);
    body->addLayout(targetBar);
    auto* bottom = new QHBoxLayout;
    auto* wait = new QHBoxLayout(&Picture2);
    wait->addWidget(&Label3);
    bottom->addWidget(&Picture2);
    bottom->addStretch(1);
    bottom->addWidget(&Command3);
    body->addLayout(bottom);
    Text1.setMinimumWidth(forms::px(1455));
    Text2.setMinimumWidth(forms::px(1455));

    Command1.on(&forms::CommandButton::Click, [this](int i) { Command1_Click(i); });
    Command2.on(&forms::CommandButton::Click, [this](int i) { Command2_Click(i); });
    Command3.Click = [this] { Command3_Click(); };
}

// Any code but 1 and 2 gives the product recordset, the same fallback as the required list and the
// table name use.
ado::RecordsetPtr& FileInputFm3::target() {
    switch (importTargetCode) {
    case 1: return importClientRs;
    case 2: return importBuyRs;
    default: return importProductRs;
    }
}

// Step 1 must have set importSourceRs and the target recordset before this window loads, since
// both grids are bound here.
void FileInputFm3::Form_Load() {
    hideWait();
    DataGrid1.setDataSource(importSourceRs);
    forms::showPosition(Text1, importSourceRs);
    DataGrid2.setDataSource(target());
    forms::showPosition(Text2, target());
}

void FileInputFm3::Form_Activate() {
    if (started_) return;
    // Set before the transfer starts: its message boxes and DoEvents can activate the window
    // again, and a second run would append the rows twice.
    started_ = true;
    Com_transfer();
}

// The panel is painted only when window events run, so callers follow this with DoEvents before
// long work.
void FileInputFm3::showWait(const std::string& text) {
    Label3.setCaption(text);
    Picture2.show();
}

void FileInputFm3::hideWait() { Picture2.hide(); }

void FileInputFm3::setButtonsEnabled(bool on) {
    for (auto& b : Command1) b.setEnabled(on);
    for (auto& b : Command2) b.setEnabled(on);
    Command3.setEnabled(on);
}

// List3 and List2 are parallel: row k of one is paired with row k of the other. With List3 = 日期,
// 客户编号 and List2 = RQ, KH, asking for 客户编号 finds k = 1 and returns KH. A closed step 1 also gives
// "", which Com_transfer takes as not paired.
std::string FileInputFm3::judgement_field(const std::string& targetField) const {
    FileInputFm2* step1 = forms::find<FileInputFm2>();
    if (!step1) return {};
    for (int k = 0; k < step1->List3.ListCount(); ++k)
        if (step1->List3.List(k) == targetField) return k < step1->List2.ListCount() ? step1->List2.List(k) : std::string();
    return {};
}

bool FileInputFm3::judgement_Date(const std::string& sourceField) {
    ado::Recordset& rs = *importSourceRs;
    if (rs.RecordCount() == 0) return true;
    // The column is looked up once and cells are read by index, so the current record stays put
    // during the scan.
    const int col = rs.fieldIndex(sourceField);
    if (col < 0) rs.Fields(sourceField);  // raises: no such field
    for (long r = 0, n = rs.viewCount(); r < n; ++r) {
        const std::string text = vb::Trim(vb::textOf(rs.cell(r, col)));
        // "2004-1-1" passes; "2004/1/1" stops the import, and so does an empty text, which has no
        // fifth character.
        if (vb::Mid(text, 5, 1) != "-") {
            // r counts from 0 and positions from 1: r = 4 puts the source on record 5, the number
            // the message names.
            rs.setAbsolutePosition(r + 1);
            forms::MsgBox("第" + std::to_string(r + 1) + "记录， 日期格式不符，请转换为如下格式\r\n2004-1-1 或 2004-10-10",
                          forms::vbOKOnly, kTitle);
            return false;
        }
    }
    rs.MoveLast();
    return true;
}

void FileInputFm3::Com_transfer() {
    if (maintenance::hasRows(importSourceRs)) importSourceRs->MoveFirst();
    const int code = importTargetCode;
    if (code == 2) {
        showWait(msgChecking);
        forms::DoEvents();
    }
    bool passed = true;
    try {
        const Required* begin = code == 1 ? std::begin(kClientRequired) : code == 2 ? std::begin(kLineRequired)
                                                                                    : std::begin(kProductRequired);
        const Required* end = code == 1 ? std::end(kClientRequired) : code == 2 ? std::end(kLineRequired)
                                                                                : std::end(kProductRequired);
        for (const Required* r = begin; r != end && passed; ++r) {
            if (judgement_field(r->field).empty()) {
                forms::MsgBox(r->message, forms::vbOKOnly, kTitle);
                passed = false;
            }
        }
        // Runs only once the required list has passed, so 日期 is known to have a source field.
        if (passed && code == 2) passed = judgement_Date(judgement_field("日期"));
    } catch (...) {
        hideWait();
        throw;
    }
    hideWait();
    // After a failed check nothing is copied and the window stays open; activating it again does
    // not repeat the check.
    if (passed) copy();
}

void FileInputFm3::copy() {
    // Both pointers are taken once, so the copy and its messages keep to the same recordsets
    // whatever window events do to the globals.
    ado::RecordsetPtr source = importSourceRs;
    ado::RecordsetPtr rows = target();
    const int code = importTargetCode;
    const char* table = code == 1 ? "clientTable" : code == 2 ? "buyList" : "productTable";
    // Customers and products have a key field; purchase lines pass none.
    const std::string key = code == 1 ? "客户编号" : code == 3 ? "产品编号" : "";

    copying_ = true;
    setButtonsEnabled(false);
    // The handlers only note the message. It is shown after copying_ and the buttons are restored,
    // so the window is usable again once the box closes.
    std::string failure;
    try {
        std::vector<importing::TargetField> targets;
        for (int k = 0; k < rows->FieldCount(); ++k) {
            const ado::FieldInfo& f = rows->fieldInfo(k);
            targets.push_back({f.name, f.form, f.definedSize});
        }
        const long sourceCount = source->RecordCount();
        // With 200 target rows before and 50 of 80 written, the boxes read "50/80" and "250/250".
        const long before = rows->RecordCount();
        QElapsedTimer clock;
        clock.start();
        // Window events run every few hundred rows; the boxes follow a few times a second.
        auto progress = [&](long written) {
            if (clock.elapsed() >= 100) {
                clock.restart();
                Text1.setText(std::to_string(written) + "/" + std::to_string(sourceCount));
                Text2.setText(std::to_string(before + written) + "/" + std::to_string(before + written));
            }
            forms::DoEvents();
        };
        // Must be read before the transfer, as it marks where the new rows begin: 120 before and
        // 123 after gives the serials 121, 122 and 123 to Resync.
        const std::int64_t last = importing::lastSerial(dbConnection, table);
        importing::transferRows(dbConnection, *source, table, targets, key, progress);
        // The target reads its new rows only, not the table again.
        std::vector<std::int64_t> added;
        for (std::int64_t id = last + 1, end = importing::lastSerial(dbConnection, table); id <= end; ++id)
            added.push_back(id);
        rows->Resync(added);
    } catch (const importing::RowError& e) {
        // Leaves the source on the row that failed, so the position shown below matches the
        // message.
        app::step([&] { source->setAbsolutePosition(e.row()); });
        failure = "第" + std::to_string(e.row()) + "条记录导入失败，未导入任何数据：" + e.why() + "！";
    } catch (const std::exception& e) {
        failure = maintenance::withReason(msgImportFailed, e);
    }
    copying_ = false;
    setButtonsEnabled(true);
    if (!failure.empty()) {
        // Replaces the progress counts, which may have run ahead of a copy that imported nothing.
        forms::showPosition(Text1, source);
        forms::showPosition(Text2, rows);
        forms::MsgBox(failure, forms::vbOKOnly, kTitle);
        return;
    }
    if (source->RecordCount() > 0) source->MoveLast();
    // A negative position means no current record and is shown as 0, so an empty source reads "0 /
    // 0".
    Text1.setText(std::to_string(source->AbsolutePosition() < 0 ? 0 : source->AbsolutePosition()) + " / " +
                  std::to_string(source->RecordCount()));
    if (rows->RecordCount() > 0) rows->MoveLast();
    forms::showPosition(Text2, rows);
    forms::MsgBox("OK", forms::vbOKOnly, "数据导入成功！");
}

void FileInputFm3::Command1_Click(int index) {
    if (!maintenance::hasRows(importSourceRs)) return;
    forms::moveRecord(*importSourceRs, index);
    forms::showPosition(Text1, importSourceRs);
}

void FileInputFm3::Command2_Click(int index) {
    if (!maintenance::hasRows(target())) return;
    forms::moveRecord(*target(), index);
    forms::showPosition(Text2, target());
}

void FileInputFm3::com_return() {
    switch (importTargetCode) {
    case 1: clientRs->Requery(); break;
    case 2: buyRs->Requery(); break;
    case 3: productRs->Requery(); break;
    default: break;
    }
}

void FileInputFm3::Command3_Click() {
    if (copying_) return;
    const bool product = importTargetCode == 3;
    if (product) {
        // The window goes first; the recompute runs without it.
        if (!Unload()) return;
    } else {
        showWait(msgTidying);
        forms::DoEvents();
    }
    try {
        // The requery comes first because the customer totals are computed from clientRs and
        // buyRs, which do not hold the imported rows until then.
        com_return();
        profit_Count();
        clientSum_Count(clientRs, buyRs);
    } catch (...) {
        // For products the window is already unloaded here and its wait panel was never shown.
        if (!product) hideWait();
        throw;
    }
    if (!product) {
        hideWait();
        Unload();
    }
    // The evaluation window counts and sums its customers in its refresh
    // alone: standing beneath the wizard it is brought up to the rows just
    // imported, unless it shows an analysis result, which lasts until its own
    // commands replace it.
    if (forms::find("statisticFm1") && vb::textOf(scopeCode) != "8") app::refreshWindow("statisticFm1");
}

void FileInputFm3::Form_Unload(int& cancel) {
    // The copy is walking the recordsets: closing now would end the wizard under it.
    if (copying_) {
        // A nonzero cancel keeps the window open.
        cancel = 1;
        return;
    }
    com_return();
    // Step 1 stays loaded until now because judgement_field reads the pairs from its lists.
    if (forms::Form* step1 = forms::find("FileInputFm2")) step1->Unload();
    if (app::MDIForm1* main = app::mainForm()) main->Show();
}
