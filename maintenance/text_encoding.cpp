#include "maintenance/text_encoding.h"

#include <QChar>
#include <iconv.h>

#include <array>
#include <bitset>
#include <memory>
#include <vector>

#include "maintenance/import_source.h"
#include "platform/ado/detail.h"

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

constexpr char32_t kBad = 0xFFFFFFFF;  // a byte that is no character of the reading

// Letters of the Latin alphabets beyond ASCII: Latin-1's letters, Latin
// Extended-A and -B (Central European letters, the tone letters of pinyin).
bool westernLetter(char32_t c) { return c >= 0xC0 && c <= 0xFF && c != 0xD7 && c != 0xF7; }
bool latinLetter(char32_t c) { return asciiLetter(c) || westernLetter(c) || (c >= 0x100 && c <= 0x24F); }
// Latin-1's signs: ° ± × ÷ · ¥ © and the no-break space.
bool latinSign(char32_t c) { return (c >= 0xA0 && c <= 0xBF) || c == 0xD7 || c == 0xF7; }
bool upperLetter(char32_t c) { return QChar::isUpper(c); }

// Chinese and full-width punctuation: dashes, quotes, ellipsis, per mille,
// primes, 、。《》【】, full-width forms.
bool chinesePunctuation(char32_t c) {
    switch (c) {
    case 0x2013: case 0x2014: case 0x2018: case 0x2019: case 0x201C: case 0x201D:
    case 0x2026: case 0x2030: case 0x2032: case 0x2033: case 0x203B:
        return true;
    default: break;
    }
    return (c >= 0x3000 && c <= 0x301F) || (c >= 0xFF01 && c <= 0xFF5E) || (c >= 0xFFE0 && c <= 0xFFE5);
}
bool commonHanzi(char32_t c) { return c < 0x10000 && gbTables().common.test(c); }
bool chinese(char32_t c) { return commonHanzi(c) || chinesePunctuation(c); }

// A word of Latin letters that a European name is written in: three letters
// or more, ASCII letters among them, written in one case or capitalised
// (Müller, CAFÉ, Núñez, Łódź), and not run together with a number. "PEé",
// "Aé" or "3é" are no such words: they are what a hanzi's GBK bytes give
// read as UTF-8 after a product code or a number.
bool europeanWord(const std::vector<char32_t>& cps, std::size_t from, std::size_t to) {
    if (to - from < 3) return false;
    if ((from > 0 && asciiDigit(cps[from - 1])) || (to < cps.size() && asciiDigit(cps[to]))) return false;
    bool ascii = false, allUpper = true, restLower = true;
    for (std::size_t k = from; k < to; ++k) {
        ascii = ascii || asciiLetter(cps[k]);
        const bool upper = upperLetter(cps[k]);
        allUpper = allUpper && upper;
        if (k > from) restLower = restLower && !upper;
    }
    return ascii && (allUpper || restLower);
}

// Weighs the characters of one reading, a line at a time: how often each
// occurs in the texts a Chinese shop keeps, per byte, so that both readings
// of a file are weighed over the same bytes. Common hanzi, Chinese
// punctuation and the accented letters of Western European words weigh
// much, the other Latin letters of such words (ř, ł) less than a hanzi;
// signs beside digits or letters prove nothing; rare hanzi, kana, other
// scripts, private-use codes, isolated signs and letters outside a word
// weigh against, and a byte that is no character twice as much. It counts
// the characters that speak for the reading and those against it too.
class Tally {
public:
    void character(char32_t cp, std::size_t len) {
        if (len > 1) ++multiByte_;
        cps_.push_back(cp);
        lens_.push_back(static_cast<unsigned char>(len));
        // A line is weighed whole; a line without end in parts, between words.
        if (cp == '\n' || (cps_.size() >= kPart && !latinLetter(cp))) weighLine();
    }
    void badByte() { character(kBad, 1); }
    Plausibility finish() {
        weighLine();
        return result_;
    }
    std::size_t multiByte() const { return multiByte_; }

