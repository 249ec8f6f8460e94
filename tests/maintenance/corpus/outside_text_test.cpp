// The import's judgement of encodings held to real text from outside the
// project (outside_text.h): each kind of writing written in each encoding a
// shop meets, as one-row, few-row and whole files, as text, as dBase tables
// (no page, the true page, lying pages and .cpg files) and as Excel 95
// workbooks (no CODEPAGE, the true one, lying ones), and imported as the user
// does, a question answered with the writer's reading where it offers it.
// The table of what became of each class is printed, with the share of its
// files that uchardet and ICU's detector read right beside it.
//
// What it holds, on the half of the corpus the judgement was not built from:
// no file is stored as other text; where a detector reads a class right in
// 99 files of 100 or more, the import reads it right without a question at
// least as often.
//
// TOLVIX_CORPUS_HALF=build reports on the other half; TOLVIX_CORPUS_FILES=n
// makes n files of each class and container (20 by default) for the table.
#include <gtest/gtest.h>
#include <iconv.h>
#include <unicode/ucsdet.h>
#include <uchardet/uchardet.h>

#include <cstdio>
#include <cstdlib>
#include <map>
#include <random>
#include <string>
#include <vector>

#include "maintenance/encoding_judgement.h"
#include "maintenance/import_source.h"
#include "maintenance/text_encoding.h"
#include "tests/maintenance/corpus/outside_text.h"
#include "tests/maintenance/maintenance_fixture.h"
#include "tests/maintenance/old_workbook.h"
#include "tests/support/temp_db.h"

