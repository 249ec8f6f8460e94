#include "maintenance/text_encoding.h"

#include <iconv.h>

#include <array>
#include <bitset>
#include <memory>
#include <vector>

#include "maintenance/import_source.h"

namespace importing {
namespace {

constexpr std::size_t npos = std::string_view::npos;

unsigned char byteAt(std::string_view s, std::size_t i) { return static_cast<unsigned char>(s[i]); }

void appendUtf8(std::string& out, char32_t cp) {
    if (cp < 0x80) {
        out += static_cast<char>(cp);
    } else if (cp < 0x800) {
        out += static_cast<char>(0xC0 | (cp >> 6));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
        out += static_cast<char>(0xE0 | (cp >> 12));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (cp >> 18));
        out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    }
}

// One character of GB18030 through iconv: its code point, 0 when the bytes
// are none.
class GbConverter {
public:
    GbConverter() : cd_(iconv_open("UTF-32LE", "GB18030")) {}
    ~GbConverter() {
        if (ok()) iconv_close(cd_);
    }
    GbConverter(const GbConverter&) = delete;
    GbConverter& operator=(const GbConverter&) = delete;
    bool ok() const { return cd_ != reinterpret_cast<iconv_t>(-1); }
    char32_t operator()(const char* bytes, std::size_t n) {
        if (!ok()) return 0;
        char in[4];
        for (std::size_t k = 0; k < n; ++k) in[k] = bytes[k];
        unsigned char out[8];
        char* ip = in;
        char* op = reinterpret_cast<char*>(out);
        std::size_t inLeft = n, outLeft = sizeof out;
        iconv(cd_, nullptr, nullptr, nullptr, nullptr);
        if (iconv(cd_, &ip, &inLeft, &op, &outLeft) == static_cast<std::size_t>(-1) || inLeft != 0 ||
            sizeof out - outLeft != 4)
            return 0;
        return char32_t(out[0]) | char32_t(out[1]) << 8 | char32_t(out[2]) << 16 | char32_t(out[3]) << 24;
    }

private:
    iconv_t cd_;
};

// The two-byte characters of GB18030 (lead 81..FE, trail 40..7E or 80..FE),
// decoded once, and the hanzi of GB2312 among them (rows B0..F7, columns
// A1..FE): the characters a Chinese shop's texts are written in.
struct GbTables {
    static constexpr int kTrails = 0xFF - 0x40;
    std::vector<char32_t> pairs = std::vector<char32_t>(std::size_t(0xFF - 0x81) * kTrails, 0);
    std::bitset<0x10000> common;

