#include "tools/period.h"

#include <cstdint>
#include <optional>
#include <string_view>

#include "data/globals.h"
#include "data/number_groups.h"
#include "data/shared_rs.h"
#include "data/totals.h"
#include "platform/vb/error.h"
#include "platform/vb/variant.h"

namespace tools {
namespace {

// A list entry read as a whole number within [low, high]: digits only, so
// that nothing but digits ever reaches a statement.
std::optional<int> entryNumber(std::string_view text, int low, int high) {
    const std::string t = vb::Trim(text);
    if (t.empty() || t.size() > 4) return std::nullopt;
    int n = 0;
    for (char c : t) {
        if (c < '0' || c > '9') return std::nullopt;
        n = n * 10 + (c - '0');
    }
    if (n < low || n > high) return std::nullopt;
    return n;
}

bool leapYear(int y) { return (y % 4 == 0 && y % 100 != 0) || y % 400 == 0; }

int monthDays(int y, int m) {
    static constexpr int days[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    return m == 2 && leapYear(y) ? 29 : days[m - 1];
}

// A side read as numbers, or nothing when it names no real day, month,
// quarter or year. The year stops at 9998 because the conditions name the
// first day of the year after it.
struct Side {
    PeriodKind kind = PeriodKind::Year;
    int year = 0, month = 0, quarter = 0, day = 0;
};

std::optional<Side> readSide(const PeriodSide& s) {
    Side r;
    r.kind = periodKind(s);
    const auto y = entryNumber(s.year, 100, 9998);
    if (!y) return std::nullopt;
    r.year = *y;
    switch (r.kind) {
    case PeriodKind::Year: break;
    case PeriodKind::Quarter: {
        const auto q = entryNumber(s.quarter, 1, 4);
        if (!q) return std::nullopt;
        r.quarter = *q;
        break;
    }
    case PeriodKind::Month:
    case PeriodKind::Day: {
        const auto m = entryNumber(s.month, 1, 12);
        if (!m) return std::nullopt;
        r.month = *m;
        if (r.kind == PeriodKind::Day) {
            const auto d = entryNumber(s.day, 1, 31);
            if (!d || *d > monthDays(r.year, r.month)) return std::nullopt;
            r.day = *d;
        }
        break;
    }
    }
    return r;
}

bool chosen(const std::string& text) { return !vb::Trim(text).empty(); }

// An end must carry its own year (and a day its own month): the dialog's
// lists check the start's year and month for either side.
std::string endRefusal(const PeriodSide& end) {
    const bool namesPart = chosen(end.month) || chosen(end.day) || (end.isQuarter && chosen(end.quarter));
    if (namesPart && !chosen(end.year)) return kEndYearMissing;
    if (chosen(end.day) && !chosen(end.month) && !end.isQuarter) return kEndMonthMissing;
    return {};
}

std::string num(int n) { return std::to_string(n); }

// The date parts of the literals: year-month-day, no leading zeros; the
// conditions put them between "#".
std::string dayText(int y, int m, int d) { return num(y) + "-" + num(m) + "-" + num(d); }

// The first day after month m of year y: the month after December is January
// of the next year.
std::string firstDayAfterMonth(int y, int m) { return m == 12 ? num(y + 1) + "-1-1" : num(y) + "-" + num(m + 1) + "-1"; }

// The first day of a side, and the first day after it (for a day, the day itself).
std::string firstDay(const Side& s) {
    switch (s.kind) {
    case PeriodKind::Day: return dayText(s.year, s.month, s.day);
    case PeriodKind::Month: return num(s.year) + "-" + num(s.month) + "-1";
    case PeriodKind::Quarter: return num(s.year) + "-" + num(3 * s.quarter - 2) + "-1";
    case PeriodKind::Year: break;
    }
    return num(s.year) + "-1-1";
}

std::string firstDayAfter(const Side& s) {
    switch (s.kind) {
    case PeriodKind::Month: return firstDayAfterMonth(s.year, s.month);
    case PeriodKind::Quarter: return firstDayAfterMonth(s.year, 3 * s.quarter);
    case PeriodKind::Year: return num(s.year + 1) + "-1-1";
    case PeriodKind::Day: break;
    }
    return dayText(s.year, s.month, s.day);
}

std::string yearEnd(int y) { return num(y) + "-12-31"; }

std::string startCondition(Comparison c, const Side& s) {
    switch (c) {
    case Comparison::After:
        // A day's "after" takes the day itself in.
        return "日期 >= #" + (s.kind == PeriodKind::Day ? firstDay(s) : firstDayAfter(s)) + "#";
    case Comparison::Before: return "日期 < #" + firstDay(s) + "#";
    case Comparison::Equal:
        if (s.kind == PeriodKind::Day) return "日期 = #" + firstDay(s) + "#";
        if (s.kind == PeriodKind::Year)
            return "日期 >= #" + firstDay(s) + "#" + " And " + "日期 <= #" + yearEnd(s.year) + "#";
        return "日期 >= #" + firstDay(s) + "#" + " And " + "日期 < #" + firstDayAfter(s) + "#";
    case Comparison::Range: return "日期 >= #" + firstDay(s) + "#";
    case Comparison::None: break;
    }
    return {};
}

std::string endCondition(const Side& e) {
    switch (e.kind) {
    case PeriodKind::Day: return "日期 <= #" + firstDay(e) + "#";
    case PeriodKind::Year: return "日期 <= #" + yearEnd(e.year) + "#";
    case PeriodKind::Month:
    case PeriodKind::Quarter: break;
    }
    return "日期 < #" + firstDayAfter(e) + "#";
}

// ---- the copies ----

struct CopyStatement {
    const char* table;
    std::string make;
    ado::Params params = {};
};

void dropIfPresent(const char* table) {
    // A copy that was never made has nothing to drop.
    if (dbConnection.tableExists(table)) run_sql(std::string("Drop Table ") + table);
}

ado::RecordsetPtr makeCopy(const CopyStatement& c) {
    dropIfPresent(c.table);
    run_sql(c.make, c.params);
    return ado::Recordset::open(dbConnection, std::string("Select * From ") + c.table);
}

// Sets a filter and remembers the one it replaced, to put it back when a
// later step fails.
class FilterChange {
public:
    explicit FilterChange(const ado::RecordsetPtr& rs) : rs_(rs) {}
    void set(const std::string& criteria) {
        if (!rs_ || rs_->State() != ado::adStateOpen) return;
        const std::string before = rs_->Filter();
        rs_->setFilter(criteria);
        previous_ = before;
    }
    void undo() noexcept {
        if (!previous_) return;
        vb::resumeNext([&] { rs_->setFilter(*previous_); });
        previous_.reset();
    }

private:
    ado::RecordsetPtr rs_;
    std::optional<std::string> previous_;
};

vb::Variant code16(int code) { return vb::Variant(static_cast<std::int16_t>(code)); }

}  // namespace

PeriodKind periodKind(const PeriodSide& side) {
    if (chosen(side.month) && chosen(side.day)) return PeriodKind::Day;
    if (chosen(side.month)) return PeriodKind::Month;
    if (side.isQuarter) return PeriodKind::Quarter;
    return PeriodKind::Year;
}

std::string periodRefusal(Comparison comparison, const PeriodSide& start, const PeriodSide& end) {
    if (comparison == Comparison::None) return {};
    if (!readSide(start)) return kNoSuchDate;
    if (comparison != Comparison::Range) return {};
    if (std::string r = endRefusal(end); !r.empty()) return r;
    if (!readSide(end)) return kNoSuchDate;
    return {};
}

std::string periodCondition(Comparison comparison, const PeriodSide& start, const PeriodSide& end) {
    if (comparison == Comparison::None)
        throw vb::VbError(vb::err::InvalidProcedureCall, "没有选择比较范围，不能生成时间条件。");
    if (std::string r = periodRefusal(comparison, start, end); !r.empty())
        throw vb::VbError(vb::err::InvalidProcedureCall, r);
    const Side s = *readSide(start);
    if (comparison != Comparison::Range) return startCondition(comparison, s);
    const Side e = *readSide(end);
    return "(" + startCondition(comparison, s) + ") And (" + endCondition(e) + ")";
}

int periodScope(int code) {
    switch (code) {
    case 1: return 7;
    case 2: return 9;
    case 3: return 4;
    case 11: return 12;
    case 15: return 16;
    case 18: return 19;
    case 20: return 21;
    default: return code;
    }
}

PeriodCopies makePeriodCopies(const std::string& c) {
    PeriodCopies p;
    // The customers the period's lines name, however either side spells the
    // number; a line without a number names nobody.
    const NumberCondition named = namedByLines("clientTable", "客户编号", "buyList", "客户编号", {c, {}, false});
    p.client = makeCopy({"clientTable2", "Select * Into clientTable2 From clientTable Where " + named.text, named.params});
    p.buy = makeCopy({"buyList2", "Select * Into buyList2 From buyList Where " + c});
    p.product = makeCopy({"productTable2", "Select * Into productTable2 From productTable Where " + c});
    p.productBank = makeCopy({"product_Bank2", "Select * Into product_Bank2 From product_Bank Where " + c});
    p.returns = makeCopy({"return_Bank2", "Select * Into return_Bank2 From return_Bank Where " + c});
    p.noUse = makeCopy({"no_use_Bank2", "Select * Into no_use_Bank2 From no_use_Bank Where " + c});
    return p;
}

void rebuildPeriodTables(const std::string& condition) {
    PeriodCopies fresh;
    FilterChange lines(buyRs);
    FilterChange products(productRs);
    try {
        ado::inTransaction(dbConnection, [&] {
            fresh = makePeriodCopies(condition);
            clientSum_Count(fresh.client, fresh.buy);
            lines.set(condition);
            products.set(condition);
        });
    } catch (...) {
        products.undo();
        lines.undo();
        throw;
    }

    // Handed over on their first row, as a whole list is: the totals leave
    // the customers' copy after its last row, where a window that reads the
    // current customer would fail.
    for (ado::RecordsetPtr* rs : {&fresh.client, &fresh.buy, &fresh.product, &fresh.productBank, &fresh.returns,
                                  &fresh.noUse})
        if (*rs && (*rs)->RecordCount() > 0) (*rs)->MoveFirst();

    clientPeriodRs = fresh.client;
    buyPeriodRs = fresh.buy;
    productPeriodRs = fresh.product;
    productBankPeriodRs = fresh.productBank;
    returnPeriodRs = fresh.returns;
    noUsePeriodRs = fresh.noUse;

    if (!scopeCode.isNumber()) return;
    const int before = static_cast<int>(scopeCode.number());
    if (static_cast<double>(before) != scopeCode.number()) return;
    const int after = periodScope(before);
    scopeCode = code16(after);
    switch (before) {
    case 1: savedClientScope = code16(after); break;
    case 2: savedSalesScope = code16(after); break;
    case 3: savedStockScope = code16(after); break;
    default: break;
    }
}

}  // namespace tools
