/*
 * Turns clicks in four lists into the parts of a start and an end date held in shared globals,
 * then into a rebuild of the period tables. side() decides which end a list click writes to, and
 * showSide() puts the same choice into the locked box and the display text. Confirming copies the
 * globals into two PeriodSide values, checks them, hides the dialog, rebuilds and then refreshes
 * the current window. Since the choices live in globals, Form_Load has to reset them before the
 * first click. A coarser choice wipes the finer ones below it, so the order is year, then month or
 * quarter, then day.
 */
#include "tools/timeDefineFm2.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QVBoxLayout>
#include <array>
#include <cstdint>
#include <exception>
#include <string_view>

#include "app/data_window.h"
#include "app/errors.h"
#include "data/globals.h"
#include "data/shared_rs.h"
#include "platform/forms/interaction.h"
#include "platform/forms/long_work.h"
#include "platform/vb/variant.h"

namespace {

void inform(const std::string& text) { forms::MsgBox(text, forms::vbOKOnly + forms::vbInformation, "信息提示"); }

// Empties the shown text of a list without choosing anything.
void emptyText(forms::ComboBox& list) { list.setCurrentIndex(-1); }

// The type is tested before number() is read, so a Variant holding text, such as an empty string,
// counts as not one.
bool isOne(const vb::Variant& v) { return v.isNumber() && v.number() == 1; }

std::string text(const vb::Variant& v) { return vb::textOf(v); }

// The list windows whose period the dialog refreshes, by exact name. The
// refresh procedure of each is its DataWindow::refresh (Fm_Activate_<name>;
// Fm_Activate_stock_returnFm2 for stock_ReturnFm2).
constexpr std::array<std::string_view, 9> kPeriodWindows{
    "userInfoFm1",  "stock_BankFm1", "statisticFm2",         "stockFm1",           "statisticFm1",
    "statisticFm3", "stock_ReturnFm2", "stock_out_of_BankFm2", "stock_no_use_BankFm2",
};

}  // namespace

timeDefineFm2::timeDefineFm2() : Form("timeDefineFm2", forms::FormKind::TopLevel) {
    setCaption("时间选择");
    setDesignSize(6720, 3900);
    setFixedBorder(true);

    Combo1.setToolTipText("年份选择");
    Combo2.setToolTipText("月份选择");
    Combo3.setToolTipText("季度选择");
    Combo4.setToolTipText("日期选择");
    Text1.setLocked(true);
    Text2.setLocked(true);

    // Everything but the two buttons stands in the one frame, so that its six
    // option buttons form one group.
    auto* grid = new QGridLayout(&Frame1);
    // The order has to match the captions of Label1 (年, 月, 季, 日), because the loop pairs label and
    // list by index.
    forms::ComboBox* lists[] = {&Combo1, &Combo2, &Combo3, &Combo4};
    for (int i = 0; i < 4; ++i) {
        grid->addWidget(&Label1[i], i, 0);
        grid->addWidget(lists[i], i, 1);
    }
    grid->addWidget(&Option1, 0, 2);
    grid->addWidget(&Text1, 0, 3, 1, 3);
    grid->addWidget(&Option2, 1, 2);
    grid->addWidget(&Text2, 1, 3, 1, 3);
    auto* comparisons = new QGridLayout;
    comparisons->addWidget(&Option3, 0, 0);
    comparisons->addWidget(&Label2[0], 0, 1, 1, 3);
    comparisons->addWidget(&Option4, 1, 0);
    comparisons->addWidget(&Label2[1], 1, 1, 1, 3);
    comparisons->addWidget(&Option5, 2, 0);
    comparisons->addWidget(&Label2[2], 2, 1, 1, 3);
    comparisons->addWidget(&Option6, 3, 0);
    comparisons->addWidget(&Label3, 3, 1);
    comparisons->addWidget(&Label4, 3, 2);
    comparisons->addWidget(&Label5, 3, 3);
    grid->addLayout(comparisons, 2, 2, 2, 4);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(&Command1);
    buttons->addWidget(&Command2);
    auto* root = new QVBoxLayout(this);
    root->addWidget(&Frame1);
    root->addLayout(buttons);

    Combo1.Click = [this] { Combo1_Click(); };
    Combo2.Click = [this] { Combo2_Click(); };
    Combo3.Click = [this] { Combo3_Click(); };
    Combo4.Click = [this] { Combo4_Click(); };
    Option2.Click = [this] { Option2_Click(); };
    Option3.Click = [this] { Option3_Click(); };
    Option4.Click = [this] { Option4_Click(); };
    Option5.Click = [this] { Option5_Click(); };
    Option6.Click = [this] { Option6_Click(); };
    Command1.Click = [this] { Command1_Click(); };
    Command2.Click = [this] { Command2_Click(); };
}

timeDefineFm2::~timeDefineFm2() = default;

tools::PeriodSide timeDefineFm2::startSide() {
    // The order follows the fields of PeriodSide: year, month, quarter, day, isQuarter. The first
    // four are all strings, so a swapped pair would still compile and give a wrong period.
    return {text(startYear), text(startMonth), text(startQuarter), text(startDay), isOne(startIsQuarter)};
}

