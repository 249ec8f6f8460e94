// The import of 100,000 purchase lines into the generator's database (10,000
// customers, 200,000 lines, 5,000 products) as the user runs it: the import
// wizard opened from the menu, a text file or a dBase file of the same rows
// opened and its table loaded, the nine fields paired, the confirmation, and
// step 2's checks and copy up to its "OK" box. Beside it, in each iteration,
// the sqlite3 command-line tool on a copy of the same database: ".import
// --csv" of the text into a new table and one INSERT ... SELECT into buyList
// in one transaction; the ratio of the two is printed. Then 返回 after such an import (300,000 lines): every
// line's 差额利润 and every customer's totals, beside the same two passes in
// plain SQLite on a copy of the same lines, the ratio printed.
#include <benchmark/benchmark.h>
#include <shapefil.h>

#include <QAction>
#include <QApplication>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEvent>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <string>

#include "app/MDIForm1.h"
#include "app/app.h"
#include "bench/generator/generator.h"
#include "bench/support.h"
#include "data/globals.h"
#include "data/shared_rs.h"
#include "maintenance/FileInputFm2.h"
#include "maintenance/FileInputFm3.h"
#include "maintenance/maintenance_forms.h"
#include "maintenance/text_encoding.h"
#include "platform/forms/forms.h"
#include "tools/tools_forms.h"

namespace {

constexpr int kLines = 100000;
namespace fs = std::filesystem;

void settle() {
    QCoreApplication::processEvents();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QCoreApplication::processEvents();
}

// The user's answers: OK to every question, the chosen file to the open dialog.
class Answers : public forms::Interaction {
public:
    std::string file;
    std::string lastMessage;
    int msgBox(const std::string& p, int, const std::string&) override {
        lastMessage = p;
        return forms::vbOK;
    }
    std::string inputBox(const std::string&, const std::string&, const std::string&) override { return ""; }
    forms::FileResult openFile(const forms::FileRequest&) override {
        forms::FileResult r;
        r.cancelled = false;
        r.fileName = file;
        r.filterIndex = 2;
        return r;
    }
    forms::FileResult saveFile(const forms::FileRequest&) override { return {}; }
    bool chooseFont(forms::FontChoice&, int) override { return false; }
    bool printerSetup(int) override { return false; }
};

// The same 100,000 lines as a text file and as a dBase file.
struct Sources {
    fs::path dir = benchgen::runFolder() / "tolvix_bench_import";
    std::string text, dbase;
    Sources() {
        fs::create_directories(dir);
        text = (dir / "lines.txt").string();
        dbase = (dir / "LINES.dbf").string();
        std::ofstream out(text, std::ios::binary);
        out << "日期,客户,订单,产品,品名,单价,数量,实付,成本\n";
        DBFHandle h = DBFCreateEx(dbase.c_str(), "UTF-8");
        DBFAddField(h, "DATE", FTDate, 8, 0);
        DBFAddField(h, "CLIENT", FTString, 20, 0);
        DBFAddField(h, "ORDERNO", FTString, 20, 0);
        DBFAddField(h, "PRODUCT", FTString, 20, 0);
        DBFAddField(h, "NAME", FTString, 50, 0);
        DBFAddField(h, "PRICE", FTDouble, 12, 2);
        DBFAddField(h, "QTY", FTDouble, 12, 2);
        DBFAddField(h, "PAID", FTDouble, 12, 2);
        DBFAddField(h, "COST", FTDouble, 12, 2);
        for (int i = 0; i < kLines; ++i) {
            const int month = i % 12 + 1, day = i % 28 + 1;
            const std::string client = std::to_string(1001 + i % 10000);
            const std::string order = std::to_string(500001 + i / 3);
            const std::string product = std::to_string(1001 + i % 5000);
            const double price = 10 + i % 90, qty = 1 + i % 5;
            out << "2005-" << month << "-" << day << "," << client << "," << order << "," << product << ",产品" << i % 5000
                << "," << price << "," << qty << "," << price * qty << "," << price * 0.7 << "\n";
            char date[9];
            std::snprintf(date, sizeof date, "2005%02d%02d", month, day);
            DBFWriteAttributeDirectly(h, i, 0, date);
            DBFWriteStringAttribute(h, i, 1, client.c_str());
            DBFWriteStringAttribute(h, i, 2, order.c_str());
            DBFWriteStringAttribute(h, i, 3, product.c_str());
            DBFWriteStringAttribute(h, i, 4, ("产品" + std::to_string(i % 5000)).c_str());
            DBFWriteDoubleAttribute(h, i, 5, price);
            DBFWriteDoubleAttribute(h, i, 6, qty);
            DBFWriteDoubleAttribute(h, i, 7, price * qty);
            DBFWriteDoubleAttribute(h, i, 8, price * 0.7);
        }
        DBFClose(h);
    }
};

Sources& sources() {
    static Sources s;
    return s;
}

// The program started once on a copy of the generated database.
struct Program {
    fs::path dir = benchgen::runFolder() / "tolvix_bench_import_program";
    app::MDIForm1* main = nullptr;
    Answers answers;
    Program() {
        fs::create_directories(dir);
        fs::copy_file(benchgen::shopDatabase(benchgen::kShopSize), dir / "TrovinClientBank.mdb", fs::copy_options::overwrite_existing);
        appPath = dir.string();
        forms::setInteraction(&answers);
        app::registerAppForms();
        registerToolsForms();
        registerMaintenanceForms();
        main = app::startProgram();
        if (!main) throw std::runtime_error("the program did not start");
        settle();
    }
};

Program& program() {
    static Program p;
    return p;
}

void tick(forms::ListBox& list, const std::string& entry) {
    for (int i = 0; i < list.ListCount(); ++i)
        if (list.List(i) == entry) list.setSelected(i, true);
}

// One import through the windows; returns when step 2 has shown its last box.
void importThroughTheWizard(Program& p, int kind, const std::string& file, const std::string& table,
                            const std::vector<std::pair<std::string, std::string>>& pairs) {
    p.answers.file = file;
    p.answers.lastMessage.clear();
    p.main->menuItem("Input_Data2")->trigger();
    settle();
    auto* w = forms::find<FileInputFm2>();
    w->Command7[kind].click();
    for (int i = 0; i < w->List5.ListCount(); ++i)
        if (w->List5.List(i) == table) w->List5.setListIndex(i);
    w->Command6.click();
    for (const auto& [source, target] : pairs) {
        tick(w->List1, source);
        w->Command2[0].click();
        tick(w->List4, target);
        w->Command3[0].click();
    }
    w->Command4.click();
    QElapsedTimer clock;
    clock.start();
    while (p.answers.lastMessage != "OK" && clock.elapsed() < 120000) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        if (p.answers.lastMessage != "OK" && p.answers.lastMessage != "确实要导入数据吗？ " && !p.answers.lastMessage.empty())
            throw std::runtime_error(p.answers.lastMessage);
    }
    if (p.answers.lastMessage != "OK") throw std::runtime_error("the import did not end");
}

