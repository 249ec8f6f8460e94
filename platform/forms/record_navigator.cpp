#include "platform/forms/record_navigator.h"

#include <QHBoxLayout>

namespace forms {

RecordNavigator::RecordNavigator(TextBox& positionBox, ControlArray<CommandButton>& buttons, bool boxFirst) {
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    positionBox.setFixedSize(px(1335), px(270));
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

}  // namespace forms
