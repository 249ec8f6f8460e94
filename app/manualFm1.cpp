#include "app/manualFm1.h"

#include <QFile>
#include <QHBoxLayout>
#include <QVBoxLayout>

#include "data/globals.h"

namespace app {

manualFm1::manualFm1() : forms::Form("manualFm1", forms::FormKind::TopLevel) {
    setCaption("帮助");
    setDesignSize(8985, 7725);
    setFixedBorder(true);

    // The frame fills the window above the button; the text box fills the frame.
    auto* frameLayout = new QVBoxLayout(&Frame1);
    frameLayout->addWidget(&RichTextBox1);
    RichTextBox1.setObjectName("RichTextBox1");
    RichTextBox1.setLocked(true);  // nothing typed there would be saved
    RichTextBox1.setLineWrapMode(QPlainTextEdit::WidgetWidth);
    Frame1.setObjectName("Frame1");

    Command1.setObjectName("Command1");
    Command1.Click = [this] { Command1_Click(); };
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(&Command1);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(&Frame1, 1);
    layout->addLayout(buttons);
}

std::string manualFm1::guidePath() { return appPath + "/用户指南(Tolvix).txt"; }

void manualFm1::Form_Load() {
    // Loaded as plain text (UTF-8); a missing or unreadable guide makes the load fail.
    const std::string path = guidePath();
    QFile f(forms::qs(path));
    if (!f.open(QIODevice::ReadOnly)) forms::raise(vb::err::FileNotFound, "文件未找到：" + path);
    RichTextBox1.setText(QString::fromUtf8(f.readAll()).toStdString());
    RichTextBox1.moveCursor(QTextCursor::Start);
}

void manualFm1::Command1_Click() { Unload(); }

}  // namespace app
