// Generated short files of each class of text a shop receives whose
// encoding is hard to tell (UTF-8 signs beside numbers, European letters,
// GB18030's four-byte forms, code page 936's euro, kana and the extension
// hanzi in GBK, short Korean and Big5), each class written as text files,
// as dBase files without a code page and under their true page, and read
// the way the user reads them: a question about the readings is answered
// with the reading the file was written in where it offers that one. The
// table of what became of each class is printed; none is stored changed,
// no plain GBK, GB18030 or UTF-8 file is refused, and long plain files are
// never asked about.
#include <gtest/gtest.h>

#include <cstdio>
#include <functional>
#include <random>
#include <string>
#include <vector>

#include "maintenance/import_source.h"
#include "maintenance/text_encoding.h"
#include "tests/maintenance/maintenance_fixture.h"
#include "tests/support/temp_db.h"

namespace {

using importing::TextEncoding;

std::string pick(std::mt19937& rng, const std::vector<std::string>& from) {
    return from[std::uniform_int_distribution<std::size_t>(0, from.size() - 1)(rng)];
}
int number(std::mt19937& rng, int from, int to) { return std::uniform_int_distribution<int>(from, to)(rng); }
std::string price(std::mt19937& rng) {
    const std::string cents[] = {"00", "50", "99", "80", "25"};
    return std::to_string(number(rng, 1, 999)) + "." + cents[number(rng, 0, 4)];
}

const std::vector<std::string> kSigns = {"¥", "£", "©", "®", "°", "×", "±", "µ", "½", "²"};
const std::vector<std::string> kCompanyWords = {"北京", "上海", "广州", "深圳", "天津", "纸业", "贸易", "文具", "电子",
                                                "五金", "有限公司", "商行", "办公用品", "印刷", "包装", "科技"};

// A class of texts: how one value of it is made, the encoding its files are
// written in (iconv's name) and the code page byte of a dBase file that
// names it (0 for none: that class has no dBase file under its true page).
struct TextClass {
    const char* name;
    const char* encoding;
    unsigned char page;
    // Plain text of a Chinese shop: never to be refused.
    bool plain;
    std::function<std::string(std::mt19937&)> value;
    // A whole file's encoding, not a field's: no dBase file holds it.
    bool textOnly = false;
    // Whether its zeros are held: a class still judged wrong now and then
    // is printed, not held.
    bool held = true;
};

const std::vector<TextClass>& classes() {
    static const std::vector<TextClass> all = {
        {"UTF-8 sign beside blank/digit/end", "UTF-8", 0, true,
         [](std::mt19937& rng) {
             const std::string s = pick(rng, kSigns), p = price(rng);
             switch (number(rng, 0, 5)) {
             case 0: return s + " " + p;
             case 1: return p + " " + s;
             case 2: return "Made in China " + s;
             case 3: return "Tel " + s;
             case 4: return pick(rng, {"ABC", "XYZ", "PVC", "Box"}) + s;
             default: return s;
             }
         }},
        {"UTF-8 letter inside a Latin word", "UTF-8", 0, true,
         [](std::mt19937& rng) {
             return pick(rng, {"Müller", "São Paulo", "Café", "José", "Zürich", "Señor", "Crème", "François", "Gómez",
                               "Björn", "Köln", "Nuñez"}) +
                    pick(rng, {"", " GmbH", " Ltd", " " + std::to_string(number(rng, 1, 99))});
         }},
        {"UTF-8 sign before digits, ®", "UTF-8", 0, true,
         [](std::mt19937& rng) {
             switch (number(rng, 0, 3)) {
             case 0: return "¥" + std::to_string(number(rng, 1, 999));
             case 1: return "¥" + price(rng);
             case 2: return "¥" + std::to_string(number(rng, 1, 9)) + "," + std::to_string(number(rng, 100, 999));
             default: return pick(rng, {"SONY", "TM", "K-12", "ACME", "Canon"}) + "®";
             }
         }},
        {"GB18030 four-byte sign or hanzi", "GB18030", 0x7A, true,
         [](std::mt19937& rng) {
             switch (number(rng, 0, 2)) {
             case 0: return pick(rng, {"©", "®", "¥", "£", "µ", "½", "²"}) + " " + price(rng);
             case 1: return std::string("𬌗");
             default: return "¥ " + std::to_string(number(rng, 1, 9)) + "," + std::to_string(number(rng, 100, 999)) + ".00";
             }
         }},
        {"code page 936 euro (0x80)", "CP936", 0x7A, true,
         [](std::mt19937& rng) { return "€ " + std::to_string(number(rng, 1, 999)); }},
        {"kana in GBK", "GBK", 0x7A, true,
         [](std::mt19937& rng) {
             return pick(rng, {"ソニー", "キヤノン", "ボールペン 0.5", "ホチキス", "セロテープ"}) +
                    pick(rng, {"", " " + std::to_string(number(rng, 1, 99))});
         }},
        {"GBK extension given name", "GBK", 0x7A, true,
         [](std::mt19937& rng) {
             return pick(rng, {"王", "李", "张", "刘", "陈", ""}) +
                    pick(rng, {"昇旸", "彧晞", "堌", "堨", "塅", "墎", "昇", "彧", "喆", "堃", "琇", "玥", "珺", "瑄"});
         }},
        {"plain GBK company", "GBK", 0x7A, true,
         [](std::mt19937& rng) { return pick(rng, kCompanyWords) + pick(rng, kCompanyWords) + pick(rng, kCompanyWords); }},
        {"plain UTF-8 company", "UTF-8", 0, true,
         [](std::mt19937& rng) { return pick(rng, kCompanyWords) + pick(rng, kCompanyWords) + pick(rng, kCompanyWords); }},
        {"short Korean (EUC-KR)", "CP949", 0x79, false,
         [](std::mt19937& rng) {
             std::string out = pick(rng, {"제품", "주문", "고객", "무역", "회사", "서울", "가격", "수량", "상품", "전자"});
             for (int k = number(rng, 0, 2); k > 0; --k)
                 out += " " + pick(rng, {"제품", "주문", "고객", "무역", "회사", "서울", "가격", "수량", "상품", "전자"});
             return out;
         }},
        {"short Big5", "CP950", 0x78, false,
         [](std::mt19937& rng) { return pick(rng, {"電", "螺絲", "標籤", "紙業", "貿易", "電話", "燈泡", "整潔"}); }},
        {"UTF-16 LE without BOM", "UTF-16LE", 0, false,
         [](std::mt19937& rng) { return pick(rng, kCompanyWords) + pick(rng, kCompanyWords) + " " + price(rng); }, true},
    };
    return all;
}

// What became of the files of a class.
struct Figures {
    long files = 0, readRight = 0, asked = 0, refusedNaming = 0, refusedOtherwise = 0, changed = 0;
    std::vector<std::string> examples;  // the first few changed or refused
};

// The name a refusal gives the encoding, and the reading a question offers for it.
std::string nameIn(const char* encoding) {
    const std::string e = encoding;
    if (e == "CP949") return "EUC-KR";
    if (e == "CP950") return "Big5";
    if (e == "UTF-16LE") return "UTF-16";
    if (e == "UTF-8") return "UTF-8";
    return "GB18030";
}

enum class As { Text, DbaseNoPage, DbaseTruePage };
const char* asName(As as) {
    return as == As::Text ? "text" : as == As::DbaseNoPage ? "dBase, no page" : "dBase, true page";
}

// Imports the file of rows (values of field NAME, in the class's encoding) as
// the user does, and adds to f what became of it.
void importOne(const std::vector<std::string>& values, const char* encoding, unsigned char page, As as,
               const testsupport::TempDir& dir, Figures& f) {
    ++f.files;
    std::vector<std::string> stored;
    std::vector<std::string> asked;
    bool offered = false;
    const std::string wanted = nameIn(encoding);
    const importing::AskEncoding ask = [&](const importing::EncodingQuestion& q) -> std::optional<std::string> {
        asked.push_back(q.prompt());
        for (std::size_t k = 0; k < 2; ++k)
            if (importing::encodingName(q.readings[k].first) == wanted) {
                offered = true;
                return q.readings[k].first;
            }
        return std::nullopt;
    };
    std::string refusal;
    try {
        std::unique_ptr<importing::ImportSource> source;
        std::string table;
        if (as == As::Text) {
            std::string body = "NO,NAME\r\n";
            for (std::size_t r = 0; r < values.size(); ++r) body += "K" + std::to_string(r) + ",\"" + values[r] + "\"\r\n";
            const std::string path = dir.file("one.txt");
            mainttest::writeFile(path, mainttest::encoded(body, encoding));
            source = importing::openTextSource(path, table = "one.txt", ask);
        } else {
            std::vector<std::vector<std::string>> records;
            for (std::size_t r = 0; r < values.size(); ++r)
                records.push_back({"K" + std::to_string(r), mainttest::encoded(values[r], encoding)});
            const std::string path = dir.file("ONE.DBF");
            mainttest::writeFile(path, mainttest::dbaseBytes({{"NO", 10}, {"NAME", 60}}, records,
                                                             as == As::DbaseTruePage ? page : 0));
            source = importing::openDbfSource(path, table = "ONE", ask);
        }
        source->readRows(table, [&](const importing::SourceRow& r) { stored.push_back(vb::textOf(r[1])); });
    } catch (const vb::VbError& e) {
        refusal = e.description();
    } catch (const importing::ImportCancelled&) {
        refusal = "cancelled";
    }
    const bool right = stored == values;
    if (!asked.empty() && offered && right) {
        ++f.asked;
        return;
    }
    if (right && asked.empty()) {
        ++f.readRight;
        return;
    }
    if (refusal.find("看来是 " + wanted) != std::string::npos ||
        (wanted == "UTF-16" && refusal.find(wanted) != std::string::npos)) {
        ++f.refusedNaming;
        return;
    }
    if (!refusal.empty() && refusal != "cancelled") ++f.refusedOtherwise;
    else ++f.changed;  // stored as other text, or asked without the reading it was written in
    if (f.examples.size() < 4)
        f.examples.push_back(values[0] + " → " + (refusal.empty() ? (stored.empty() ? "" : stored[0]) : refusal) +
                             (asked.empty() ? "" : " (asked: " + asked[0] + ")"));
}

}  // namespace

