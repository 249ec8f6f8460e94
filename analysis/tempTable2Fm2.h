#pragma once
// tempTable2Fm2: one customer's purchase lines ("购物清单"): the copy of his
// lines in tempTable2 (oneClientRs, data set 6) with the sums of 实付,
// 差额利润 and 数量 and each sum's share of the customers' totals. Its openers
// rebuild the lines first (prepareCustomerLines), then load it and label it.
#include <string>
#include <string_view>

#include "app/data_window.h"
#include "platform/forms/controls.h"
#include "platform/forms/data_grid.h"
#include "platform/forms/form.h"

class tempTable2Fm2 : public forms::Form, public app::DataWindow {
public:
    tempTable2Fm2();

    void Fm_Activate_tempTable2Fm2();
    // The sums and shares, against clientTable's totals at scopeCode 1 and
    // clientTable2's at any other code; oneClientRs ends on its last line.
    void statisticA();

    void refresh() override { Fm_Activate_tempTable2Fm2(); }
    void data_order() override;
    void data_print() override;
    // Label2, Label8, Label11 and Label13, which the lines report prints.
    std::string controlText(std::string_view controlName) const override;

    forms::Panel Picture1{0xC0C0C0};
    forms::Label Label10{"单位名称："};
    forms::Label Label11;
    forms::Label Label12{"联系人："};
    forms::Label Label13;
    forms::DataGrid DataGrid1;
    forms::Frame Frame1;
    forms::TextBox Text1;
    forms::ControlArray<forms::CommandButton> Command1{"<<", "<", ">", ">>"};
    forms::Label Label1{"消费合计"};
    forms::Label Label2;
    forms::Label Label3;
    forms::Label Label4{"差额利润"};
    forms::Label Label5;
    forms::Label Label6;
    forms::Label Label7{"购买数"};
    forms::Label Label8;
    forms::Label Label9;

    void Command1_Click(int index);
    void DataGrid1_Click();
    void DataGrid1_RowColChange();

protected:
    void Form_Load() override;
};

// The opening steps of every opener: tempTable2 rebuilt with the customer's
// lines of buyList, or of the period copy buyList2 when fromPeriod, and
// oneClientRs on it. False when there is no line to show (a failed rebuild
// says why under "信息提示" and keeps the old lines).
bool prepareCustomerLines(const std::string& customerNo, bool fromPeriod);
// What an opener writes into the loaded window: caption and customer labels.
void labelCustomerLines(tempTable2Fm2& w, const std::string& company, const std::string& contact);

// "营销管理" › "该客户购物清单显示" (show_one_client1): the lines of
// currentClientNo, under that customer's company and contact.
void show_one_client1();
