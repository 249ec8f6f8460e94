// The benchmark database: a shop's customers, products, orders and journals,
// filled through the sqlite3 C API in one transaction with prepared statements.
//
// Everything is drawn from one splitmix64 stream seeded by Size::seed and
// converted with integer arithmetic only (no std distributions, which differ
// between standard libraries), so a seed gives the same file everywhere.
//
// What it holds, with the system's rules applied:
// - customers 1001..: company names "城市+字号+行业词+公司类型", departments, contacts,
//   telephone and fax with the city's area code, mobiles, e-mail, birthdays (often
//   empty), addresses, postcodes, 地区 (province), 行业, 客户级别, 业务员编号;
//   消费合计/购买数/差额利润/差额利润率 exactly as clientSum_Count computes them over
//   the lines, in line order.
// - products 1001..: brand + item names, specifications, origins, makers, units,
//   cost below price, stock (a few at or below the safety stock of 2), discount
//   as typed; each also has its entry row in product_Bank.
// - purchase lines grouped into orders 100001.. (one customer and one date per
//   order, 1 to 8 lines), dated 2002-01-01 to 2006-12-31 in order-number order;
//   合计 = 单价 × 数量, 实付 = 折扣 × 合计 ÷ 100 (a discount outside (0, 100) counts
//   as 100), 差额利润 = 实付 − 数量 × 成本.
// - journals: Size::journalRows stock-in rows in product_Bank (after the entry
//   rows), and as many rows in each of return_Bank, out_of_Bank, no_use_Bank.
// - counterCode set to the next free customer, order and product numbers.
#include "bench/generator/generator.h"

#include <sqlite3.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <initializer_list>
#include <memory>
#include <string>
#include <string_view>
#include <system_error>
#include <vector>

#include "data/schema.h"
#include "platform/vb/error.h"

