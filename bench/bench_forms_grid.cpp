// A child window with a data grid over 200,000 purchase lines (the generator's
// database), on Qt's offscreen platform: opening the window with its grid
// bound, and the grid following the recordset's moves, filter and sort. The
// grid's model reads only the cells on screen, so opening does not grow with
// the row count.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QVBoxLayout>
#include <cstdlib>
#include <string>

#include "bench/support.h"
#include "platform/ado/ado.h"
#include "platform/forms/forms.h"

namespace {

using benchgen::settle;

class MainFrame : public forms::MdiFrame {
public:
    MainFrame() : MdiFrame("MDIForm1") { resize(1024, 700); }
};

// A list window as the system builds them: grid, position box, navigation.
class salesListFm1 : public forms::Form {
public:
    salesListFm1() : Form("salesListFm1", forms::FormKind::Child) {
        setCaption("产品销售显示");
        auto* layout = new QVBoxLayout(this);
        layout->addWidget(new forms::RecordNavigator(Text1, Command1));
        layout->addWidget(&DataGrid1);
    }
    ado::RecordsetPtr rs;
    forms::TextBox Text1;
    forms::ControlArray<forms::CommandButton> Command1{"<<", "<", ">", ">>"};
    forms::DataGrid DataGrid1;

protected:
    void Form_Load() override {
        DataGrid1.setDataSource(rs);
        DataGrid1.hideColumn("流水号");
        Text1.setText(forms::positionText(*rs));
    }
};

struct Db {
    ado::Connection conn;
    ado::RecordsetPtr buyRs;
    Db() {
        conn.Open(benchgen::shopDatabase(benchgen::kShopSize));
        buyRs = ado::Recordset::open(conn, "Select * From buyList ");
    }
};

Db& db() {
    static Db d;
    return d;
}

MainFrame& frame() {
    static MainFrame* f = [] {
        auto* m = &forms::load<MainFrame>();
        m->Show();
        return m;
    }();
    return *f;
}


// Load, bind, show maximised and paint the child window; then unload it.
void BM_openChildWithGrid(benchmark::State& state) {
    Db& d = db();
    frame();
    for (auto _ : state) {
        auto* f = new salesListFm1;
        f->rs = d.buyRs;
        f->Show();
        f->repaint();
        settle();
        state.PauseTiming();
        f->Unload();
        settle();
        state.ResumeTiming();
    }
    state.counters["rows"] = double(d.buyRs->RecordCount());
}

void BM_gridFollowsMoveLastAndFirst(benchmark::State& state) {
    Db& d = db();
    frame();
    auto* f = new salesListFm1;
    f->rs = d.buyRs;
    f->Show();
    settle();
    for (auto _ : state) {
        d.buyRs->MoveLast();
        f->DataGrid1.repaint();
        d.buyRs->MoveFirst();
        f->DataGrid1.repaint();
    }
    f->Unload();
    settle();
}

void BM_gridFollowsFilter(benchmark::State& state) {
    Db& d = db();
    frame();
    auto* f = new salesListFm1;
    f->rs = d.buyRs;
    f->Show();
    settle();
    const std::string customer = vb::trimmedText(d.buyRs->Fields("客户编号").Value());
    for (auto _ : state) {
        d.buyRs->setFilter("客户编号 = " + ado::quote(customer));
        f->DataGrid1.repaint();
        d.buyRs->setFilter("");
        f->DataGrid1.repaint();
    }
    f->Unload();
    settle();
}

}  // namespace

SHOP_BENCHMARK(BM_openChildWithGrid)->Unit(benchmark::kMillisecond)->UseRealTime();
SHOP_BENCHMARK(BM_gridFollowsMoveLastAndFirst)->Unit(benchmark::kMicrosecond)->UseRealTime();
SHOP_BENCHMARK(BM_gridFollowsFilter)->Unit(benchmark::kMillisecond)->UseRealTime();

int main(int argc, char** argv) { return benchgen::runWindowBenchmarks(argc, argv); }
