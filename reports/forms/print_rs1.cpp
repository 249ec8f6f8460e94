/*
 * Describes the customer report as a spec built on the customer layout's defaults, with header
 * texts taken from controls of statisticFm1. The period report starts from the same spec, and the
 * evaluated report from that one, so a change here reaches both unless they override the value.
 */
#include "reports/forms/print_rs1.h"

using namespace reports;

ReportSpec print_rs1::values() {
    ReportSpec s = CustomerLayout::defaults();
    s.caption = "打印客户资料";
    s.source = &clientRs;
    s.title = literal(" 客 户 资 料");
    s.titleOffset = 115;
    s.header.items = {
        {"时间：", join({fromControl("statisticFm1", "Text2"), literal("/"), fromControl("statisticFm1", "Text3")}), 0},
        {"消费总合：", fromControl("statisticFm1", "Label6"), 100},
        {"差额利润总合：", fromControl("statisticFm1", "Label10"), 150},
        {"购买数总合：", fromControl("statisticFm1", "Label14"), 200},
    };
    s.columns = {{"联系人", "联系人"},         {"电话", "电话", 15},         {"手机", "手机", 37},
                 {"Email", "Email", 59},       {"单位名称", "单位名称", 101}, {"消费合计", "消费合计", 153},
                 {"差额利润", "差额利润", 205}, {"购买数", "购买数", 223}};
    // The seventh entry is named without "方框" in this form.
    s.comboEntries = {"联系人方框", "电话方框", "手机方框", "Email方框", "单位名称方框", "消费合计方框", "差额利润"};
    s.fontMenu = CustomerLayout::fontMenu("numberFont");
    return s;
}

print_rs1::print_rs1() : CustomerLayout("print_rs1", values()) {}

// Lets a derived report supply its own form name and finished spec, so values() is not applied
// again over its changes.
print_rs1::print_rs1(std::string name, ReportSpec values) : CustomerLayout(std::move(name), std::move(values)) {}
