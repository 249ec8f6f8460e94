/*
 * Runs the turnover and buying-frequency commands: purchase lines are computed into shared
 * recordsets, and then a window is opened on them. The count functions reload buyRs through
 * turnoverCommand before computing, whereas the statistic functions work on buyRs as it stands and
 * need it open. Results are stored in the globals only after a computation has succeeded, so a
 * failed one is reported and leaves the earlier results in place.
 */
#include "analysis/turnover_commands.h"

#include "analysis/buy_frequency.h"
#include "analysis/saleroom_statistic.h"
#include "analysis/turnover.h"
#include "analysis/turnover_common.h"
#include "app/MDIForm1.h"
#include "app/errors.h"
#include "data/globals.h"
#include "data/shared_rs.h"
#include "platform/forms/interaction.h"
#include "platform/vb/variant.h"

namespace analysis {

namespace {

constexpr const char* kTurnoverWindow = "saleroom_statistic";
constexpr const char* kFrequencyWindow = "buy_FrequenceFm1";

std::string activeChild() {
    app::MDIForm1* main = app::mainForm();
    // Without a main window the name is empty, which matches no window, so callers need no
    // separate test.
    return main ? main->activeChildName() : std::string();
}

void turnoverCommand(void (*procedure)()) {
    // A statement that cannot be opened leaves buyRs closed and ends the command.
    vb::resumeNext([] { reopen_rs(buyRs, "Select * From buyList "); });
    // The reload error was swallowed above, so this test is what ends the command after a failed
    // or empty reload.
    if (!hasRows(buyRs)) return;
    procedure();
}

void turnover(TurnoverPeriod period) {
    ado::RecordsetPtr sums;
    try {
        sums = turnoverSums(*buyRs, period, UnmatchedKey::Empty);
    } catch (const std::exception& e) {
        app::showError(e);
        return;
    }
    saleRs = sums;
    // saleRs has already been replaced here, so it is the new, empty recordset even though no
    // window is loaded.
    if (saleRs->RecordCount() == 0) {
        forms::MsgBox("无数据！", forms::vbOKOnly, "信息提示");
        return;
    }
    // The active child is taken before the turnover window is made.
    const std::string previous = activeChild();
    auto* window = dynamic_cast<saleroom_statistic*>(forms::load(kTurnoverWindow));
    // Returns before reportTitle and currentWindowName change, so they keep describing the earlier
    // window.
    if (!window) return;
    const char* title = turnoverTitle(period);
    window->Label1.setCaption(title);
    reportTitle = title;
    currentWindowName = kTurnoverWindow;
    // With the turnover window already active, a change of period skips the opening and only needs
    // the activation below.
    if (previous != kTurnoverWindow) {
        if (app::MDIForm1* main = app::mainForm()) main->Fm_Open(kTurnoverWindow);
    }
    // Called in both cases, so the window picks up the saleRs just stored.
    window->Fm_Activate_saleroom_statistic();
}

}  // namespace

void count_Month() { turnoverCommand(statistic_monthA); }
void count_season() { turnoverCommand(statistic_seasonB); }
void count_half_year() { turnoverCommand(statistic_half_yearC); }
void count_Year() { turnoverCommand(statistic_yearD); }

void statistic_monthA() { turnover(TurnoverPeriod::Month); }
void statistic_seasonB() { turnover(TurnoverPeriod::Season); }
void statistic_half_yearC() { turnover(TurnoverPeriod::HalfYear); }
void statistic_yearD() { turnover(TurnoverPeriod::Year); }

void buy_frequence() {
    // An active frequency window is kept as it is: nothing is reloaded or computed again.
    if (activeChild() == kFrequencyWindow) {
        currentWindowName = kFrequencyWindow;
        return;
    }
    FrequencyResult r;
    try {
        reopen_rs(buyRs, "Select * From buyList ");
        FrequencyRules rules;
        rules.referenceKey = referenceKeyOf(vb::Today());
        // The lists of the previous run go in as an argument, and the global is replaced by the
        // returned ones only once the call has succeeded.
        r = buyFrequencyAnalysis(*buyRs, rules, intervalClientLists);
    } catch (const std::exception& e) {
        app::showError(e);
        return;
    }
    // Each recordset is replaced only if the analysis produced one; otherwise the global keeps its
    // earlier recordset.
    if (r.frequence) frequenceRs = r.frequence;
    if (r.monthClients) monthClientRs = r.monthClients;
    if (r.monthTable) monthTableRs = r.monthTable;
    intervalClientLists = r.counts.lists;
    // With no customers counted there is no last one, so the customer chosen before stays current.
    if (r.counts.customers > 0) currentClientNo = r.counts.lastCustomer;
    if (buyRs->RecordCount() > 0) buyRs->MoveLast();
    // The results are stored by now; only the opening of the window depends on this test.
    if (!r.anyCustomer) return;
    if (app::MDIForm1* main = app::mainForm()) main->Fm_Open(kFrequencyWindow);
}

}  // namespace analysis
