// Every control of every child window within the user's reach, in the
// program as it is shipped: each child window the main window lists, opened
// on a small shop at the size the program opens at, at 800 x 600 and at
// 1024 x 768, shows each of its controls inside the main window's area or
// lets the area's scroll bars bring it there.
#include <gtest/gtest.h>

#include <QMdiArea>
#include <QMdiSubWindow>
#include <QScrollBar>
#include <cstdio>
#include <string>
#include <vector>

#include "app/menu_commands.h"
#include "app/window_table.h"
#include "platform/forms/mdi_frame.h"
#include "program/subsystems.h"
#include "tests/support/layout_check.h"
#include "tests/support/program_fixture.h"

namespace {

class ReachableControls : public testsupport::ProgramTest {
protected:
    // Whatever a window asks on its way in or out is answered OK.
    testsupport::AnyMessages answers;

    void SetUp() override {
        ProgramTest::SetUp();
        app::clearMenuCommands();
        program::registerSubsystems();
        seedSmallShop();
    }
};

TEST_F(ReachableControls, EveryControlOfEveryChildWindowAtTheOpeningSizeAt800x600AndAt1024x768) {
    app::MDIForm1& main = start();
    QWidget* top = main.window();
    QMdiArea& area = *main.mdiArea();
    const QSize opening = top->size();
    int windows = 0;
    for (const app::WindowRow& row : app::childWindows()) {
        const std::string name(row.name);
        SCOPED_TRACE(name);
        // Opened as the main window opens it; a window that finds nothing to
        // show says so and still opens.
        // The data sets that the command opening the window leaves open.
        const struct {
            const char* window;
            ado::RecordsetPtr* rs;
            const char* statement;
        } opened[] = {
            {"tempTable2Fm2", &oneClientRs, "Select * From buyList"},
            {"goodsSalesFm2", &workRs, "Select * From buyList"},
            {"tempTable3Fm3", &oneClientStatRs, "Select * From buyList"},
            {"buy_FrequenceFm1", &buyRs, "Select * From buyList "},
            {"buy_FrequenceFm1", &monthTableRs, "Select * From month_Table"},
        };
        for (const auto& o : opened)
            if (name == o.window) reopen_rs(*o.rs, o.statement);
        const std::size_t said = answers.texts.size();
        forms::guard([&] { main.showChild(name); });
        settle();
        forms::Form* child = main.child(name);
        for (std::size_t i = said; i < answers.texts.size(); ++i) std::printf("%s: %s\n", name.c_str(), answers.texts[i].c_str());
        if (!child || !child->isVisible()) {
            ADD_FAILURE() << name << " did not open";
            continue;
        }
        ++windows;
        for (const QSize size : {opening, QSize(800, 600), QSize(1024, 768)}) {
            top->resize(size);
            settle();
            ASSERT_EQ(top->size(), size);
            // The area stands whole inside the main window.
            ASSERT_TRUE(top->rect().contains(QRect(area.mapTo(top, QPoint(0, 0)), area.size())));
            EXPECT_EQ(testsupport::unreachableControls(area, *child), std::vector<std::string>{})
                << name << " at " << size.width() << " x " << size.height();
            testsupport::pictureIfAsked(*top, name + "-" + std::to_string(size.width()));
        }
        main.unloadChild(name);
        settle();
    }
    EXPECT_EQ(windows, 29);
}

}  // namespace
