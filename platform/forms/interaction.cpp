/*
 * Puts message boxes, input boxes and the file, font and printer dialogs on the screen through one
 * replaceable Interaction object. MsgBox, InputBox and CommonDialog's Show methods each hold an
 * Answering object while they ask interaction(), which gives the object set by setInteraction or,
 * when there is none, the Qt implementation. CommonDialog passes its fields in as the starting
 * values and copies the answer back only when the user confirmed; otherwise cancel() records it
 * and may raise an error. Before main runs, the notice of the ado library for stored writes is
 * also connected to MsgBox.
 */
#include "platform/forms/interaction.h"

#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QDialog>
#include <QDialogButtonBox>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QFontDatabase>
#include <QFontDialog>
#include <QFontMetrics>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QInputDialog>
#include <QKeyEvent>
#include <QLabel>
#include <QMessageBox>
#include <QPixmap>
#include <QPrintDialog>
#include <QPrinter>
#include <QPushButton>
#include <QStyle>
#include <QVBoxLayout>

#include "platform/ado/ado.h"
#include "platform/forms/fonts.h"
#include "platform/forms/long_work.h"

namespace forms {

namespace {

// Falls back from the given title to the application's display name and then to a fixed text, so a
// dialog is not left without a title.
QString titleOr(const std::string& title) {
    if (!title.empty()) return qs(title);
    QString app = QGuiApplication::applicationDisplayName();
    return app.isEmpty() ? QStringLiteral("Tolvix") : app;
}

// "所有文件|*.*|mdb文件|*.mdb" -> {"所有文件 (*)", "mdb文件 (*.mdb)"}
QStringList qtFilters(const std::string& vbFilter) {
    // Texts stand at even positions and their patterns at the odd ones after them. A last text
    // without a pattern is dropped, and an empty filter gives an empty list.
    QStringList parts = qs(vbFilter).split(QLatin1Char('|'));
    QStringList out;
    for (int i = 0; i + 1 < parts.size(); i += 2) {
        QStringList patterns = parts[i + 1].split(QLatin1Char(';'), Qt::SkipEmptyParts);
        for (QString& p : patterns) {
            p = p.trimmed();
            // In Qt "*.*" asks for a dot in the name, so files without an extension would be
            // hidden; "*" shows them too.
            if (p == QLatin1String("*.*")) p = QStringLiteral("*");
        }
        // Qt wants the patterns in brackets with spaces between them: "文本|*.txt;*.log" becomes "文本
        // (*.txt *.log)".
        out << parts[i] + QStringLiteral(" (") + patterns.join(QLatin1Char(' ')) + QLatin1Char(')');
    }
    return out;
}

// The 16 colours of the Windows font dialog.
struct NamedColour {
    const char* name;
    Color colour;
};
// The order here is the order of the colour list in the dialog.
const NamedColour fontColours[] = {
    {"黑色", RGB(0, 0, 0)},       {"栗色", RGB(128, 0, 0)},     {"绿色", RGB(0, 128, 0)},
    {"橄榄色", RGB(128, 128, 0)}, {"藏青色", RGB(0, 0, 128)},   {"紫色", RGB(128, 0, 128)},
    {"深青色", RGB(0, 128, 128)}, {"灰色", RGB(128, 128, 128)}, {"银色", RGB(192, 192, 192)},
    {"红色", RGB(255, 0, 0)},     {"酸橙色", RGB(0, 255, 0)},   {"黄色", RGB(255, 255, 0)},
    {"蓝色", RGB(0, 0, 255)},     {"紫红色", RGB(255, 0, 255)}, {"水绿色", RGB(0, 255, 255)},
    {"白色", RGB(255, 255, 255)},
};

// Qt's font dialog has no colour: this one embeds it and adds the colour list.
class FontColourDialog : public QDialog {
public:
    FontColourDialog(const FontChoice& start, bool effects) {
        setWindowTitle(QStringLiteral("字体"));
        auto* layout = new QVBoxLayout(this);
        fonts_ = new QFontDialog(this);
        // A QFontDialog is a window of its own even with a parent; as a plain widget it can sit in
        // this layout.
        fonts_->setWindowFlags(Qt::Widget);
        // The outer dialog has its own buttons, and a native font dialog could not be embedded.
        fonts_->setOptions(QFontDialog::NoButtons | QFontDialog::DontUseNativeDialog);
        // An empty name starts at 宋体 and a size of zero or less at 9 points.
        QFont f = forms::font(start.name.empty() ? "宋体" : start.name, start.size > 0 ? start.size : 9,
                       start.bold, start.italic);
        const QString family = qs(mappedFamily(start.name.empty() ? "宋体" : start.name));
        f.setFamily(family);  // the family the list shows
        // The dialog picks its style by name: name the one with this weight and slant.
        for (const QString& style : QFontDatabase::styles(family))
            if (QFontDatabase::bold(family, style) == start.bold && QFontDatabase::italic(family, style) == start.italic) {
                // The first style that fits both weight and slant is taken; when none fits, the
                // font keeps no style name.
                f.setStyleName(style);
                break;
            }
        f.setUnderline(start.underline);
        f.setStrikeOut(start.strikethru);
        fonts_->setCurrentFont(f);
        layout->addWidget(fonts_);
        colours_ = new QComboBox(this);
        colours_->setObjectName(QStringLiteral("colour"));
        // Stays -1 until an entry has exactly the starting colour.
        int current = -1;
        for (const auto& c : fontColours) {
            QPixmap swatch(16, 12);
            swatch.fill(toQColor(c.colour));
            colours_->addItem(QIcon(swatch), QString::fromUtf8(c.name), QVariant::fromValue(uint(c.colour)));
            // The entry was just added, so its index is the count less one: for pure red, the
            // tenth entry, that is 9.
            if (c.colour == start.color) current = colours_->count() - 1;
        }
        // A colour outside the list gets an entry of its own after the 16 others, at index 16.
        // Without it the dialog would show, and give back, a colour the caller did not have.
        if (current < 0) {
            QPixmap swatch(16, 12);
            swatch.fill(toQColor(start.color));
            colours_->addItem(QIcon(swatch), QStringLiteral("自定义"), QVariant::fromValue(uint(start.color)));
            current = colours_->count() - 1;
        }
        colours_->setCurrentIndex(current);
        auto* row = new QHBoxLayout;
        row->addWidget(new QLabel(QStringLiteral("颜色(&C):"), this));
        row->addWidget(colours_, 1);
        auto* box = new QWidget(this);
        box->setLayout(row);
        // The row is hidden, not left out, so chosenColour() can still read the list when effects
        // are off.
        box->setVisible(effects);
        layout->addWidget(box);
        auto* buttons = new QDialogButtonBox(this);
        buttons->addButton(QStringLiteral("确定"), QDialogButtonBox::AcceptRole);
        buttons->addButton(QStringLiteral("取消"), QDialogButtonBox::RejectRole);
        connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
        connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
        layout->addWidget(buttons);
    }
    QFont chosenFont() const { return fonts_->currentFont(); }
    Color chosenColour() const { return Color(colours_->currentData().toUInt()); }

private:
    QFontDialog* fonts_;
    QComboBox* colours_;
};

// A message box as the platform the system was made for showed one: Esc and
// the close box answer a box that has 取消 (or 确定 alone); a box without
// either (是/否, 中止/重试/忽略) has no close box and takes its answer from its
// buttons only. However short its text, the box is wide enough for its whole
// title beside the title bar's icon and buttons.
class MessageBox : public QMessageBox {
public:
    explicit MessageBox(bool closable) : closable_(closable) {
        // CustomizeWindowHint turns off the default title bar buttons; only the title is asked for
        // again.
        if (!closable_) setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    }

protected:
    void keyPressEvent(QKeyEvent* e) override {
        // The key is taken here so that QMessageBox does not see Esc and close the box.
        if (!closable_ && e->matches(QKeySequence::Cancel)) {
            e->accept();
            return;
        }
        QMessageBox::keyPressEvent(e);
    }
    void closeEvent(QCloseEvent* e) override {
        if (!closable_) {
            // An ignored close event leaves the window open, which also covers closing by the
            // window manager.
            e->ignore();
            return;
        }
        QMessageBox::closeEvent(e);
    }
    bool event(QEvent* e) override {
        // The base class goes first, so that the width compared below is the one its new layout
        // gave.
        const bool done = QMessageBox::event(e);
        // The box sizes itself to its text as it is shown and laid out again.
        switch (e->type()) {
        case QEvent::Show:
        case QEvent::LayoutRequest:
        case QEvent::FontChange:
        case QEvent::StyleChange: widenForTitle(); break;
        default: break;
        }
        return done;
    }

private:
    void widenForTitle() {
        // The title bar's font, bold as window managers draw titles, beside
        // the icon and three buttons of the title bar's height.
        QFont font = QApplication::font("QMdiSubWindowTitleBar");
        font.setBold(true);
        const int buttons = style()->pixelMetric(QStyle::PM_TitleBarHeight, nullptr, this);
        const int frame = frameGeometry().width() - width();
        // The title bar spans the frame as well, so the frame's width counts towards the room. A
        // title of 200 pixels with a bar height of 24 and a frame of 8 needs 200 + 96 - 8 = 288.
        const int needed = QFontMetrics(font).horizontalAdvance(windowTitle()) + 4 * buttons - frame;
        // Only ever widens. The layout request this may cause finds the width sufficient and stops
        // there.
        if (width() < needed) setFixedWidth(needed);
    }
    bool closable_;
};

class QtInteraction : public Interaction {
public:
    int msgBox(const std::string& prompt, int buttons, const std::string& title) override {
        // The low three bits choose the button set, the bits under 0x70 the icon and the two bits
        // from bit 8 the default button. For example 292 = 4 + 32 + 256 gives 是/否, the question
        // icon and the second button.
        const int set3 = buttons & 7;
        // Only a box with 取消, or with 确定 alone, can be closed without an answer.
        MessageBox box(set3 == vbOKOnly || set3 == vbOKCancel || set3 == vbYesNoCancel || set3 == vbRetryCancel);
        box.setWindowTitle(titleOr(title));
        box.setText(qs(prompt));
        switch (buttons & 0x70) {
        case vbCritical: box.setIcon(QMessageBox::Critical); break;
        case vbQuestion: box.setIcon(QMessageBox::Question); break;
        case vbExclamation: box.setIcon(QMessageBox::Warning); break;
        case vbInformation: box.setIcon(QMessageBox::Information); break;
        default: box.setIcon(QMessageBox::NoIcon); break;
        }
        struct B {
            const char* text;
            QMessageBox::ButtonRole role;
            int result;
        };
        // The order of the entries matters: the default button is chosen by its position here.
        std::vector<B> set;
        switch (set3) {
        case vbOKCancel: set = {{"确定", QMessageBox::AcceptRole, vbOK}, {"取消", QMessageBox::RejectRole, vbCancel}}; break;
        case vbAbortRetryIgnore:
            set = {{"中止(&A)", QMessageBox::RejectRole, vbAbort}, {"重试(&R)", QMessageBox::AcceptRole, vbRetry},
                   {"忽略(&I)", QMessageBox::AcceptRole, vbIgnore}};
            break;
        case vbYesNoCancel:
            set = {{"是(&Y)", QMessageBox::YesRole, vbYes}, {"否(&N)", QMessageBox::NoRole, vbNo},
                   {"取消", QMessageBox::RejectRole, vbCancel}};
            break;
        case vbYesNo: set = {{"是(&Y)", QMessageBox::YesRole, vbYes}, {"否(&N)", QMessageBox::NoRole, vbNo}}; break;
        case vbRetryCancel: set = {{"重试(&R)", QMessageBox::AcceptRole, vbRetry}, {"取消", QMessageBox::RejectRole, vbCancel}}; break;
        default: set = {{"确定", QMessageBox::AcceptRole, vbOK}}; break;
        }
        std::vector<QPushButton*> made;
        // made runs parallel to set: the same index gives a button and its result.
        for (const B& b : set) made.push_back(box.addButton(QString::fromUtf8(b.text), b.role));
        const int def = (buttons >> 8) & 3;
        // A default beyond the last button falls on the last one: the third of two gives min(2, 1)
        // = 1, the second.
        box.setDefaultButton(made[std::min<size_t>(def, made.size() - 1)]);
        // Stays -1 for a set that has neither 取消 nor a single button; such a box gets no escape
        // button.
        int escapeResult = -1;
        for (size_t i = 0; i < set.size(); ++i)
            if (set[i].result == vbCancel || set.size() == 1) {
                box.setEscapeButton(made[i]);
                escapeResult = set[i].result;
            }
        box.exec();
        for (size_t i = 0; i < made.size(); ++i)
            if (box.clickedButton() == made[i]) return set[i].result;
        // Reached when no button of the set was clicked. The escape button's result counts then; a
        // 是/否 box, which has none, answers vbNo.
        return escapeResult >= 0 ? escapeResult : (set.size() == 2 && set[1].result == vbNo ? vbNo : vbCancel);
    }