    static constexpr std::size_t kPart = 1 << 16;

private:

    void weighLine() {
        const std::size_t n = cps_.size();
        std::size_t wordFrom = 0, wordTo = 0;
        bool wordEuropean = false;
        for (std::size_t i = 0; i < n; ++i) {
            const char32_t cp = cps_[i];
            const long len = lens_[i];
            const char32_t prev = i > 0 ? cps_[i - 1] : U'\n', next = i + 1 < n ? cps_[i + 1] : U'\n';
            int w = 0;  // per byte
            if (cp == kBad) {
                w = -2;
            } else if (cp < 0x80) {
                w = (cp >= 0x20 && cp < 0x7F) || cp == '\t' || cp == '\n' || cp == '\r' ? 0 : -1;
            } else if (chinese(cp)) {
                // Inside a word of small Latin letters a hanzi is what a
                // European letter's bytes give read as GBK (M纸ller).
                const bool inWord = prev >= 'a' && prev <= 'z' && next >= 'a' && next <= 'z';
                w = inWord ? 1 : 2;
            } else if (latinLetter(cp)) {
                if (i >= wordTo) {
                    wordFrom = i;
                    while (wordFrom > 0 && latinLetter(cps_[wordFrom - 1])) --wordFrom;
                    wordTo = i;
                    while (wordTo < n && latinLetter(cps_[wordTo])) ++wordTo;
                    wordEuropean = europeanWord(cps_, wordFrom, wordTo);
                }
                w = wordEuropean ? (westernLetter(cp) ? 2 : 1) : -1;
            } else if (latinSign(cp)) {
                const auto beside = [](char32_t c) { return asciiLetter(c) || asciiDigit(c) || chinese(c); };
                w = beside(prev) || beside(next) ? 0 : -1;
            } else if (cp >= 0x2100 && cp <= 0x26FF) {
                // Letterlike signs, numbers in circles, arrows, maths, boxes, shapes, stars.
                w = 0;
            } else {
                w = -1;
            }
            result_.score += w * len;
            if (w > 0) ++result_.forIt;
            else if (w < 0) ++result_.against;
        }
        cps_.clear();
        lens_.clear();
    }

    std::vector<char32_t> cps_;
    std::vector<unsigned char> lens_;
    std::size_t multiByte_ = 0;
    Plausibility result_;
};

// The characters of bytes read as UTF-8 into a tally; gives the bytes that are none.
std::size_t tallyUtf8(Tally& t, std::string_view s) {
    std::size_t badBytes = 0;
    char32_t cp;
    for (std::size_t i = 0, n = s.size(); i < n;) {
        const std::size_t len = utf8At(s, i, cp);
        if (len == 0) {
            t.badByte();
            ++badBytes;
            ++i;
        } else {
            t.character(cp, len);
            i += len;
        }
    }
    return badBytes;
}

// The characters of bytes read as GB18030 into a tally; gives the bytes that are none.
std::size_t tallyGb18030(Tally& t, std::string_view s) {
    std::size_t badBytes = 0;
    walkGb18030(
        s,
        [&](char32_t c, std::size_t len) {
            t.character(c, len);
            return true;
        },
        [&](std::size_t) {
            t.badByte();
            ++badBytes;
            return true;
        });
    return badBytes;
}

// The tally of UTF-8 text.
Plausibility weighUtf8(std::string_view s, std::size_t* bad = nullptr, std::size_t* multiByte = nullptr) {
    Tally t;
    const std::size_t badBytes = tallyUtf8(t, s);
    if (bad) *bad = badBytes;
    if (multiByte) *multiByte = t.multiByte();
    return t.finish();
}

Plausibility operator+(const Plausibility& a, const Plausibility& b) {
    Plausibility p;
    p.score = a.score + b.score;
    p.forIt = a.forIt + b.forIt;
    p.against = a.against + b.against;
    return p;
}

// Both readings' tallies of a file and the bytes that are no character in each.
struct Readings {
    Plausibility utf8, gb;
    std::size_t utf8Bad = 0, utf8Multi = 0, gbBad = 0;
};

