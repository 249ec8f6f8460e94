// Leaving a maintenance grid or the import wizard for any command of the main
// menu, in the program as it is shipped, on a small shop: every pair of a way
// out (the next command closing the grid, the grid's own close box, the
// wizard's "返回" buttons and close box) and a menu command must come back.
// A pair that hangs ends the test program under a watchdog and names itself.
#include <gtest/gtest.h>

#include <QMenu>
#include <chrono>
#include <cstdio>
#include <string>
#include <vector>

#include "analysis/statisticFm1.h"
#include "app/menu_commands.h"
#include "maintenance/FileInputFm2.h"
#include "maintenance/FileInputFm3.h"
#include "program/subsystems.h"
#include "tests/support/program_fixture.h"
#include "tests/support/watchdog.h"

namespace {

using testsupport::sqlText;

// How the user leaves the window.
enum class Way {
    NextCommand,  // the chosen command's window replaces it
    CloseBox,     // the window's close box, then the command
    Step1Return,  // the wizard's first step, "返回" before any import (the same for every target)
    Step2Return,  // the wizard's second step after an import, "返   回"
};

struct Exit {
    const char* name;  // for the test's name
    const char* item;  // the menu item that opens the window
    Way way;
};

const Exit kExits[] = {
    {"CustomerGridByNextCommand", "maintain_Data1", Way::NextCommand},
    {"CustomerGridByCloseBox", "maintain_Data1", Way::CloseBox},
    {"LineGridByNextCommand", "maintain_Data2", Way::NextCommand},
    {"LineGridByCloseBox", "maintain_Data2", Way::CloseBox},
    {"StockGridByNextCommand", "maintain_Data3", Way::NextCommand},
    {"StockGridByCloseBox", "maintain_Data3", Way::CloseBox},
    {"CustomerImportStep1Return", "Input_Data1", Way::Step1Return},
    {"CustomerImportStep2Return", "Input_Data1", Way::Step2Return},
    {"CustomerImportCloseBox", "Input_Data1", Way::CloseBox},
    {"LineImportStep2Return", "Input_Data2", Way::Step2Return},
    {"LineImportCloseBox", "Input_Data2", Way::CloseBox},
    {"ProductImportStep2Return", "Input_Data3", Way::Step2Return},
    {"ProductImportCloseBox", "Input_Data3", Way::CloseBox},
};

// Every command of the menu: each item without a drop-down of its own.
std::vector<std::string> menuCommands() {
    std::vector<std::string> out;
    for (const app::MenuItemInfo& i : app::menuTree())
        if (i.caption != "-" && !i.hasSubmenu) out.push_back(i.name);
    return out;
}

// The user who declines whatever a command asks (Cancel, No, no file, no
// font, no printer) and confirms the import; the source file is the one the
// open dialog chooses.
class Declining : public forms::Interaction {
public:
    Declining() : previous_(forms::setInteraction(this)) {}
    ~Declining() override { forms::setInteraction(previous_); }
    Declining(const Declining&) = delete;
    Declining& operator=(const Declining&) = delete;

    std::string source;

    int msgBox(const std::string& prompt, int buttons, const std::string&) override {
        if (prompt == "确实要导入数据吗？ ") return forms::vbOK;
        switch (buttons & 7) {
        case forms::vbOKCancel:
        case forms::vbYesNoCancel:
        case forms::vbRetryCancel: return forms::vbCancel;
        case forms::vbYesNo: return forms::vbNo;
        case forms::vbAbortRetryIgnore: return forms::vbAbort;
        default: return forms::vbOK;
        }
    }
    std::string inputBox(const std::string&, const std::string&, const std::string&) override { return ""; }
    forms::FileResult openFile(const forms::FileRequest&) override {
        forms::FileResult r;
        r.cancelled = source.empty();
        r.fileName = source;
        return r;
    }
    forms::FileResult saveFile(const forms::FileRequest&) override { return {}; }
    bool chooseFont(forms::FontChoice&, int) override { return false; }
    bool printerSetup(int) override { return false; }

private:
    forms::Interaction* previous_;
};

class ProgramWithWizard : public testsupport::ProgramTest {
protected:
    Declining user;
    testsupport::TempDir files;

    void SetUp() override {
        ProgramTest::SetUp();
        app::clearMenuCommands();
        program::registerSubsystems();
    }

    void seed() const { seedSmallShop(); }

    // A text source for the wizard's target, its fields named as the target's.
    std::string sourceFor(const std::string& item) const {
        std::string body;
        if (item == "Input_Data1") body = "客户编号,单位名称\nC9,新公司\n";
        else if (item == "Input_Data2")
            body = "日期,产品编号,品名,客户编号,订单号,成本,单价,数量,实付\n2005-3-1,P1,纸,C3,100003,1,2,1,2\n";
        else body = "日期,产品编号,品名,成本,单价,数量\n2005-3-1,P9,新纸,1,2,5\n";
        const std::string path = files.file("source.txt");
        std::FILE* f = std::fopen(path.c_str(), "wb");
        std::fwrite(body.data(), 1, body.size(), f);
        std::fclose(f);
        return path;
    }

