#include "reports/forms/showprint_rs16.h"

using namespace reports;

namespace {

ReportSpec formValues() {
    ReportSpec s = showprint_rs15::values();
    s.source = &productBankPeriodRs;
    s.loadKeepsFontEffects = true;
    s.footerMeasuredWithoutLastBlank = true;
    return s;
}

}  // namespace

showprint_rs16::showprint_rs16() : showprint_rs15("showprint_rs16", formValues()) {}

void showprint_rs16::onReturn() {
    // The journal window that opened the preview, only when it is loaded:
    // "返回" never loads it. The close box skips this step.
    forms::Form* journal = forms::find("stock_BankFm1");
    if (journal && journal->isLoaded()) journal->Show();
}
