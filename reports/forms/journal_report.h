#pragma once
// The stock journals' previews: the stocktaking sheet and the return, scrap
// and transfer journals, each one window of the list layout that differs from
// the others only in its caption, its recordset and its last two columns.
#include <string>

#include "reports/engine/report_preview.h"

namespace reports {

// What one journal preview names of its own.
struct JournalValues {
    std::string caption;
    ado::RecordsetPtr* source = nullptr;
    std::string column9;     // heading and field of box 9
    std::string column10;    // heading and field of box 10
    std::string comboItem9;  // the ninth entry of Combo1
    // The scrap and transfer journals keep the font effects of an earlier
    // opening and centre their canvas footer on it without the blank before 页.
    bool scrapOrTransfer = false;
};

class JournalReport : public ListLayout {
public:
    // The values of a journal preview: title from reportTitle, the period of
    // journalStart and journalEnd as its one header item, ten columns.
    static ReportSpec values(const JournalValues& journal);

protected:
    JournalReport(std::string name, const JournalValues& journal) : ListLayout(std::move(name), values(journal)) {}
};

}  // namespace reports
