/*
 * Lets the user pick a data file, choose one of its tables and pair its columns with those of the
 * customer, purchase or product table, then hands both sides to FileInputFm3. Picking a file fills
 * source_; confirming a table loads it through importConnection into importSourceRs, and the lists
 * are filled from that recordset and from the target's shared one. The steps build on each other:
 * without an open source nothing is loaded, and without rows the lists are not filled.
 * importTargetCode selects the target throughout, and a change of the window's caption makes the
 * target lists follow it.
 */
#include "maintenance/FileInputFm2.h"

#include <QEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QVBoxLayout>
#include <filesystem>
#include <optional>

#include "app/MDIForm1.h"
#include "data/globals.h"
#include "data/shared_rs.h"
#include "maintenance/import_ops.h"
#include "maintenance/maintenance_window.h"
#include "platform/forms/core.h"
#include "platform/vb/variant.h"

using maintenance::kTitle;

namespace {

const char* const msgCountMismatch = "字段对应个数不匹配！";
const char* const msgConfirmImport = "确实要导入数据吗？ ";
const char* const msgSourceFailed = "数据源不能打开";
const char* const msgTableFailed = "数据表不能读取";
const char* const msgOpenFailed = "导入的数据不能打开";

// The user's choice between two readings of a file alike believable.
std::optional<std::string> askEncoding(const importing::EncodingQuestion& q) {
    // Yes takes the first reading and No the second, so the question's text has to present them in
    // that order. Any other answer returns an empty optional, which names no encoding.
    switch (forms::MsgBox(q.prompt(), forms::vbYesNoCancel + forms::vbQuestion, kTitle)) {
    case forms::vbYes: return q.readings[0].first;
    case forms::vbNo: return q.readings[1].first;
    default: return std::nullopt;
    }
}

// What one file type needs in the open dialog and in the check afterwards. The two endings are
// compared as four characters including the dot, so a longer ending would never match.
struct Kind {
    importing::SourceKind kind;
    const char* filter;
    const char* lower;
    const char* upper;  // "" when only the lower-case ending is accepted
    const char* refusal;
    const char* refusalTitle;
};
// The order is that of the Command7 buttons, whose index picks the row: 0 DBase, 1 Text, 2 Excel,
// 3 Access. Command7_Click also tests for index 2 by number, so moving the Excel row means
// changing that test.
const Kind kKinds[] = {
    {importing::SourceKind::DBase, "所有文件(*.*)|*.*|数据库文件(*.DBF)|*.dbf", ".dbf", ".DBF",
     "不是.DBF 数据文件类型，请重新选择！", "提示信息"},
    {importing::SourceKind::Text, "所有文件(*.*)|*.*|纯文本文件(*.TXT)|*.txt", ".txt", ".TXT",
     "不是 .TXT 数据文件类型，请重新选择！", "提示"},
    {importing::SourceKind::Excel, "所有文件(*.*)|*.*|Excel文件(*.XLS)|*.xls", ".xls", ".XLS",
     "不是 .XLS 数据文件类型，请重新选择！", "提示信息"},
    {importing::SourceKind::Access, "所有文件(*.*)|*.*|数据库文件(*.MDB)|*.mdb", ".mdb", "",
     "数据库类型不是 .mdb类型 ，\r\n请重新选择 .mdb数据库 ！", "提示信息"},
};

// The last four characters, compared exactly.
bool endsWith(const std::string& name, const char* ending) {
    // The test for an empty ending comes first, so the Access row's missing upper-case form
    // matches nothing. The comparison is exact: "a.dbf" and "a.DBF" pass for DBase, "a.Dbf" does
    // not.
    return *ending && vb::Right(name, 4) == ending;
}

// The codes 1, 2 and 3 mean the same tables here, in targetShared and in targetImport; a new
// target has to be added to all three. Any other code gives an empty name.
const char* targetTable(int code) {
    switch (code) {
    case 1: return "clientTable";
    case 2: return "buyList";
    case 3: return "productTable";
    default: return "";
    }
}

// Returns the address of the variable, not the recordset, because an opening replaces the object
// the variable holds. Callers must check for nullptr, the answer for a code without a target.
ado::RecordsetPtr* targetShared(int code) {
    switch (code) {
    case 1: return &clientRs;
    case 2: return &buyRs;
    case 3: return &productRs;
    default: return nullptr;
    }
}

// The variable that receives the mapped columns for the next window; Command4_Click assigns
// through the pointer once both openings have succeeded.
ado::RecordsetPtr* targetImport(int code) {
    switch (code) {
    case 1: return &importClientRs;
    case 2: return &importBuyRs;
    case 3: return &importProductRs;
    default: return nullptr;
    }
}

// Keeps the list's order, which is the order in which Command4_Click asks for the fields.
std::vector<std::string> entries(const forms::ListBox& list) {
    std::vector<std::string> v;
    for (int i = 0; i < list.ListCount(); ++i) v.push_back(list.List(i));
    return v;
}

// Moves the ticked entries of from to the end of to, unticked, in their order.
void moveTicked(forms::ListBox& from, forms::ListBox& to) {
    int i = 0;
    // The index stands still after a removal because the next entry slides into its place, and the
    // count is read anew each time. With A, B, C and the first two ticked, A goes at 0, B goes at
    // 0, then C is passed over and the loop ends at 1.
    while (i < from.ListCount()) {
        if (from.Selected(i)) {
            to.AddItem(from.List(i));
            from.RemoveItem(i);
        } else {
            ++i;
        }
    }
}

void moveAll(forms::ListBox& from, forms::ListBox& to) {
    for (int i = 0; i < from.ListCount(); ++i) to.AddItem(from.List(i));
    from.Clear();
}

}  // namespace

