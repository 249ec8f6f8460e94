/*
 * Picks the reader for a kind of source file and holds the helpers that go with it: one way to
 * raise an error, a check of a table's field names, and the passage of numbers to text and back.
 * Every refusal here except that of a text that is no number leaves as the same vb error;
 * writtenNumber answers false instead, so its caller decides. Nothing is kept between calls, so
 * they may come in any order.
 */
#include "maintenance/import_source.h"

#include <charconv>
#include <cmath>
#include <unordered_set>

#include "platform/vb/error.h"

namespace importing {

void sourceError(const std::string& description) { throw vb::VbError(vb::err::DatabaseOpen, description); }

std::string numberText(double x) {
    // Below 10^15 the program's 15 significant digits are every digit already.
    // A longer whole number (a barcode, an identity card's 18 digits) is
    // written in its digits, the shortest that read back as the same double,
    // never in powers of ten: a number of one's cell is not an exponent.
    const double size = std::fabs(x);
    // Fractions, infinities, NaN and sizes outside this range all go to vb::numText below.
    if (std::isfinite(x) && size >= 1e15 && size < 1e21 && x == std::trunc(x)) {
        // The shortest digits, d.ddd...e+N, then zeros up to the units.
        char buf[32];
        const auto r = std::to_chars(buf, buf + sizeof buf, x, std::chars_format::scientific);
        if (r.ec == std::errc()) {
            const std::string_view t(buf, std::size_t(r.ptr - buf));
            const std::size_t e = t.find('e');
            int exponent = 0;
            std::from_chars(t.data() + e + (t[e + 1] == '+' ? 2 : 1), t.data() + t.size(), exponent);
            std::string out;
            for (const char c : t.substr(0, e))
                if (c != '.') out += c;
            const std::size_t sign = out[0] == '-' ? 1 : 0;
            // The exponent plus one is the count of digits before the units' end, and a minus sign
            // takes one place more. 123456789012345680 comes as 1.2345678901234568e+17: 17 digits,
            // filled with one zero to 18.
            out.resize(sign + std::size_t(exponent) + 1, '0');
            return out;
        }
    }
    return vb::numText(x);
}

bool writtenNumber(std::string_view t, double& x) {
    while (!t.empty() && (t.front() == ' ' || t.front() == '\0')) t.remove_prefix(1);
    while (!t.empty() && (t.back() == ' ' || t.back() == '\0')) t.remove_suffix(1);
    std::string_view body = t;
    if (!body.empty() && (body.front() == '+' || body.front() == '-')) body.remove_prefix(1);
    std::size_t k = 0, digits = 0;
    while (k < body.size() && body[k] >= '0' && body[k] <= '9') ++k, ++digits;
    if (k < body.size() && body[k] == '.') {
        ++k;
        while (k < body.size() && body[k] >= '0' && body[k] <= '9') ++k, ++digits;
    }
    // "5." and ".5" pass, while "." or a lone sign stops here.
    if (digits == 0) return false;
    if (k < body.size() && (body[k] == 'e' || body[k] == 'E')) {
        std::size_t e = k + 1;
        if (e < body.size() && (body[e] == '+' || body[e] == '-')) ++e;
        const std::size_t first = e;
        while (e < body.size() && body[e] >= '0' && body[e] <= '9') ++e;
        // "12e" and "12e+" are refused whole, not read as 12.
        if (e == first) return false;
        k = e;
    }
    if (k != body.size()) return false;
    // from_chars takes no leading '+'.
    if (t.front() == '+') t.remove_prefix(1);
    const auto r = std::from_chars(t.data(), t.data() + t.size(), x);
    // The walk above has already kept out "inf" and "nan", which from_chars would take; "1e400"
    // fails here by its error code.
    return r.ec == std::errc() && r.ptr == t.data() + t.size() && std::isfinite(x);
}

void checkFieldNames(const std::vector<std::string>& names, const std::string& where) {
    if (names.size() > kMaxFields)
        sourceError(where + "有 " + std::to_string(names.size()) + " 个字段，超过了 " + std::to_string(kMaxFields) +
                    " 个，文件可能已损坏。");
    std::unordered_set<std::string> seen;
    seen.reserve(names.size());
    for (const std::string& n : names)
        if (!seen.insert(vb::UCase(n)).second) sourceError(where + "的字段名 " + n + " 重复。");
}

std::unique_ptr<ImportSource> openSource(SourceKind kind, const std::string& path, const std::string& tableName,
                                         const AskEncoding& ask) {
    switch (kind) {
    case SourceKind::DBase: return openDbfSource(path, tableName, ask);
    case SourceKind::Text: return openTextSource(path, tableName, ask);
    case SourceKind::Excel: return openXlsSource(path, ask);
    case SourceKind::Access: return openMdbSource(path);
    }
    // Reached only by a value outside the enumeration, since each case returns.
    sourceError("不支持的数据源类型。");
}

}  // namespace importing
