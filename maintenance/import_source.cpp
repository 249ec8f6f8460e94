#include "maintenance/import_source.h"

#include <iconv.h>

#include "platform/vb/error.h"

namespace importing {

void sourceError(const std::string& description) { throw vb::VbError(vb::err::DatabaseOpen, description); }

std::unique_ptr<ImportSource> openSource(SourceKind kind, const std::string& path, const std::string& tableName) {
    switch (kind) {
    case SourceKind::DBase: return openDbfSource(path, tableName);
    case SourceKind::Text: return openTextSource(path, tableName);
    case SourceKind::Excel: return openXlsSource(path);
    case SourceKind::Access: return openMdbSource(path);
    }
    sourceError("不支持的数据源类型。");
}

namespace {

// The length of the well-formed UTF-8 sequence at i (1 for an ASCII byte), 0
// when none starts there. Overlong forms, surrogates and values beyond
// Unicode are not UTF-8.
std::size_t sequenceAt(std::string_view s, std::size_t i) {
    const auto* p = reinterpret_cast<const unsigned char*>(s.data());
    const unsigned char c = p[i];
    if (c < 0x80) return 1;
    std::size_t extra;
    unsigned cp;
    if ((c & 0xE0) == 0xC0) extra = 1, cp = c & 0x1F;
    else if ((c & 0xF0) == 0xE0) extra = 2, cp = c & 0x0F;
    else if ((c & 0xF8) == 0xF0) extra = 3, cp = c & 0x07;
    else return 0;
    if (i + extra >= s.size()) return 0;
    for (std::size_t k = 1; k <= extra; ++k) {
        const unsigned char d = p[i + k];
        if ((d & 0xC0) != 0x80) return 0;
        cp = (cp << 6) | (d & 0x3F);
    }
    if ((extra == 1 && cp < 0x80) || (extra == 2 && cp < 0x800) || (extra == 3 && cp < 0x10000) || cp > 0x10FFFF ||
        (cp >= 0xD800 && cp <= 0xDFFF))
        return 0;
    return extra + 1;
}

}  // namespace

bool isValidUtf8(std::string_view s) {
    for (std::size_t i = 0, n = s.size(); i < n;) {
        const std::size_t len = sequenceAt(s, i);
        if (len == 0) return false;
        i += len;
    }
    return true;
}

Utf8Reading readAsUtf8(std::string_view s) {
    Utf8Reading r;
    for (std::size_t i = 0, n = s.size(); i < n;) {
        const std::size_t len = sequenceAt(s, i);
        if (len == 0) {
            if (r.stray == 0) r.firstStray = i;
            ++r.stray;
            ++i;
            continue;
        }
        if (len > 1) r.good += len;
        i += len;
    }
    return r;
}

std::string convertToUtf8(std::string_view bytes, const std::string& encoding) {
    if (bytes.empty()) return {};
    iconv_t cd = iconv_open("UTF-8", encoding.c_str());
    if (cd == reinterpret_cast<iconv_t>(-1)) sourceError("不支持的文字编码 " + encoding + "。");
    std::string out;
    out.resize(bytes.size() * 4 + 16);
    char* in = const_cast<char*>(bytes.data());
    std::size_t inLeft = bytes.size();
    char* o = out.data();
    std::size_t outLeft = out.size();
    const std::size_t rc = iconv(cd, &in, &inLeft, &o, &outLeft);
    iconv_close(cd);
    if (rc == static_cast<std::size_t>(-1) || inLeft != 0) sourceError("文字不是有效的 " + encoding + " 编码。");
    out.resize(out.size() - outLeft);
    return out;
}

}  // namespace importing
