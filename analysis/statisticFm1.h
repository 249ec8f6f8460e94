#pragma once
// statisticFm1: the customer evaluation window ("客户资料统计"). It lists all
// customers (data set 1, clientRs), the customers of a chosen period (7,
// clientPeriodRs) or the customers kept by the last analysis (8, analysisRs)
// in its grid, sums them up in a drawn summary panel, and runs the ratio and
// ranking analyses by spend, margin profit and items bought. Its period boxes
// and totals are read by the report forms through controlText.
#include <string>

#include "analysis/evaluation.h"
#include "app/data_window.h"
#include "platform/ado/ado.h"
#include "platform/draw/screen_canvas.h"
#include "platform/forms/controls.h"
#include "platform/forms/data_grid.h"
#include "platform/forms/form.h"

class statisticFm1 : public forms::Form, public app::EvaluationWindow {
public:
    statisticFm1();

    // ---- the refresh and the panel ----
    void Fm_Activate_statisticFm1();
    void statistic_show();
    void open_rs();

    // ---- DataWindow ----
    void refresh() override { Fm_Activate_statisticFm1(); }
    void Time_AA() override;
    void data_whole_show() override;
    void data_order() override;
    void data_print() override;
    std::string controlText(std::string_view controlName) const override;

    // ---- ratio analysis ----
    void proporation_analysis1() override;
    void proportion_analysis2() override;
    void proportion_analysis3() override;
    void countA(ado::RecordsetPtr& source, float bound);
    void countB(ado::RecordsetPtr& source, float bound);
    void countC(ado::RecordsetPtr& source, float bound);

    // ---- ranking analysis ----
    void statistic_percent1() override;
    void statistic_percent2() override;
    void statistic_percent3() override;
    void countABC(ado::RecordsetPtr& source, const std::string& answer);
    int analysisMode = 0;  // 1 spend, 2 margin profit, 3 items bought

    // ---- procedures of the window that nothing calls ----
    void show_sales_window();
    void show_stock_statistic();
    void show_salesman_performance();
    void buying_frequency();
    void industry_distribution();
    void region_distribution();
    void one_client_statistic();
    void client_search(const std::string& text);
    void search_reset();

    void costTotal();
    void rs2_Search(const std::string& condition);
    void rs7_setup_clientTable();
    void begin_setup();
    void recount_setup();
    void sort_dialog_open() { data_order(); }
    void report_open();
    void ratio_spend_launch() { proporation_analysis1(); }
    void ratio_profit_launch() { proportion_analysis2(); }
    void ratio_quantity_launch() { proportion_analysis3(); }
    void ratio_spend_prompt();
    void ratio_profit_prompt();
    void ratio_quantity_prompt();
    void ranking_spend_launch() { statistic_percent1(); }
    void ranking_profit_launch() { statistic_percent2(); }
    void ranking_quantity_launch() { statistic_percent3(); }
    void month_launch();
    void season_launch();
    void half_year_launch();
    void year_launch();
    void window_close() { Unload(); }

    // ---- turnover and buying frequency ----
    void statistic_monthA();
    void statistic_seasonB();
    void statistic_half_yearC();
    void statistic_yearD();
    void buy_FrequenceA();

    // ---- controls ----
    forms::Panel Picture2{0xC0C0C0};
    forms::TextBox Text2, Text3, Text1;
    forms::ControlArray<forms::CommandButton> Command1{"<<", "<", ">", ">>"};
    forms::DataGrid DataGrid1;
    forms::Frame Frame1;
    draw::ScreenCanvas Picture1;
    forms::Label Label4{"购买额"}, Label5{"差额利润"}, Label6, Label7, Label8{"购买量"};
    forms::Label Label10, Label11, Label14, Label15, Label16{"客户数"}, Label18, Label19;

    void Command1_Click(int index);
    void DataGrid1_Click();
    void DataGrid1_RowColChange();

    // The panel's eight value and share labels, in the order spend, margin
    // profit, items bought, customers.
    void setPanel(const evaluation::AnalysisResult& r, long customerBase);
    // The count procedure of a ratio by the measure (the work of countA, countB
    // and countC); false when its write failed, which it has shown.
    bool ratioCount(ado::RecordsetPtr& source, float bound, evaluation::Measure m);
    // The ranking of countABC by a mode (1 to 3; any other keeps the source's
    // order) and N; false when its write failed, which it has shown.
    bool rankingCount(ado::RecordsetPtr& source, int mode, double n);
    // The grid on the result, its serial hidden, and the position box.
    void showResultGrid();

protected:
    void Form_Load() override;

private:
    // One ratio launcher: its measure, prompt and title, caption.
    struct RatioVersion {
        evaluation::Measure measure;
        const char* prompt;
        const char* title;
        const char* caption;
    };
    void ratioLaunch(const RatioVersion& v, bool openingTest);
    struct RankingVersion {
        int mode;
        const char* prompt;
        const char* title;
        const char* caption;
    };
    void rankingLaunch(const RankingVersion& v);
    // The data set an analysis takes (launcher step 5); nullptr to stop.
    ado::RecordsetPtr* analysisSource();
    void clearPanel();
    void turnoverLaunch(void (statisticFm1::*statistic)());
    void turnover(int period);
    // The set-up's steps without error skipping (begin_setup).
    void setupSteps();
};