tools::PeriodSide timeDefineFm2::endSide() {
    // Only year and month are Variants on this side; quarter, day and the flag are plain values
    // and need no conversion.
    return {text(endYear), text(endMonth), endQuarter, endDay, endIsQuarter == 1};
}

tools::Comparison timeDefineFm2::comparison() const {
    if (Option3.Value()) return tools::Comparison::After;
    if (Option4.Value()) return tools::Comparison::Before;
    if (Option5.Value()) return tools::Comparison::Equal;
    if (Option6.Value()) return tools::Comparison::Range;
    return tools::Comparison::None;
}

void timeDefineFm2::Form_Load() {
    Text1.setText("");
    Text2.setText("");
    for (forms::ComboBox* list : {&Combo1, &Combo2, &Combo3, &Combo4}) emptyText(*list);

    // The quarters and endIsQuarter keep their last values: a later choice of
    // that side sets them.
    startIsQuarter = vb::Variant(std::int16_t(0));
    startYear = startMonth = startDay = vb::Variant(std::string());
    endYear = endMonth = vb::Variant(std::string());
    endDay.clear();
    // An empty rangeStart is what Command1_Click takes as "no start chosen yet", so confirming
    // does nothing until a list click fills it.
    rangeStart = vb::Variant(std::string());
    rangeEnd.clear();

    // With the start option on, side() gives 1, so the first year picked goes to the start.
    Option1.setValue(true);

    // The distinct years of the purchase lines, ascending (for the stock
    // journals too); a line without a date gives an empty first entry.
    ado::RecordsetPtr dates = ado::Recordset::open(dbConnection, "Select 日期 From buyList Order By 日期");
    const long n = dates->viewCount();
    std::string last;
    for (long row = 0; row < n; ++row) {
        // The year is the first four characters of the date's text, so this relies on dates being
        // rendered year first.
        const std::string year = vb::Left(vb::trimmedText(dates->cell(row, 0)), 4);
        // The rows are sorted by date, so equal years are neighbours and comparing with the last
        // one added is enough: 2003, 2003, 2004 gives two entries. The test for row 0 is needed
        // because last starts empty and would otherwise swallow an empty first entry.
        if (row == 0 || year != last) {
            Combo1.AddItem(year);
            last = year;
        }
    }
    dates.reset();

    for (int m = 1; m <= 12; ++m) Combo2.AddItem(std::to_string(m));
    for (int q = 1; q <= 4; ++q) Combo3.AddItem(std::to_string(q));
    for (int d = 1; d <= 31; ++d) Combo4.AddItem(std::to_string(d));
}

void timeDefineFm2::Form_Activate() {
    Text1.setLocked(true);
    Text2.setLocked(true);
}

// The six option buttons exclude each other, so selecting a comparison turns both sides off and
// gives 0. List clicks then change neither a side nor its text.
int timeDefineFm2::side() const {
    if (Option1.Value()) return 1;
    if (Option2.Value()) return 2;
    return 0;
}

// Writes the visible box and the matching global together so that they stay in step; any side
// other than 1 or 2 is ignored.
void timeDefineFm2::showSide(int which, const std::string& box, const std::string& range) {
    if (which == 1) {
        Text1.setText(box);
        rangeStart = vb::Variant(range);
    } else if (which == 2) {
        Text2.setText(box);
        rangeEnd = range;
    }
}

void timeDefineFm2::Combo1_Click() {
    const std::string year = vb::Trim(Combo1.Text());
    const int which = side();
    if (which == 1) {
        startYear = vb::Variant(year);
        // A new year drops the month, quarter and day chosen under the old one, so 2004-2-29
        // followed by a click on 2005 leaves just 2005.
        startMonth = startQuarter = startDay = vb::Variant(std::string());
        startIsQuarter = vb::Variant(std::int16_t(0));
    } else if (which == 2) {
        endYear = vb::Variant(year);
        endMonth = vb::Variant(std::string());
        endQuarter.clear();
        endDay.clear();
        endIsQuarter = 0;
    }
    showSide(which, year, year);
    emptyText(Combo2);
    emptyText(Combo3);
    emptyText(Combo4);
}

void timeDefineFm2::Combo2_Click() {
    if (text(startYear).empty()) {
        inform("请选择年份！");
        return;
    }
    const std::string month = vb::Trim(Combo2.Text());
    const int which = side();
    std::string year;
    if (which == 1) {
        startMonth = vb::Variant(month);
        // Month and quarter exclude each other: picking a month clears the quarter and its flag,
        // and Combo3_Click does the reverse.
        startQuarter = startDay = vb::Variant(std::string());
        startIsQuarter = vb::Variant(std::int16_t(0));
        year = text(startYear);
    } else if (which == 2) {
        endMonth = vb::Variant(month);
        endQuarter.clear();
        endDay.clear();
        endIsQuarter = 0;
        year = text(endYear);
    }
    showSide(which, year + "-" + month, year + "-" + month);
    emptyText(Combo3);
    emptyText(Combo4);
}

