// The report preview over the busy shop's 200,000 purchase lines at 40 rows a
// page (the sold-products statistics print_rs2 on buyRs): drawing a late page
// costs what drawing page 1 costs, since the page's rows are found by their
// position; and one page preview (clear, printA on the screen canvas, painted
// into an image) beside a plain QPainter loop that draws the same texts and
// lines into an image of the same size with its fonts made once. The contact
// list showprint_rs1 over the shop's 10,000 customers (250 pages of 40): its
// load, ">>" and "打印" of every page on the recording printer beside the same
// drawing from rows read with plain SQLite, and its page 250 beside page 1.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QImage>
#include <QPainter>
#include <array>
#include <sqlite3.h>
#include <cstdlib>
#include <map>

#include "bench/support.h"
#include "data/globals.h"
#include "platform/draw/paint.h"
#include "platform/draw/printer.h"
#include "reports/forms/print_rs2.h"
#include "reports/forms/report_forms.h"
#include "reports/forms/showprint_rs1.h"
#include "reports/forms/showprint_rs2.h"
#include "reports/forms/showprint_rs20.h"

namespace {

// The pages of a run, whether the printer took it in one job or in several.
int pagesPrinted(const std::vector<int>& jobs) {
    // The entries are the sheets of each job, so {100, 150} gives 250, and a printer that ran no
    // job gives 0.
    int pages = 0;
    for (int j : jobs) pages += j;
    return pages;
}

// The copy is a member, so it is built before the constructor body runs and the database is there
// when the form loads. The report is a plain pointer that this struct never deletes; main discards
// the forms at the end.
struct Shop {
    benchgen::OpenCopy copy{"bench_reports.mdb"};
    print_rs2* report = nullptr;
    Shop() {
        reports::registerForms();
        report = dynamic_cast<print_rs2*>(forms::load("print_rs2"));
        if (!report) throw std::runtime_error("print_rs2 did not load");
    }
};

// Built at the first call, not at program start, because the form needs the QApplication that main
// makes. The benchmarks call it before their timed loop, so the set-up is not measured.
Shop& shop() {
    static Shop s;
    return s;
}

// Both globals must name the same page before printA runs: pageIndex counts from 0 and currentPage
// from 1, so page 5000 sets 4999 and 5000. The canvas is cleared first so that pages do not pile
// up on it in a long loop.
void drawPage(print_rs2& r, long page) {
    pageIndex = std::int32_t(page - 1);
    currentPage = vb::Variant(std::int32_t(page));
    r.Picture2.cls();
    r.printA();
}

void BM_printA_page1(benchmark::State& state) {
    print_rs2& r = *shop().report;
    for (auto _ : state) drawPage(r, 1);
}

void BM_printA_page5000(benchmark::State& state) {
    print_rs2& r = *shop().report;
    for (auto _ : state) drawPage(r, 5000);
}

QImage canvasImage(print_rs2& r) {
    // An image made this way has undefined pixels, so the code that paints into it has to cover
    // the background itself.
    QImage image(r.Picture2.size(), QImage::Format_RGB32);
    return image;
}

void BM_previewPage(benchmark::State& state) {
    print_rs2& r = *shop().report;
    QImage image = canvasImage(r);
    for (auto _ : state) {
        drawPage(r, 2500);
        r.Picture2.render(&image);
    }
}

// The same page's texts and lines drawn by hand, fonts made once.
void BM_plainPainterPage(benchmark::State& state) {
    print_rs2& r = *shop().report;
    // One untimed drawing leaves the page's texts and lines in the canvas's recording. They are
    // copied out so the loop below replays its own list and does no work of the report.
    drawPage(r, 2500);
    const std::vector<draw::Op> ops = r.Picture2.recording().ops;
    std::map<QString, QFont> fonts;
    for (const draw::Op& op : ops)
        if (op.kind == draw::Op::Kind::Text) {
            // The bold flag is appended as 1 or 0, so 黑体 at size 20 in bold becomes "黑体201". The
            // lookup in the timed loop must build the key in the same way, since operator[] on a
            // missing key would quietly insert a default font.
            const QString key = op.font.name + QString::number(op.font.size) + QString::number(op.font.bold);
            if (!fonts.count(key)) fonts[key] = op.font.toQFont();
        }
    QImage image = canvasImage(r);
    // The recorded positions are in millimetres and the image is in pixels, so each coordinate is
    // multiplied by this factor.
    const double scale = r.Picture2.pxPerMm();
    for (auto _ : state) {
        QPainter p(&image);
        p.fillRect(image.rect(), Qt::white);
        for (const draw::Op& op : ops) {
            if (op.kind == draw::Op::Kind::Line) {
                // A pen of width 0 is cosmetic in Qt: the line stays one pixel wide at any scale.
                p.setPen(QPen(op.color, 0));
                p.drawLine(QPointF(op.x1 * scale, op.y1 * scale), QPointF(op.x2 * scale, op.y2 * scale));
            } else {
                p.setFont(fonts[op.font.name + QString::number(op.font.size) + QString::number(op.font.bold)]);
                p.setPen(op.color);
                // QPainter takes the point as the start of the text's baseline, so the text is
                // moved 10 pixels down, the same for each font.
                p.drawText(QPointF(op.x1 * scale, op.y1 * scale + 10), op.text);
            }
        }
    }
}

// The scrap journal with 200,000 rows: ">>" to its last page beside page 1.
struct Journal {
    std::string path;
    showprint_rs20* report = nullptr;
    Journal() {
        benchgen::Size size = benchgen::kShopSize;
        size.journalRows = 200000;
        path = benchgen::shopDatabase(size);
        // The old forms and shared recordsets go before the connection is opened on another
        // database. A form pointer kept from before this point must not be used after it, which
        // matters if the benchmarks are reordered.
        forms::discardAll();
        resetSharedRecordsets();
        dbConnection.Open(path);
        // The recordset and the title are shared globals, set before the form is loaded.
        reopen_rs(noUseRs, "Select * From no_use_Bank");
        reportTitle = "产 品 报 废 表";
        reports::registerForms();
        report = dynamic_cast<showprint_rs20*>(forms::load("showprint_rs20"));
        if (!report) throw std::runtime_error("showprint_rs20 did not load");
    }
};

Journal& journal() {
    static Journal j;
    return j;
}

void BM_journalPage1(benchmark::State& state) {
    showprint_rs20& r = *journal().report;
    for (auto _ : state) r.Command4_Click(0);  // "<<"
}

void BM_journalLastPage(benchmark::State& state) {
    showprint_rs20& r = *journal().report;
    for (auto _ : state) r.Command4_Click(3);  // ">>"
}

// The sales list showprint_rs2 over the same 200,000 lines: ">>" to page 5,000
// beside "<<" to page 1, and a 100-page print run to the recording printer
// beside drawing those 100 pages on the canvas.
struct SalesList {
    showprint_rs2* report = nullptr;
    SalesList() {
        // Called for its side effect only; the returned reference is not needed.
        shop();  // the shop's copy with buyRs open
        report = dynamic_cast<showprint_rs2*>(forms::load("showprint_rs2"));
        if (!report) throw std::runtime_error("showprint_rs2 did not load");
        // The paging an activation sets up.
        buyRs->setPageSize(40);
        firstPage = 1;
        currentPage = vb::Variant(std::int32_t(1));
        lastPage = vb::Variant(std::int32_t(buyRs->PageCount()));
        pageIndex = 0;
    }
};

SalesList& salesList() {
    static SalesList s;
    return s;
}

void BM_salesListFirstPage(benchmark::State& state) {
    showprint_rs2& r = *salesList().report;
    for (auto _ : state) r.Command4_Click(0);  // "<<"
}

void BM_salesListLastPage(benchmark::State& state) {
    showprint_rs2& r = *salesList().report;
    for (auto _ : state) r.Command4_Click(3);  // ">>": page 5,000
}

void BM_salesListPrint100(benchmark::State& state) {
    showprint_rs2& r = *salesList().report;
    // The loop narrows the shared lastPage to 100, so the real value is kept here and put back
    // afterwards for the other sales list benchmarks.
    const vb::Variant last = lastPage;
    for (auto _ : state) {
        // A new printer for each run, so jobs() holds this run alone. The lambda keeps a shared
        // copy of it, which lives until the provider is replaced.
        auto printer = std::make_shared<draw::RecordingPrinter>();
        reports::setPrinterProvider([printer] { return printer; });
        currentPage = vb::Variant(std::int32_t(1));
        lastPage = vb::Variant(std::int32_t(100));
        r.printB();
        // Stricter than a page total: the run must be a single job of 100 sheets, and {50, 50}
        // would fail.
        if (printer->jobs() != std::vector<int>{100}) state.SkipWithError("the run did not print 100 sheets");
    }
    lastPage = last;
    reports::setPrinterProvider(nullptr);
}

// One iteration draws pages 1 to 100, the same amount as one iteration of the print run, so the
// two times can be compared directly.
void BM_salesListPrintA100(benchmark::State& state) {
    showprint_rs2& r = *salesList().report;
    for (auto _ : state)
        for (std::int32_t page = 1; page <= 100; ++page) {
            pageIndex = page - 1;
            currentPage = vb::Variant(page);
            r.Picture2.cls();
            r.printA();
        }
}

// ---- The contact list over 10,000 customers ----

const char* const kContactFields[] = {"联系人", "电话", "手机", "传真", "Email", "单位名称", "地址", "邮政编码"};
// Parallel to the field names by index; only the last differs, 邮编 for the field 邮政编码.
const char* const kContactHeadings[] = {"联系人", "电话", "手机", "传真", "Email", "单位名称", "地址", "邮编"};
// Left edge of each column, measured from the table's left side tx. Column 3 has its bar at 18 +
// 59 = 77 and its text 2 further right, at 79.
const double kContactEdges[] = {0, 15, 37, 59, 81, 123, 175, 227};

struct ContactList {
    std::string path = benchgen::shopDatabase(benchgen::kShopSize);
    ContactList() {
        forms::discardAll();
        resetSharedRecordsets();
        dbConnection.Open(path);
        reopen_rs(clientRs, "Select * From clientTable");
        // The plain page writes these two dates as fixed text in its header, so a change here must
        // be made there too.
        shownStart = vb::Variant(std::string("2004-1-1"));
        shownEnd = "2004-12-31";
        reports::registerForms();
    }
};

ContactList& contactList() {
    static ContactList c;
    return c;
}

// The program's way: the list's recordset opened, the report loaded (page 1),
// ">>" and "打印" of pages 250 to 250 after "<<", i.e. all 250 pages.
void BM_contactListPrintAll(benchmark::State& state) {
    contactList();
    for (auto _ : state) {
        auto printer = std::make_shared<draw::RecordingPrinter>();
        reports::setPrinterProvider([printer] { return printer; });
        // Opened again inside the loop so that the query is part of the measured work, as it is on
        // the plain side.
        reopen_rs(clientRs, "Select * From clientTable");
        auto* r = dynamic_cast<showprint_rs1*>(forms::load("showprint_rs1"));
        if (!r) throw std::runtime_error("showprint_rs1 did not load");
        r->Command4_Click(3);  // ">>"
        r->Command4_Click(0);  // "<<": 打印 prints from the page shown
        r->Command2_Click();
        // 10,000 customers at 40 a page make 250 pages, and the scale multiplies the customers.
        // The plain version makes the same check, so neither can win by printing less.
        if (pagesPrinted(printer->jobs()) != 250 * benchgen::benchScale()) throw std::runtime_error("not every page printed");
        r->Unload();
        // No event loop runs here, so deferred deletions are carried out by hand; otherwise forms
        // waiting for deletion could gather from one iteration to the next.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    reports::setPrinterProvider(nullptr);
}

// The same pages drawn by hand from rows read with plain SQLite.
struct ContactPage {
    draw::FontSpec title{QStringLiteral("黑体"), 20, true};
    draw::FontSpec header{QStringLiteral("黑体"), 12, true};
    draw::FontSpec heading{QStringLiteral("黑体"), 10, true};
    draw::FontSpec content{QStringLiteral("宋体"), 10};
    double tx = 18;
    // Draws one table row from left to right. The prints that pass true stay on the line, and the
    // last one, without it, moves currentY to the next row, which the callers rely on for their
    // rules. Null texts give an empty row with bars only, and firstX shifts the first column
    // alone: 1 for headings, 0 for data.
    void boxLine(draw::Canvas& c, const QString* texts, double firstX) {
        c.setCurrentX(tx - 1);
        c.print(QStringLiteral("|"), true);
        for (int k = 0; k < 8; ++k) {
            if (k > 0) {
                c.setCurrentX(tx + kContactEdges[k]);
                c.print(QStringLiteral("|"), true);
            }
            if (texts && !texts[k].isEmpty()) {
                c.setCurrentX(k == 0 ? tx + firstX : tx + kContactEdges[k] + 2);
                c.print(texts[k], true);
            }
        }
        c.setCurrentX(tx + 249);
        c.print(QStringLiteral("|"));
    }
    void draw(draw::Canvas& c, const std::vector<std::array<QString, 8>>& rows, long page, bool printed) {
        c.setCurrentY(10);
        c.setCurrentX(3 + 115);
        c.setFont(title);
        c.print(QStringLiteral(" 客 户 资 料"));
        c.setFont(header);
        c.setCurrentX(20);
        c.setCurrentY(27);
        c.print(QStringLiteral("时间：2004-1-1/2004-12-31"));
        c.setCurrentY(32);
        c.line(tx, 32, tx + 250, 32);
        c.setFont(heading);
        QString headings[8];
        for (int k = 0; k < 8; ++k) headings[k] = QString::fromUtf8(kContactHeadings[k]);
        boxLine(c, headings, 1);
        c.setFont(content);
        // Pages count from 1 and rows from 0: page 250 starts at row 9,960 and ends at 9,999.
        const long first = (page - 1) * 40;
        long drawn = 0;
        // Stops at 40 rows or at the end of the data, and drawn keeps how many there were so the
        // rest can be filled with empty rows.
        for (long i = first; i < first + 40 && i < long(rows.size()); ++i, ++drawn) {
            c.line(tx, c.currentY(), tx + 250, c.currentY());
            boxLine(c, rows[size_t(i)].data(), 0);
        }
        c.line(tx, c.currentY(), tx + 250, c.currentY());
        // Data rows have their rule above and empty rows have it below, with one rule between the
        // two groups. A page therefore has 41 rules whatever its fill: 40 + 1 for a full one, 5 +
        // 1 + 35 for one with five customers.
        for (long j = drawn; j < 40; ++j) {
            boxLine(c, nullptr, 0);
            c.line(tx, c.currentY(), tx + 250, c.currentY());
        }
        c.print();
        const QString footer = QStringLiteral(" 第 %1 页").arg(page);
        // The footer has a fixed place on paper and is centred by its measured width on the
        // screen.
        c.setCurrentX(printed ? 135 : (c.scaleWidth() - c.textWidth(footer)) / 2);
        c.print(footer);
    }
};

void BM_contactListPlainSqlite(benchmark::State& state) {
    const std::string path = contactList().path;
    draw::ScreenCanvas screen;
    screen.setSize(288.09, 203.7);
    ContactPage page;
    for (auto _ : state) {
        // The connection is opened, read and closed within the iteration, so the plain time
        // includes all database work.
        sqlite3* db = nullptr;
        sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READONLY, nullptr);
        std::string sql = "SELECT ";
        for (int k = 0; k < 8; ++k) sql += std::string(k ? ", " : "") + kContactFields[k];
        sql += " FROM clientTable";
        sqlite3_stmt* st = nullptr;
        sqlite3_prepare_v2(db, sql.c_str(), -1, &st, nullptr);
        std::vector<std::array<QString, 8>> rows;
        while (sqlite3_step(st) == SQLITE_ROW) {
            std::array<QString, 8> row;
            // A NULL column comes back as a null pointer, which fromUtf8 turns into an empty
            // string; boxLine then prints no text for it.
            for (int k = 0; k < 8; ++k)
                row[size_t(k)] = QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(st, k))).trimmed();
            rows.push_back(std::move(row));
        }
        // The statement has to be finalized first, because sqlite3_close refuses to close a
        // connection that still has one.
        sqlite3_finalize(st);
        sqlite3_close(db);
        // Rounds up, so a part page counts: 10,000 rows give 250 pages, 10,001 give 251 and none
        // give 0.
        const long pages = (long(rows.size()) + 39) / 40;
        screen.cls();
        page.draw(screen, rows, 1, false);  // the load
        screen.cls();
        page.draw(screen, rows, pages, false);  // ">>"
        screen.cls();
        page.draw(screen, rows, 1, false);  // "<<"
        draw::RecordingPrinter printer;
        printer.setOrientation(draw::Printer::Landscape);
        for (long p = 1; p <= pages; ++p) {
            printer.setCurrentX(0);
            printer.setCurrentY(0);
            page.draw(printer, rows, p, true);
            // This follows the last page as well; the check after endDoc expects no extra sheet
            // from it.
            printer.newPage();
        }
        printer.endDoc();
        if (pagesPrinted(printer.jobs()) != 250 * benchgen::benchScale()) throw std::runtime_error("not every page printed");
    }
}