    GbTables() {
        GbConverter gb;
        for (int lead = 0x81; lead <= 0xFE; ++lead)
            for (int trail = 0x40; trail <= 0xFE; ++trail) {
                if (trail == 0x7F) continue;
                const char b[2] = {static_cast<char>(lead), static_cast<char>(trail)};
                const char32_t cp = gb(b, 2);
                pairs[index(lead, trail)] = cp;
                // (D7FA..D7FE are private-use, no hanzi.)
                if (cp && cp < 0xE000 && lead >= 0xB0 && lead <= 0xF7 && trail >= 0xA1) common.set(cp);
            }
    }
    static std::size_t index(int lead, int trail) { return std::size_t(lead - 0x81) * kTrails + std::size_t(trail - 0x40); }
};

const GbTables& gbTables() {
    static const GbTables tables;
    return tables;
}

// Walks bytes as GB18030: onChar(code point, length) for each character,
// onBad(offset) for each byte that begins none; either returns false to stop.
template <class OnChar, class OnBad>
void walkGb18030(std::string_view s, OnChar onChar, OnBad onBad) {
    const GbTables& t = gbTables();
    std::unique_ptr<GbConverter> four;
    const std::size_t n = s.size();
    for (std::size_t i = 0; i < n;) {
        const unsigned char c = byteAt(s, i);
        char32_t cp = 0;
        std::size_t len = 1;
        if (c < 0x80) {
            cp = c;
        } else if (c != 0x80 && c != 0xFF && i + 1 < n) {
            const unsigned char d = byteAt(s, i + 1);
            if (d >= 0x40 && d <= 0xFE && d != 0x7F) {
                cp = t.pairs[GbTables::index(c, d)];
                len = 2;
            } else if (d >= 0x30 && d <= 0x39 && i + 3 < n && byteAt(s, i + 2) >= 0x81 && byteAt(s, i + 2) <= 0xFE &&
                       byteAt(s, i + 3) >= 0x30 && byteAt(s, i + 3) <= 0x39) {
                if (!four) four = std::make_unique<GbConverter>();
                cp = (*four)(s.data() + i, 4);
                len = 4;
            }
        }
        if (c >= 0x80 && cp == 0) {
            if (!onBad(i)) return;
            ++i;
            continue;
        }
        if (!onChar(cp, len)) return;
        i += len;
    }
}

bool asciiLetter(char32_t c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }
bool asciiDigit(char32_t c) { return c >= '0' && c <= '9'; }

// What a character says for the reading that gives it, per byte: +1 for the
// plausible text of a Chinese shop, 0 for what proves nothing, -1 for what
// such a shop does not write. prev and next are its neighbours.
int plausibility(char32_t cp, char32_t prev, char32_t next) {
    if (cp < 0x80) return (cp >= 0x20 && cp < 0x7F) || cp == '\t' || cp == '\n' || cp == '\r' ? 0 : -1;
    if (cp < 0x10000 && gbTables().common.test(cp)) return 1;
    // Latin letters with accents (Latin-1, Latin Extended-A, the tone
    // letters of pinyin) inside a Latin word.
    const bool latinLetter = (cp >= 0xC0 && cp <= 0x17F && cp != 0xD7 && cp != 0xF7) || (cp >= 0x1CD && cp <= 0x1DC);
    if (latinLetter) return asciiLetter(prev) || asciiLetter(next) ? 1 : -1;
    // Signs of Latin-1 (° ± × · ¥ ©) beside a letter or digit.
    if ((cp >= 0xA0 && cp <= 0xBF) || cp == 0xD7 || cp == 0xF7)
        return asciiLetter(prev) || asciiLetter(next) || asciiDigit(prev) || asciiDigit(next) ? 1 : 0;
    // Chinese punctuation: dashes, quotes, ellipsis, per mille, primes, 、。《》【】, full-width forms.
    switch (cp) {
    case 0x2013: case 0x2014: case 0x2018: case 0x2019: case 0x201C: case 0x201D:
    case 0x2026: case 0x2030: case 0x2032: case 0x2033: case 0x203B:
        return 1;
    default: break;
    }
    if ((cp >= 0x3000 && cp <= 0x301F) || (cp >= 0xFF01 && cp <= 0xFF5E) || (cp >= 0xFFE0 && cp <= 0xFFE5)) return 1;
    // Letterlike signs, numbers in circles, arrows, maths, boxes, shapes, stars.
    if (cp >= 0x2100 && cp <= 0x26FF) return 0;
    return -1;
}

// Weighs the characters of one reading in turn; a byte that is no character
// weighs twice what an implausible character's byte does.
class Tally {
public:
    void character(char32_t cp, std::size_t len) {
        if (len > 1) ++multiByte_;
        step(cp, len);
    }
    void badByte() { step(kBad, 1); }
    long finish() {
        step(U'\n', 0);
        return score_;
    }
    std::size_t multiByte() const { return multiByte_; }

private:
    static constexpr char32_t kBad = 0xFFFFFFFF;
    void step(char32_t next, std::size_t len) {
        if (curLen_ > 0) {
            if (cur_ == kBad) score_ -= 2;
            else score_ += plausibility(cur_, prev_, next) * static_cast<long>(curLen_);
        }
        prev_ = cur_;
        cur_ = next;
        curLen_ = len;
    }
    char32_t prev_ = U'\n', cur_ = U'\n';
    std::size_t curLen_ = 0, multiByte_ = 0;
    long score_ = 0;
};

}  // namespace