// The controls are objects of the window itself, while the layouts come from new and belong to
// their Qt parents. The handlers are connected last, and those of the button arrays receive the
// index of the button clicked.
FileInputFm2::FileInputFm2() : Form("FileInputFm2", forms::FormKind::TopLevel) {
    setCaption("数据导入");
    setDesignSize(10800, 7800);
    setFixedBorder(true);

    auto* outer = new QVBoxLayout(this);
    auto* toolbar = new QHBoxLayout;
    for (auto& b : Command7) toolbar->addWidget(&b);
    toolbar->addStretch(1);
    outer->addLayout(toolbar);

    auto* top = new QHBoxLayout;
    auto* frame = new QVBoxLayout(&Frame1);
    frame->addWidget(&Label1);
    List5.setMinimumHeight(forms::px(1200));
    frame->addWidget(&List5);
    frame->addWidget(&Command6);
    top->addWidget(&Frame1);
    auto* hint = new QVBoxLayout(&Picture2);
    Label2.setWordWrap(true);
    hint->addWidget(&Label2);
    top->addWidget(&Picture2, 1);
    outer->addLayout(top);
    outer->addWidget(&Label4);

    auto* mapping = new QGridLayout(&Picture1);
    // The stretches above and below keep the buttons centred beside their lists, however tall the
    // window grows.
    auto buttonColumn = [](forms::ControlArray<forms::CommandButton>& buttons) {
        auto* col = new QVBoxLayout;
        col->addStretch(1);
        for (auto& b : buttons) col->addWidget(&b);
        col->addStretch(1);
        return col;
    };
    mapping->addWidget(&List1, 0, 0);
    mapping->addLayout(buttonColumn(Command2), 0, 1);
    mapping->addWidget(&List2, 0, 2);
    mapping->addWidget(&List3, 0, 3);
    mapping->addLayout(buttonColumn(Command3), 0, 4);
    mapping->addWidget(&List4, 0, 5);
    // Row 1, starting at column 2 and spanning two columns: the button sits centred beneath List2
    // and List3, the two lists it compares.
    mapping->addWidget(&Command4, 1, 2, 1, 2, Qt::AlignHCenter);
    outer->addWidget(&Picture1, 1);
    auto* bottom = new QHBoxLayout;
    bottom->addStretch(1);
    bottom->addWidget(&Command5);
    outer->addLayout(bottom);

    Command7.on(&forms::CommandButton::Click, [this](int i) { Command7_Click(i); });
    Command2.on(&forms::CommandButton::Click, [this](int i) { Command2_Click(i); });
    Command3.on(&forms::CommandButton::Click, [this](int i) { Command3_Click(i); });
    Command4.Click = [this] { Command4_Click(); };
    Command5.Click = [this] { Command5_Click(); };
    Command6.Click = [this] { Command6_Click(); };
}

