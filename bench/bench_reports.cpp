// The report preview over the busy shop's 200,000 purchase lines at 40 rows a
// page (the sold-products statistics print_rs2 on buyRs): drawing a late page
// costs what drawing page 1 costs, since the page's rows are found by their
// position; and one page preview (clear, printA on the screen canvas, painted
// into an image) beside a plain QPainter loop that draws the same texts and
// lines into an image of the same size with its fonts made once.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QImage>
#include <QPainter>
#include <cstdlib>
#include <map>

#include "bench/support.h"
#include "data/globals.h"
#include "platform/draw/paint.h"
#include "platform/draw/printer.h"
#include "reports/forms/print_rs2.h"
#include "reports/forms/report_forms.h"
#include "reports/forms/showprint_rs2.h"
#include "reports/forms/showprint_rs20.h"

namespace {

struct Shop {
    benchgen::OpenCopy copy{"bench_reports.mdb"};
    print_rs2* report = nullptr;
    Shop() {
        reports::registerForms();
        report = dynamic_cast<print_rs2*>(forms::load("print_rs2"));
        if (!report) throw std::runtime_error("print_rs2 did not load");
    }
};

Shop& shop() {
    static Shop s;
    return s;
}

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
    drawPage(r, 2500);
    const std::vector<draw::Op> ops = r.Picture2.recording().ops;
    std::map<QString, QFont> fonts;
    for (const draw::Op& op : ops)
        if (op.kind == draw::Op::Kind::Text) {
            const QString key = op.font.name + QString::number(op.font.size) + QString::number(op.font.bold);
            if (!fonts.count(key)) fonts[key] = op.font.toQFont();
        }
    QImage image = canvasImage(r);
    const double scale = r.Picture2.pxPerMm();
    for (auto _ : state) {
        QPainter p(&image);
        p.fillRect(image.rect(), Qt::white);
        for (const draw::Op& op : ops) {
            if (op.kind == draw::Op::Kind::Line) {
                p.setPen(QPen(op.color, 0));
                p.drawLine(QPointF(op.x1 * scale, op.y1 * scale), QPointF(op.x2 * scale, op.y2 * scale));
            } else {
                p.setFont(fonts[op.font.name + QString::number(op.font.size) + QString::number(op.font.bold)]);
                p.setPen(op.color);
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
        path = benchgen::cachedDatabase(size);
        forms::discardAll();
        resetSharedRecordsets();
        dbConnection.Open(path);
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
    const vb::Variant last = lastPage;
    for (auto _ : state) {
        auto printer = std::make_shared<draw::RecordingPrinter>();
        reports::setPrinterProvider([printer] { return printer; });
        currentPage = vb::Variant(std::int32_t(1));
        lastPage = vb::Variant(std::int32_t(100));
        r.printB();
        if (printer->jobs() != std::vector<int>{100}) state.SkipWithError("the run did not print 100 sheets");
    }
    lastPage = last;
    reports::setPrinterProvider(nullptr);
}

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

}  // namespace

BENCHMARK(BM_journalPage1)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_journalLastPage)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_printA_page1)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_printA_page5000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_previewPage)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_plainPainterPage)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_salesListFirstPage)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_salesListLastPage)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_salesListPrint100)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_salesListPrintA100)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv) {
    if (!std::getenv("QT_QPA_PLATFORM")) setenv("QT_QPA_PLATFORM", "offscreen", 1);
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    forms::discardAll();  // while the application still runs
    resetSharedRecordsets();
    return 0;
}
