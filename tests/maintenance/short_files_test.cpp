// One-row files of a company name, as suppliers mail them, in the encodings
// a Chinese shop receives: GBK and UTF-8 (read as written), Big5 and
// Shift-JIS (refused naming them, or, Big5 as likely as GBK, showing both
// readings). Some 4,000 generated names each, written byte by byte into a
// text file, and 1,000 into a dBase file without a code page: none may be
// stored as other characters than the file holds, every Chinese one is read
// as written, and none is refused as another language. The figures are
// printed so that a change of the judgement shows what it does to them.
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

using mainttest::wordsOf;

// Words a company's name is made of in one language: where it is, what it
// is called, what it trades in, what kind of company it is; and the short
// product texts of a price list.
struct Words {
    std::vector<std::string> places, brands, trades, kinds, goods;
};

const Words kSimplified = {
    wordsOf("北京 上海 广州 深圳 天津 重庆 杭州 南京 武汉 成都 苏州 宁波 青岛 厦门 东莞 佛山 温州 义乌 无锡 长沙 "
            "郑州 济南 合肥 福州 昆明 大连 沈阳 石家庄 哈尔滨 西安 汕头 中山 珠海 常州 嘉兴 绍兴 台州 泉州"),
    wordsOf("华兴 恒达 宏图 新星 金鑫 永安 大成 东方 中天 万和 利民 顺发 鑫源 盛世 嘉禾 汇丰 德信 天宇 长城 瑞丰 "
            "同创 联合 卓越 富达 佳美 宝丰 众鑫 正泰 兴隆 海天"),
    wordsOf("纸业 文具 电子 贸易 五金 机械 塑料 化工 食品 建材 印刷 包装 服装 纺织 家具 电器 物流 科技 实业 商贸 "
            "办公用品 劳保用品 钢材 灯饰 陶瓷 玩具 日用品 电线电缆"),
    wordsOf("有限公司 有限责任公司 商行 经营部 厂 公司 门市部 贸易商行 批发部 股份有限公司"),
    wordsOf("整洁 胶带 剪刀 纸巾 毛巾 铅笔 钢笔 墨水 电池 灯泡 螺丝 手套 口罩 水杯 纸箱 胶水 标签 刷子 扫把 拖把"),
};
const Words kTraditional = {
    wordsOf("臺灣 台北 高雄 香港 九龍 新竹 台中 台南 桃園 基隆 澳門 新北 彰化 嘉義 屏東 宜蘭 花蓮 荃灣 沙田 觀塘"),
    wordsOf("大同 宏達 鴻海 統一 長榮 永豐 華南 國泰 富邦 聯發 光寶 廣達 仁寶 緯創 明基 遠東 中興 新光 大立 台達"),
    wordsOf("貿易 實業 電子 科技 企業 國際 工業 紡織 食品 機械 塑膠 五金 文具 紙業 印刷 建設 運輸 鋼鐵 化工 電機 "
            "辦公用品 家具 電器 燈飾"),
    wordsOf("有限公司 股份有限公司 公司 行 商行 集團 工廠 企業社 貿易行"),
    wordsOf("整潔 膠帶 剪刀 紙巾 毛巾 鉛筆 鋼筆 墨水 電池 燈泡 螺絲 手套 口罩 水杯 紙箱 膠水 標籤 刷子 掃把 拖把"),
};
const Words kJapanese = {
    wordsOf("東京 大阪 名古屋 横浜 神戸 京都 札幌 福岡 仙台 広島 北海道 千葉 埼玉 静岡 新潟 日本 大和 富士 "
            "山田 田中 鈴木 佐藤 高橋 伊藤 渡辺 中村 小林 加藤 吉田 山本 松本 井上 木村 清水 山口 池田 橋本 石川"),
    wordsOf("三和 大成 日東 東洋 太平 光 丸山 トヨタ ソニー テクノ サンライズ ミドリ 共栄 平和 第一 中央 日の出 "
            "昭和 旭 朝日"),
    wordsOf("電子 電機 部品 工業 商事 産業 物産 製作所 精機 化学 食品 印刷 紙業 建設 運輸 貿易 機械 金属 鉄鋼 "
            "製薬 文具 繊維 電気 通信 技研 興業 開発 製紙 光学 塗料 システム エンジニアリング フーズ オフィス"),
    wordsOf("株式会社 有限会社 (株) 商店 工場 販売 サービス 本社 支店 ホールディングス"),
    wordsOf("電子部品 事務用品 文房具 紙製品 洗剤 電池 手袋 封筒 鉛筆 消しゴム テープ ノート ファイル ボールペン"),
};