FileInputFm2::~FileInputFm2() = default;

// Back to no source at all: the reader goes, importSourceRs holds a fresh, closed recordset and
// the import connection is closed. It runs at loading and before each new file choice, so columns
// of an earlier file cannot be paired.
void FileInputFm2::releaseSource() {
    source_.reset();
    importSourceRs = ado::Recordset::create();
    importConnection.Close();
}

void FileInputFm2::Form_Load() {
    for (forms::ListBox* l : {&List1, &List2, &List3, &List4, &List5}) l->Clear();
    Picture2.hide();
    sourceChosen = 0;
    excelSource = 0;
    // A source an earlier import left open is not this window's.
    releaseSource();
}

// Reacts to a new caption only while the window is loaded. The event is passed on to Form in
// either case, so the base class still handles the title change.
bool FileInputFm2::event(QEvent* e) {
    // The menu of the main window names the target by setting the caption.
    if (e->type() == QEvent::WindowTitleChange && isLoaded()) forms::guard([this] { followTarget(); });
    return Form::event(e);
}

void FileInputFm2::followTarget() {
    // 0 means the target list has not been filled yet, and an equal code means it already fits.
    // Otherwise the chosen fields in List3 belong to the old table and must go before List4 is
    // refilled.
    if (listsTarget_ == 0 || listsTarget_ == importTargetCode) return;
    List3.Clear();
    fillTargetList(true);
}

void FileInputFm2::Command7_Click(int index) {
    if (index < 0 || index > 3) return;
    const Kind& kind = kKinds[index];
    try {
        // Set before the dialog opens, so it stays 1 after a cancel. Com_confirmation therefore
        // cannot rely on it alone and also tests source_, which releaseSource has just emptied.
        sourceChosen = 1;
        excelSource = 0;
        releaseSource();
        if (index == 2) excelSource = 1;
        forms::BusyCursor busy;
        // Makes a cancelled dialog raise an error, which the outer catch ends silently.
        CommonDialog1.CancelError = true;
        CommonDialog1.Filter = kind.filter;
        // Counted from 1, so the type's own filter is preselected rather than the one for all
        // files.
        CommonDialog1.FilterIndex = 2;
        CommonDialog1.ShowOpen();
        const std::string fileName = CommonDialog1.FileName;
        const std::string fileTitle = std::filesystem::path(fileName).filename().string();
        if (kind.kind == importing::SourceKind::DBase || kind.kind == importing::SourceKind::Text) {
            // For "/data/kh.dbf" the title is "kh.dbf", the table "kh" and the path 12 - 6 - 1 = 5
            // characters, "/data". A text file keeps its ending in the table name. The lower bound
            // of 0 covers a name too short to cut.
            sourceTableName = kind.kind == importing::SourceKind::DBase
                                  ? vb::Left(fileTitle, std::max<std::int64_t>(0, vb::Len(fileTitle) - 4))
                                  : fileTitle;
            List5.Clear();
            List5.AddItem(sourceTableName);
            sourcePath = vb::Left(fileName, std::max<std::int64_t>(0, vb::Len(fileName) - vb::Len(fileTitle) - 1));
        } else {
            sourcePath = fileName;
        }
        if (fileName.empty()) {
            sourceChosen = 0;
            return;
        }
        if (!endsWith(fileName, kind.lower) && !endsWith(fileName, kind.upper)) {
            forms::MsgBox(kind.refusal, forms::vbOKOnly, kind.refusalTitle);
            return;
        }
        std::unique_ptr<importing::ImportSource> source;
        std::vector<std::string> tables;
        try {
            source = importing::openSource(kind.kind, fileName, sourceTableName, askEncoding);
            tables = source->tables();
        } catch (const importing::ImportCancelled&) {
            // The user chose not to import the file: it stays unopened.
            return;
        } catch (const std::exception& e) {
            forms::MsgBox(maintenance::withReason(msgSourceFailed, e), forms::vbOKOnly, kTitle);
            return;
        }
        // Taken over only after the table names were read as well, so source_ never holds a reader
        // that failed at that step.
        source_ = std::move(source);
        if (kind.kind == importing::SourceKind::Excel || kind.kind == importing::SourceKind::Access) {
            List5.Clear();
            for (const auto& t : tables) List5.AddItem(t);
        }
    } catch (const std::exception&) {
        // A cancelled dialog, or any other failure outside the source's own
        // opening (reported above), ends the action without a message; what
        // was done before stays done.
    }
}