// Closes step 2 by its frame and takes the imported lines out again.
void closeAndRestore(long serialBefore) {
    if (auto* step2 = forms::find<FileInputFm3>()) step2->close();
    settle();
    run_sql("Delete From buyList Where 流水号 > ?", {vb::Variant(static_cast<long long>(serialBefore))});
    buyRs->Requery();
}

long lastSerial() {
    ado::RecordsetPtr rs = ado::Recordset::open(dbConnection, "Select Max(流水号) As m From buyList");
    return static_cast<long>(vb::CDbl(rs->Fields(0).Value()));
}

const std::vector<std::pair<std::string, std::string>> kTextPairs = {
    {"日期", "日期"}, {"客户", "客户编号"}, {"订单", "订单号"}, {"产品", "产品编号"}, {"品名", "品名"},
    {"单价", "单价"}, {"数量", "数量"},     {"实付", "实付"},   {"成本", "成本"}};
const std::vector<std::pair<std::string, std::string>> kDbfPairs = {
    {"DATE", "日期"}, {"CLIENT", "客户编号"}, {"ORDERNO", "订单号"}, {"PRODUCT", "产品编号"}, {"NAME", "品名"},
    {"PRICE", "单价"}, {"QTY", "数量"},       {"PAID", "实付"},      {"COST", "成本"}};

// The sqlite3 command-line tool on a copy of the shop's database: the text
// into a new table, then one INSERT ... SELECT into buyList in one
// transaction. run() copies the database afresh (not timed) and returns the
// seconds the tool takes.
struct Sqlite3Cli {
    fs::path copy, csv, script;
    std::string command;
    explicit Sqlite3Cli(const Sources& s)
        : copy(s.dir / "cli_copy.mdb"), csv(s.dir / "lines.csv"), script(s.dir / "import.sql") {
        fs::copy_file(s.text, csv, fs::copy_options::overwrite_existing);
        std::ofstream out(script);
        out << ".import --csv " << csv.string() << " lines\n"
            << "BEGIN;\nINSERT INTO buyList (日期, 客户编号, 订单号, 产品编号, 品名, 单价, 数量, 实付, 成本) "
               "SELECT 日期, 客户, 订单, 产品, 品名, 单价, 数量, 实付, 成本 FROM lines;\nCOMMIT;\n";
        command = "sqlite3 " + copy.string() + " < " + script.string();
    }
    ~Sqlite3Cli() { fs::remove(copy); }
    Sqlite3Cli(const Sqlite3Cli&) = delete;
    Sqlite3Cli& operator=(const Sqlite3Cli&) = delete;
    double run() const {
        fs::copy_file(benchgen::shopDatabase(benchgen::kShopSize), copy, fs::copy_options::overwrite_existing);
        int rc = 0;
        const double t = benchgen::timed([&] { rc = std::system(command.c_str()); });
        if (rc != 0) throw std::runtime_error("sqlite3 failed");
        return t;
    }
};

