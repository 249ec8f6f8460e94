// Message boxes, input boxes and the common dialogs through the Interaction
// service: scripted, and the real Qt dialogs driven from a timer.
#include <QComboBox>
#include <QFileDialog>
#include <QFontDialog>
#include <QInputDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QStyle>
#include <gtest/gtest-spi.h>

#include "tests/forms/forms_fixture.h"
#include "tests/support/real_dialogs.h"
#include "tests/support/scripted_interaction.h"
#include "tests/support/temp_db.h"

namespace {

using testsupport::ScriptedInteraction;

TEST(ScriptedInteractionTest, AnswersAQuestionAndRecordsIt) {
    ScriptedInteraction script;
    script.expectMsgBox("确实要退出该系统吗？", forms::vbCancel).title("信息提示").buttons(forms::vbOKCancel + forms::vbQuestion);
    EXPECT_EQ(forms::MsgBox("确实要退出该系统吗？", forms::vbOKCancel + forms::vbQuestion, "信息提示"), forms::vbCancel);
    ASSERT_EQ(script.shown().size(), 1u);
    EXPECT_EQ(script.shown()[0].title, "信息提示");
    EXPECT_EQ(script.messages(), std::vector<std::string>{"确实要退出该系统吗？"});
    EXPECT_EQ(script.pending(), 0u);
}

TEST(ScriptedInteractionTest, InputBoxCancelGivesTheEmptyText) {
    ScriptedInteraction script;
    script.expectInputBox("请输入订单号：", "");
    script.expectInputBox("请输入订单号：", "A0001");
    EXPECT_EQ(forms::InputBox("请输入订单号：", "", "默认"), "");
    EXPECT_EQ(forms::InputBox("请输入订单号："), "A0001");
    EXPECT_EQ(script.shown()[0].defaultText, "默认");
}

TEST(ScriptedInteractionTest, AnUnexpectedQuestionFailsTheTest) {
    EXPECT_NONFATAL_FAILURE(
        {
            ScriptedInteraction script;
            EXPECT_EQ(forms::MsgBox("删除吗？", forms::vbYesNo, "删除提示"), forms::vbNo);
        },
        "unexpected message box \"删除吗？\"");
    EXPECT_NONFATAL_FAILURE(
        {
            ScriptedInteraction script;
            script.expectMsgBox("保存成功！");
            forms::MsgBox("保存失败！");
            script.verify();
        },
        "unexpected message box \"保存失败！\"");
}

TEST(ScriptedInteractionTest, AnUnusedAnswerFailsTheTest) {
    EXPECT_NONFATAL_FAILURE(
        {
            ScriptedInteraction script;
            script.expectMsgBox("备份成功！");
        },
        "was never shown");
}

TEST(ScriptedInteractionTest, ATitleThatDiffersFailsTheTest) {
    EXPECT_NONFATAL_FAILURE(
        {
            ScriptedInteraction script;
            script.expectMsgBox("所有产品库存数大于2").title("信息提示 ");
            forms::MsgBox("所有产品库存数大于2", forms::vbOKOnly, "信息提示");
            script.verify();
        },
        "unexpected message box");
}

TEST(CommonDialogTest, SaveDialogWithTheBackupsRequest) {
    ScriptedInteraction script;
    script.expectSaveFile("/tmp/备份/TrovinClientBank2");
    forms::CommonDialog CommonDialog1;
    CommonDialog1.Filter = "所有文件|*.*|mdb文件|*.mdb";
    CommonDialog1.FilterIndex = 2;
    CommonDialog1.DefaultExt = "mdb";
    CommonDialog1.DialogTitle = "选择目标文件";
    CommonDialog1.Flags = forms::cdlOFNOverwritePrompt | forms::cdlOFNHideReadOnly;
    CommonDialog1.CancelError = true;
    CommonDialog1.ShowSave();
    EXPECT_EQ(CommonDialog1.FileName, "/tmp/备份/TrovinClientBank2.mdb");
    ASSERT_EQ(script.shown().size(), 1u);
    const forms::FileRequest& r = script.shown()[0].file;
    EXPECT_EQ(r.filter, "所有文件|*.*|mdb文件|*.mdb");
    EXPECT_EQ(r.filterIndex, 2);
    EXPECT_EQ(r.title, "选择目标文件");
    EXPECT_TRUE(r.flags & forms::cdlOFNOverwritePrompt);
}

TEST(CommonDialogTest, CancelRaisesTheCancelErrorWhenAsked) {
    ScriptedInteraction script;
    script.expectSaveFile("");
    script.expectOpenFile("");
    forms::CommonDialog d;
    d.FileName = "old.mdb";
    d.CancelError = true;
    try {
        d.ShowSave();
        FAIL() << "no error";
    } catch (const vb::VbError& e) {
        EXPECT_EQ(e.number(), forms::cdlCancel);
    }
    EXPECT_EQ(d.FileName, "old.mdb");
    d.CancelError = false;
    d.ShowOpen();
    EXPECT_TRUE(d.cancelled());
    EXPECT_EQ(d.FileName, "old.mdb");
}

TEST(CommonDialogTest, FontDialogKeepsTheLastConfirmedChoice) {
    ScriptedInteraction script;
    forms::FontChoice chosen{"宋体", 14, false, true, true, false, forms::RGB(255, 0, 0)};
    script.expectFont(chosen);
    script.expectFontCancel();
    forms::CommonDialog CommonDialog1;
    CommonDialog1.FontName = "黑体";
    CommonDialog1.FontSize = 20;
    CommonDialog1.Flags = 259;
    CommonDialog1.CancelError = true;
    CommonDialog1.ShowFont();
    EXPECT_EQ(script.shown()[0].font.name, "黑体");
    EXPECT_EQ(script.shown()[0].font.size, 20);
    EXPECT_EQ(script.shown()[0].flags, 259);
    EXPECT_EQ(CommonDialog1.FontName, "宋体");
    EXPECT_EQ(CommonDialog1.FontSize, 14);
    EXPECT_TRUE(CommonDialog1.FontItalic);
    EXPECT_TRUE(CommonDialog1.FontUnderline);
    EXPECT_EQ(CommonDialog1.Color, forms::RGB(255, 0, 0));
    EXPECT_THROW(CommonDialog1.ShowFont(), vb::VbError);
    EXPECT_EQ(script.shown()[1].font.name, "宋体");  // opens with the last choice
    EXPECT_EQ(CommonDialog1.FontName, "宋体");
}

TEST(CommonDialogTest, PrinterSetup) {
    ScriptedInteraction script;
    script.expectPrinterSetup(false);
    forms::CommonDialog CommonDialog5;
    CommonDialog5.Flags = forms::cdlPDPrintSetup;
    CommonDialog5.ShowPrinter();
    EXPECT_TRUE(CommonDialog5.cancelled());
    EXPECT_EQ(script.shown()[0].flags, 64);
}

// ---- the real dialogs, answered from a timer ----

using testsupport::whenOpen;

TEST(QtInteractionTest, MessageBoxYesNoWithChineseButtons) {
    QStringList texts;
    whenOpen<QMessageBox>([&](QMessageBox* mb) {
        for (QAbstractButton* b : mb->buttons()) texts << b->text();
        EXPECT_EQ(mb->icon(), QMessageBox::Question);
        EXPECT_EQ(mb->windowTitle().toStdString(), "删除提示");
        for (QAbstractButton* b : mb->buttons())
            if (b->text().startsWith(QStringLiteral("是"))) b->click();
    });
    EXPECT_EQ(forms::MsgBox("确认要删除该记录吗？", forms::vbYesNo + forms::vbQuestion, "删除提示"), forms::vbYes);
    EXPECT_EQ(texts.size(), 2);
}

TEST(QtInteractionTest, MessageBoxEscapeIsCancel) {
    whenOpen<QMessageBox>([](QMessageBox* mb) { QTest::keyClick(mb, Qt::Key_Escape); });
    EXPECT_EQ(forms::MsgBox("继续吗？", forms::vbOKCancel, "信息提示"), forms::vbCancel);
    whenOpen<QMessageBox>([](QMessageBox* mb) { QTest::keyClick(mb, Qt::Key_Return); });
    EXPECT_EQ(forms::MsgBox("保存成功！", forms::vbOKOnly, "信息提示"), forms::vbOK);
}

// Esc and the close box answer a box that has 取消 with 取消, and a box with
// 确定 alone with 确定; a box without 取消 and with more than one button (是/否,
// 中止/重试/忽略) shows no close box and takes no answer from either: only
// one of its buttons answers it.
TEST(QtInteractionTest, EscAndTheCloseBoxAnswerOnlyABoxThatCanBeCancelled) {
    struct Case {
        int buttons;
        int byEsc;  // 0: Esc and the close box do nothing
        int byReturn;
    };
    for (const Case& c : {Case{forms::vbOKCancel, forms::vbCancel, 0}, Case{forms::vbYesNoCancel, forms::vbCancel, 0},
                          Case{forms::vbRetryCancel, forms::vbCancel, 0}, Case{forms::vbOKOnly, forms::vbOK, 0},
                          Case{forms::vbYesNo, 0, forms::vbYes},
                          Case{forms::vbYesNo + forms::vbDefaultButton2, 0, forms::vbNo},
                          Case{forms::vbAbortRetryIgnore, 0, forms::vbAbort}}) {
        for (const bool closeBox : {false, true}) {
            SCOPED_TRACE(std::to_string(c.buttons) + (closeBox ? " close box" : " Esc"));
            bool stayed = false, closeButton = true;
            whenOpen<QMessageBox>([&](QMessageBox* mb) {
                closeButton = mb->windowFlags().testFlag(Qt::WindowCloseButtonHint);
                if (closeBox) mb->close();
                else QTest::keyClick(mb, Qt::Key_Escape);
                QCoreApplication::processEvents();
                stayed = mb->isVisible();
                if (stayed) QTest::keyClick(mb, Qt::Key_Return);  // the default button
            });
            const int answer = forms::MsgBox("选购的产品还没有结帐，结帐吗？", c.buttons + forms::vbQuestion, "信息提示");
            EXPECT_EQ(stayed, c.byEsc == 0);
            EXPECT_EQ(closeButton, c.byEsc != 0);
            EXPECT_EQ(answer, c.byEsc ? c.byEsc : c.byReturn);
        }
    }
}

// However short its text, a box is wide enough for its title in the title
// bar's font, bold as window managers draw it, beside the title bar's icon and
// three buttons: "信息提示" is never cut to "…".
TEST(QtInteractionTest, AMessageBoxIsWideEnoughForItsWholeTitle) {
    for (const char* title : {"信息提示", "库存提示", "删除提示"}) {
        int width = 0, needed = 0;
        whenOpen<QMessageBox>([&](QMessageBox* mb) {
            QFont font = QApplication::font("QMdiSubWindowTitleBar");
            font.setBold(true);
            const int buttons = mb->style()->pixelMetric(QStyle::PM_TitleBarHeight, nullptr, mb);
            needed = QFontMetrics(font).horizontalAdvance(mb->windowTitle()) + 4 * buttons;
            width = mb->frameGeometry().width();
            QTest::keyClick(mb, Qt::Key_Return);
        });
        forms::MsgBox("好", forms::vbOKOnly, title);
        EXPECT_GT(needed, 0) << title;
        EXPECT_GE(width, needed) << title;
    }
}

TEST(QtInteractionTest, InputBoxGivesTheTypedTextOrEmptyOnCancel) {
    whenOpen<QInputDialog>([](QInputDialog* d) {
        EXPECT_EQ(d->labelText().toStdString(), "请输入标题：");
        EXPECT_EQ(d->textValue().toStdString(), "客户资料");
        d->setTextValue(QStringLiteral("新标题"));
        d->accept();
    });
    EXPECT_EQ(forms::InputBox("请输入标题：", "标题", "客户资料"), "新标题");
    whenOpen<QInputDialog>([](QInputDialog* d) { d->reject(); });
    EXPECT_EQ(forms::InputBox("请输入标题：", "标题", "客户资料"), "");
}

TEST(QtInteractionTest, SaveDialogTakesTheVbFilterAndDefaultExtension) {
    testsupport::TempDir dir;
    const std::string target = dir.file("copy");
    whenOpen<QFileDialog>([&](QFileDialog* d) {
        EXPECT_EQ(d->nameFilters(), (QStringList{QStringLiteral("所有文件 (*)"), QStringLiteral("mdb文件 (*.mdb)")}));
        EXPECT_EQ(d->selectedNameFilter(), QStringLiteral("mdb文件 (*.mdb)"));
        EXPECT_EQ(d->defaultSuffix(), QStringLiteral("mdb"));
        EXPECT_FALSE(d->testOption(QFileDialog::DontConfirmOverwrite));
        auto* name = d->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
        ASSERT_NE(name, nullptr);
        name->setText(QString::fromStdString(target));  // typed without extension
        QMetaObject::invokeMethod(d, "accept");
    });
    forms::CommonDialog c;
    c.Filter = "所有文件|*.*|mdb文件|*.mdb";
    c.FilterIndex = 2;
    c.DefaultExt = "mdb";
    c.Flags = forms::cdlOFNOverwritePrompt;
    c.ShowSave();
    EXPECT_EQ(c.FileName, target + ".mdb");
    EXPECT_EQ(c.FilterIndex, 2);
}

TEST(QtInteractionTest, FontDialogWithEffectsReturnsTheColourToo) {
    whenOpen<QDialog>([](QDialog* d) {
        auto* fonts = d->findChild<QFontDialog*>();
        ASSERT_NE(fonts, nullptr);
        EXPECT_EQ(QFontInfo(fonts->currentFont()).family().toStdString(), "Noto Sans CJK SC");
        auto* colours = d->findChild<QComboBox*>(QStringLiteral("colour"));
        ASSERT_NE(colours, nullptr);
        ASSERT_TRUE(colours->isVisibleTo(d));
        colours->setCurrentIndex(colours->findText(QStringLiteral("红色")));
        d->accept();
    });
    forms::CommonDialog CommonDialog1;
    CommonDialog1.FontName = "黑体";
    CommonDialog1.FontSize = 20;
    CommonDialog1.FontBold = true;
    CommonDialog1.Flags = 259;
    CommonDialog1.ShowFont();
    EXPECT_FALSE(CommonDialog1.cancelled());
    EXPECT_EQ(CommonDialog1.FontName, "黑体");  // kept: the user left the font as it was
    EXPECT_EQ(CommonDialog1.FontSize, 20);
    EXPECT_TRUE(CommonDialog1.FontBold);
    EXPECT_EQ(CommonDialog1.Color, forms::RGB(255, 0, 0));
    whenOpen<QDialog>([](QDialog* d) { d->reject(); });
    CommonDialog1.ShowFont();
    EXPECT_TRUE(CommonDialog1.cancelled());
}

}  // namespace
