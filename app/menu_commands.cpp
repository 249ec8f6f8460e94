/*
 * Holds the main menu as a flat table, and beside it a registry of actions for its items.
 * buildTree turns the table into records with caption paths once, on the first menuTree call;
 * registeredMenuCommand matches an item's name or path against the registry's keys. The two sides
 * meet only through these strings, so changing a name or caption in the table disconnects an
 * action registered under the old text, without any error.
 */
#include "app/menu_commands.h"

#include <map>

namespace app {

namespace {

// Built at the first call, so a registration can come before any other use; std::less<> lets find
// take a string_view without making a string.
std::map<std::string, MenuCommand, std::less<>>& registry() {
    static std::map<std::string, MenuCommand, std::less<>> map;
    return map;
}

// The order of the lines carries the structure: a line belongs under the nearest earlier line of
// smaller depth, so moving one can change its parent and path.
struct Line {
    int depth;
    const char* name;
    const char* caption;
};

// The menu tree, top to bottom. "-" is a separator line.
constexpr Line tree[] = {
    {0, "data_input", "营销管理"},
    {1, "management_client", "购买"},
    {1, "sperate1", "-"},
    {1, "show_whole_client", "全部客户资料显示"},
    {1, "show_one_client1", "该客户购物清单显示"},
    {1, "show_one_client2", "该客户订单明细显示"},
    {1, "sperate2", "-"},
    {1, "maintain_order", "订单维护"},
    {0, "product_management1", "产品管理"},
    {1, "maintain_product", "产品登录（入库）"},
    {1, "sperate3", "-"},
    {1, "whole_show_product", "入库产品显示"},
    {1, "separate4", "-"},
    {1, "show_sales", "产品销售显示"},
    {1, "show_product_client", "该产品客户资料显示"},
    {1, "sperate5", "-"},
    {1, "show_stock", "库存显示"},
    {1, "show_one_sale_product", "该产品销售显示"},
    {1, "separate6", "-"},
    {1, "show_stock3", "库存安全数以下产品显示"},
    {1, "count_stock", "库存盘点"},
    {2, "count_stock1", "新建盘点表"},
    {2, "count_stock2", "继续盘点"},
    {1, "separate7", "-"},
    {1, "no_Sales_stock", "非销售出库"},
    {2, "no_Sales_stock1", "退货"},
    {2, "no_Sales_stock2", "调拨"},
    {2, "no_Sales_stock3", "报废"},
    {1, "seperate8", "-"},
    {1, "show_return", "退货表显示"},
    {1, "show_out_of_Bank", "调拨表显示"},
    {1, "show_on_use_Bank", "报废表显示"},
    {0, "data_statistic", "客户评估"},
    {1, "data_statistic1", "客户评估"},
    {1, "statistic_one_client", "单个客户购买统计"},
    {1, "sperate9", "-"},
    {1, "analysis_client", "最有价值客户分析"},
    {2, "analysis_client1", "营业额"},
    {3, "proporation_analysis1", "比率分析"},
    {3, "proporation_analysis2", "排名分析"},
    {2, "analysis_client2", "利润"},
    {3, "proporation_analysis3", "比率分析"},
    {3, "proporation_analysis4", "排名分析"},
    {2, "analysis_client3", "销售量"},
    {3, "proporation_analysis5", "比率分析"},
    {3, "proporation_analysis6", "排名分析"},
    {1, "separate10", "-"},
    {1, "statistic_turnover", "营业额统计"},
    {2, "count_Month", "按月统计"},
    {2, "count_season", "按季统计"},
    {2, "count_half_year", "按半年统计"},
    {2, "count_Year", "按年统计"},
    {1, "sperate11", "-"},
    {1, "buy_frequence", "购买频率"},
    {1, "sperate12", "-"},
    {1, "distribution_analysis", "客户分布统计"},
    {2, "distribution_analysis1", "地区分布"},
    {2, "distribution_analysis2", "行业分布"},
    {1, "separate15", "-"},
    {1, "statistic_achievement", "业务员业绩统计"},
    {1, "statistic_achievement2", "该业务员客户资料"},
    {0, "maintain_Data", "数据维护"},
    {1, "maintain_Data1", "客户资料表维护"},
    {1, "sperate16", "-"},
    {1, "maintain_Data2", "购物表维护"},
    {1, "sperate17", "-"},
    {1, "maintain_Data3", "销售库存表维护"},
    {1, "separate18", "-"},
    {1, "dataBackup1", "数据备份"},
    {0, "Input_Data0", "导入数据"},
    {1, "Input_Data1", "导入客户数据"},
    {1, "separate19", "-"},
    {1, "Input_Data2", "导入购物明细表"},
    {1, "separate20", "-"},
    {1, "Input_Data3", "导入销售库存数据"},
    {0, "help", "帮助"},
    {0, "exit", "退出"},
};

std::vector<MenuItemInfo> buildTree() {
    std::vector<MenuItemInfo> out;
    std::vector<std::string> path;
    constexpr int n = sizeof(tree) / sizeof(tree[0]);
    for (int i = 0; i < n; ++i) {
        const Line& l = tree[i];
        // Cuts the path back to this line's ancestors. For count_Month (depth 2) it keeps 客户评估 and
        // 营业额统计, giving "客户评估/营业额统计/按月统计"; count_season, also depth 2, then drops 按月统计 again. A
        // depth may grow by only one per line, or resize would pad the path with empty captions.
        path.resize(static_cast<size_t>(l.depth));
        std::string p;
        for (const std::string& s : path) p += s + "/";
        p += l.caption;
        // An item has a submenu exactly when the next line is deeper: count_stock (1) before
        // count_stock1 (2) does. The bound test keeps the last line from reading past the table.
        const bool sub = i + 1 < n && tree[i + 1].depth > l.depth;
        out.push_back({l.name, l.caption, p, l.depth, sub});
        path.push_back(l.caption);
    }
    return out;
}

}  // namespace

void registerMenuCommand(const std::string& key, MenuCommand command) { registry()[key] = std::move(command); }

const MenuCommand* registeredMenuCommand(std::string_view itemName, std::string_view captionPath) {
    auto& r = registry();
    // An empty function counts as not registered, so the search goes on to the caption path. The
    // returned pointer refers into the registry and dangles after clearMenuCommands.
    if (auto it = r.find(itemName); it != r.end() && it->second) return &it->second;
    if (auto it = r.find(captionPath); it != r.end() && it->second) return &it->second;
    return nullptr;
}

void clearMenuCommands() { registry().clear(); }

const std::vector<MenuItemInfo>& menuTree() {
    static const std::vector<MenuItemInfo> t = buildTree();
    return t;
}

}  // namespace app
