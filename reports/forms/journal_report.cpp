/*
 * Builds the spec that the journal previews share: it starts from the list layout's defaults,
 * overrides them, and fills the gaps from the JournalValues it is given. The constructor calls it
 * while initialising its base, which is why it is static and uses nothing of the object.
 */
#include "reports/forms/journal_report.h"

namespace reports {

ReportSpec JournalReport::values(const JournalValues& journal) {
    ReportSpec s = ListLayout::defaults();
    s.caption = journal.caption;
    s.source = journal.source;
    s.title = fromGlobal(reportTitle);
    s.titleOffset = 115;
    s.titleStepIsCharWidth = true;
    s.header.items = {{"时间：", join({fromGlobal(journalStart), literal("/"), fromGlobal(journalEnd)}), 0}};
    s.columns = {{"日期", "日期"},
                 {"产品编号", "产品编号", 20},
                 {"品名", "品名", 62},
                 {"规格", "规格", 94},
                 {"产地", "产地", 116},
                 {"厂家", "厂家", 138},
                 {"成本", "成本", 160},
                 {"数量", "数量", 182},
                 {journal.column9, journal.column9, 204},
                 {journal.column10, journal.column10, 225}};
    s.firstCellX = 1;
    s.tableYAtLoad = 25;
    // Nine entries for ten columns; the last column has none, so JournalValues carries a
    // comboItem9 but no tenth name.
    s.comboEntries = {"日期方框", "产品编号方框", "品名方框", "规格方框", "产地方框",
                      "厂家方框", "成本方框",     "数量方框", journal.comboItem9};
    s.returnMenuName = "exit";
    s.contentRedrawsOnCancel = true;
    s.loadKeepsFontEffects = journal.scrapOrTransfer;
    s.footerMeasuredWithoutLastBlank = journal.scrapOrTransfer;
    return s;
}

}  // namespace reports