// Both readings weighed character by character over the whole file.
Readings weighBoth(std::string_view s) {
    Readings r;
    r.utf8 = weighUtf8(s, &r.utf8Bad, &r.utf8Multi);
    if (r.utf8Bad == 0 && r.utf8Multi == 0) return r;  // ASCII: no second reading
    Tally gb;
    r.gbBad = tallyGb18030(gb, s);
    r.gb = gb.finish();
    return r;
}

// A byte below '0' (a control, a blank, !"#$%&'()*+,-./) is one and the
// same character in both readings: no UTF-8 or GB18030 sequence holds one.
// Its weight is its own, and to the characters beside it it is what the end
// of a line is: no letter, digit or hanzi. So the text between two such
// bytes weighs the same alone as in its line, and where it is ASCII it
// weighs the same in both readings: it is weighed once, and only the rest
// in each reading. Lines too long to be weighed whole (Tally::kPart) are
// weighed as they come, in both readings.
Readings weighBothBySegments(std::string_view s) {
    Tally shared, utf8, gb;
    Readings r;
    const std::size_t n = s.size();
    auto segment = [&](std::size_t from, std::size_t to, bool high) {
        if (from == to) return;
        const std::string_view seg = s.substr(from, to - from);
        if (!high) {
            for (const char c : seg) shared.character(static_cast<unsigned char>(c), 1);
            return;
        }
        // Weighed alone, as a line of its own: a line break weighs nothing.
        r.utf8Bad += tallyUtf8(utf8, seg);
        utf8.character(U'\n', 1);
        r.gbBad += tallyGb18030(gb, seg);
        gb.character(U'\n', 1);
    };
    for (std::size_t from = 0; from < n;) {
        const std::size_t lf = s.find('\n', from);
        const std::size_t end = lf == std::string_view::npos ? n : lf + 1;
        if (end - from >= Tally::kPart) {
            const std::string_view line = s.substr(from, end - from);
            r.utf8Bad += tallyUtf8(utf8, line);
            r.gbBad += tallyGb18030(gb, line);
            // A last line without its end stands alone too.
            if (line.back() != '\n') {
                utf8.character(U'\n', 1);
                gb.character(U'\n', 1);
            }
        } else {
            std::size_t segFrom = from;
            bool high = false;
            for (std::size_t i = from; i < end; ++i) {
                const unsigned char c = byteAt(s, i);
                if (c >= 0x80) {
                    high = true;
                } else if (c < 0x30) {
                    segment(segFrom, i, high);
                    shared.character(c, 1);
                    segFrom = i + 1;
                    high = false;
                }
            }
            segment(segFrom, end, high);
        }
        from = end;
    }
    const Plausibility common = shared.finish();
    r.utf8 = common + utf8.finish();
    r.gb = common + gb.finish();
    r.utf8Multi = utf8.multiByte();
    return r;
}

Judgement decide(const Readings& r) {
    if (r.utf8Bad == 0 && r.utf8Multi == 0) return {TextEncoding::Utf8, r.utf8};  // ASCII
    bool utf8 = r.utf8.score > r.gb.score || (r.utf8.score == r.gb.score && r.utf8Bad <= r.gbBad);
    // Stray bytes with no UTF-8 character beside them are no damaged UTF-8.
    if (utf8 && r.utf8Bad > 0 && r.utf8Multi == 0) utf8 = false;
    return utf8 ? Judgement{TextEncoding::Utf8, r.utf8} : Judgement{TextEncoding::Gb18030, r.gb};
}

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

Plausibility weighText(std::string_view utf8) { return weighUtf8(utf8); }

Judgement judgeEncoding(std::string_view s) {
    if (!ado::detail::shortcutsOn()) return judgeEncodingInFull(s);
    return decide(weighBothBySegments(s));
}

Judgement judgeEncodingInFull(std::string_view s) { return decide(weighBoth(s)); }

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