    std::string inputBox(const std::string& prompt, const std::string& title,
                         const std::string& defaultText) override {
        QInputDialog dlg;
        dlg.setWindowTitle(titleOr(title));
        dlg.setLabelText(qs(prompt));
        dlg.setTextValue(qs(defaultText));
        dlg.setOkButtonText(QStringLiteral("确定"));
        dlg.setCancelButtonText(QStringLiteral("取消"));
        // A confirmed empty field gives the same empty string as 取消, so the caller cannot tell
        // them apart.
        if (dlg.exec() != QDialog::Accepted) return std::string();
        return ss(dlg.textValue());
    }

    FileResult fileDialog(const FileRequest& req, bool save) {
        QFileDialog dlg(nullptr, req.title.empty() ? (save ? QStringLiteral("另存为") : QStringLiteral("打开"))
                                                    : qs(req.title));
        dlg.setAcceptMode(save ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
        dlg.setFileMode(save ? QFileDialog::AnyFile : QFileDialog::ExistingFile);
        const QStringList filters = qtFilters(req.filter);
        if (!filters.isEmpty()) {
            dlg.setNameFilters(filters);
            // The request counts filters from 1, the list from 0. An index out of range is brought
            // to the nearest end: 5 with two filters selects the second.
            const int idx = std::clamp(req.filterIndex, 1, int(filters.size())) - 1;
            dlg.selectNameFilter(filters[idx]);
        }
        if (!req.defaultExt.empty()) dlg.setDefaultSuffix(qs(req.defaultExt));
        if (!req.initDir.empty()) dlg.setDirectory(qs(req.initDir));
        if (!req.fileName.empty()) dlg.selectFile(qs(req.fileName));
        // The option is a negative one: Qt asks before overwriting only when the caller's flag is
        // set.
        dlg.setOption(QFileDialog::DontConfirmOverwrite, !(req.flags & cdlOFNOverwritePrompt));
        dlg.setOption(QFileDialog::ReadOnly, false);
        // The same dialog is shown again after a refused file, so the user goes on from where he
        // was.
        for (;;) {
            FileResult r;
            if (dlg.exec() != QDialog::Accepted || dlg.selectedFiles().isEmpty()) return r;
            const QString file = dlg.selectedFiles().first();
            const QFileInfo info(file);
            // An existing file must be writable itself; its folder must be writable in either
            // case, which is the only test for a new file.
            if (save && (req.flags & cdlOFNNoReadOnlyReturn) &&
                ((info.exists() && !info.isWritable()) || !QFileInfo(info.absolutePath()).isWritable())) {
                QMessageBox::warning(nullptr, dlg.windowTitle(),
                                     file + QStringLiteral("\n该文件为只读文件或位于写保护的文件夹中。"));
                continue;
            }
            r.cancelled = false;
            r.fileName = ss(QDir::toNativeSeparators(file));
            // Back to counting from 1. A filter that is not found gives -1 + 1 = 0, which is
            // raised to 1.
            r.filterIndex = std::max<int>(1, int(filters.indexOf(dlg.selectedNameFilter())) + 1);
            return r;
        }
    }

    FileResult openFile(const FileRequest& request) override { return fileDialog(request, false); }
    FileResult saveFile(const FileRequest& request) override { return fileDialog(request, true); }

    // f holds the starting font and takes the result; it is left unchanged when the user cancels.
    bool chooseFont(FontChoice& f, int flags) override {
        const bool effects = (flags & cdlCFEffects) != 0;
        FontColourDialog dlg(f, effects);
        if (dlg.exec() != QDialog::Accepted) return false;
        const QFont q = dlg.chosenFont();
        const std::string family = ss(q.family());
        // Keep the form's own name ("黑体") when the user kept the font it maps to.
        if (f.name.empty() || mappedFamily(f.name) != family) f.name = family;
        f.size = q.pointSizeF();
        f.bold = q.bold();
        f.italic = q.italic();
        // Without effects the colour row was hidden, so underline, strikethrough and colour keep
        // the caller's values.
        if (effects) {
            f.underline = q.underline();
            f.strikethru = q.strikeOut();
            f.color = dlg.chosenColour();
        }
        return true;
    }

    bool printerSetup(int) override {
        // The dialog works on the shared printer(), so the settings the user confirms hold for
        // later printing through it.
        QPrintDialog dlg(&printer());
        dlg.setWindowTitle(QStringLiteral("打印设置"));
        return dlg.exec() == QDialog::Accepted;
    }
};

// Made at the first dialog that needs it, not at program start.
QtInteraction& real() {
    static QtInteraction r;
    return r;
}
// Not owned: nothing here deletes it, so it must outlive its use.
Interaction* replacement = nullptr;

// A write that is stored though its disk did not confirm it is done; the user
// hears so in a message box, as of any other trouble with the disk.
[[maybe_unused]] const bool storedWritesTold = [] {
    // Runs during static initialisation but only stores the handler; a box appears when a notice
    // comes, and goes through interaction() like the others. The returned value merely lets a
    // constant's initialiser do this work.
    ado::setStoredWriteNotice([](const std::string& text) { MsgBox(text, vbOKOnly | vbExclamation, "信息提示"); });
    return true;
}();

}  // namespace

// Looked up at every call, so a replacement takes effect from the next dialog on.
Interaction& interaction() { return replacement ? *replacement : real(); }

// Gives back the previous replacement so the caller can restore it; nullptr returns to the Qt
// dialogs.
Interaction* setInteraction(Interaction* r) {
    Interaction* old = replacement;
    replacement = r;
    return old;
}

// One printer for the whole program, made at the first call; what one caller sets, the next one
// finds.
QPrinter& printer() {
    static QPrinter p(QPrinter::HighResolution);
    return p;
}

int MsgBox(const std::string& prompt, int buttons, const std::string& title) {
    // Must be a named object: it has to last until the answer is there, and a temporary would end
    // at this line.
    const Answering answering;
    return interaction().msgBox(prompt, buttons, title);
}

std::string InputBox(const std::string& prompt, const std::string& title, const std::string& defaultText) {
    const Answering answering;
    return interaction().inputBox(prompt, title, defaultText);
}

// ---- CommonDialog ----

FileRequest CommonDialog::fileRequest() const {
    FileRequest r;
    r.title = DialogTitle;
    r.filter = Filter;
    // Zero or a negative index means the first filter.
    r.filterIndex = FilterIndex > 0 ? FilterIndex : 1;
    r.defaultExt = DefaultExt;
    r.initDir = InitDir;
    r.fileName = FileName;
    r.flags = Flags;
    return r;
}

// The mark is set before the error is raised, so it holds also for a caller that catches the
// error. Without CancelError the Show method simply returns.
void CommonDialog::cancel() {
    cancelled_ = true;
    if (CancelError) raise(cdlCancel, "已选择“取消”。");
}

// After a cancel, FileName and FilterIndex keep their earlier values.
void CommonDialog::afterFile(const FileResult& r) {
    if (r.cancelled) return cancel();
    FileName = r.fileName;
    FilterIndex = r.filterIndex;
}

void CommonDialog::ShowOpen() {
    // Clears the mark a former cancelled dialog left behind.
    cancelled_ = false;
    FileResult r;
    {
        // The block ends the Answering object as soon as the dialog is closed, before afterFile()
        // runs and perhaps raises the cancel error.
        const Answering answering;
        r = interaction().openFile(fileRequest());
    }
    afterFile(r);
}

void CommonDialog::ShowSave() {
    cancelled_ = false;
    FileResult r;
    {
        const Answering answering;
        r = interaction().saveFile(fileRequest());
    }
    afterFile(r);
}

void CommonDialog::ShowFont() {
    cancelled_ = false;
    // The dialog works on a copy, so the Font fields stay as they were unless the user confirms.
    FontChoice f;
    f.name = FontName;
    f.size = FontSize;
    f.bold = FontBold;
    f.italic = FontItalic;
    f.underline = FontUnderline;
    f.strikethru = FontStrikethru;
    f.color = Color;
    bool chosen = false;
    {
        const Answering answering;
        chosen = interaction().chooseFont(f, Flags);
    }
    if (!chosen) return cancel();
    FontName = f.name;
    FontSize = f.size;
    FontBold = f.bold;
    FontItalic = f.italic;
    FontUnderline = f.underline;
    FontStrikethru = f.strikethru;
    Color = f.color;
}

void CommonDialog::ShowPrinter() {
    cancelled_ = false;
    bool confirmed = false;
    {
        const Answering answering;
        confirmed = interaction().printerSetup(Flags);
    }
    // There is nothing to copy back: the choices are already in the shared printer.
    if (!confirmed) cancel();
}

}  // namespace forms
