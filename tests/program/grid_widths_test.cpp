// The list windows of a generated shop, opened from the main menu: every
// column of their grids is as wide as its heading and its widest value (a
// text up to the grid's maximum), so what a user reads there is whole.
#ifdef TOLVIX_HAVE_BENCHGEN
#include <gtest/gtest.h>

#include <QHeaderView>
#include <algorithm>
#include <string>

#include "app/menu_commands.h"
#include "bench/generator/generator.h"
#include "platform/forms/data_grid.h"
#include "program/subsystems.h"
#include "tests/support/grid_cells.h"
#include "tests/support/program_fixture.h"

namespace {

using testsupport::cellText;
using testsupport::neededWidth;
using testsupport::paintedText;

// Fills the database before each test body runs, so the shop's rows already exist when start()
// opens the program.
class GeneratedShopGrids : public testsupport::ProgramTest {
protected:
    void SetUp() override {
        ProgramTest::SetUp();
        app::clearMenuCommands();
        program::registerSubsystems();
        benchgen::Size size;
        size.customers = 80;
        size.purchaseLines = 1500;
        size.products = 60;
        size.journalRows = 30;
        benchgen::generate(db.path(), size);
    }
};

// Picks the columns that the text maximum does not limit: a number must be shown whole however
// wide it is.
bool isNumber(const ado::FieldInfo& f) {
    return f.form == ado::FieldForm::Number || f.form == ado::FieldForm::Integer;
}

TEST_F(GeneratedShopGrids, EveryListShowsItsValuesWhole) {
    start();
    for (const char* item : {"show_whole_client", "whole_show_product", "show_sales", "show_stock",
                             "statistic_achievement"}) {
        SCOPED_TRACE(item);
        choose(item);
        settle();
        forms::Form* w = forms::find(mainWindow->activeChildName());
        ASSERT_NE(w, nullptr);
        int grids = 0;
        for (forms::DataGrid* g : w->findChildren<forms::DataGrid*>()) {
            const ado::RecordsetPtr& rs = g->DataSource();
            // The order matters: the record count is asked only of a data set that exists and is
            // open. Grids without rows are skipped and not counted.
            if (!rs || rs->State() != ado::adStateOpen || rs->RecordCount() == 0) continue;
            ++grids;
            // The cap follows the grid's own font: if "中" is 12 pixels wide, a text column stops
            // at 240.
            const int maximum = 20 * g->fontMetrics().horizontalAdvance(QStringLiteral("中"));
            for (int c = 0; c < g->ColumnCount(); ++c) {
                if (!g->columnVisible(c)) continue;
                // Grid column c is taken to show field c, so the fields must stand in the grid's
                // column order.
                const ado::FieldInfo& f = rs->fieldInfo(c);
                SCOPED_TRACE(f.name);
                const int heading = g->horizontalHeader()->sectionSizeHint(c);
                int widest = 0;
                for (long r = 0; r < rs->viewCount(); ++r)
                    widest = std::max(widest, neededWidth(*g, QString::fromStdString(cellText(*g, int(r), c))));
                const int width = g->columnWidth(c);
                if (isNumber(f) || widest <= maximum) {
                    // Whole: every value of the column fits.
                    EXPECT_GE(width, widest);
                    // The upper bound catches columns wider than needed: with a heading of 50 and
                    // a widest value of 80, 80 and 81 pass, 82 fails.
                    EXPECT_LE(width, std::max(heading, widest) + 1);
                    for (long r = 0; r < rs->viewCount(); ++r)
                        ASSERT_EQ(paintedText(*g, int(r), c), cellText(*g, int(r), c)) << "row " << r;
                } else {
                    // Text beyond the cap: with a cap of 240, a widest value of 300 and a heading
                    // of 50, the width must be exactly 240.
                    EXPECT_EQ(width, std::max(heading, maximum));
                }
            }
        }
        // Without this, a window whose grids were all skipped would pass with nothing measured.
        EXPECT_GE(grids, 1);
    }
}

}  // namespace
#endif
