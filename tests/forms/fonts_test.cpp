// The forms' font names render with the installed CJK fonts; the user guide
// loads into the rich text box.
#include <QFontInfo>
#include <fstream>

#include "tests/forms/forms_fixture.h"
#include "tests/support/temp_db.h"

namespace {

TEST(FontsTest, HeitiMapsToSansAndSongtiToSerif) {
    forms::initialise();
    EXPECT_EQ(forms::mappedFamily("黑体"), "Noto Sans CJK SC");
    EXPECT_EQ(forms::mappedFamily("宋体"), "Noto Serif CJK SC");
    EXPECT_EQ(forms::mappedFamily("Arial"), "Arial");
    EXPECT_EQ(QFontInfo(forms::font("黑体", 12, true)).family().toStdString(), "Noto Sans CJK SC");
    EXPECT_EQ(QFontInfo(forms::font("宋体", 10.5)).family().toStdString(), "Noto Serif CJK SC");
    EXPECT_EQ(QFontInfo(QFont(QStringLiteral("宋体"))).family().toStdString(), "Noto Serif CJK SC");
    const QFont f = forms::font("黑体", 20, true);
    EXPECT_EQ(f.family().toStdString(), "黑体");  // the form's own name is kept
    EXPECT_DOUBLE_EQ(f.pointSizeF(), 20);
    EXPECT_TRUE(f.bold());
    EXPECT_TRUE(QFontMetrics(forms::font("宋体", 10)).inFont(QChar(0x5BA2)));  // 客
}

TEST(RichTextBoxTest, LoadsTheGuideReadOnlyInUtf8OrGb18030) {
    testsupport::TempDir dir;
    const std::string utf8 = dir.file("用户指南(Tolvix).txt");
    std::ofstream(utf8, std::ios::binary) << "\xEF\xBB\xBF" << "第一章 客户管理\r\n按“购买”开始。\r\n";
    forms::RichTextBox RichTextBox1;
    RichTextBox1.LoadFile(utf8);
    EXPECT_EQ(RichTextBox1.Text(), "第一章 客户管理\n按“购买”开始。\n");
    EXPECT_TRUE(RichTextBox1.isReadOnly());
    const std::string gbk = dir.file("guide-gbk.txt");
    std::ofstream(gbk, std::ios::binary) << "\xBF\xCD\xBB\xA7";  // 客户 in GBK
    RichTextBox1.LoadFile(gbk);
    EXPECT_EQ(RichTextBox1.Text(), "客户");
    try {
        RichTextBox1.LoadFile(dir.file("missing.txt"));
        FAIL() << "no error";
    } catch (const vb::VbError& e) {
        EXPECT_EQ(e.number(), vb::err::FileNotFound);
        EXPECT_NE(e.description().find("missing.txt"), std::string::npos);
    }
}

}  // namespace
