#pragma once
// The eight contact columns that the customer contact lists print (联系人 to
// 邮编, the last read from 邮政编码) and their box list.
#include "reports/engine/report_preview.h"

namespace reports {

// Sets the columns and the Combo1 entries of a contact list.
void setContactColumns(ReportSpec& s);

}  // namespace reports
