#pragma once
// The main window's commands of the turnover and buying-frequency statistics
// ("客户评估" › "营业额统计" › "按月统计" … "按年统计", and "购买频率") and the
// turnover procedures they run. Each run's writes are one transaction: a
// failure leaves the work tables, the shared recordsets and the windows as
// they were and shows the error's description under "信息提示".
namespace analysis {

// The menu commands: all purchase lines into buyRs, then the procedure when
// there are any (nothing happens, and nothing is said, without lines).
void count_Month();
void count_season();
void count_half_year();
void count_Year();

// The turnover by month, quarter, half year and year: saleTable refilled from
// buyRs, saleRs on the sums, and the turnover window titled, made the
// active maximised child and refreshed; "无数据！" when there are no sums.
void statistic_monthA();
void statistic_seasonB();
void statistic_half_yearC();
void statistic_yearD();

// "购买频率": nothing when the buying-frequency window is already the active
// child; otherwise the customers who bought in the current calendar month
// counted by months since their previous purchase month into month_Table
// and intervalClientLists, and the buying-frequency window opened when
// anybody bought this month.
void buy_frequence();

}  // namespace analysis
