/*
 * Fills in the contact-list part of a report spec that the caller has already created, leaving its
 * other settings untouched.
 */
#include "reports/forms/contact_list.h"

namespace reports {

void setContactColumns(ReportSpec& s) {
    s.columns = {{"联系人", "联系人"},      {"电话", "电话", 15},          {"手机", "手机", 37},
                 {"传真", "传真", 59},      {"Email", "Email", 81},       {"单位名称", "单位名称", 123},
                 {"地址", "地址", 175},     {"邮编", "邮政编码", 227}};
    s.firstHeadingX = 1;
    s.firstCellX = 0;
    // Seven entries for eight columns: 邮编 has none.
    s.comboEntries = {"联系人方框", "电话方框", "手机方框", "传真方框", "Email方框", "单位名称方框", "地址方框"};
}

}  // namespace reports
