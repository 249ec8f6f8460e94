#include "maintenance/encoding_decision.h"

#include <cctype>
#include <cstdlib>

#include "maintenance/encoding_judgement.h"
#include "maintenance/import_source.h"

namespace importing {
namespace {

using weighing::Reading;

// What an encoding named by a page stands for; None for one iconv does not know.
PageClaim claimOf(std::string encoding) {
    const std::string up = vb::UCase(encoding);
    if (up == "UTF-8" || up == "UTF8") return {PageKind::Utf8, "UTF-8"};
    if (up == "GB18030" || up == "CP936" || up == "GBK" || up == "GB2312") return {PageKind::Gb, "GB18030"};
    if (up == "CP950" || up == "BIG5" || up == "BIG5-HKSCS" || up == "BIG5HKSCS") return {PageKind::Big5, "Big5"};
    if (up == "CP932" || up == "SHIFT_JIS" || up == "SHIFT-JIS" || up == "SJIS") return {PageKind::Japanese, "CP932"};
    if (up == "CP949" || up == "EUC-KR" || up == "UHC") return {PageKind::Korean, "CP949"};
    try {
        (void)convertToUtf8("a", encoding);
    } catch (const vb::VbError&) {
        return {};
    }
    // The pages a Western or DOS program writes whatever its text: Latin-1,
    // Windows' Western page, the DOS pages of America and Western Europe,
    // plain ASCII.
    if (up == "CP1252" || up == "CP850" || up == "CP437" || up == "ISO-8859-1" || up == "LATIN1" || up == "ASCII")
        return {PageKind::Ansi, std::move(encoding)};
    return {PageKind::Other, std::move(encoding)};
}

// The weight of the texts in the claim's own reading; nothing where they
// are no text in it. UTF-8 and GB18030 weigh as the judgement weighed them.
std::optional<Plausibility> claimedWeight(std::string_view texts, const PageClaim& claim, const Judgement& j) {
    const auto whole = [](const Plausibility& p) { return p.bad == 0 ? std::optional(p) : std::nullopt; };
    if (claim.kind == PageKind::Utf8) return whole(j.encoding == TextEncoding::Utf8 ? j.weight : j.other);
    if (claim.kind == PageKind::Gb) return whole(j.encoding == TextEncoding::Gb18030 ? j.weight : j.other);
    if (claim.kind == PageKind::Big5) return whole(weighing::weigh(texts, Reading::Big5));
    if (claim.kind == PageKind::Japanese) return whole(weighing::weigh(texts, Reading::ShiftJis));
    if (claim.kind == PageKind::Korean) {
        // Korean weighs by how much likelier it is than its GB18030 reading.
        if (const auto evidence = weighing::koreanEvidence(texts)) {
            Plausibility p = weighing::weigh(texts, Reading::Gb18030);
            if (p.bad > 0) return std::nullopt;
            p.score += *evidence;
            return p;
        }
    }
    try {
        return weighText(convertToUtf8(texts, claim.encoding));
    } catch (const vb::VbError&) {
        return std::nullopt;
    }
}

// The reading the text makes likeliest where it names no encoding, and its
// weight: UTF-8's or GB18030's; under a page that stands for any ANSI page,
// the Big5, Shift-JIS or EUC-KR reading that the judgement finds far the
// likelier, which it refuses where nothing names such a page.
struct Rival {
    std::string encoding;
    Plausibility weight;
    Doubt doubt = Doubt::None;
};
Rival rivalOf(std::string_view texts, const Judgement& j, PageKind claimed) {
    Rival r{j.encoding == TextEncoding::Utf8 ? "UTF-8" : "GB18030", j.weight, j.doubt};
    if (claimed != PageKind::Ansi) return r;
    if (j.doubt == Doubt::Big5) return {"Big5", weighing::weigh(texts, Reading::Big5)};
    if (j.doubt == Doubt::ShiftJis) return {"CP932", weighing::weigh(texts, Reading::ShiftJis)};
    if (j.doubt == Doubt::Korean) {
        Plausibility p = j.weight;
        p.score += weighing::koreanEvidence(texts).value_or(0);
        return {"CP949", p};
    }
    return r;
}

// Whether the judgement's doubt names the page's own reading: the text
// bears the page out.
bool doubtNamesPage(Doubt doubt, PageKind kind) {
    switch (kind) {
    case PageKind::Big5: return doubt == Doubt::Big5 || doubt == Doubt::Big5OrGb;
    case PageKind::Japanese: return doubt == Doubt::ShiftJis;
    case PageKind::Korean: return doubt == Doubt::Korean || doubt == Doubt::KoreanOrGb;
    default: return false;
    }
}

ClaimedReading judgedReading(const Judgement& j) {
    ClaimedReading out;
    out.encoding = j.encoding == TextEncoding::Utf8 ? "UTF-8" : "GB18030";
    out.doubt = j.doubt;
    out.judged = true;
    if (j.doubt == Doubt::Foreign) out.encoding = "GB18030";
    if (j.doubt == Doubt::Close) out.rival = out.encoding == "UTF-8" ? "GB18030" : "UTF-8";
    if (j.doubt == Doubt::Big5OrGb) out.rival = "Big5";
    if (j.doubt == Doubt::KoreanOrGb) out.rival = "CP949";
    out.implausible = j.encoding == TextEncoding::Gb18030 && !j.weight.plausible();
    return out;
}

}  // namespace


std::vector<TextEncoding> believableReadings(std::string_view s, Doubt doubt) {
    const TextEncoding rival = doubt == Doubt::Big5OrGb ? TextEncoding::Big5 : TextEncoding::Utf8;
    const TextEncoding third = doubt == Doubt::Big5OrGb ? TextEncoding::Utf8 : TextEncoding::Big5;
    const auto reading = [](TextEncoding e) {
        return e == TextEncoding::Utf8 ? Reading::Utf8 : e == TextEncoding::Big5 ? Reading::Big5 : Reading::Gb18030;
    };
    std::vector<std::pair<TextEncoding, Plausibility>> weighed{{rival, weighing::weigh(s, reading(rival))},
                                                               {TextEncoding::Gb18030, weighing::weigh(s, reading(TextEncoding::Gb18030))}};
    // A third reading is believable where it is whole text, not suspect of
    // being yet another encoding, and not the less likely by the margin.
    const Plausibility p = weighing::weigh(s, reading(third));
    const long weaker = std::min(weighed[0].second.score, weighed[1].second.score);
    if (p.plausible() && !p.suspicious() && p.score + kEncodingMargin > weaker) {
        weighed.emplace_back(third, p);
        // The two likeliest are asked about.
        std::stable_sort(weighed.begin(), weighed.end(),
                         [](const auto& a, const auto& b) { return a.second.score > b.second.score; });
    }
    std::vector<TextEncoding> out;
    for (const auto& w : weighed) out.push_back(w.first);
    return out;
}

namespace {

// The first 40 characters of a text, "…" after them where there are more.
std::string shown(std::string_view text) {
    std::string out;
    char32_t cp;
    std::size_t i = 0;
    for (int k = 0; k < 40 && i < text.size(); ++k) {
        const std::size_t len = std::max<std::size_t>(1, utf8At(text, i, cp));
        out.append(text.substr(i, len));
        i += len;
    }
    if (i < text.size()) out += "…";
    return out;
}

}  // namespace

EncodingQuestion encodingQuestion(std::string where, std::string_view bytes, const std::vector<std::string>& readings) {
    EncodingQuestion q{std::move(where), {}};
    for (const std::string& e : readings) q.readings.emplace_back(e, shown(decodeIn(bytes, e).text));
    return q;
}

namespace {

std::string readingsText(const EncodingQuestion& q) {
    std::string out = q.where;
    for (std::size_t k = 0; k < q.readings.size(); ++k)
        out += std::string(k ? "，" : "") + "读作 " + encodingName(q.readings[k].first) + " 是“" + q.readings[k].second +
               "”";
    return out;
}

}  // namespace

std::string EncodingQuestion::prompt() const {
    return readingsText(*this) + "。按“是”读作 " + encodingName(readings[0].first) + "，按“否”读作 " +
           encodingName(readings[1].first) + "，按“取消”不导入。";
}

std::string EncodingQuestion::refusal() const { return readingsText(*this) + "，不能断定文件的编码。"; }

std::string askEncoding(const AskEncoding& ask, const EncodingQuestion& question) {
    if (!ask) sourceError(question.refusal());
    const std::optional<std::string> chosen = ask(question);
    if (!chosen) throw ImportCancelled();
    return *chosen;
}


PageClaim dbaseClaim(const char* codePage) {
    if (!codePage || !*codePage) return {};
    std::string cp(codePage);
    while (!cp.empty() && std::isspace(static_cast<unsigned char>(cp.back()))) cp.pop_back();
    const std::string up = vb::UCase(cp);
    if (up.rfind("LDID/", 0) == 0) {
        switch (std::atoi(up.c_str() + 5)) {
        case 0x01: return claimOf("CP437");
        case 0x02: return claimOf("CP850");
        case 0x03: case 0x57: return claimOf("CP1252");
        case 0x13: case 0x7B: return claimOf("CP932");
        case 0x4D: case 0x7A: return claimOf("GB18030");
        case 0x4E: case 0x79: return claimOf("CP949");
        case 0x4F: case 0x78: return claimOf("CP950");
        case 0x64: return claimOf("CP852");
        case 0x65: return claimOf("CP866");
        case 0xC8: return claimOf("CP1250");
        case 0xC9: return claimOf("CP1251");
        case 0xCA: return claimOf("CP1254");
        case 0xCB: return claimOf("CP1253");
        default: return {};
        }
    }
    if (up == "65001") return claimOf("UTF-8");
    if (up == "ANSI 936") return claimOf("GB18030");
    bool digits = !up.empty();
    for (const char c : up) digits = digits && std::isdigit(static_cast<unsigned char>(c));
    if (digits) return claimOf("CP" + up);
    if (up.rfind("ANSI ", 0) == 0) return claimOf("CP" + up.substr(5));
    return claimOf(up);
}

PageClaim workbookClaim(unsigned codePage) {
    switch (codePage) {
    case 367: return claimOf("ASCII");
    case 1200: return {};  // UTF-16: no page of bytes
    case 10000: case 0x8000: return claimOf("MACINTOSH");
    case 0x8001: return claimOf("CP1252");
    case 65001: return claimOf("UTF-8");
    default: return claimOf("CP" + std::to_string(codePage));
    }
}

ClaimedReading readUnderClaim(std::string_view texts, const PageClaim& claim) {
    if (claim.kind == PageKind::None) return judgedReading(judgeEncoding(texts));
    ClaimedReading out;
    out.encoding = claim.encoding;
    // Whole UTF-8 under a page naming UTF-8 is taken as it says, unweighed:
    // GBK is seldom whole UTF-8 beyond a few characters, and weighing a
    // large table's texts would cost its import a share of its time.
    if (allAscii(texts) || (claim.kind == PageKind::Utf8 && isValidUtf8(texts))) return out;
    const Judgement j = judgeEncoding(texts);
    if (claim.kind == PageKind::Gb) {
        // A page naming GBK gives way to whole UTF-8 that reads better; where
        // the two are alike likely it settles their doubt only if its reading
        // is the likelier. Over Big5 bytes its reading holds private-use codes.
        if (j.encoding == TextEncoding::Utf8 && j.weight.bad == 0 && j.weight.score > j.other.score &&
            (j.doubt == Doubt::None || j.doubt == Doubt::Close))
            return judgedReading(j);
        const Judgement named = judgeNamedGb18030(texts);
        out.doubt = named.doubt;
        out.privateUse = named.weight.privateUse > 0;
        return out;
    }
    if (doubtNamesPage(j.doubt, claim.kind)) return out;
    const Rival rival = rivalOf(texts, j, claim.kind);
    if (rival.encoding == claim.encoding) return out;
    // The page's reading holds unless another is whole and the likelier;
    // by less than the margin, the two are alike likely and both shown.
    const std::optional<Plausibility> page = claimedWeight(texts, claim, j);
    const Plausibility& w = rival.weight;
    if (page && (w.bad > 0 || w.privateUse > 0 || w.score <= page->score)) return out;
    // Two readings a person would both take for text stay the user's to
    // choose up to the wider margin, as where no page is named.
    if (page && (w.score < page->score + kEncodingMargin ||
                 (page->believable() && w.believable() && w.score < page->score + kBelievableMargin))) {
        out.rival = rival.encoding;
        out.judged = true;
        return out;
    }
    if (rival.encoding == "UTF-8" || rival.encoding == "GB18030") return judgedReading(j);
    out.encoding = rival.encoding;
    out.judged = true;
    return out;
}

std::vector<std::string> askedReadings(std::string_view texts, const ClaimedReading& reading) {
    if (undecided(reading.doubt)) {
        std::vector<std::string> out;
        for (const TextEncoding e : believableReadings(texts, reading.doubt)) out.emplace_back(encodingName(e));
        return out;
    }
    if (reading.rival == "GB18030") return {reading.encoding, reading.rival};
    return {reading.rival, reading.encoding};
}

void chooseReading(ClaimedReading& reading, std::string_view texts, const EachText& eachText, const AskEncoding& ask) {
    if (!reading.asked()) return;
    const std::vector<std::string> readings = askedReadings(texts, reading);
    std::optional<EncodingQuestion> question;
    eachText([&](std::string_view bytes, const std::function<std::string()>& where) {
        if (decodeIn(bytes, readings[0]).text == decodeIn(bytes, readings[1]).text) return true;
        question = encodingQuestion(where(), bytes, readings);
        return false;
    });
    // Readings alike text by text are one reading.
    reading.encoding = question ? askEncoding(ask, *question) : readings[0];
    reading.rival.clear();
    reading.doubt = Doubt::None;
    reading.chosen = true;
}

std::string doubtOf(std::string_view bytes, const ClaimedReading& reading) {
    if (allAscii(bytes)) return {};
    return namedRefusal(reading.doubt);
}

Decoded readText(std::string_view bytes, const ClaimedReading& reading) {
    Decoded d = decodeIn(bytes, reading.encoding);
    const bool foreign = reading.doubt == Doubt::Foreign;
    if (d.whole() && reading.encoding == "GB18030" && (reading.implausible || foreign || reading.privateUse)) {
        const Plausibility p = weighText(d.text);
        if (!p.plausible() || (foreign && p.suspicious()) || (reading.privateUse && p.privateUse > 0)) d.badAt = 0;
    }
    return d;
}

std::string notReadable(const ClaimedReading& reading, std::string_view bytes, CutBy cut) {
    if (cut == CutBy::FileEnd) return "在一个字的中间结束，文件不完整。";
    if (cut == CutBy::FieldWidth) return "的文字在字段的宽度处截断了一个字（写入它的程序按字节截断），不能读取。";
    if (reading.encoding == "GB18030") {
        // GBK's user-defined codes (造字) are GB18030's private-use codes:
        // their glyphs live in the font of the computer that made them.
        // Only where hanzi around them speak for the reading: bytes of no text
        // read as GB18030 give such codes as well.
        const Decoded d = decodeIn(bytes, "GB18030");
        const Plausibility p = d.whole() ? weighText(d.text) : Plausibility{};
        if (p.privateUse > 0 && p.bad == 0 && p.forIt > 0 && p.against <= p.forIt)
            return "有 GBK 的用户自定义字（造字），它们只在造字的电脑上有字形，别处显示不出，不能导入。";
    }
    if (reading.judged && (reading.encoding == "UTF-8" || reading.encoding == "UTF-16"))
        return "的 " + reading.encoding + " 文字已损坏。";
    if (!allAscii(bytes) && isValidUtf8(bytes))
        return "是有效的 UTF-8 文字，文件却读作 " + encodingName(reading.encoding) + "，其中读不通，不能断定文件的编码。";
    if (reading.judged && reading.encoding == "GB18030") return "既不是 UTF-8 也不是 GB18030 编码的文字。";
    return "不是 " + encodingName(reading.encoding) + " 编码的文字。";
}

}  // namespace importing
