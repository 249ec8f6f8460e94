#include "analysis/buy_frequency.h"

#include <algorithm>
#include <unordered_map>
#include <unordered_set>

#include "analysis/turnover.h"
#include "data/number_groups.h"
#include "platform/ado/command.h"
#include "platform/vb/keys.h"
#include "platform/vb/variant.h"

namespace analysis {

double keyYear(std::string_view key) { return vb::Val(vb::Left(key, 4)); }
double keyMonth(std::string_view key) { return vb::Val(monthPart(key)); }

std::string referenceKeyOf(double dateSerial) { return monthKey(vb::dateText(dateSerial)); }

std::string countText(long count) { return count == 0 ? std::string("0") : vb::Str(double(count)); }

std::string shareText(long count, long total) {
    std::string text = vb::Str(100.0 * double(count) / double(total));
    if (vb::Len(text) > 5) text = vb::Left(text, 5);
    return text + "%";
}

int buyingInterval(IntervalRule rule, std::string_view referenceKey, std::string_view latestKey) {
    double years = keyYear(referenceKey) - keyYear(latestKey);
    const double rm = keyMonth(referenceKey);
    const double lm = keyMonth(latestKey);
    if (rule == IntervalRule::Evaluation && years < 0) years = 0;
    double k;
    if (years == 0) k = rm - lm;
    else if (years == 1) k = rm + 12 - lm;
    else if (rule == IntervalRule::MainWindow) k = 25;
    else return 0;  // the evaluation leaves out customers two or more years back
    if (rule == IntervalRule::Evaluation && k < 1) k = 1;
    // Month numbers are whole; anything else (a key of another form) names no position.
    if (k < 1 || k > kIntervals - 1 || k != double(static_cast<int>(k))) return 0;
    return static_cast<int>(k);
}

namespace {

// A customer number as the card tells numbers apart.
std::string matchKey(const vb::Variant& v) { return vb::numberKey(vb::textOf(v)); }

// Whether month key b stands at or after a in the order of the rules.
bool notBefore(LatestMonth order, const std::string& b, const std::string& a) {
    if (order == LatestMonth::Text) return vb::compareText(b, a) >= 0;
    const double yb = keyYear(b), ya = keyYear(a);
    if (yb != ya) return yb > ya;
    return keyMonth(b) >= keyMonth(a);
}

}  // namespace

IntervalLists clearedLists(const FrequencyRules& rules, const IntervalLists& lists) {
    IntervalLists out = lists;
    if (rules.clearBeforeCount) {
        for (auto& e : out) e.clear();
    } else {
        for (int k = 1; k <= 24; ++k) out[size_t(k)].clear();
    }
    return out;
}

IntervalCounts countIntervals(ado::Recordset& monthClients, ado::Recordset& earlierMonths,
                              const FrequencyRules& rules, const IntervalLists& lists) {
    IntervalCounts out;
    out.lists = clearedLists(rules, lists);
    // Each customer's latest earlier month: a stable order's last row is the
    // last of the rows that no later row stands before.
    std::unordered_map<std::string, std::string> latest;
    {
        const int dateCol = earlierMonths.Fields("日期").index();
        const int customerCol = earlierMonths.Fields("客户编号").index();
        const long n = earlierMonths.viewCount();
        latest.reserve(size_t(n));
        for (long i = 0; i < n; ++i) {
            std::string key = vb::textOf(earlierMonths.cell(i, dateCol));
            auto [it, fresh] = latest.try_emplace(matchKey(earlierMonths.cell(i, customerCol)), key);
            if (!fresh && notBefore(rules.latest, key, it->second)) it->second = std::move(key);
        }
    }
    const int clientCol = monthClients.Fields("客户编号").index();
    const long n = monthClients.viewCount();
    // A customer whose lines of the month spell its number two ways is
    // counted once, as its first spelling.
    std::unordered_set<std::string> counted;
    for (long i = 0; i < n; ++i) {
        const vb::Variant value = monthClients.cell(i, clientCol);
        const std::string number = vb::trimmedText(value);
        out.lastCustomer = number;
        const std::string key = vb::numberKey(number);
        // A line without a number (empty or blanks alone) is nobody's.
        if (key.empty() || !counted.insert(key).second) continue;
        ++out.customers;
        const auto found = latest.find(key);
        if (found == latest.end()) continue;  // bought in the reference month only
        const int k = buyingInterval(rules.intervals, rules.referenceKey, found->second);
        if (k == 0) continue;
        ++out.counts[size_t(k)];
        std::string& entry = out.lists[size_t(k)];
        entry += entry.empty() ? ado::quote(number) : ", " + ado::quote(number);
    }
    return out;
}

namespace {

void refillFrequenceTables(ado::Connection& conn, ado::Recordset& lines) {
    const int dateCol = lines.Fields("日期").index();
    const int customerCol = lines.Fields("客户编号").index();
    const int orderCol = lines.Fields("订单号").index();
    conn.Execute("Delete * From buy_Frequence_Table ");
    {
        ado::RowInserter insert(conn, "buy_Frequence_Table", {"日期", "客户编号", "订单号"});
        std::unordered_map<double, std::string> ofDay;  // a day's key is cut once
        const long n = lines.viewCount();
        for (long i = 0; i < n; ++i) {
            const vb::Variant date = lines.cell(i, dateCol);
            if (date.isDate()) {
                auto found = ofDay.find(date.dateValue());
                if (found == ofDay.end()) found = ofDay.emplace(date.dateValue(), monthKey(vb::textOf(date))).first;
                insert.add(vb::Variant(found->second));
            } else {
                insert.add(vb::Variant(monthKey(vb::textOf(date))));
            }
            insert.add(vb::Variant(vb::trimmedText(lines.cell(i, customerCol))));
            insert.add(vb::Variant(vb::trimmedText(lines.cell(i, orderCol))));
        }
        insert.finish();
    }
    if (conn.tableExists("buy_Frequence_Table2")) conn.Execute("Drop Table buy_Frequence_Table2");
    conn.Execute(kFrequenceGrouping);
}

// Sets positions 1 to the last of the current row and saves it.
template <class TextOf>
void writeRow(ado::Recordset& table, TextOf textOf) {
    const int fields = table.FieldCount();
    for (int i = 1; i < fields; ++i) table.Fields(i) = vb::Variant(textOf(i));
    table.Update();
}

}  // namespace

FrequencyResult buyFrequencyAnalysis(ado::Recordset& lines, const FrequencyRules& rules, const IntervalLists& lists) {
    ado::Connection& conn = lines.connection();
    FrequencyResult r;
    ado::inTransaction(conn, [&] {
        refillFrequenceTables(conn, lines);
        // ado::quote gives the key in quotes; the statements hold the opening one.
        const std::string reference = ado::quote(rules.referenceKey).substr(1);
        r.monthClients = ado::Recordset::open(conn, kMonthClients + reference);
        r.anyCustomer = r.monthClients->RecordCount() > 0;
        if (!r.anyCustomer && !rules.clearBeforeCount) {
            r.counts.lists = lists;
            return;
        }
        r.frequence = ado::Recordset::open(conn, kEarlierMonths + reference);
        r.monthTable = ado::Recordset::open(conn, kMonthTable);
        ado::Recordset& table = *r.monthTable;
        if (table.RecordCount() == 0) {
            if (rules.clearBeforeCount)
                throw vb::VbError(vb::err::BofOrEof, "month_Table 中没有计数行和百分比行，不能写入购买频率。");
            r.counts.lists = clearedLists(rules, lists);
            return;
        }
        r.counts = countIntervals(*r.monthClients, *r.frequence, rules, lists);
        const int fields = table.FieldCount();
        const auto& counts = r.counts.counts;
        auto countAt = [&](int i) { return i < kIntervals ? counts[size_t(i)] : 0L; };
        long total = 0;
        for (int i = 1; i < fields; ++i) total += countAt(i);
        table.MoveFirst();
        writeRow(table, [&](int i) { return countText(countAt(i)); });
        table.MoveLast();
        writeRow(table, [&](int i) { return total == 0 ? std::string("0") : shareText(countAt(i), total); });
    });
    return r;
}

std::vector<std::string> intervalNumbers(std::string_view entry) {
    std::vector<std::string> out;
    std::size_t i = 0;
    while (i < entry.size()) {
        if (entry[i] != '\'') {
            ++i;
            continue;
        }
        std::string number;
        ++i;
        while (i < entry.size()) {
            if (entry[i] == '\'') {
                if (i + 1 < entry.size() && entry[i + 1] == '\'') {
                    number += '\'';
                    i += 2;
                    continue;
                }
                ++i;
                break;
            }
            number += entry[i++];
        }
        out.push_back(std::move(number));
    }
    return out;
}

ado::RecordsetPtr intervalCustomerTable(ado::Connection& conn, const std::vector<std::string>& listed) {
    // Each number once, as the card tells numbers apart, so that no customer
    // row is copied by two parts.
    std::vector<std::string> numbers;
    {
        std::unordered_map<std::string, bool> seen;
        for (const auto& n : listed)
            if (seen.try_emplace(vb::numberKey(n), true).second) numbers.push_back(n);
    }
    // The database takes a bounded number of values per statement (a
    // number binds up to three): a long list is copied in parts, the first
    // making the table.
    constexpr std::size_t kPart = 8000;
    ado::RecordsetPtr rs;
    bool empty = false;
    conn.BeginTrans();
    try {
        if (conn.tableExists("clientTable3")) conn.Execute("Drop Table clientTable3");
        std::size_t from = 0;
        do {
            const std::size_t to = std::min(numbers.size(), from + kPart);
            // An empty list names nobody; a customer is named however the
            // lines and the card spell its number.
            const NumberCondition c =
                amongNumbers("clientTable", "客户编号",
                             std::vector<std::string>(numbers.begin() + std::ptrdiff_t(from),
                                                      numbers.begin() + std::ptrdiff_t(to)));
            if (from == 0)
                conn.Execute("Select * InTo clientTable3 From clientTable Where " + c.text, c.params);
            else
                conn.Execute("Insert Into clientTable3 Select * From clientTable Where " + c.text, c.params);
            from = to;
        } while (from < numbers.size());
        rs = ado::Recordset::open(conn, "Select * From clientTable3 ");
        empty = rs->RecordCount() == 0;
    } catch (...) {
        conn.RollbackTrans();
        throw;
    }
    if (empty) {
        conn.RollbackTrans();
        return nullptr;
    }
    conn.CommitTrans();
    return rs;
}

}  // namespace analysis