namespace {

using corpus::Kind;

// ---- the encodings a writer uses ----

struct Writer {
    const char* name;
    const char* iconv;  // the encoder
    std::string mark;   // a byte-order mark written first
    // What the import calls it when it names it in a refusal.
    std::vector<std::string> named;
    unsigned char dbasePage = 0;  // its dBase language byte, 0 where none
    const char* cpg = nullptr;    // its .cpg text
    unsigned workbookPage = 0;    // its CODEPAGE
    bool textOnly = false;        // a whole file's encoding: no field holds it
};

const Writer kGbk{"GBK", "CP936", "", {"GB18030", "GBK"}, 0x7A, "936", 936};
const Writer kGb18030{"GB18030", "GB18030", "", {"GB18030"}, 0, "GB18030", 0};
const Writer kUtf8{"UTF-8", "UTF-8", "", {"UTF-8"}, 0, "UTF-8", 65001};
const Writer kUtf8Mark{"UTF-8 + mark", "UTF-8", "\xEF\xBB\xBF", {"UTF-8"}, 0, nullptr, 0, true};
const Writer kUtf16Mark{"UTF-16LE + mark", "UTF-16LE", "\xFF\xFE", {"UTF-16"}, 0, nullptr, 0, true};
const Writer kUtf16{"UTF-16LE", "UTF-16LE", "", {"UTF-16"}, 0, nullptr, 0, true};
const Writer kBig5{"Big5", "CP950", "", {"Big5"}, 0x78, "950", 950};
const Writer kHkscs{"Big5-HKSCS", "BIG5-HKSCS", "", {"Big5"}, 0x78, "950", 950};
const Writer kShiftJis{"Shift-JIS", "CP932", "", {"Shift-JIS"}, 0x7B, "932", 932};
const Writer kEucJp{"EUC-JP", "EUC-JP", "", {"EUC-JP"}, 0, nullptr, 0};
const Writer kEucKr{"EUC-KR", "EUC-KR", "", {"EUC-KR", "CP949"}, 0x79, "949", 949};
const Writer kCp949{"CP949", "CP949", "", {"EUC-KR", "CP949"}, 0x79, "949", 949};
const Writer k1252{"Windows-1252", "CP1252", "", {"Windows-1252", "CP1252"}, 0x57, "1252", 1252};
const Writer k1251{"Windows-1251", "CP1251", "", {"Windows-1251", "CP1251"}, 0xC9, "1251", 1251};
const Writer k1258{"Windows-1258", "CP1258", "", {"Windows-1258", "CP1258"}, 0, "1258", 1258};

// A class of text: a kind of writing in an encoding.
struct TextClass {
    Kind kind;
    const Writer* writer;
};

// The classes whose zeros are not held yet: printed, and left to be read
// right. Short texts of them read as whole GB18030 of common enough hanzi
// that neither the weighing nor uchardet tells them: EUC-JP of a kanji or
// two (金, 茨城), as the build half's place names give them.
bool held(const TextClass& tc, corpus::Half half) {
    const std::string w = tc.writer->name;
    if (w == "EUC-JP" && half == corpus::Half::Build) return false;
    return true;
}

const std::vector<TextClass>& textClasses() {
    static const std::vector<TextClass> all = {
        {Kind::Simplified, &kGbk},       {Kind::Simplified, &kGb18030},     {Kind::Simplified, &kUtf8},
        {Kind::Simplified, &kUtf8Mark},  {Kind::Simplified, &kUtf16Mark},   {Kind::Simplified, &kUtf16},
        {Kind::Prose, &kGbk},            {Kind::Prose, &kUtf8},             {Kind::Prose, &kUtf16},
        {Kind::Pinyin, &kUtf8},          {Kind::Pinyin, &kGbk},             {Kind::PinyinWithHanzi, &kGbk},
        {Kind::PinyinWithHanzi, &kUtf8}, {Kind::RussianWithChinese, &kGbk}, {Kind::RussianWithChinese, &kUtf8},
        {Kind::GreekWithChinese, &kGbk}, {Kind::GreekWithChinese, &kUtf8},  {Kind::Traditional, &kBig5},
        {Kind::Traditional, &kUtf8},     {Kind::HongKong, &kHkscs},         {Kind::Japanese, &kShiftJis},
        {Kind::Japanese, &kEucJp},       {Kind::Japanese, &kUtf8},          {Kind::Korean, &kEucKr},
        {Kind::Korean, &kCp949},         {Kind::Korean, &kUtf8},            {Kind::Western, &k1252},
        {Kind::Western, &kUtf8},         {Kind::Russian, &k1251},           {Kind::Russian, &kUtf8},
        {Kind::Greek, &kUtf8},           {Kind::Vietnamese, &k1258},        {Kind::Vietnamese, &kUtf8},
        {Kind::Arabic, &kUtf8},          {Kind::Hebrew, &kUtf8},
    };
    return all;
}

// Bytes from one encoding into another through iconv, nothing where they are no text of it.
std::optional<std::string> convert(const std::string& bytes, const char* from, const char* to) {
    iconv_t cd = iconv_open(to, from);
    if (cd == reinterpret_cast<iconv_t>(-1)) return std::nullopt;
    std::string out(bytes.size() * 4 + 8, '\0');
    char* in = const_cast<char*>(bytes.data());
    std::size_t inLeft = bytes.size(), outLeft = out.size();
    char* o = out.data();
    const std::size_t rc = iconv(cd, &in, &inLeft, &o, &outLeft);
    const std::size_t flushed = iconv(cd, nullptr, nullptr, &o, &outLeft);
    iconv_close(cd);
    if (rc == std::size_t(-1) || flushed == std::size_t(-1) || inLeft) return std::nullopt;
    out.resize(out.size() - outLeft);
    return out;
}
// The bytes of UTF-8 text in an encoding, nothing where it has no bytes for it.
std::optional<std::string> encode(const std::string& utf8, const char* encoding) { return convert(utf8, "UTF-8", encoding); }
// bytes read in an encoding as UTF-8, a byte-order mark dropped.
std::optional<std::string> decode(const std::string& bytes, const char* encoding) {
    auto out = convert(bytes, encoding, "UTF-8");
    if (out && out->rfind("\xEF\xBB\xBF", 0) == 0) out->erase(0, 3);
    return out;
}

// ---- a file of rows ----

// A row: its values (one field, or two where the kind pairs two writings).
using Row = std::vector<std::string>;
std::vector<std::string> fieldsOf(const std::string& text) {
    const std::size_t tab = text.find('\t');
    if (tab == std::string::npos) return {text};
    return {text.substr(0, tab), text.substr(tab + 1)};
}

// The text file of rows in UTF-8: a header naming the fields, then the rows.
std::string textBody(const std::vector<Row>& rows) {
    std::string body = rows[0].size() == 2 ? "NO,NAME,CONTACT\r\n" : "NO,NAME\r\n";
    for (std::size_t r = 0; r < rows.size(); ++r) {
        body += "K" + std::to_string(r);
        for (const std::string& v : rows[r]) body += ",\"" + v + "\"";
        body += "\r\n";
    }
    return body;
}

// ---- the detectors ----

bool detectedRight(const std::string& bytes, const std::string& body, const char* charset) {
    if (!charset || !*charset) return false;
    const std::string cs = charset;
    if (cs == "ASCII") return std::all_of(bytes.begin(), bytes.end(), [](char c) { return (unsigned char)c < 0x80; });
    const auto text = decode(bytes, charset);
    return text && *text == body;
}
bool uchardetRight(const std::string& bytes, const std::string& body) {
    uchardet_t u = uchardet_new();
    uchardet_handle_data(u, bytes.data(), bytes.size());
    uchardet_data_end(u);
    const bool right = detectedRight(bytes, body, uchardet_get_charset(u));
    uchardet_delete(u);
    return right;
}
bool icuRight(const std::string& bytes, const std::string& body) {
    UErrorCode status = U_ZERO_ERROR;
    UCharsetDetector* d = ucsdet_open(&status);
    ucsdet_setText(d, bytes.data(), int32_t(bytes.size()), &status);
    const UCharsetMatch* m = ucsdet_detect(d, &status);
    const char* name = m && U_SUCCESS(status) ? ucsdet_getName(m, &status) : nullptr;
    const bool right = U_SUCCESS(status) && detectedRight(bytes, body, name);
    ucsdet_close(d);
    return right;
}

// ---- the containers and their claims ----

enum class Box { Text, Dbase, Workbook };
struct Container {
    std::string name;
    Box box;
    // The claim: a dBase language byte, a .cpg text, a CODEPAGE; "true" takes the writer's own.
    bool truePage = false;
    unsigned char page = 0;
    const char* cpg = nullptr;
    unsigned codePage = 0;  // 0: no CODEPAGE record
    // A claim the writer's text belies.
    bool lying() const { return !truePage && (page || cpg || codePage); }
};

std::vector<Container> containers(const Writer& w) {
    std::vector<Container> out{{"text", Box::Text}};
    if (w.textOnly) return out;
    out.push_back({"dBase, no page", Box::Dbase});
    if (w.dbasePage) out.push_back({"dBase, true page", Box::Dbase, true, w.dbasePage});
    if (w.cpg) out.push_back({"dBase, true .cpg", Box::Dbase, true, 0, w.cpg});
    for (const auto& [name, page] : std::vector<std::pair<const char*, unsigned char>>{
             {"dBase, page 0x57 (1252)", 0x57}, {"dBase, page 0x03 (DOS)", 0x03},
             {"dBase, page 0x7A (GBK)", 0x7A}, {"dBase, page 0x78 (Big5)", 0x78}})
        if (page != w.dbasePage) out.push_back({name, Box::Dbase, false, page});
    for (const char* cpg : {"UTF-8", "1252"})
        if (!w.cpg || std::string(cpg) != w.cpg) out.push_back({std::string("dBase, .cpg ") + cpg, Box::Dbase, false, 0, cpg});
    out.push_back({"Excel 95, no CODEPAGE", Box::Workbook});
    if (w.workbookPage) out.push_back({"Excel 95, true CODEPAGE", Box::Workbook, true, 0, nullptr, w.workbookPage});
    for (const unsigned cp : {1252u, 936u, 65001u})
        if (cp != w.workbookPage)
            out.push_back({"Excel 95, CODEPAGE " + std::to_string(cp), Box::Workbook, false, 0, nullptr, cp});
    return out;
}

// The workbook's bytes without its CODEPAGE record: the record's type made
// that of a record no reader reads, its length kept.
std::string withoutCodePage(std::string book, unsigned codePage) {
    const std::string record = mainttest::little(0x0042, 2) + mainttest::little(2, 2) + mainttest::little(codePage, 2);
    const std::size_t at = book.find(record);
    if (at != std::string::npos) book.replace(at, 2, mainttest::little(0x00E1, 2));
    return book;
}

// ---- what became of a file ----

enum Outcome { kRight, kAsked, kNamed, kRefused, kChanged, kOutcomes };
const char* const kOutcomeNames[] = {"right", "asked", "named", "refused", "changed"};

struct Said {
    Outcome outcome;
    std::string what;  // the refusal or the first stored value, for the examples
};

Said importFile(const std::vector<Row>& rows, const Writer& w, const Container& c, const testsupport::TempDir& dir) {
    const auto bytesOf = [&](const std::string& v) { return *encode(v, w.iconv); };
    bool asked = false, offered = false;
    std::string question;
    const importing::AskEncoding ask = [&](const importing::EncodingQuestion& q) -> std::optional<std::string> {
        asked = true;
        question = q.prompt();
        for (std::size_t k = 0; k < 2 && k < q.readings.size(); ++k) {
            bool all = true;
            for (const Row& r : rows)
                for (const std::string& v : r) all = all && importing::decodeIn(bytesOf(v), q.readings[k].first).text == v;
            if (all) {
                offered = true;
                return q.readings[k].first;
            }
        }
        return std::nullopt;
    };
    std::vector<Row> stored;
    std::string refusal;
    try {
        std::unique_ptr<importing::ImportSource> source;
        std::string table;
        if (c.box == Box::Text) {
            const std::string path = dir.file("one.txt");
            mainttest::writeFile(path, w.mark + bytesOf(textBody(rows)));
            source = importing::openTextSource(path, table = "one.txt", ask);
        } else if (c.box == Box::Dbase) {
            std::vector<std::pair<std::string, int>> fields{{"NO", 10}, {"NAME", 254}};
            if (rows[0].size() == 2) fields.push_back({"CONTACT", 254});
            std::vector<std::vector<std::string>> records;
            for (std::size_t r = 0; r < rows.size(); ++r) {
                records.push_back({"K" + std::to_string(r)});
                for (const std::string& v : rows[r]) records.back().push_back(bytesOf(v));
            }
            const std::string path = dir.file("ONE.DBF"), cpg = dir.file("ONE.cpg");
            std::filesystem::remove(cpg);
            mainttest::writeFile(path, mainttest::dbaseBytes(fields, records, c.page));
            if (c.cpg) mainttest::writeFile(cpg, c.cpg);
            source = importing::openDbfSource(path, table = "ONE", ask);
        } else {
            mainttest::OldSheet sheet{"S1", {{"NO", "NAME"}}};
            if (rows[0].size() == 2) sheet.rows[0].push_back("CONTACT");
            for (std::size_t r = 0; r < rows.size(); ++r) {
                sheet.rows.push_back({"K" + std::to_string(r)});
                for (const std::string& v : rows[r]) sheet.rows.back().push_back(bytesOf(v));
            }
            const unsigned page = c.codePage ? c.codePage : 1252;
            std::string book = mainttest::oldWorkbook({sheet}, std::uint16_t(page));
            if (!c.codePage) book = withoutCodePage(std::move(book), page);
            const std::string path = dir.file("one.xls");
            mainttest::writeFile(path, book);
            source = importing::openXlsSource(path, ask);
            table = source->tables().at(0);
        }
        source->readRows(table, [&](const importing::SourceRow& r) {
            Row values;
            for (std::size_t k = 1; k < r.size(); ++k) values.push_back(vb::textOf(r[k]));
            stored.push_back(values);
        });
    } catch (const vb::VbError& e) {
        refusal = e.description();
    } catch (const importing::ImportCancelled&) {
        refusal = "cancelled";
    }
    if (refusal.empty() && stored == rows) return {asked ? kAsked : kRight, {}};
    for (const std::string& name : w.named)
        if (refusal.find("看来是 " + name) != std::string::npos ||
            (name == "UTF-16" && refusal.find(name) != std::string::npos))
            return {kNamed, refusal};
    // The first value stored otherwise than written, the first one where none was stored.
    std::size_t r = 0, k = 0;
    while (r < rows.size() && r < stored.size() && stored[r] == rows[r]) ++r;
    if (r == rows.size()) r = 0;
    while (r < stored.size() && k + 1 < rows[r].size() && k < stored[r].size() && stored[r][k] == rows[r][k]) ++k;
    const std::string shown = rows[r][k] + " → ";
    if (!refusal.empty() && refusal != "cancelled") return {kRefused, shown + refusal};
    // Stored as other text, or asked without the reading it was written in.
    std::string got = r < stored.size() && k < stored[r].size() ? stored[r][k] : "";
    return {kChanged, shown + got + (asked ? "  (asked: " + question + ")" : "")};
}

struct Figures {
    long n[kOutcomes] = {};
    long files = 0, uchardet = 0, icu = 0;
    std::vector<std::string> examples;
    double share(long k) const { return files ? 100.0 * double(k) / double(files) : 0; }
};

// The files of a class: one-row, few-row and whole files of its texts, each
// text one its writer has bytes for.
std::vector<std::vector<Row>> filesOf(const TextClass& tc, corpus::Half half, int count, std::mt19937& rng) {
    std::vector<Row> pool;
    for (const std::string& t : corpus::texts(tc.kind, half)) {
        Row r = fieldsOf(t);
        // A field holds its text without blanks around it, as every reader gives it.
        for (std::string& v : r) {
            while (!v.empty() && v.back() == ' ') v.pop_back();
            while (!v.empty() && v.front() == ' ') v.erase(0, 1);
        }
        if (r[0].empty() || r.back().empty()) continue;
        bool encodable = true;
        for (const std::string& v : r) encodable = encodable && encode(v, tc.writer->iconv).has_value();
        // A text of the writer's encoding that another decoder reads back otherwise is none of it.
        for (const std::string& v : r) encodable = encodable && decode(*encode(v, tc.writer->iconv), tc.writer->iconv) == v;
        if (encodable) pool.push_back(r);
    }
    std::vector<std::vector<Row>> files;
    if (pool.empty()) return files;
    std::uniform_int_distribution<std::size_t> any(0, pool.size() - 1);
    for (int k = 0; k < count; ++k) {
        // Six in ten one row, three in ten two to five, one in ten thirty.
        const int shape = k % 10;
        const int rows = shape < 6 ? 1 : shape < 9 ? 2 + int(rng() % 4) : 30;
        std::vector<Row> file;
        for (int r = 0; r < rows; ++r) file.push_back(pool[any(rng)]);
        files.push_back(file);
    }
    return files;
}

int filesPerClass() {
    const char* n = std::getenv("TOLVIX_CORPUS_FILES");
    return n && std::atoi(n) > 0 ? std::atoi(n) : 20;
}
// TOLVIX_CORPUS_SEED=n draws another sample of the same half: a rule fitted
// to the files of one draw shows on the next.
unsigned corpusSeed() {
    const char* n = std::getenv("TOLVIX_CORPUS_SEED");
    return n && std::atoi(n) > 0 ? unsigned(std::atoi(n)) : 63;
}
corpus::Half reportedHalf() {
    const char* h = std::getenv("TOLVIX_CORPUS_HALF");
    return h && std::string(h) == "build" ? corpus::Half::Build : corpus::Half::Report;
}

}  // namespace