void timeDefineFm2::Combo3_Click() {
    if (text(startYear).empty()) {
        inform("请选择年份！");
        return;
    }
    const std::string quarter = vb::Trim(Combo3.Text());
    const int which = side();
    std::string year;
    if (which == 1) {
        startQuarter = vb::Variant(quarter);
        startMonth = startDay = vb::Variant(std::string());
        startIsQuarter = vb::Variant(std::int16_t(1));
        year = text(startYear);
    } else if (which == 2) {
        endQuarter = quarter;
        endMonth = vb::Variant(std::string());
        endDay.clear();
        endIsQuarter = 1;
        year = text(endYear);
    }
    // The two texts differ: quarter 2 of 2004 is shown as 2004年2季度 but kept in the range text as
    // 2004-2季度. The suffix keeps it distinct from the month text 2004-2.
    showSide(which, year + "年" + quarter + "季度", year + "-" + quarter + "季度");
    emptyText(Combo2);
    emptyText(Combo4);
}

void timeDefineFm2::Combo4_Click() {
    if (isOne(startIsQuarter)) return;  // a day has no place in a quarter
    if (text(startYear).empty()) {
        inform("请选择年份！");
        return;
    }
    if (text(startMonth).empty()) {
        inform("请选择月份！");
        return;
    }
    const int which = side();
    if (which == 2 && endIsQuarter == 1) return;
    const std::string day = vb::Trim(Combo4.Text());
    std::string shown;
    if (which == 1) {
        startDay = vb::Variant(day);
        // startIsQuarter needs no reset here, because the first line of this method has already
        // returned when it is one.
        startQuarter = vb::Variant(std::string());
        shown = text(startYear) + "-" + text(startMonth) + "-" + day;
    } else if (which == 2) {
        endDay = day;
        endQuarter.clear();
        shown = text(endYear) + "-" + text(endMonth) + "-" + day;
    }
    showSide(which, shown, shown);
    emptyText(Combo3);
}

void timeDefineFm2::Option2_Click() {
    // The lists serve both sides, so the start's selections are taken off the screen before the
    // end is chosen. The globals keep the start.
    for (forms::ComboBox* list : {&Combo1, &Combo2, &Combo3, &Combo4}) emptyText(*list);
}

// The caption is a copy taken at the click. To change the start the user must select its option
// again, which deselects the comparison, so the caption is renewed when a comparison is next
// clicked.
void timeDefineFm2::Option3_Click() { Label2[0].setCaption(Text1.Text()); }
void timeDefineFm2::Option4_Click() { Label2[1].setCaption(Text1.Text()); }
void timeDefineFm2::Option5_Click() { Label2[2].setCaption(Text1.Text()); }

void timeDefineFm2::Option6_Click() {
    Label3.setCaption(Text1.Text());
    Label5.setCaption(Text2.Text());
}

void timeDefineFm2::search_display() {
    for (std::string_view name : kPeriodWindows)
        if (currentWindowName == name) {
            app::refreshWindow(name);
            return;
        }
}

void timeDefineFm2::Command1_Click() {
    if (text(rangeStart).empty()) return;
    const tools::Comparison chosen = comparison();
    // Going back to the start or end option deselects the comparison, so it has to be the last
    // choice before confirming.
    if (chosen == tools::Comparison::None) {
        inform("请选择比较范围！");
        return;
    }
    if (chosen == tools::Comparison::Range && rangeEnd.empty()) {
        inform("请输入第二个比较时间！");
        return;
    }
    // Both sides are copied once, so the refusal and the condition below judge the same choices.
    const tools::PeriodSide start = startSide();
    const tools::PeriodSide end = endSide();
    if (const std::string refusal = tools::periodRefusal(chosen, start, end); !refusal.empty()) {
        inform(refusal);
        return;
    }
    // scopeCode and currentWindowName are read now, not when the dialog
    // opened: it serves the window that is current at this moment.
    const forms::BusyCursor busy;
    // The period's tables of a big shop take a minute: the windows under the
    // dialog show again first. A failure brings the dialog back with its
    // choices.
    forms::leaveBeforeWork(*this);
    // The condition is built inside the try as well, so an error raised by periodCondition also
    // brings the dialog back.
    try {
        tools::rebuildPeriodTables(tools::periodCondition(chosen, start, end));
    } catch (const std::exception& e) {
        Show();
        inform(std::string(tools::kPeriodRebuildFailed) + "\n" + app::describe(e));
        return;
    }
    // The period stands; a refresh that fails leaves it standing, and the
    // user is told why the window does not show it.
    forms::guard([this] { search_display(); });
    // Unlike cancelling, this leaves rangeStart and rangeEnd filled, so the texts of the confirmed
    // period remain in the globals.
    Unload();
}

void timeDefineFm2::Command2_Click() {
    // Only the two display texts are cleared; the chosen years, months and days stay in their
    // globals until the next load or list click resets them.
    rangeStart = vb::Variant(std::string());
    rangeEnd.clear();
    Unload();
}
