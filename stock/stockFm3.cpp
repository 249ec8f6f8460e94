/*
 * Lists one product's fields from the current row of workRs. A refill remembers the recordset and
 * bookmark it read, and an activation compares them with the present ones to decide whether to
 * read again.
 */
#include "stock/stockFm3.h"

#include <QGridLayout>
#include <QVBoxLayout>

#include "app/errors.h"
#include "data/shared_rs.h"
#include "platform/forms/fonts.h"
#include "platform/vb/variant.h"

stockFm3::stockFm3() : Form("stockFm3", forms::FormKind::TopLevel) {
    setCaption("某项产品库存显示");
    setDesignSize(4800, 5400);
    setFixedBorder(true);
    auto* outer = new QVBoxLayout(this);
    auto* labels = new QGridLayout;
    Label3.setFont(forms::font("宋体", 10.5));
    Label4.setFont(forms::font("宋体", 10.5));
    Label1.setFont(forms::font("宋体", 10.5, true));
    Label2.setFont(forms::font("宋体", 10.5, true));
    labels->addWidget(&Label3, 0, 0);
    labels->addWidget(&Label4, 0, 1);
    labels->addWidget(&Label1, 1, 0);
    labels->addWidget(&Label2, 1, 1);
    labels->setColumnStretch(1, 1);
    outer->addLayout(labels);
    outer->addWidget(&List1, 1);
}

void stockFm3::refill() {
    // Cleared first and set again only at the very end, so a refill that throws halfway leaves the
    // view marked as not shown and the next activation tries again.
    shownOk_ = false;
    shownRs_ = workRs;
    shownMark_ = -1;
    List1.Clear();
    ado::Recordset& rs = *workRs;
    const int n = rs.FieldCount();
    for (int i = 0; i < n; ++i) {
        List1.AddItem(rs.Fields(i).Name() + "----" + vb::textOf(rs.Fields(i).Value()));
        List1.AddItem("");
    }
    Label2.setCaption(vb::CStr(rs.Fields("数量").Value()));
    Label4.setCaption(vb::CStr(rs.Fields("品名").Value()));
    shownMark_ = rs.getBookmark();
    shownOk_ = true;
}

void stockFm3::Form_Activate() {
    if (shownOk_ && shownRs_.lock() == workRs) {
        // If reading the bookmark fails, this -2 stays; being no stored bookmark, it leads to a
        // refill.
        ado::Recordset::Bookmark mark = -2;
        app::step([&] { mark = workRs->getBookmark(); });
        if (mark == shownMark_) return;
    }
    refill();
}