    // A command as the user reaches it: the items of "营销管理" after its
    // drop-down opened, which is a command of its own.
    void chooseCommand(const std::string& item) {
        for (const app::MenuItemInfo& i : app::menuTree())
            if (i.name == item && i.captionPath.rfind("营销管理/", 0) == 0) {
                QMenu* marketing = mainWindow->menu("data_input");
                ASSERT_NE(marketing, nullptr);
                emit marketing->aboutToShow();
                settle();
            }
        choose(item);
    }

    // The wizard from its menu item, the source chosen and its table loaded,
    // every source field paired with the target field of its name.
    FileInputFm2& wizard(const std::string& item) {
        user.source = sourceFor(item);
        choose(item);
        FileInputFm2& w = window<FileInputFm2>();
        click(w.Command7[1]);
        for (int i = 0; i < w.List5.ListCount(); ++i)
            if (w.List5.List(i) == "source.txt") w.List5.setListIndex(i);
        click(w.Command6);
        while (w.List1.ListCount() > 0) {
            const std::string field = w.List1.List(0);
            w.List1.setSelected(0, true);
            click(w.Command2[0]);
            for (int i = 0; i < w.List4.ListCount(); ++i)
                if (w.List4.List(i) == field) w.List4.setSelected(i, true);
            click(w.Command3[0]);
        }
        return w;
    }

    // Confirms the pairing; step 2 opens and, once active, copies.
    FileInputFm3& confirm(FileInputFm2& step1) {
        click(step1.Command4);
        FileInputFm3& step2 = window<FileInputFm3>();
        (void)QTest::qWaitForWindowActive(&step2, 2000);
        settle();
        return step2;
    }
};

class WindowExits : public ProgramWithWizard, public ::testing::WithParamInterface<std::tuple<Exit, std::string>> {
protected:
    void leave(const Exit& e, const std::string& command) {
        const std::string item = e.item;
        if (item.rfind("Input_Data", 0) == 0) {
            FileInputFm2& step1 = wizard(item);
            if (e.way == Way::Step1Return) {
                click(step1.Command5);
            } else {
                FileInputFm3& step2 = confirm(step1);
                if (e.way == Way::Step2Return) click(step2.Command3);
                else step2.close();
                settle();
            }
            ASSERT_EQ(forms::find("FileInputFm3"), nullptr);
            chooseCommand(command);
            return;
        }
        choose(item);
        forms::Form* grid = forms::find(item == "maintain_Data1"   ? "maintainFm1"
                                        : item == "maintain_Data2" ? "maintainFm2"
                                                                   : "maintainFm3");
        ASSERT_NE(grid, nullptr) << item;
        if (e.way == Way::CloseBox) {
            grid->subWindow()->close();
            settle();
        }
        chooseCommand(command);
    }
};

TEST_P(WindowExits, TheCommandComesBack) {
    const auto& [exit, command] = GetParam();
    testsupport::Watchdog watchdog(std::string(exit.name) + " then " + command, std::chrono::seconds(60));
    seed();
    start();
    leave(exit, command);
    // The program is the user's again: its window answers, and every
    // customer's totals are those of the lines the database holds.
    settle();
    for (const char* c : {"C1", "C2"}) {
        const double stored = db.number("Select 消费合计 From clientTable Where 客户编号 = " + sqlText(c));
        const double lines = db.number("Select Total(实付) From buyList Where 客户编号 = " + sqlText(c));
        EXPECT_NEAR(stored, lines, 1e-9) << c;
    }
}

// The evaluation window beneath an import counts the customers the import
// brought once "返   回" has run.
TEST_F(ProgramWithWizard, TheEvaluationWindowUnderAnImportCountsTheNewCustomers) {
    testsupport::Watchdog watchdog("the evaluation window under an import", std::chrono::seconds(60));
    seed();
    start();
    choose("data_statistic1");
    ASSERT_EQ(mainWindow->activeChildName(), "statisticFm1");
    statisticFm1& evaluation = window<statisticFm1>();
    EXPECT_EQ(evaluation.Label18.Caption(), "3");
    EXPECT_EQ(evaluation.Text1.Text(), "1/3");
    FileInputFm2& step1 = wizard("Input_Data1");
    FileInputFm3& step2 = confirm(step1);
    EXPECT_EQ(db.count("clientTable"), 4);
    click(step2.Command3);
    ASSERT_EQ(forms::find("FileInputFm3"), nullptr);
    EXPECT_EQ(mainWindow->activeChildName(), "statisticFm1");
    EXPECT_EQ(evaluation.Label18.Caption(), "4");
    EXPECT_EQ(evaluation.Text1.Text(), "1/4");
}

std::string caseName(const ::testing::TestParamInfo<std::tuple<Exit, std::string>>& info) {
    return std::string(std::get<0>(info.param).name) + "_" + std::get<1>(info.param);
}

INSTANTIATE_TEST_SUITE_P(EveryCommand, WindowExits,
                         ::testing::Combine(::testing::ValuesIn(kExits), ::testing::ValuesIn(menuCommands())),
                         caseName);

}  // namespace