// The import through the wizard, and right after it in each iteration the
// sqlite3 tool on the same lines; the time shown is the wizard's.
void importBesideTheTool(benchmark::State& state, int kind, const std::string& file, const std::string& table,
                         const std::vector<std::pair<std::string, std::string>>& pairs) {
    Program& p = program();
    const Sqlite3Cli cli(sources());
    double window = 0, tool = 0;
    for (auto _ : state) {
        const long before = lastSerial();
        try {
            const double t = benchgen::timed([&] { importThroughTheWizard(p, kind, file, table, pairs); });
            state.SetIterationTime(t);
            window += t;
            closeAndRestore(before);
            tool += cli.run();
        } catch (const std::exception& e) {
            state.SkipWithError(e.what());
            break;
        }
    }
    benchgen::reportRatio(state, window, tool);
    state.SetItemsProcessed(state.iterations() * kLines);
}

void BM_ImportLines_Text_vs_sqlite3Cli(benchmark::State& state) {
    importBesideTheTool(state, 1, sources().text, "lines.txt", kTextPairs);
}
SHOP_BENCHMARK(BM_ImportLines_Text_vs_sqlite3Cli)->Unit(benchmark::kMillisecond)->Iterations(5)->UseManualTime();

void BM_ImportLines_Dbase_vs_sqlite3Cli(benchmark::State& state) {
    importBesideTheTool(state, 0, sources().dbase, "LINES", kDbfPairs);
}
SHOP_BENCHMARK(BM_ImportLines_Dbase_vs_sqlite3Cli)->Unit(benchmark::kMillisecond)->Iterations(5)->UseManualTime();

// The same lines in plain SQLite: one pass writing every line's 差额利润, then
// the Group By pass writing every customer's totals.
const std::string kPlainProfit =
    "UPDATE buyList SET 差额利润 = coalesce(实付, 0) - coalesce(数量, 0) * coalesce(成本, 0)";
const std::string kPlainTotals = benchgen::groupByTotalsStatement("clientTable", "buyList");

// The program's database as it stands, copied with the online backup.
void backUp(const fs::path& target) {
    sqlite3* out = nullptr;
    if (sqlite3_open(target.string().c_str(), &out) != SQLITE_OK) throw std::runtime_error("cannot open the copy");
    sqlite3_backup* b = sqlite3_backup_init(out, "main", dbConnection.handle(), "main");
    if (!b) throw std::runtime_error(sqlite3_errmsg(out));
    sqlite3_backup_step(b, -1);
    sqlite3_backup_finish(b);
    sqlite3_close(out);
}

void BM_ImportReturn_vs_plainSqlite(benchmark::State& state) {
    Sources& s = sources();
    Program& p = program();
    const fs::path copy = s.dir / "return_copy.mdb";
    double window = 0, plain = 0;
    long lines = 0;
    for (auto _ : state) {
        const long before = lastSerial();
        try {
            importThroughTheWizard(p, 1, s.text, "lines.txt", kTextPairs);
        } catch (const std::exception& e) {
            state.SkipWithError(e.what());
            break;
        }
        backUp(copy);
        auto* step2 = forms::find<FileInputFm3>();
        const double t = benchgen::timed([&] {
            step2->Command3.click();
            settle();
        });
        state.SetIterationTime(t);
        window += t;
        lines = buyRs->RecordCount();
        {
            benchgen::Plain sql(copy.string());
            plain += benchgen::timed([&] {
                sql.exec(kPlainProfit);
                sql.exec(kPlainTotals);
            });
        }
        if (forms::find<FileInputFm3>()) {
            state.SkipWithError("返回 did not close the window");
            break;
        }
        closeAndRestore(before);
    }
    benchgen::reportRatio(state, window, plain);
    state.counters["lines"] = double(lines);
    fs::remove(copy);
}
SHOP_BENCHMARK(BM_ImportReturn_vs_plainSqlite)->Unit(benchmark::kMillisecond)->Iterations(3)->UseManualTime();