// Each class as files of one to three rows, 150 of each, and the plain
// classes as long files: the table printed, and its zeros held.
TEST(EncodingClassesTest, GeneratedFilesOfEachClassAreReadRightAskedOrRefusedNamingTheirEncoding) {
    testsupport::TempDir dir;
    std::mt19937 rng(57);
    std::printf("[ encoding ] %-36s %-17s %6s %6s %6s %8s %8s %8s\n", "class", "as", "files", "right", "asked",
                "named", "refused", "changed");
    for (const TextClass& c : classes())
        for (const As as : {As::Text, As::DbaseNoPage, As::DbaseTruePage}) {
            if ((as == As::DbaseTruePage && c.page == 0) || (as != As::Text && c.textOnly)) continue;
            Figures f;
            for (int k = 0; k < 150; ++k) {
                std::vector<std::string> values;
                for (int r = number(rng, 1, 3); r > 0; --r) values.push_back(c.value(rng));
                importOne(values, c.encoding, c.page, as, dir, f);
            }
            std::printf("[ encoding ] %-36s %-17s %6ld %6ld %6ld %8ld %8ld %8ld\n", c.name, asName(as), f.files,
                        f.readRight, f.asked, f.refusedNaming, f.refusedOtherwise, f.changed);
            for (const std::string& e : f.examples) std::printf("               %s\n", e.c_str());
            if (!c.held) continue;
            EXPECT_EQ(f.changed, 0) << c.name << ", " << asName(as);
            if (c.plain) {
                EXPECT_EQ(f.refusedNaming + f.refusedOtherwise, 0) << c.name << ", " << asName(as);
            }
        }
    // Long plain files: many rows of company names, signs and prices, and
    // European names, in GBK and in UTF-8; never asked about.
    for (const char* encoding : {"GBK", "UTF-8"})
        for (const As as : {As::Text, As::DbaseNoPage}) {
            Figures f;
            for (int k = 0; k < 6; ++k) {
                std::vector<std::string> values;
                for (int r = number(rng, 1000, 3000); r > 0; --r) {
                    const std::size_t of = std::string(encoding) == "GBK" ? number(rng, 5, 8) : number(rng, 0, 8);
                    values.push_back(classes()[of].value(rng));
                }
                importOne(values, encoding, 0, as, dir, f);
            }
            std::printf("[ encoding ] %-36s %-17s %6ld %6ld %6ld %8ld %8ld %8ld\n",
                        (std::string("long plain ") + encoding + " (1,000+ rows)").c_str(), asName(as), f.files,
                        f.readRight, f.asked, f.refusedNaming, f.refusedOtherwise, f.changed);
            for (const std::string& e : f.examples) std::printf("               %s\n", e.substr(0, 300).c_str());
            EXPECT_EQ(f.readRight, f.files) << encoding << ", " << asName(as);
        }
}
