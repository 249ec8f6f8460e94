/*
 * Lays out a position box and its move buttons, and keeps the box's text in step with the current
 * record of a recordset. A button click goes through navigate(), which tests the recordset, moves
 * it with moveRecord() and writes positionText(). A move made elsewhere, such as in a grid, is
 * written by showRowPosition(). The recordset's own cursor is the only position kept.
 */
#include "platform/forms/record_navigator.h"

#include <QFontMetrics>
#include <QHBoxLayout>
#include <algorithm>

#include "platform/vb/error.h"

namespace forms {

QString widestDigits(const QFont& font, int digits) {
    const QFontMetrics fm(font);
    QChar widest = u'0';
    // Digits may differ in width in a proportional font, so each is measured; on a tie the lower
    // digit stays.
    for (char16_t d = u'1'; d <= u'9'; ++d)
        if (fm.horizontalAdvance(QChar(d)) > fm.horizontalAdvance(widest)) widest = QChar(d);
    return QString(digits, widest);
}

QString widestPosition(const QFont& font) {
    const QString count = widestDigits(font, kPositionDigits);
    return count + u'/' + count;
}

RecordNavigator::RecordNavigator(TextBox& positionBox, ControlArray<CommandButton>& buttons, bool boxFirst) {
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    // The width is measured once here, so the box must have its final font before the bar is made.
    positionBox.setFixedSize(std::max(px(1335), positionBox.widthToShow(widestPosition(positionBox.font()))), px(270));
    positionBox.setAlignment(Qt::AlignCenter);
    if (boxFirst) row->addWidget(&positionBox);
    for (CommandButton& b : buttons) {
        b.setFixedSize(px(375), px(255) + 2);
        row->addWidget(&b);
    }
    if (!boxFirst) row->addWidget(&positionBox);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

void moveRecord(ado::Recordset& rs, int index) {
    switch (index) {
    case 0: rs.MoveFirst(); break;
    case 1:
        rs.MovePrevious();
        // Stepping back from the first record lands before it, where there is no current record;
        // this returns to the first.
        if (rs.BOF()) rs.MoveFirst();
        break;
    case 2:
        rs.MoveNext();
        if (rs.EOF_()) rs.MoveLast();
        break;
    case 3: rs.MoveLast(); break;
    default: break;
    }
}

std::string positionText(const ado::Recordset& rs) {
    const long n = rs.RecordCount();
    if (n <= 0) return "0/0";
    return std::to_string(rs.AbsolutePosition()) + "/" + std::to_string(n);
}

void showPosition(TextBox& box, const ado::RecordsetPtr& rs) {
    box.setText(ado::isOpen(rs) ? positionText(*rs) : std::string("0/0"));
}

void navigate(ado::RecordsetPtr* rs, int index, TextBox& positionBox) {
    bool open = false;
    // Reading the state may raise; open then stays false and the click does nothing.
    vb::resumeNext([&] { open = rs && *rs && (*rs)->State() == ado::adStateOpen; });
    if (!open) return;
    ado::Recordset& r = **rs;
    // Must come before moveRecord(), whose moves raise on an empty recordset.
    if (r.RecordCount() == 0) {
        positionBox.setText("0/0");
        return;
    }
    moveRecord(r, index);
    positionBox.setText(positionText(r));
}

void showRowPosition(ado::Recordset& rs, TextBox& positionBox, const std::string& emptyText) {
    if (rs.RecordCount() == 0) {
        positionBox.setText(emptyText);
        return;
    }
    // Past either end there is no current row to number, so the nearest one is made current first.
    if (rs.EOF_()) rs.MoveLast();
    else if (rs.BOF()) rs.MoveFirst();
    positionBox.setText(positionText(rs));
}

}  // namespace forms
