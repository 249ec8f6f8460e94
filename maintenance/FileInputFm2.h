#pragma once
// FileInputFm2: step 1 of the import wizard ("数据导入"), beside the main
// window: open a dBase, text, Excel or Access source, load one of its tables,
// pair its fields with the fields of the target table (importTargetCode), and
// hand over to step 2 (FileInputFm3) with importSourceRs on the paired source
// fields and the target recordset on the paired target fields.
#include <map>
#include <memory>
#include <string>

#include "maintenance/import_source.h"
#include "platform/forms/controls.h"
#include "platform/forms/form.h"
#include "platform/forms/interaction.h"

class FileInputFm2 : public forms::Form {
public:
    FileInputFm2();
    ~FileInputFm2() override;

    // Loads the table selected in List5 into importSourceRs.
    void Com_confirmation();
    // Fills List1 with the source's fields and List4 with the target's.
    void setup_nameList();

    forms::ControlArray<forms::CommandButton> Command7{"打开.dbf文件", "打开.txt文件", "打开.xls文件", "打开.mdb文件"};
    forms::Frame Frame1;
    forms::Label Label1{"数据源"};
    forms::ListBox List5;
    forms::CommandButton Command6{"确认"};
    forms::Label Label4{"建立字段对应关系"};
    forms::Panel Picture2{0xFFFFC0};
    forms::Label Label2{"日期、产品编号、品名、客户编号、订单号、成本、单价、数量、实付是必选字段名！"};
    forms::Panel Picture1;
    forms::ListBox List1{true}, List2{true}, List3{true}, List4{true};
    forms::ControlArray<forms::CommandButton> Command2{">", ">>", "<", "<<"};
    forms::ControlArray<forms::CommandButton> Command3{"<", "<<", ">", ">>"};
    forms::CommandButton Command4{"确   认"};
    forms::CommandButton Command5{"返回"};
    forms::CommonDialog CommonDialog1;

    // The window's variables.
    std::int16_t sourceChosen = 0;
    std::int16_t excelSource = 0;
    std::string sourcePath;
    std::string sourceTableName;
    std::string sourceTableRef;
    std::string targetTableName;

    void Command2_Click(int index);
    void Command3_Click(int index);
    void Command4_Click();
    void Command5_Click();
    void Command6_Click();
    void Command7_Click(int index);

protected:
    void Form_Load() override;
    bool event(QEvent* e) override;

private:
    // Releases the source opened before: its reader, the work database and importSourceRs.
    void releaseSource();
    // The names of the target's shared recordset from its second field on,
    // without the computed totals when leaveOutTotals.
    std::vector<std::string> targetFields(bool leaveOutTotals) const;
    void fillTargetList(bool leaveOutTotals);
    // The menu changed the target after a table was loaded: the pairs of the
    // old target go and the lists follow the new one.
    void followTarget();

    std::unique_ptr<importing::ImportSource> source_;
    // The loaded table's fields whose values the reader cannot read, with why:
    // the table loads, and only a mapping that pairs one of them is refused.
    std::map<std::string, std::string> unreadable_;
    int listsTarget_ = 0;  // the importTargetCode that List3, List4 and targetTableName were made for
};