namespace benchgen {
namespace {

// Bump when the generated content changes, so cached files are made again.
constexpr int kGeneratorVersion = 1;

// ---- deterministic randomness ----
class Rng {
public:
    explicit Rng(std::uint64_t seed) : s_(seed) {}
    // Advances the single state word by a fixed step and returns a scrambled copy of it. Each draw
    // moves the stream on, so adding, dropping or reordering one changes what later draws give.
    std::uint64_t next() {
        std::uint64_t z = (s_ += 0x9E3779B97F4A7C15ull);
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
        return z ^ (z >> 31);
    }
    // 0 <= r < n
    std::uint64_t below(std::uint64_t n) {
        // Takes the high 64 bits of the 128-bit product, which scales the draw down to n without a
        // division: a draw of 2^63 with n = 100 gives 50. With n = 0 the result is 0, which is no
        // valid index, so pick needs a non-empty container.
        return static_cast<std::uint64_t>((static_cast<unsigned __int128>(next()) * n) >> 64);
    }
    // Both ends are included: range(1, 3) adds 0, 1 or 2 to 1. lo must not exceed hi.
    int range(int lo, int hi) { return lo + static_cast<int>(below(static_cast<std::uint64_t>(hi - lo + 1))); }
    // 0 <= x < 1
    double unit() { return static_cast<double>(next() >> 11) * (1.0 / 9007199254740992.0); }
    // chance(4) is true for the draws 0 to 3 out of 0 to 99. It uses one draw whatever the
    // outcome.
    bool chance(int percent) { return below(100) < static_cast<std::uint64_t>(percent); }
    template <class T, std::size_t N>
    const T& pick(const std::array<T, N>& a) { return a[below(N)]; }
    template <class T>
    const T& pick(const std::vector<T>& a) { return a[below(a.size())]; }
    // An index in [0, n) that favours the low end: u^2 (power 2) or u^1.5.
    // sqrt is correctly rounded, so the result is the same everywhere.
    std::size_t skewed(std::size_t n, double power) {
        // Squaring u pulls it towards 0: with n = 5000 and power 2, u = 0.5 gives x = 0.25 and
        // index 1250, so half of the picks land in the first quarter. Any power other than 2.0 is
        // treated as 1.5, where the same u gives about 0.354.
        const double u = unit();
        const double x = power == 2.0 ? u * u : u * std::sqrt(u);
        auto i = static_cast<std::size_t>(x * static_cast<double>(n));
        // Guards against the product rounding up to n. n must be at least 1, since n - 1 would
        // wrap around at 0.
        return std::min(i, n - 1);
    }

private:
    std::uint64_t s_;
};

// Views of string literals, which live as long as the program. N has to match the number of
// entries, because a larger N would leave empty views at the end for pick to return.
template <std::size_t N>
using Texts = std::array<std::string_view, N>;

// ---- texts ----
struct City {
    // The length of areaCode also decides how long the local phone number is (see fill).
    // postPrefix holds four digits, and two drawn digits complete the postcode.
    std::string_view name, province, areaCode, postPrefix;
};
constexpr std::array<City, 30> kCities = {{
    {"北京", "北京", "010", "1000"},  {"上海", "上海", "021", "2000"},   {"天津", "天津", "022", "3000"},
    {"重庆", "重庆", "023", "4000"},  {"广州", "广东", "020", "5100"},   {"深圳", "广东", "0755", "5180"},
    {"东莞", "广东", "0769", "5237"}, {"杭州", "浙江", "0571", "3100"},  {"宁波", "浙江", "0574", "3150"},
    {"温州", "浙江", "0577", "3250"}, {"南京", "江苏", "025", "2100"},   {"苏州", "江苏", "0512", "2150"},
    {"无锡", "江苏", "0510", "2140"}, {"济南", "山东", "0531", "2500"},  {"青岛", "山东", "0532", "2660"},
    {"武汉", "湖北", "027", "4300"},  {"长沙", "湖南", "0731", "4100"},  {"成都", "四川", "028", "6100"},
    {"西安", "陕西", "029", "7100"},  {"郑州", "河南", "0371", "4500"},  {"沈阳", "辽宁", "024", "1100"},
    {"大连", "辽宁", "0411", "1160"}, {"哈尔滨", "黑龙江", "0451", "1500"}, {"长春", "吉林", "0431", "1300"},
    {"福州", "福建", "0591", "3500"}, {"厦门", "福建", "0592", "3610"},  {"合肥", "安徽", "0551", "2300"},
    {"南昌", "江西", "0791", "3300"}, {"昆明", "云南", "0871", "6500"},  {"石家庄", "河北", "0311", "0500"},
}};
constexpr Texts<40> kNameChars = {"华", "宏", "金", "鑫", "盛", "达", "信", "恒", "兴", "隆", "泰", "安",
                                  "康", "瑞", "祥", "和", "源", "丰", "富", "嘉", "诚", "德", "明", "光",
                                  "新", "天", "联", "创", "博", "远", "海", "中", "东", "方", "永", "佳",
                                  "利", "通", "正", "宇"};
struct Industry {
    // name goes into the 行业 column and word into the company name. They can differ, as with "IT",
    // whose companies carry "科技".
    std::string_view name, word;
};
constexpr std::array<Industry, 16> kIndustries = {{
    {"电子", "电子"},     {"机械", "机械"},   {"化工", "化工"},     {"纺织", "纺织"},
    {"食品", "食品"},     {"建材", "建材"},   {"医药", "医药"},     {"印刷", "印务"},
    {"物流", "物流"},     {"教育", "教育"},   {"IT", "科技"},       {"房地产", "置业"},
    {"贸易", "贸易"},     {"汽车", "汽车配件"}, {"服装", "服饰"},   {"政府机关", "管理服务"},
}};
constexpr Texts<6> kCompanyKinds = {"有限公司", "有限责任公司", "股份有限公司", "实业有限公司",
                                    "贸易公司", "经营部"};
constexpr Texts<9> kDepartments = {"采购部", "办公室", "财务部", "行政部", "总经理室",
                                   "销售部", "后勤部", "技术部", "人事部"};
constexpr Texts<40> kSurnames = {"王", "李", "张", "刘", "陈", "杨", "黄", "赵", "吴", "周", "徐", "孙", "马", "朱",
                                 "胡", "郭", "何", "高", "林", "罗", "郑", "梁", "谢", "宋", "唐", "许", "韩", "冯",
                                 "邓", "曹", "彭", "曾", "肖", "田", "董", "袁", "潘", "于", "蒋", "蔡"};
constexpr Texts<48> kGivenChars = {"伟", "芳", "娜", "敏", "静", "丽", "强", "磊", "军", "洋", "勇", "艳",
                                   "杰", "娟", "涛", "明", "超", "秀", "霞", "平", "刚", "桂", "英", "华",
                                   "玉", "萍", "红", "建", "文", "斌", "宁", "鹏", "辉", "波", "燕", "晓",
                                   "海", "俊", "欣", "婷", "雪", "琳", "志", "国", "春", "宏", "林", "峰"};
constexpr Texts<16> kMailNames = {"wang", "li", "zhang", "liu", "chen", "yang", "huang", "zhao",
                                  "wu", "zhou", "xu", "sun", "ma", "zhu", "hu", "lin"};
constexpr Texts<7> kMailDomains = {"163.com", "126.com", "sina.com", "sohu.com", "yahoo.com.cn", "tom.com",
                                   "21cn.com"};
constexpr Texts<12> kDistricts = {"东城区", "西城区", "高新区", "开发区", "南山区", "朝阳区",
                                  "江北区", "经济技术开发区", "城关区", "新区", "工业园区", "滨江区"};
constexpr Texts<14> kRoads = {"人民路", "解放路", "中山路", "建设路", "和平路", "长江路", "文化路",
                              "工业路", "花园路", "新华路", "青年路", "胜利路", "科技路", "环城东路"};
constexpr Texts<4> kGrades = {"A级", "B级", "C级", "VIP"};

struct Category {
    std::string_view item;
    std::array<std::string_view, 4> specs;
    std::string_view unit;
    // Price bounds in whole yuan, both included. makeProducts multiplies them by 100 and works in
    // cents.
    int minYuan, maxYuan;
    std::string_view makerKind;
};
constexpr std::array<Category, 28> kCategories = {{
    {"复印纸", {"A4 70g 500张/包", "A4 80g 500张/包", "A3 80g 500张/包", "B5 70g 500张/包"}, "包", 15, 45, "纸业有限公司"},
    {"签字笔", {"0.5mm 黑色", "0.5mm 蓝色", "0.7mm 红色", "0.38mm 黑色"}, "支", 1, 6, "文具有限公司"},
    {"圆珠笔", {"0.7mm 蓝色 12支/盒", "0.5mm 黑色 12支/盒", "按动式 蓝色", "三色"}, "盒", 6, 25, "文具有限公司"},
    {"墨盒", {"黑色 15ml", "彩色 25ml", "黑色 大容量", "三色"}, "个", 80, 320, "电子有限公司"},
    {"硒鼓", {"2000页", "2500页", "3000页", "5000页"}, "个", 260, 880, "电子有限公司"},
    {"色带", {"80列", "136列", "宽行", "窄行"}, "盒", 12, 60, "电子有限公司"},
    {"U盘", {"128MB", "256MB", "512MB", "1GB"}, "个", 45, 320, "科技有限公司"},
    {"移动硬盘", {"40GB", "60GB", "80GB", "120GB"}, "个", 420, 1280, "科技有限公司"},
    {"键盘", {"PS/2 104键", "USB 107键", "防水 104键", "多媒体 USB"}, "个", 35, 220, "电脑设备有限公司"},
    {"鼠标", {"光电 PS/2", "光电 USB", "无线 USB", "机械 PS/2"}, "个", 15, 180, "电脑设备有限公司"},
    {"显示器", {"17英寸 CRT", "17英寸 液晶", "19英寸 液晶", "15英寸 液晶"}, "台", 900, 3200, "显示技术有限公司"},
    {"打印机", {"激光 A4", "喷墨 A4", "针式 24针", "彩色激光 A4"}, "台", 680, 6800, "电子有限公司"},
    {"传真机", {"热敏纸", "普通纸", "激光", "喷墨"}, "台", 780, 2600, "通讯设备有限公司"},
    {"复印机", {"A3 数码", "A4 模拟", "A3 彩色", "A3 高速"}, "台", 7800, 36000, "办公设备有限公司"},
    {"碎纸机", {"A4 4级保密", "A4 5级保密", "A3 3级保密", "迷你型"}, "台", 260, 1800, "办公设备有限公司"},
    {"投影仪", {"1500流明", "2000流明", "2500流明", "3000流明"}, "台", 6800, 18800, "光电有限公司"},
    {"文件夹", {"A4 单强力夹", "A4 双强力夹", "A4 插袋式", "A4 档案夹"}, "个", 3, 18, "文具有限公司"},
    {"档案盒", {"A4 35mm", "A4 55mm", "A4 75mm", "牛皮纸"}, "个", 4, 16, "文具有限公司"},
    {"订书机", {"12号", "24/6", "重型 50页", "迷你型"}, "个", 8, 58, "文具有限公司"},
    {"计算器", {"12位 太阳能", "12位 双电源", "函数型", "桌面型"}, "个", 15, 128, "电子有限公司"},
    {"笔记本", {"A5 80页", "B5 100页", "A4 皮面", "32开 软抄"}, "本", 3, 35, "纸品有限公司"},
    {"光盘", {"CD-R 700MB 50片", "DVD-R 4.7GB 50片", "CD-RW 10片", "DVD+R 10片"}, "桶", 38, 160, "数码科技有限公司"},
    {"电池", {"5号 4节/板", "7号 4节/板", "1号 2节/板", "9V"}, "板", 4, 28, "电池有限公司"},
    {"网线", {"超五类 305米", "六类 305米", "超五类 100米", "屏蔽 305米"}, "箱", 180, 980, "线缆有限公司"},
    {"路由器", {"4口", "8口", "无线 54M", "企业级"}, "台", 120, 1680, "网络科技有限公司"},
    {"白板", {"90×120cm", "120×180cm", "60×90cm", "移动式"}, "块", 60, 680, "教学设备有限公司"},
    {"办公椅", {"网布 升降", "皮面 大班", "职员椅", "会议椅"}, "把", 120, 1800, "家具有限公司"},
    {"保险柜", {"电子密码 45cm", "机械 60cm", "指纹 50cm", "电子 80cm"}, "台", 680, 4800, "安防设备有限公司"},
}};
struct Brand {
    // origin fills the 产地 column, while city opens the maker's name, followed by the brand and the
    // category's makerKind.
    std::string_view name, origin, city;
};
constexpr std::array<Brand, 18> kBrands = {{
    {"金鹰", "浙江宁波", "宁波"}, {"华光", "上海", "上海"},   {"宏达", "广东深圳", "深圳"},
    {"新世纪", "北京", "北京"},   {"远航", "江苏苏州", "苏州"}, {"天成", "广东东莞", "东莞"},
    {"飞达", "浙江温州", "温州"}, {"长城", "北京", "北京"},   {"东方", "上海", "上海"},
    {"海鸥", "天津", "天津"},     {"星光", "福建厦门", "厦门"}, {"神舟", "广东广州", "广州"},
    {"联信", "江苏南京", "南京"}, {"紫光", "北京", "北京"},   {"富士达", "日本", "大阪"},
    {"凯普", "美国", "加州"},     {"三和", "韩国", "首尔"},   {"台众", "台湾", "台北"},
}};
// Repeats act as weights: five of the ten entries mean full price. The leading blanks are stored
// as they stand and skipped when the number is read.
constexpr Texts<10> kLineDiscounts = {" 100", " 100", " 100", " 100", " 95", " 90", " 85", "95", " 98.5", "100"};
// The first four, "", "0", " 0" and "120", all come out of discountFactor as 100, so only "90" and
// " 80" lower the price.
constexpr Texts<6> kRareDiscounts = {"", "0", " 0", "120", "90", " 80"};
// Stored with the product only. Purchase lines draw their own discount and do not look at this
// one.
constexpr Texts<5> kProductDiscounts = {"100", "100", "95", "90", ""};
constexpr Texts<5> kReturnNotes = {"质量问题退货", "规格不符", "客户退货", "包装破损", "发错货"};
constexpr Texts<4> kTransferNotes = {"调拨至分店", "调往二号仓库", "调拨至门市部", "借调"};
constexpr Texts<5> kScrapNotes = {"过期报废", "损坏报废", "受潮", "运输损坏", "淘汰型号"};

// ---- dates ----
// Days since 1970-01-01 to y-m-d (proleptic Gregorian; H. Hinnant's algorithm).
std::string isoDate(long z) {
    // Moves day 0 to 0000-03-01. With years that start in March the leap day comes last, so the
    // month lengths follow one formula. For z = 0 the steps below give year 1969, day-of-year 306,
    // mp 10, and so 1970-01-01.
    z += 719468;
    // An era is 400 years or 146097 days. The adjustment for negative z makes the division round
    // down instead of towards zero.
    const long era = (z >= 0 ? z : z - 146096) / 146097;
    const long doe = z - era * 146097;
    const long yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    long y = yoe + era * 400;
    const long doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    // mp counts months from March = 0, so 10 and 11 are January and February, which belong to the
    // following calendar year.
    const long mp = (5 * doy + 2) / 153;
    const long d = doy - (153 * mp + 2) / 5 + 1;
    const long m = mp < 10 ? mp + 3 : mp - 9;
    if (m <= 2) ++y;
    // Pads to two digits, so it suits values from 0 to 99. The fixed width lets the dates sort as
    // text in date order.
    auto two = [](long v) { return std::string{static_cast<char>('0' + v / 10), static_cast<char>('0' + v % 10)}; };
    return std::to_string(y) + "-" + two(m) + "-" + two(d);
}
// The inverse of isoDate, using the same March-based year: January and February are counted in the
// year before. 2002-01-01 gives 11688. The date is taken as valid and not checked.
long daysFromCivil(long y, long m, long d) {
    y -= m <= 2;
    const long era = (y >= 0 ? y : y - 399) / 400;
    const long yoe = y - era * 400;
    const long doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
    const long doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    return era * 146097 + doe - 719468;
}
const long kFirstDay = daysFromCivil(2002, 1, 1);
// The last day is included, hence the + 1 wherever a date is drawn between the two: 13513 - 11688
// + 1 = 1826 possible days.
const long kLastDay = daysFromCivil(2006, 12, 31);

// ---- the system's number rules ----
// The leading number of a text (blanks skipped; none gives 0): enough of Val
// for the discount texts written here.
double leadingNumber(std::string_view s) {
    // from_chars does not skip blanks itself, so " 98.5" would otherwise read as no number. Unlike
    // strtod it ignores the locale, and the decimal point is a dot everywhere.
    std::size_t i = 0;
    while (i < s.size() && s[i] == ' ') ++i;
    double v = 0;
    auto r = std::from_chars(s.data() + i, s.data() + s.size(), v);
    return r.ec == std::errc() ? v : 0.0;
}
double discountFactor(std::string_view text) {
    // The result is a percentage, so callers divide by 100: " 95" gives 95, while "" and "120"
    // give 100.
    double d = leadingNumber(text);
    return (d > 0 && d < 100) ? d : 100.0;
}
// Numbers written as text: at most 15 significant digits, no trailing zeros.
std::string numberText(double v) {
    // General format drops trailing zeros and hides binary noise: 0.1 + 0.2 becomes "0.3". Very
    // large or very small values switch to exponent notation.
    char buf[64];
    auto r = std::to_chars(buf, buf + sizeof buf, v, std::chars_format::general, 15);
    return std::string(buf, r.ptr);
}
// 差额利润率 as clientSum_Count writes it.
std::string rateText(double profit, double spend) {
    // spend must not be zero; fill tests for that before calling.
    const double r = 100 * (profit / spend);
    if (r == 0) return "0%";
    const std::string t = numberText(r);
    // n counts characters, including the point and a minus sign, and the text is cut, not rounded:
    // 7.658 gives "7.65%", 23.4567 gives "23.45%" and -5.678 gives "-5.6%". A shorter text is kept
    // whole by substr.
    std::size_t n = r < 0 ? 4 : r < 1 ? 4 : r < 10 ? 4 : r < 100 ? 5 : 6;
    return t.substr(0, n) + "%";
}

// Built as text, digit by digit, so leading zeros survive. It uses n draws.
std::string digits(Rng& rng, int n) {
    std::string s;
    for (int i = 0; i < n; ++i) s += static_cast<char>('0' + rng.below(10));
    return s;
}
double money(int cents) { return cents / 100.0; }

// ---- sqlite helpers ----
struct Db {
    sqlite3* db = nullptr;
    // SQLite may hand back a handle even when opening fails, so it is closed in that case too;
    // closing a null handle does nothing. Statements have to be finalized first, or sqlite3_close
    // refuses with SQLITE_BUSY.
    ~Db() { sqlite3_close(db); }
    void exec(const char* sql) {
        char* msg = nullptr;
        if (sqlite3_exec(db, sql, nullptr, nullptr, &msg) != SQLITE_OK) {
            // The message belongs to SQLite's allocator, so it is copied before being freed and
            // the throw comes last.
            std::string d = msg ? msg : sqlite3_errmsg(db);
            sqlite3_free(msg);
            throw vb::VbError(vb::err::SyntaxError, "benchgen: " + d);
        }
    }
};

// One prepared INSERT, reused for many rows. A row is written by chaining one bind call per
// column, in the order of cols, and ending with run. The connection is borrowed and must outlive
// the object.
class Insert {
public:
    Insert(sqlite3* db, std::string_view table, std::initializer_list<std::string_view> cols) : db_(db) {
        // Columns a and b of table t give INSERT INTO "t" ("a", "b") VALUES (?, ?). The quotes
        // allow the Chinese column names; the names themselves must contain no double quote.
        std::string sql = "INSERT INTO \"" + std::string(table) + "\" (";
        std::string qs;
        bool first = true;
        for (auto c : cols) {
            sql += (first ? "\"" : ", \"") + std::string(c) + "\"";
            qs += first ? "?" : ", ?";
            first = false;
        }
        sql += ") VALUES (" + qs + ")";
        // When this throws the destructor does not run, but nothing leaks: SQLite leaves st_ null
        // if preparing fails.
        if (sqlite3_prepare_v2(db, sql.c_str(), -1, &st_, nullptr) != SQLITE_OK)
            throw vb::VbError(vb::err::SyntaxError, "benchgen: " + std::string(sqlite3_errmsg(db)) + " in " + sql);
    }
    ~Insert() { sqlite3_finalize(st_); }
    Insert& text(std::string_view v) {
        // SQLITE_TRANSIENT makes SQLite copy the bytes at once, so temporaries such as a
        // std::to_string result can be passed. The length is given in bytes because a view need
        // not end in a null. Parameters count from 1, hence the increment before use.
        sqlite3_bind_text(st_, ++col_, v.data(), static_cast<int>(v.size()), SQLITE_TRANSIENT);
        return *this;
    }
    Insert& num(double v) {
        sqlite3_bind_double(st_, ++col_, v);
        return *this;
    }
    Insert& integer(long long v) {
        sqlite3_bind_int64(st_, ++col_, v);
        return *this;
    }
    void run() {
        if (sqlite3_step(st_) != SQLITE_DONE)
            throw vb::VbError(vb::err::SyntaxError, "benchgen: " + std::string(sqlite3_errmsg(db_)));
        // A reset statement can run again but keeps its old bindings. A column left out of the
        // next row would therefore silently repeat the previous value, so each row binds them all.
        sqlite3_reset(st_);
        col_ = 0;
    }

private:
    sqlite3* db_;
    sqlite3_stmt* st_ = nullptr;
    // The number of parameters bound so far for the current row.
    int col_ = 0;
};

struct Product {
    // specText is a drawn model code followed by the category's specification, such as "AB-012 A4
    // 70g 500张/包". discount stays text because it is stored as typed.
    std::string no, date, name, specText, origin, maker, unit, discount;
    double stock, cost, price;
};

struct Totals {
    // Sums over one customer's lines. The position in fill's vector is the customer number minus
    // data::firstClientNo.
    double spend = 0, profit = 0, quantity = 0;
    bool any = false;
};

// Draws all entry dates first and then the products one by one. fill keeps the result in memory,
// since lines and journals copy their product columns from it.
std::vector<Product> makeProducts(Rng& rng, int count) {
    std::vector<Product> products;
    products.reserve(static_cast<std::size_t>(std::max(count, 0)));
    // Products were entered over the first year and a half, in number order.
    std::vector<long> days;
    // Offsets 0 to 539 from the first day. Sorting them afterwards is what makes the dates rise
    // with the product numbers.
    for (int i = 0; i < count; ++i) days.push_back(kFirstDay + static_cast<long>(rng.below(540)));
    std::sort(days.begin(), days.end());
    for (int i = 0; i < count; ++i) {
        // Category and brand are drawn independently, so the same product name can occur several
        // times; only the number is unique.
        const Category& c = rng.pick(kCategories);
        const Brand& b = rng.pick(kBrands);
        Product p;
        p.no = std::to_string(data::firstProductNo + i);
        p.date = isoDate(days[static_cast<std::size_t>(i)]);
        p.name = std::string(b.name) + std::string(c.item);
        char model[32];
        std::snprintf(model, sizeof model, "%c%c-%03d ", static_cast<char>('A' + rng.below(26)),
                      static_cast<char>('A' + rng.below(26)), static_cast<int>(rng.below(1000)));
        p.specText = model + std::string(c.specs[rng.below(c.specs.size())]);
        p.origin = std::string(b.origin);
        p.maker = std::string(b.city) + std::string(b.name) + std::string(c.makerKind);
        p.unit = std::string(c.unit);
        p.discount = std::string(rng.pick(kProductDiscounts));
        int priceCents = rng.range(c.minYuan * 100, c.maxYuan * 100);
        // Rounds down, to whole yuan from 100 yuan up and to ten cents below that: 12345 becomes
        // 12300 and 4567 becomes 4560.
        priceCents = priceCents >= 10000 ? priceCents / 100 * 100 : priceCents / 10 * 10;  // round prices
        // Integer arithmetic, 55 to 88 percent of the rounded price: 4560 at 70 percent gives
        // 3192, or 31.92 yuan. The largest product, 3600000 × 88, still fits an int.
        const int costCents = std::max(1, priceCents * rng.range(55, 88) / 100);
        p.price = money(priceCents);
        p.cost = money(costCents);
        // About 4 percent of the products get a stock of 0 to 2, the rest 3 to 480.
        p.stock = rng.chance(4) ? static_cast<double>(rng.range(0, 2)) : static_cast<double>(rng.range(3, 480));
        products.push_back(std::move(p));
    }
    return products;
}

// Serves both productTable and product_Bank, whose column lists must stay in exactly this bind
// order. Date and quantity are separate parameters because a stock-in row has its own, while the
// rest comes from the product.
void insertProductRow(Insert& ins, const Product& p, const std::string& date, double quantity) {
    ins.text(date).text(p.no).text(p.name).text(p.specText).text(p.origin).text(p.maker).text(p.unit)
        .num(quantity).num(p.cost).text(p.discount).num(p.price).run();
}

// Writes all tables from one random stream, in an order that matters: products first because lines
// and journals copy from them, customers after the orders because their rows hold the totals, and
// the counters last. The caller opens and commits the transaction. Negative sizes count as 0.
void fill(sqlite3* db, const Size& size) {
    Rng rng(size.seed);
    const int nCustomers = std::max(size.customers, 0);
    const int nProducts = std::max(size.products, 0);
    // A line needs a customer and a product to point to. Forcing the count to 0 when either is
    // absent keeps skewed from being called with n = 0; the journals get the same guard below.
    const int nLines = (nCustomers > 0 && nProducts > 0) ? std::max(size.purchaseLines, 0) : 0;
    const int nJournal = nProducts > 0 ? std::max(size.journalRows, 0) : 0;

    std::vector<Product> products = makeProducts(rng, nProducts);

    // ---- products and their entry rows ----
    {
        Insert prod(db, "productTable",
                    {"日期", "产品编号", "品名", "规格", "产地", "厂家", "计量单位", "数量", "成本", "折扣", "单价"});
        Insert bank(db, "product_Bank",
                    {"日期", "产品编号", "品名", "规格", "产地", "厂家", "计量单位", "数量", "成本", "折扣", "单价"});
        for (const auto& p : products) {
            insertProductRow(prod, p, p.date, p.stock);
            // The entry quantity is drawn on its own, so it does not have to agree with the stock
            // in productTable.
            insertProductRow(bank, p, p.date, static_cast<double>(rng.range(10, 300)));
        }
        // Stock-ins over the years, in date order.
        std::vector<long> days;
        for (int i = 0; i < nJournal; ++i) days.push_back(kFirstDay + static_cast<long>(rng.below(kLastDay - kFirstDay + 1)));
        std::sort(days.begin(), days.end());
        for (long d : days) {
            // Low product numbers are favoured here, in the purchase lines and in the journals
            // alike, so the same products are busy throughout.
            const Product& p = products[rng.skewed(products.size(), 2.0)];
            // Multiples of five, from 5 to 200.
            insertProductRow(bank, p, isoDate(d), static_cast<double>(rng.range(1, 40) * 5));
        }
    }

    // ---- orders and their lines ----
    std::vector<Totals> totals(static_cast<std::size_t>(nCustomers));
    // Declared outside the block because the counter update at the end needs it.
    long long orders = 0;
    {
        // How many lines each order gets, until the lines are used up.
        constexpr std::array<int, 8> weights = {20, 20, 18, 14, 10, 8, 6, 4};
        std::vector<int> orderSizes;
        for (int left = nLines; left > 0;) {
            int w = static_cast<int>(rng.below(100)), n = 1;
            // Walks through the weights, taking each off w until w falls inside one. For w = 45:
            // 45 - 20 = 25, 25 - 20 = 5, and 5 < 18 gives 3 lines. The weights add up to 100 and w
            // is at most 99, so some entry matches; changed weights should keep that sum.
            for (int k = 0; k < 8; ++k) {
                if (w < weights[static_cast<std::size_t>(k)]) {
                    n = k + 1;
                    break;
                }
                w -= weights[static_cast<std::size_t>(k)];
            }
            // Cuts the last order short so that the lines add up to exactly nLines.
            n = std::min(n, left);
            orderSizes.push_back(n);
            left -= n;
        }
        std::vector<long> days;
        days.reserve(orderSizes.size());
        for (std::size_t i = 0; i < orderSizes.size(); ++i)
            days.push_back(kFirstDay + static_cast<long>(rng.below(kLastDay - kFirstDay + 1)));
        // There is one date per order. Once sorted, days[o] does not fall as the order number
        // rises.
        std::sort(days.begin(), days.end());

        Insert line(db, "buyList",
                    {"订单号", "客户编号", "产品编号", "日期", "品名", "规格", "产地", "厂家", "计量单位", "单价",
                     "数量", "合计", "折扣", "实付", "成本", "差额利润"});
        for (std::size_t o = 0; o < orderSizes.size(); ++o) {
            const std::string orderNo = std::to_string(data::firstOrderNo + static_cast<long long>(o));
            // A milder skew than for products. Customers with high numbers buy less often, and
            // some may have no order at all.
            const std::size_t c = rng.skewed(totals.size(), 1.5);
            const std::string clientNo = std::to_string(data::firstClientNo + static_cast<long long>(c));
            const std::string date = isoDate(days[o]);
            for (int l = 0; l < orderSizes[o]; ++l) {
                const Product& p = products[rng.skewed(products.size(), 2.0)];
                // Machines go one or two at a time, paper and pens by the dozen.
                const int q = p.price >= 1000 ? rng.range(1, 3)
                              : p.price >= 200 ? rng.range(1, 8)
                              : rng.chance(80) ? rng.range(1, 10)
                              : rng.chance(90) ? rng.range(11, 50)
                                               : rng.range(51, 200);
                // Below 200 yuan, 80 percent of the lines take 1 to 10 pieces, 18 percent 11 to
                // 50, and the remaining 2 percent 51 to 200.
                const double quantity = q;
                const std::string_view discount = rng.chance(94) ? rng.pick(kLineDiscounts) : rng.pick(kRareDiscounts);
                const double total = p.price * quantity;
                // Not rounded to cents. A price of 45.6, cost of 31.92, quantity of 10 and
                // discount of " 95" give total 456, paid 433.2 and profit 114. A deep discount on
                // a product with a high cost gives a negative profit.
                const double paid = discountFactor(discount) * total / 100;
                const double profit = paid - quantity * p.cost;
                line.text(orderNo).text(clientNo).text(p.no).text(date).text(p.name).text(p.specText).text(p.origin)
                    .text(p.maker).text(p.unit).num(p.price).num(quantity).num(total).text(discount).num(paid)
                    .num(p.cost).num(profit).run();
                Totals& t = totals[c];
                // Added up as the lines are written, because sums of doubles can differ in their
                // last bits when the order changes.
                t.spend += paid;
                t.profit += profit;
                t.quantity += quantity;
                t.any = true;
            }
        }
        orders = static_cast<long long>(orderSizes.size());
    }

    // ---- customers, with the totals of their lines ----
    {
        Insert cust(db, "clientTable",
                    {"客户编号", "单位名称", "部门", "联系人", "电话", "传真", "手机", "Email", "生日", "地址",
                     "邮政编码", "地区", "行业", "客户级别", "业务员编号", "消费合计", "购买数", "差额利润",
                     "差额利润率"});
        for (int i = 0; i < nCustomers; ++i) {
            const City& city = rng.pick(kCities);
            const Industry& ind = rng.pick(kIndustries);
            std::string company = std::string(city.name) + std::string(rng.pick(kNameChars)) +
                                  std::string(rng.pick(kNameChars)) + std::string(ind.word) +
                                  std::string(rng.pick(kCompanyKinds));
            std::string contact = std::string(rng.pick(kSurnames)) + std::string(rng.pick(kGivenChars));
            if (rng.chance(60)) contact += rng.pick(kGivenChars);
            // A three-character area code goes with eight local digits, a four-character one with
            // seven, so both come to eleven digits in total.
            const int localDigits = city.areaCode.size() == 3 ? 8 : 7;
            std::string phone = std::string(city.areaCode) + "-" + std::to_string(rng.range(2, 8)) + digits(rng, localDigits - 1);
            // When the fax is left out its digits are not drawn either, so customers use different
            // numbers of draws. The optional fields below work the same way.
            std::string fax = rng.chance(70) ? std::string(city.areaCode) + "-" + std::to_string(rng.range(2, 8)) +
                                                   digits(rng, localDigits - 1)
                                             : std::string();
            std::string mobile = rng.chance(85) ? "13" + digits(rng, 9) : std::string();
            std::string email = rng.chance(65) ? std::string(rng.pick(kMailNames)) + std::to_string(rng.range(1, 9999)) +
                                                     "@" + std::string(rng.pick(kMailDomains))
                                               : std::string();
            // Month and day are not padded, as in "1962-3-7", unlike the dates from isoDate.
            // Stopping at day 28 keeps the date valid in every month.
            std::string birthday = rng.chance(40) ? std::to_string(rng.range(1950, 1985)) + "-" +
                                                        std::to_string(rng.range(1, 12)) + "-" +
                                                        std::to_string(rng.range(1, 28))
                                                  : std::string();
            std::string address = std::string(city.name) + "市" + std::string(rng.pick(kDistricts)) +
                                  std::string(rng.pick(kRoads)) + std::to_string(rng.range(1, 999)) + "号";
            std::string postcode = std::string(city.postPrefix) + digits(rng, 2);
            // Room for "YW01" to "YW15" and the terminator.
            char salesman[8];
            std::snprintf(salesman, sizeof salesman, "YW%02d", static_cast<int>(rng.range(1, 15)));
            const Totals& t = totals[static_cast<std::size_t>(i)];
            double spend = 0, quantity = 0, profit = 0;
            std::string rate = "0";
            // Protects the division in rateText. Customers without lines keep zeros and the rate
            // "0" with no percent sign, whereas a zero profit on real spending gives "0%".
            if (t.any && t.spend != 0) {
                spend = t.spend;
                quantity = t.quantity;
                profit = t.profit;
                rate = rateText(t.profit, t.spend);
            }
            // The binds follow the column list above one for one; a new column has to go into both
            // at the same position.
            cust.text(std::to_string(data::firstClientNo + i)).text(company).text(rng.pick(kDepartments)).text(contact)
                .text(phone).text(fax).text(mobile).text(email).text(birthday).text(address).text(postcode)
                .text(city.province).text(ind.name).text(rng.pick(kGrades)).text(salesman).num(spend).num(quantity)
                .num(profit).text(rate).run();
        }
    }

    // ---- journals of returns, transfers and scrap ----
    struct Journal {
        // amount is the name of the column that holds the row's value, since it differs from table
        // to table.
        std::string_view table, amount;
        // Pointer and count instead of an array, because the note lists differ in length. They
        // point into the constants above, which outlive this use.
        const std::string_view* notes;
        std::size_t noteCount;
        // Returns are valued at the selling price, transfers and scrap at cost.
        bool atPrice;
    };
    const Journal journals[] = {
        {"return_Bank", "退货款", kReturnNotes.data(), kReturnNotes.size(), true},
        {"out_of_Bank", "合计金额", kTransferNotes.data(), kTransferNotes.size(), false},
        {"no_use_Bank", "亏损金额", kScrapNotes.data(), kScrapNotes.size(), false},
    };
    // Journal rows leave productTable as it is, so the stock there does not reflect them.
    for (const auto& j : journals) {
        Insert ins(db, j.table, {"日期", "产品编号", "品名", "规格", "产地", "厂家", "计量单位", "成本", "数量", j.amount, "说明"});
        std::vector<long> days;
        for (int i = 0; i < nJournal; ++i) days.push_back(kFirstDay + static_cast<long>(rng.below(kLastDay - kFirstDay + 1)));
        std::sort(days.begin(), days.end());
        for (long d : days) {
            const Product& p = products[rng.skewed(products.size(), 2.0)];
            // Ten pieces costing 31.92 and selling at 45.6 are entered as 456 in return_Bank and
            // as 319.2 in the other two tables.
            const double q = rng.range(1, 20);
            ins.text(isoDate(d)).text(p.no).text(p.name).text(p.specText).text(p.origin).text(p.maker).text(p.unit)
                .num(p.cost).num(q).num(q * (j.atPrice ? p.price : p.cost)).text(j.notes[rng.below(j.noteCount)]).run();
        }
    }

    // ---- the counters past the numbers used ----
    sqlite3_stmt* st = nullptr;
    // There is no WHERE, so each row of counterCode is set. If preparing fails st stays null and
    // sqlite3_step reports misuse, so the one check of rc below covers that case too.
    sqlite3_prepare_v2(db, "UPDATE counterCode SET counterNum = ?, counterNum2 = ?, counterNum3 = ?", -1, &st, nullptr);
    // The numbers used run from the first to first + count - 1, so first + count is the next free
    // one. With a count of 0 it is the first number itself.
    sqlite3_bind_int64(st, 1, data::firstClientNo + nCustomers);
    sqlite3_bind_int64(st, 2, data::firstOrderNo + orders);
    sqlite3_bind_int64(st, 3, data::firstProductNo + nProducts);
    const int rc = sqlite3_step(st);
    // Finalized before rc is looked at, so that the throw leaves no open statement to block
    // closing the connection.
    sqlite3_finalize(st);
    if (rc != SQLITE_DONE) throw vb::VbError(vb::err::SyntaxError, "benchgen: " + std::string(sqlite3_errmsg(db)));
}

// Errors are dropped on purpose: a file that does not exist is the normal case, and a failed
// cleanup must not hide the error being reported.
void removeFile(const std::filesystem::path& p) {
    std::error_code ec;
    std::filesystem::remove(p, ec);
    std::filesystem::remove(p.string() + "-journal", ec);
}

// The process id separates programs running at the same time, and the atomic counter separates
// calls within one process, even from several threads. An example is ".gen-4321-0".
std::string uniqueSuffix() {
    static std::atomic<unsigned> n{0};
    return ".gen-" + std::to_string(::getpid()) + "-" + std::to_string(n++);
}

// A short fingerprint of the schema, so a changed schema makes new cached files.
std::string schemaFingerprint() {
    std::uint64_t h = 1469598103934665603ull;
    for (const auto& s : data::schemaStatements())
        for (unsigned char c : s) h = (h ^ c) * 1099511628211ull;
    char buf[20];
    std::snprintf(buf, sizeof buf, "%08x", static_cast<unsigned>(h ^ (h >> 32)));
    return buf;
}

}  // namespace

// Builds the database in a temporary file beside the target and renames it into place once
// complete. A failure while filling therefore leaves an existing file at path untouched. Staying
// in the same directory keeps the rename within one file system.
void generate(const std::string& path, const Size& size) {
    namespace fs = std::filesystem;
    const fs::path target(path);
    const fs::path tmp = target.string() + uniqueSuffix();
    // Clears a leftover from an earlier process that happened to have the same id.
    removeFile(tmp);
    data::createDatabase(tmp.string());
    try {
        // Lives inside the try block so that the connection is closed before the file is renamed,
        // or removed in the handler.
        Db db;
        // Without the create flag, a file that is not there is an error here instead of a new
        // empty database.
        if (sqlite3_open_v2(tmp.c_str(), &db.db, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK)
            throw vb::VbError(vb::err::DatabaseOpen, "benchgen: cannot open " + tmp.string());
        // With no rollback journal and no syncing, a failed run cannot be undone or recovered.
        // That is acceptable here because the temporary file is then thrown away.
        db.exec("PRAGMA journal_mode = OFF");
        db.exec("PRAGMA synchronous = OFF");
        // A negative size is in KiB, so this is 64 MiB of page cache.
        db.exec("PRAGMA cache_size = -65536");
        // One transaction for all rows; otherwise each INSERT would commit by itself, which is far
        // slower.
        db.exec("BEGIN");
        fill(db.db, size);
        db.exec("COMMIT");
    } catch (...) {
        removeFile(tmp);
        throw;
    }
    std::error_code ec;
    fs::rename(tmp, target, ec);  // replaces an existing file in one step
    if (ec) {
        // The target could not be replaced, so the finished temporary file is removed before
        // reporting.
        removeFile(tmp);
        throw vb::VbError(vb::err::PathNotFound, "benchgen: cannot write " + path + ": " + ec.message());
    }
}

// Returns the path of a database for this size, generating it only if the temporary directory has
// none. Files are found by name alone and their content is not checked, so whatever affects the
// content has to be part of the name.
std::string cachedDatabase(const Size& size) {
    namespace fs = std::filesystem;
    const fs::path dir = fs::temp_directory_path() / "tolvix-bench";
    fs::create_directories(dir);
    // Sizes of 10000, 200000 and 5000 start the name as "gen-c10000-l200000-p5000", followed by
    // journal rows, seed, generator version and schema fingerprint.
    const std::string name = "gen-c" + std::to_string(size.customers) + "-l" + std::to_string(size.purchaseLines) +
                             "-p" + std::to_string(size.products) + "-j" + std::to_string(size.journalRows) + "-s" +
                             std::to_string(size.seed) + "-v" + std::to_string(kGeneratorVersion) + "-" +
                             schemaFingerprint() + ".mdb";
    const fs::path file = dir / name;
    std::error_code ec;
    // If the existence test itself fails it returns false, and the file is generated again. Two
    // processes arriving together may both generate; each uses its own temporary file, and the
    // later rename replaces the earlier result.
    if (!fs::exists(file, ec)) generate(file.string(), size);  // made aside, then renamed in
    return file.string();
}

}  // namespace benchgen
