#include "maintenance/import_source.h"

#include <charconv>
#include <cmath>
#include <unordered_set>

#include "platform/vb/error.h"

namespace importing {

void sourceError(const std::string& description) { throw vb::VbError(vb::err::DatabaseOpen, description); }

std::string numberText(double x) {
    // Below 10^15 the program's 15 significant digits are every digit already;
    // from 2^53 on a double no longer holds every whole number.
    const double size = std::fabs(x);
    if (std::isfinite(x) && size >= 1e15 && size <= 9007199254740992.0 && x == std::trunc(x)) {
        char buf[32];
        const auto r = std::to_chars(buf, buf + sizeof buf, x, std::chars_format::fixed);
        if (r.ec == std::errc()) return std::string(buf, r.ptr);
    }
    return vb::numText(x);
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

std::unique_ptr<ImportSource> openSource(SourceKind kind, const std::string& path, const std::string& tableName) {
    switch (kind) {
    case SourceKind::DBase: return openDbfSource(path, tableName);
    case SourceKind::Text: return openTextSource(path, tableName);
    case SourceKind::Excel: return openXlsSource(path);
    case SourceKind::Access: return openMdbSource(path);
    }
    sourceError("不支持的数据源类型。");
}

}  // namespace importing