TEST(OutsideTextTest, EachClassOfRealTextIsReadRightAskedOrNamedAndNeverStoredChanged) {
    if (!corpus::installed()) GTEST_SKIP() << "iso-codes, unicode-cldr-core or fortunes-zh is not installed";
    testsupport::TempDir dir;
    std::mt19937 rng(corpusSeed());
    const corpus::Half half = reportedHalf();
    std::printf("[ corpus ] half: %s, %d files a class and container\n",
                half == corpus::Half::Build ? "build (iso-codes, fortunes chinese)" : "report (CLDR, Tang and Song poems)",
                filesPerClass());
    std::printf("[ corpus ] %-26s %-15s %-24s %5s %6s %6s %6s %6s %7s %8s %5s\n", "kind", "encoding", "as", "files",
                "right", "asked", "named", "refused", "changed", "uchardet", "ICU");
    // TOLVIX_CORPUS_WRITERS=EUC-KR,CP949 prints the classes of those writers alone.
    const char* only = std::getenv("TOLVIX_CORPUS_WRITERS");
    for (const TextClass& tc : textClasses()) {
        const Writer& w = *tc.writer;
        if (only && *only && ("," + std::string(only) + ",").find("," + std::string(w.name) + ",") == std::string::npos) continue;
        const auto files = filesOf(tc, half, filesPerClass(), rng);
        ASSERT_FALSE(files.empty()) << corpus::kindName(tc.kind) << " in " << w.name;
        // What the detectors make of the files' bytes, whatever holds them.
        long uchardet = 0, icu = 0;
        for (const auto& rows : files) {
            const std::string body = textBody(rows), bytes = w.mark + *encode(body, w.iconv);
            uchardet += uchardetRight(bytes, body);
            icu += icuRight(bytes, body);
        }
        if (std::getenv("TOLVIX_CORPUS_VOICES")) {
            // What uchardet names the files' texts, as the judgement hears it.
            std::map<std::string, int> said;
            for (const auto& rows : files) {
                std::string texts;
                for (const Row& r : rows)
                    for (const std::string& v : r) texts += *encode(v, w.iconv) + "\n";
                ++said[importing::weighing::detectedReading(texts)];
            }
            std::printf("[ voices ] %-26s %-15s", corpus::kindName(tc.kind), w.name);
            for (const auto& [name, n] : said) std::printf(" %s:%d", name.empty() ? "-" : name.c_str(), n);
            std::printf("\n");
            continue;
        }
        for (const Container& c : containers(w)) {
            Figures f;
            f.files = long(files.size());
            f.uchardet = uchardet;
            f.icu = icu;
            for (const auto& rows : files) {
                const Said s = importFile(rows, w, c, dir);
                ++f.n[s.outcome];
                if (s.outcome >= kRefused && f.examples.size() < 2) f.examples.push_back(s.what.substr(0, 240));
            }
            std::printf("[ corpus ] %-26s %-15s %-24s %5ld %5.0f%% %5.0f%% %5.0f%% %5.0f%% %6.0f%% %7.0f%% %4.0f%%\n",
                        corpus::kindName(tc.kind), w.name, c.name.c_str(), f.files, f.share(f.n[kRight]),
                        f.share(f.n[kAsked]), f.share(f.n[kNamed]), f.share(f.n[kRefused]), f.share(f.n[kChanged]),
                        f.share(f.uchardet), f.share(f.icu));
            for (const std::string& e : f.examples) std::printf("             %s\n", e.c_str());
            if (!held(tc, half)) continue;
            EXPECT_EQ(f.n[kChanged], 0) << corpus::kindName(tc.kind) << " in " << w.name << ", " << c.name;
            // Where a detector reads the class right, the import does, unasked,
            // at least as often, unless a page claims otherwise: then it may ask.
            const long detector = std::max(f.uchardet, f.icu);
            // A container the import refuses whole for its own sake (a workbook
            // it does not read) says nothing of the judgement.
            const bool refusedWhole = f.n[kRefused] == f.files;
            if (!c.lying() && !refusedWhole && 100 * detector >= 99 * f.files) {
                EXPECT_GE(f.n[kRight], detector) << corpus::kindName(tc.kind) << " in " << w.name << ", " << c.name;
            }
        }
    }
}
