// Every window of the program at its design size: no label cuts off its text.
// The test walks the program's own registry of forms, so a window a subsystem
// registers later is measured too.
#include <gtest/gtest.h>

#include <QApplication>
#include <QFontMetrics>
#include <QLabel>
#include <QStyle>
#include <QTextDocument>
#include <memory>
#include <string>
#include <vector>

#include "platform/forms/fonts.h"
#include "platform/forms/form.h"
#include "program/subsystems.h"

namespace {

// What does not fit in one label, or "" when all of it fits.
std::string clipped(const QLabel& label) {
    const QString text = label.text();
    // Rich text lays itself out; the system's labels are plain.
    if (text.trimmed().isEmpty() || label.textFormat() == Qt::RichText ||
        (label.textFormat() == Qt::AutoText && Qt::mightBeRichText(text)))
        return {};
    const QFontMetrics fm(label.font());
    QRect room = label.contentsRect().adjusted(label.margin(), label.margin(), -label.margin(), -label.margin());
    // A label with a border indents its text by half an "x" from the side it is aligned to.
    const int indent = label.indent() >= 0 ? label.indent() : label.frameWidth() > 0 ? fm.horizontalAdvance('x') / 2 : 0;
    const Qt::Alignment a = QStyle::visualAlignment(label.layoutDirection(), label.alignment());
    if (a & Qt::AlignLeft) room.setLeft(room.left() + indent);
    if (a & Qt::AlignRight) room.setRight(room.right() - indent);
    if (a & Qt::AlignTop) room.setTop(room.top() + indent);
    if (a & Qt::AlignBottom) room.setBottom(room.bottom() - indent);
    if (label.wordWrap()) {
        const QRect need = fm.boundingRect(QRect(0, 0, room.width(), 100000), int(label.alignment()) | Qt::TextWordWrap, text);
        if (need.width() > room.width() || need.height() > room.height())
            return "needs " + std::to_string(need.width()) + "x" + std::to_string(need.height()) + ", has " +
                   std::to_string(room.width()) + "x" + std::to_string(room.height());
        return {};
    }
    int widest = 0;
    for (const QString& line : text.split('\n')) widest = std::max(widest, fm.horizontalAdvance(line));
    if (widest > room.width())
        return "needs " + std::to_string(widest) + " pixels, has " + std::to_string(room.width());
    return {};
}

TEST(Labels, NoLabelOfAnyWindowIsClippedAtItsDesignSize) {
    forms::initialise();
    program::registerSubsystems();
    const std::vector<std::string> names = forms::registeredFormNames();
    ASSERT_FALSE(names.empty());
    int labels = 0;
    for (const std::string& name : names) {
        // The designer only: the window at its design size, its layouts settled,
        // without its load handling (which needs the database).
        std::unique_ptr<forms::Form> form(forms::construct(name));
        ASSERT_NE(form, nullptr) << name;
        form->show();
        QApplication::processEvents();
        for (const QLabel* label : form->findChildren<QLabel*>()) {
            if (label->isHidden() && label->width() <= 0) continue;
            ++labels;
            const std::string why = clipped(*label);
            EXPECT_EQ(why, "") << name << "." << label->objectName().toStdString() << " \""
                               << label->text().toStdString() << "\" is cut off: " << why;
        }
        form->hide();
    }
    EXPECT_GT(labels, 0);
}

}  // namespace