// A one-row customer file's row: a company's name of one of several
// shapes, a person's name alone for Japanese, or a product line of a code,
// a product, an English word and a price.
std::string row(const Words& w, std::mt19937& rng, bool japanese) {
    const auto pick = [&](const std::vector<std::string>& v) {
        return v[std::uniform_int_distribution<std::size_t>(0, v.size() - 1)(rng)];
    };
    const int no = std::uniform_int_distribution<int>(1, 999)(rng);
    const std::string code = "K" + std::to_string(1000 + no);
    switch (std::uniform_int_distribution<int>(0, 6)(rng)) {
    case 0: return code + "," + pick(w.places) + pick(w.brands) + pick(w.trades) + pick(w.kinds);
    case 1: return code + "," + pick(w.brands) + pick(w.trades) + pick(w.kinds);
    case 2: return code + "," + pick(w.places) + pick(w.trades);
    case 3: return code + "," + pick(w.brands) + pick(w.trades);
    case 4: return code + "," + pick(w.places) + "," + pick(w.trades);
    case 5:
        return "A" + std::to_string(no % 100) + "," + pick(w.goods) + " " +
               pick(wordsOf("cloth tape paper box pen set pack roll")) + "," + std::to_string(no % 50) + ".5";
    default: return japanese ? code + "," + pick(w.places) + pick(w.places) : code + "," + pick(w.trades) + pick(w.kinds);
    }
}

struct Figures {
    long files = 0, readRight = 0, refusedNamingIt = 0, refusedOtherwise = 0, silent = 0, refusedAsForeign = 0;
    std::vector<std::string> silentOnes, foreignOnes;
};

const std::string kBig5 = "看来是 Big5（繁体）编码的文字；只能读取 GB18030 和 Unicode 编码的文字。",
                  kShiftJis = "看来是 Shift-JIS（日文）编码的文字；只能读取 GB18030 和 Unicode 编码的文字。",
                  kKorean = "看来是 EUC-KR（韩文）编码的文字；只能读取 GB18030 和 Unicode 编码的文字。";
const std::vector<std::string> kForeignRefusals = {kBig5, kShiftJis, kKorean};

bool endsWith(const std::string& s, const std::string& end) {
    return s.size() >= end.size() && s.compare(s.size() - end.size(), end.size(), end) == 0;
}

// What the import makes of a one-row file, as a text file and as a dBase
// file: the row as stored, or "refused: " and the message.
std::string importRow(const std::string& header, const std::string& bytes, bool dbf, const testsupport::TempDir& dir) {
    try {
        std::vector<std::string> values;
        std::unique_ptr<importing::ImportSource> source;
        std::string table;
        if (dbf) {
            std::vector<std::pair<std::string, int>> fields;
            std::vector<std::string> record;
            for (std::size_t from = 0, k = 0; from <= bytes.size(); ++k) {
                std::size_t to = bytes.find(',', from);
                if (to == std::string::npos) to = bytes.size();
                fields.push_back({"F" + std::to_string(k + 1), 60});
                record.push_back(bytes.substr(from, to - from));
                from = to + 1;
            }
            const std::string path = dir.file("ROW.DBF");
            mainttest::writeFile(path, mainttest::dbaseBytes(fields, {record}));
            source = importing::openDbfSource(path, "ROW");
            table = "ROW";
        } else {
            const std::string path = dir.file("row.txt");
            mainttest::writeFile(path, header + "\r\n" + bytes + "\r\n");
            source = importing::openTextSource(path, "row.txt");
            table = "row.txt";
        }
        source->readRows(table, [&](const importing::SourceRow& r) {
            for (std::size_t i = 0; i < r.size(); ++i) values.push_back(vb::textOf(r[i]));
        });
        std::string out;
        for (const std::string& v : values) out += (out.empty() ? "" : ",") + v;
        return out;
    } catch (const vb::VbError& e) {
        return "refused: " + e.description();
    }
}

// The figures of one-row files of rows in one encoding; refusal is
// the message that names it ("" where the import reads it).
Figures figuresOf(const Words& words, const char* encoding, const std::string& refusal, bool dbf, unsigned seed) {
    const int files = dbf ? 1000 : 4000;
    testsupport::TempDir dir;
    std::mt19937 rng(seed);
    Figures f;
    const bool japanese = std::string(encoding) == "CP932";
    for (int k = 0; k < files; ++k) {
        const std::string text = row(words, rng, japanese);
        const std::string bytes = mainttest::encoded(text, encoding);
        std::string header = "NO,NAME";
        std::size_t commas = 0;
        for (const char c : text) commas += c == ',';
        if (commas == 2) header += ",NOTE";
        ++f.files;
        const std::string got = importRow(header, bytes, dbf, dir);
        if (got == text) {
            ++f.readRight;
        } else if (got.rfind("refused: ", 0) == 0) {
            bool foreign = false;
            for (const std::string& r : kForeignRefusals) foreign = foreign || endsWith(got, r);
            if (!refusal.empty() && endsWith(got, refusal)) ++f.refusedNamingIt;
            else ++f.refusedOtherwise;
            if (foreign && refusal.empty()) {
                ++f.refusedAsForeign;
                if (f.foreignOnes.size() < 8) f.foreignOnes.push_back(text + " gave " + got);
            }
        } else {
            ++f.silent;
            if (f.silentOnes.size() < 8) f.silentOnes.push_back(text + " stored as " + got);
        }
    }
    return f;
}

}  // namespace