// The order matters: Com_confirmation opens importSourceRs and setup_nameList reads its field
// names. The note on required fields appears only when there are rows to import.
void FileInputFm2::Command6_Click() {
    Com_confirmation();
    setup_nameList();
    if (maintenance::hasRows(importSourceRs)) {
        Picture2.show();
        switch (importTargetCode) {
        case 1: Label2.setCaption("客户编号 是必选字段名！"); break;
        case 2: Label2.setCaption("日期、产品编号、品名、客户编号、订单号、成本、单价、数量、实付 是必选字段名！"); break;
        case 3: Label2.setCaption("日期、产品编号、品名、成本、单价、数量 是必选字段名！"); break;
        default: break;
        }
    }
}

void FileInputFm2::Com_confirmation() {
    if (sourceChosen == 0) return;
    forms::BusyCursor busy;
    // The selected entry replaces the name set when the file was picked, even for a file with a
    // single table. Without a selection the name becomes empty and the step ends here.
    sourceTableName = List5.ListIndex() >= 0 ? List5.List(List5.ListIndex()) : std::string();
    if (sourceTableName.empty()) return;
    sourceTableRef = excelSource == 1 ? "[" + sourceTableName + "$]" : sourceTableName;
    targetTableName = targetTable(importTargetCode);
    // No source open (a cancelled or refused open): nothing to load.
    if (!source_) return;
    // Released before the load, so an empty table or a failure leaves a closed recordset instead
    // of the rows of the table confirmed before.
    importSourceRs = ado::Recordset::create();
    unreadable_.clear();
    try {
        // Remembers, by field name, the reason a column cannot be read. The load goes on
        // regardless; Command4_Click refuses only when such a column was actually chosen.
        for (const importing::SourceField& f : source_->fields(sourceTableName))
            if (!f.unreadable.empty()) unreadable_.emplace(f.name, f.unreadable);
        const long loaded = importing::loadSourceTable(importConnection, *source_, sourceTableName);
        // A table of field names alone leaves nothing to pair or import: the
        // user is told, rather than shown empty lists.
        if (loaded == 0) {
            forms::MsgBox("数据表 " + sourceTableName + " 只有字段名，没有数据。", forms::vbOKOnly, kTitle);
            return;
        }
        reopen_rs(importSourceRs, importConnection, std::string("Select * From ") + importing::kSourceTable);
    } catch (const std::exception& e) {
        importSourceRs = ado::Recordset::create();
        forms::MsgBox(maintenance::withReason(msgTableFailed, e), forms::vbOKOnly, kTitle);
    }
}

std::vector<std::string> FileInputFm2::targetFields(bool leaveOutTotals) const {
    std::vector<std::string> out;
    ado::RecordsetPtr* shared = targetShared(importTargetCode);
    if (!shared) return out;
    ado::Recordset& rs = **shared;
    // Starts at 1, so the table's first column is never offered as a target. With leaveOutTotals,
    // the columns that clientSum_Count and profit_Count compute are skipped too; products have no
    // such exception.
    for (int i = 1; i < rs.FieldCount(); ++i) {
        const std::string& name = rs.fieldInfo(i).name;
        if (leaveOutTotals) {
            if (importTargetCode == 1 && (name == "消费合计" || name == "购买数" || name == "差额利润" || name == "差额利润率"))
                continue;
            if (importTargetCode == 2 && name == "差额利润") continue;
        }
        out.push_back(name);
    }
    return out;
}