// Keeps one report open for the two paging benchmarks, so they measure the page change without the
// load. contactList() comes first because the query needs its connection.
struct OpenContactList {
    showprint_rs1* report = nullptr;
    OpenContactList() {
        contactList();
        reopen_rs(clientRs, "Select * From clientTable");
        report = dynamic_cast<showprint_rs1*>(forms::load("showprint_rs1"));
        if (!report) throw std::runtime_error("showprint_rs1 did not load");
    }
};

OpenContactList& openContactList() {
    static OpenContactList o;
    return o;
}

void BM_contactListPage1(benchmark::State& state) {
    showprint_rs1& r = *openContactList().report;
    for (auto _ : state) r.Command4_Click(0);  // "<<"
}

void BM_contactListPage250(benchmark::State& state) {
    showprint_rs1& r = *openContactList().report;
    for (auto _ : state) r.Command4_Click(3);  // ">>"
}

}  // namespace

// Benchmarks normally run in the order registered here. The contact list, journal and shop groups
// share one set of global recordsets, and each prepares its data only at first use, so keep each
// group together and do not return to one after another has taken over.
SHOP_BENCHMARK(BM_contactListPrintAll)->Unit(benchmark::kMillisecond)->Iterations(3);
SHOP_BENCHMARK(BM_contactListPlainSqlite)->Unit(benchmark::kMillisecond)->Iterations(3);
SHOP_BENCHMARK(BM_contactListPage1)->Unit(benchmark::kMicrosecond);
SHOP_BENCHMARK(BM_contactListPage250)->Unit(benchmark::kMicrosecond);
SHOP_BENCHMARK(BM_journalPage1)->Unit(benchmark::kMicrosecond);
SHOP_BENCHMARK(BM_journalLastPage)->Unit(benchmark::kMicrosecond);
SHOP_BENCHMARK(BM_printA_page1)->Unit(benchmark::kMicrosecond);
SHOP_BENCHMARK(BM_printA_page5000)->Unit(benchmark::kMicrosecond);
SHOP_BENCHMARK(BM_previewPage)->Unit(benchmark::kMicrosecond);
SHOP_BENCHMARK(BM_plainPainterPage)->Unit(benchmark::kMicrosecond);
SHOP_BENCHMARK(BM_salesListFirstPage)->Unit(benchmark::kMicrosecond);
SHOP_BENCHMARK(BM_salesListLastPage)->Unit(benchmark::kMicrosecond);
SHOP_BENCHMARK(BM_salesListPrint100)->Unit(benchmark::kMillisecond);
SHOP_BENCHMARK(BM_salesListPrintA100)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv) {
    // Qt reads this variable when the QApplication is made, so it is set before that. A platform
    // already chosen in the environment is kept.
    if (!std::getenv("QT_QPA_PLATFORM")) setenv("QT_QPA_PLATFORM", "offscreen", 1);
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    // Qt and the benchmark library have each taken their own options out of argv by now; anything
    // left is an unknown option and ends the run with 1.
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchgen::runSpecified();
    benchmark::Shutdown();
    forms::discardAll();  // while the application still runs
    // After the forms, so that no loaded form is left using a recordset when it is reset.
    resetSharedRecordsets();
    return 0;
}