// The judgement of the encoding of a 20 MB customer file in GBK: lines of a
// number, a company name and an address of the names given (in GBK), the way
// a shop's old program writes them.
void judgeCustomerFile(benchmark::State& state, const std::string (&names)[3]) {
    std::string file = "NO,NAME,ADDR\r\n";
    for (int i = 0; file.size() < (std::size_t(20) << 20); ++i)
        file += "K" + std::to_string(100000 + i) + "," + names[i % 3] + "," + names[(i + 1) % 3] + std::to_string(i % 300) +
                "\xBA\xC5\r\n";  // 号
    for (auto _ : state) {
        const importing::Judgement judged = importing::judgeEncoding(file);
        benchmark::DoNotOptimize(judged);
        if (judged.encoding != importing::TextEncoding::Gb18030 || judged.doubt != importing::Doubt::None)
            state.SkipWithError("not judged GBK");
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * static_cast<std::int64_t>(file.size()));
}

// Names of common hanzi.
void BM_JudgeEncoding_Gbk20MB(benchmark::State& state) {
    const std::string names[] = {"\xB1\xB1\xBE\xA9\xD6\xBD\xD2\xB5",        // 北京纸业
                                 "\xC9\xCF\xBA\xA3\xC3\xB3\xD2\xD7\xB9\xAB\xCB\xBE",  // 上海贸易公司
                                 "\xB9\xE3\xD6\xDD\xCE\xC4\xBE\xDF"};       // 广州文具
    judgeCustomerFile(state, names);
}
SHOP_BENCHMARK(BM_JudgeEncoding_Gbk20MB)->Unit(benchmark::kMillisecond)->Iterations(3);

// Names whose hanzi all lie on the byte pairs that EUC-KR gives its Hangul
// syllables (B0..C8 x A1..FE): the check for Korean text weighs every one.
void BM_JudgeEncoding_GbOnHangulBytes20MB(benchmark::State& state) {
    const std::string names[] = {"\xB1\xB1\xBE\xA9\xBA\xA3\xB5\xED",  // 北京海淀
                                 "\xBA\xD3\xB6\xAB\xB8\xD6\xB9\xDC",  // 河东钢管
                                 "\xB9\xE3\xB6\xAB\xBD\xAD\xC3\xC5"}; // 广东江门
    judgeCustomerFile(state, names);
}
SHOP_BENCHMARK(BM_JudgeEncoding_GbOnHangulBytes20MB)->Unit(benchmark::kMillisecond)->Iterations(3);

// The quick judgement beside the full weighing of the same 8 MB of GBK in
// a million short lines, each of them holding a hanzi, and each also a
// GB18030 four-byte form (0x81 0x30 0x81 0x30) where fourByte: the quick
// path's time is the iteration's, the full one's is printed beside it
// (plainSqlite_ms) with the ratio.
void judgeQuickBesideFull(benchmark::State& state, bool fourByte) {
    std::string file;
    for (int i = 0; file.size() < (std::size_t(8) << 20); ++i)
        file += std::string(fourByte ? "\x81\x30\x81\x30" : "") + "K" + std::to_string(i % 1000) + "\xBA\xC5\n";  // 号
    // The tables of both readings are built before either is timed.
    benchmark::DoNotOptimize(importing::judgeEncodingInFull(file.substr(0, 4096)));
    double quick = 0, full = 0;
    for (auto _ : state) {
        importing::Judgement a, b;
        const double t = benchgen::timed([&] { a = importing::judgeEncoding(file); });
        state.SetIterationTime(t);
        quick += t;
        full += benchgen::timed([&] { b = importing::judgeEncodingInFull(file); });
        if (a.encoding != b.encoding || a.weight.score != b.weight.score) state.SkipWithError("quick is not full");
    }
    benchgen::reportRatio(state, quick, full);
}
void BM_JudgeEncoding_QuickBesideFull_ShortGbkLines8MB(benchmark::State& state) { judgeQuickBesideFull(state, false); }
SHOP_BENCHMARK(BM_JudgeEncoding_QuickBesideFull_ShortGbkLines8MB)->Unit(benchmark::kMillisecond)->Iterations(3)->UseManualTime();
void BM_JudgeEncoding_QuickBesideFull_FourByteLines8MB(benchmark::State& state) { judgeQuickBesideFull(state, true); }
SHOP_BENCHMARK(BM_JudgeEncoding_QuickBesideFull_FourByteLines8MB)->Unit(benchmark::kMillisecond)->Iterations(3)->UseManualTime();

}  // namespace

int main(int argc, char** argv) {
    if (!std::getenv("QT_QPA_PLATFORM")) setenv("QT_QPA_PLATFORM", "offscreen", 1);
    QApplication application(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchgen::runSpecified();
    benchmark::Shutdown();
    forms::discardAll();
    forms::setInteraction(nullptr);
    return 0;
}