void FileInputFm2::fillTargetList(bool leaveOutTotals) {
    List4.Clear();
    for (const auto& n : targetFields(leaveOutTotals)) List4.AddItem(n);
    // The target list and the table the confirmation opens belong together.
    listsTarget_ = importTargetCode;
    targetTableName = targetTable(importTargetCode);
}

void FileInputFm2::setup_nameList() {
    if (!maintenance::hasRows(importSourceRs)) return;
    app::step([this] {
        List1.Clear();
        for (int i = 0; i < importSourceRs->FieldCount(); ++i) List1.AddItem(importSourceRs->fieldInfo(i).name);
        fillTargetList(true);
    });
}

void FileInputFm2::Command2_Click(int index) {
    switch (index) {
    case 0: moveTicked(List1, List2); break;
    case 1: moveAll(List1, List2); break;
    case 2: moveTicked(List2, List1); break;
    case 3:
        // Without an open source the lists stay as they are, since there would be nothing to
        // refill them from. Otherwise this restores the source's field order, which moving entries
        // back and forth changes.
        if (!maintenance::isOpen(importSourceRs)) return;
        List1.Clear();
        List2.Clear();
        for (int i = 0; i < importSourceRs->FieldCount(); ++i) List1.AddItem(importSourceRs->fieldInfo(i).name);
        break;
    default: break;
    }
}

void FileInputFm2::Command3_Click(int index) {
    switch (index) {
    case 0: moveTicked(List4, List3); break;
    case 1: moveAll(List4, List3); break;
    case 2: moveTicked(List3, List4); break;
    case 3:
        List3.Clear();
        // Unlike the other fillings, this one offers the computed columns as well, such as 消费合计
        // for customers.
        fillTargetList(false);
        break;
    default: break;
    }
}

void FileInputFm2::Command4_Click() {
    if (List2.ListCount() == 0 || List3.ListCount() == 0) return;
    // Only the number of entries is compared: two source fields against one target field stop
    // here, while matching counts pass whatever the fields are.
    if (List2.ListCount() != List3.ListCount()) {
        forms::MsgBox(msgCountMismatch, forms::vbOKOnly, kTitle);
        return;
    }
    if (forms::MsgBox(msgConfirmImport, forms::vbOKCancel + forms::vbQuestion, kTitle) == forms::vbCancel) return;
    ado::RecordsetPtr* target = targetImport(importTargetCode);
    if (!target) return;
    // Both recordsets are opened before either replaces what step 1 holds, so
    // a failure leaves step 1 as it was.
    ado::RecordsetPtr source = ado::Recordset::create(), rows = ado::Recordset::create();
    try {
        // The source is checked first, then each chosen column against unreadable_. Both refusals
        // are thrown so that they reach the same message as a failed opening.
        if (!maintenance::isOpen(importSourceRs))
            throw vb::VbError(vb::err::ObjectClosed, "没有打开的数据源");
        for (const std::string& field : entries(List2))
            if (const auto it = unreadable_.find(field); it != unreadable_.end())
                throw vb::VbError(vb::err::TypeMismatch, it->second);
        source = importing::openFields(importConnection, entries(List2), importing::kSourceTable, sourceTableName);
        rows = importing::openFields(dbConnection, entries(List3), targetTableName, targetTableName);
    } catch (const std::exception& e) {
        forms::MsgBox(maintenance::withReason(msgOpenFailed, e), forms::vbOKOnly, kTitle);
        return;
    }
    // From here importSourceRs holds the chosen source fields in list order, no longer the whole
    // table. This window is then hidden, not unloaded, so its lists and source_ remain.
    importSourceRs = source;
    *target = rows;
    forms::show("FileInputFm3");
    Hide();
    if (app::MDIForm1* main = app::mainForm()) main->Hide();
}

void FileInputFm2::Command5_Click() { Unload(); }