// A company's name or a product line, one to a file: GBK and UTF-8 read as
// written, nothing of them stored changed and no Chinese name refused as
// Big5, Japanese or Korean; Big5 and Shift-JIS refused, naming them as far
// as their few characters tell, and none stored changed.
TEST(ShortFilesTest, OneRowFilesAreReadAsWrittenOrRefusedNamingTheirEncoding) {
    struct Case {
        const char* what;
        const Words& words;
        const char* encoding;
        std::string refusal;
    } cases[] = {
        {"GBK", kSimplified, "GBK", ""},
        {"UTF-8", kSimplified, "UTF-8", ""},
        {"Big5", kTraditional, "CP950", kBig5},
        {"Shift-JIS", kJapanese, "CP932", kShiftJis},
    };
    unsigned seed = 2004;
    for (const Case& c : cases)
        for (const bool dbf : {false, true}) {
            const Figures f = figuresOf(c.words, c.encoding, c.refusal, dbf, ++seed);
            std::printf("[ encoding ] one-row %s files in %-17s: %ld, read right %ld, refused naming it %ld, refused "
                        "otherwise %ld, stored changed %ld\n",
                        dbf ? "dBase" : "text ", c.what, f.files, f.readRight, f.refusedNamingIt, f.refusedOtherwise,
                        f.silent);
            for (const std::string& s : f.silentOnes) std::printf("             %s\n", s.c_str());
            for (const std::string& s : f.foreignOnes) std::printf("             %s\n", s.c_str());
            // No file is stored changed. Big5 of a few hanzi is not always
            // told from GBK: refused in doubt where not named, never read.
            EXPECT_EQ(f.silent, 0) << c.what << (dbf ? " dBase" : " text");
            if (!c.refusal.empty()) continue;
            EXPECT_EQ(f.readRight, f.files) << c.what << (dbf ? " dBase" : " text");
            EXPECT_EQ(f.refusedAsForeign, 0) << c.what << (dbf ? " dBase" : " text");
        }
}

// Japanese of kanji alone: Shift-JIS puts its commoner kanji where GBK put
// the extras GB2312 left out, and Japanese read as GB18030 is all such
// extras, rare ones: refused naming Shift-JIS. Traditional hanzi in GBK,
// which are such extras too, read as written, and so does a name of rare
// hanzi; a GB2312 hanzi among the extras is no Japanese.
TEST(ShortFilesTest, KanjiAloneAreRefusedNamingShiftJis) {
    testsupport::TempDir dir;
    struct Case {
        std::string text;
        const char* encoding;
        std::string stored;  // the row as stored, else "refused: " and the message's end
    } cases[] = {
        {"K01,山田太郎", "CP932", "refused: " + kShiftJis},
        {"K01,東京", "CP932", "refused: " + kShiftJis},
        {"K01,電子部品 12", "CP932", "refused: " + kShiftJis},
        {"K01,廣東", "GBK", "K01,廣東"},
        {"K01,堃犇昇", "GBK", "K01,堃犇昇"},
        {"K01,喆 東方", "GBK", "K01,喆 東方"},
        {"K01,東方實業", "GBK", "K01,東方實業"},
    };
    for (const Case& c : cases) {
        const std::string got = importRow("NO,NAME", mainttest::encoded(c.text, c.encoding), false, dir);
        if (c.stored.rfind("refused: ", 0) == 0) {
            EXPECT_TRUE(endsWith(got, c.stored.substr(9))) << c.text << " gave " << got;
        } else {
            EXPECT_EQ(got, c.stored) << c.text;
        }
    }
}

// Big5 of a few common hanzi whose GBK reading is common hanzi too: its
// hanzi side by side form words read as Big5 ("紙業", "貿易") and none
// read as GBK, and it is refused naming Big5; Chinese in GBK that forms
// words, traditional or simplified, and a person's name that forms none,
// read as written.
TEST(ShortFilesTest, Big5OfWordsIsRefusedNamingBig5) {
    testsupport::TempDir dir;
    struct Case {
        std::string text;
        const char* encoding;
        bool refused;  // naming Big5, else read as written
    } cases[] = {
        {"K01,台北紙業", "CP950", true},     {"K01,香港貿易", "CP950", true},
        {"K01,新竹電機", "CP950", true},     {"K01,光寶實業", "CP950", true},
        {"A01,整潔 膠帶,12.5", "CP950", true}, {"K01,台中 文具", "CP950", true},
        {"K01,東方實業", "GBK", false},      {"K01,台北纸业", "GBK", false},
        {"K01,陈梅红", "GBK", false},        {"A01,整洁 cloth,12.5", "GBK", false},
    };
    for (const Case& c : cases)
        for (const bool dbf : {false, true}) {
            std::string header = "NO,NAME";
            if (c.text.find(',', 4) != std::string::npos) header += ",NOTE";
            const std::string got = importRow(header, mainttest::encoded(c.text, c.encoding), dbf, dir);
            if (c.refused) EXPECT_TRUE(endsWith(got, kBig5)) << c.text << (dbf ? " dBase" : " text") << " gave " << got;
            else EXPECT_EQ(got, c.text) << (dbf ? " dBase" : " text");
        }
}