std::size_t utf8At(std::string_view s, std::size_t i, char32_t& cp) {
    const unsigned char c = static_cast<unsigned char>(s[i]);
    if (c < 0x80) {
        cp = c;
        return 1;
    }
    std::size_t extra;
    if ((c & 0xE0) == 0xC0) extra = 1, cp = c & 0x1F;
    else if ((c & 0xF0) == 0xE0) extra = 2, cp = c & 0x0F;
    else if ((c & 0xF8) == 0xF0) extra = 3, cp = c & 0x07;
    else return 0;
    if (i + extra >= s.size()) return 0;
    for (std::size_t k = 1; k <= extra; ++k) {
        const unsigned char d = static_cast<unsigned char>(s[i + k]);
        if ((d & 0xC0) != 0x80) return 0;
        cp = (cp << 6) | (d & 0x3F);
    }
    if ((extra == 1 && cp < 0x80) || (extra == 2 && cp < 0x800) || (extra == 3 && cp < 0x10000) || cp > 0x10FFFF ||
        (cp >= 0xD800 && cp <= 0xDFFF))
        return 0;
    return extra + 1;
}

bool isValidUtf8(std::string_view s) {
    char32_t cp;
    for (std::size_t i = 0, n = s.size(); i < n;) {
        const std::size_t len = utf8At(s, i, cp);
        if (len == 0) return false;
        i += len;
    }
    return true;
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

TextEncoding judgeEncoding(std::string_view s) {
    Tally utf8;
    std::size_t utf8Bad = 0;
    char32_t cp;
    for (std::size_t i = 0, n = s.size(); i < n;) {
        const std::size_t len = utf8At(s, i, cp);
        if (len == 0) {
            utf8.badByte();
            ++utf8Bad;
            ++i;
        } else {
            utf8.character(cp, len);
            i += len;
        }
    }
    if (utf8Bad == 0 && utf8.multiByte() == 0) return TextEncoding::Utf8;  // ASCII
    Tally gb;
    std::size_t gbBad = 0;
    walkGb18030(
        s,
        [&](char32_t c, std::size_t len) {
            gb.character(c, len);
            return true;
        },
        [&](std::size_t) {
            gb.badByte();
            ++gbBad;
            return true;
        });
    const long u = utf8.finish(), g = gb.finish();
    TextEncoding winner = u > g || (u == g && utf8Bad <= gbBad) ? TextEncoding::Utf8 : TextEncoding::Gb18030;
    // Stray bytes with no UTF-8 character beside them are no damaged UTF-8.
    if (winner == TextEncoding::Utf8 && utf8Bad > 0 && utf8.multiByte() == 0) winner = TextEncoding::Gb18030;
    return winner;
}

Decoded decodeAs(std::string_view s, TextEncoding encoding) {
    Decoded d;
    if (encoding == TextEncoding::Utf8) {
        char32_t cp;
        for (std::size_t i = 0, n = s.size(); i < n;) {
            const std::size_t len = utf8At(s, i, cp);
            if (len == 0) {
                d.text.assign(s.substr(0, i));
                d.badAt = i;
                return d;
            }
            i += len;
        }
        d.text.assign(s);
        return d;
    }
    d.text.reserve(s.size() + s.size() / 2);
    walkGb18030(
        s,
        [&](char32_t c, std::size_t) {
            appendUtf8(d.text, c);
            return true;
        },
        [&](std::size_t at) {
            d.badAt = at;
            return false;
        });
    return d;
}

Decoded decodeUtf16(std::string_view s, bool bigEndian) {
    Decoded d;
    d.text.reserve(s.size());
    auto unit = [&](std::size_t i) -> char32_t {
        return bigEndian ? char32_t(byteAt(s, i)) << 8 | byteAt(s, i + 1) : char32_t(byteAt(s, i + 1)) << 8 | byteAt(s, i);
    };
    const std::size_t n = s.size();
    for (std::size_t i = 0; i < n;) {
        if (i + 1 >= n) {
            d.badAt = i;
            return d;
        }
        char32_t cp = unit(i);
        std::size_t len = 2;
        if (cp >= 0xD800 && cp <= 0xDBFF) {
            const char32_t low = i + 3 < n ? unit(i + 2) : 0;
            if (low < 0xDC00 || low > 0xDFFF) {
                d.badAt = i;
                return d;
            }
            cp = 0x10000 + ((cp - 0xD800) << 10) + (low - 0xDC00);
            len = 4;
        } else if (cp >= 0xDC00 && cp <= 0xDFFF) {
            d.badAt = i;
            return d;
        }
        appendUtf8(d.text, cp);
        i += len;
    }
    return d;
}

}  // namespace importing
