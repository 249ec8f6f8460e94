/*
 * Turns purchase lines into turnover per period by way of the work table saleTable. turnoverSums
 * walks the lines, has periodKey cut a key from each date text, writes key and amount as a row and
 * lets the database group them. periodKey relies on monthKey and monthPart, which count character
 * positions and so expect a four-digit year first. Refilling the table and opening the sums share
 * one transaction.
 */
#include "analysis/turnover.h"

#include <unordered_map>

#include "platform/ado/command.h"
#include "platform/vb/variant.h"

namespace analysis {

const char* turnoverTitle(TurnoverPeriod period) {
    switch (period) {
    case TurnoverPeriod::Month: return "营 业 额 统 计(按月)";
    case TurnoverPeriod::Season: return "营 业 额 统 计(按季度)";
    case TurnoverPeriod::HalfYear: return "营 业 额 统 计(按半年)";
    case TurnoverPeriod::Year: return "营 业 额 统 计(按年)";
    }
    return "";
}

std::string monthKey(std::string_view dateText) {
    // Seven characters suit a two-digit month and are one too many for a single digit: "2004-2-1"
    // is first cut to "2004-2-" and then loses its dash below.
    std::string h = vb::Left(vb::Trim(dateText), 7);
    if (!h.empty() && h.back() == '-') h = vb::Left(h, 6);
    return h;
}

// Positions count from 1, so the 6th is the first after a four-digit year and its dash; a shorter
// key has no month part.
std::string monthPart(std::string_view key) { return vb::Len(key) >= 6 ? vb::Mid(key, 6) : std::string(); }

namespace {

// The month part as the number it names, 0 for none of "1" to "12".
int monthNumber(const std::string& m) {
    static const char* const names[] = {"1", "2", "3", "4", "5", "6", "7", "8", "9", "10", "11", "12"};
    // The comparison is exact, so "2" gives 2 while "02" gives 0.
    for (int i = 0; i < 12; ++i)
        if (m == names[i]) return i + 1;
    return 0;
}

}  // namespace

std::optional<std::string> periodKey(TurnoverPeriod period, std::string_view dateText) {
    const std::string t = vb::Trim(dateText);
    const std::string key = monthKey(t);
    const std::string year = vb::Left(t, 4);
    switch (period) {
    // Month and year keys exist for any text: an empty date gives "" by month and a bare "年" by
    // year.
    case TurnoverPeriod::Month: return key;
    case TurnoverPeriod::Year: return year + "年";
    case TurnoverPeriod::Season: {
        const int m = monthNumber(monthPart(key));
        if (m == 0) return std::nullopt;
        static const char* const seasons[] = {"-1季度", "-2季度", "-3季度", "-4季度"};
        // Integer division groups the months by three: month 9 gives 8 / 3 = 2 and so "-3季度",
        // month 12 gives 3 and so "-4季度".
        return year + seasons[(m - 1) / 3];
    }
    case TurnoverPeriod::HalfYear: {
        const int m = monthNumber(monthPart(key));
        if (m == 0) return std::nullopt;
        return year + (m <= 6 ? "-上半年" : "-下半年");
    }
    }
    return std::nullopt;
}

ado::RecordsetPtr turnoverSums(ado::Recordset& lines, TurnoverPeriod period, UnmatchedKey unmatched) {
    const int dateCol = lines.Fields("日期").index();
    const int paidCol = lines.Fields("实付").index();
    ado::Connection& conn = lines.connection();
    ado::RecordsetPtr sums;
    ado::inTransaction(conn, [&] {
        conn.Execute("Delete * From saleTable ");
        ado::RowInserter insert(conn, "saleTable", {"日期", "实收"});
        // Lines share their days: a day's key is cut once.
        std::unordered_map<double, std::optional<std::string>> ofDay;
        std::string previous;
        const long n = lines.viewCount();
        for (long i = 0; i < n; ++i) {
            // Cells are read by row number, so the loop does not depend on the recordset's current
            // row.
            const vb::Variant date = lines.cell(i, dateCol);
            std::optional<std::string> key;
            if (date.isDate()) {
                // A day without a key is stored too, as nullopt, so it is not cut again; a missing
                // entry alone means the day is new.
                auto found = ofDay.find(date.dateValue());
                if (found == ofDay.end())
                    found = ofDay.emplace(date.dateValue(), periodKey(period, vb::textOf(date))).first;
                key = found->second;
            } else {
                key = periodKey(period, vb::textOf(date));
            }
            // Take three lines of which only the first has a key, "2004-1季度": PreviousLine gives
            // that key to all three, Empty gives the last two the empty text.
            if (!key) key = unmatched == UnmatchedKey::PreviousLine ? previous : std::string();
            // Copied before the move below empties key. It also holds a key that was taken over,
            // so a run of unmatched lines carries the same one on.
            previous = *key;
            insert.add(vb::Variant(std::move(*key)));
            // The amount follows the key because values go in by the column order given to the
            // inserter.
            insert.add(lines.cell(i, paidCol));
        }
        // Has to come before the sums are opened, so that the grouping covers every row added.
        insert.finish();
        sums = ado::Recordset::open(conn, kTurnoverSums);
    });
    // Reached only after the transaction has succeeded; a failure leaves the lines recordset on
    // the row where it stood.
    if (lines.RecordCount() > 0) lines.MoveLast();
    return sums;
}

}  // namespace analysis
