#pragma once
// The industry distribution "打印客户行业分布": the rows that the distribution
// window clientlineFm1 left in workRs. That window stays usable beside the
// report and rebuilds workRs when it becomes active; the report pages the new
// recordset from its first page. Closing the report shows the main window,
// then the distribution window (opening it again when it was closed).
#include "reports/engine/report_preview.h"

class print_clientline : public reports::PortraitLayout {
public:
    print_clientline();
    static reports::ReportSpec values();

protected:
    print_clientline(std::string name, reports::ReportSpec values, std::string distributionWindow);
    void onUnload() override;

private:
    std::string distributionWindow_;
};
