#pragma once
// What the search and sort dialogs share: the refusal of a field name that
// the data set does not have, and the sales window's side of a sort.
#include <string>

#include "platform/ado/ado.h"

namespace forms {
class TextBox;
}

namespace tools {

// A field name typed into the search or sort dialog that is not a field of
// the recordset it would act on: refused before it reaches a filter or sort.
inline constexpr const char* kNoSuchField = "字段名不存在！";

// Whether name is a field of the open recordset (names compare without
// regard to Latin case, as the recordset compares them).
bool isFieldOf(const ado::Recordset& rs, const std::string& name);

// The sales window statisticFm2 as the sort dialog recounts it after a sort
// (orderFm1.statisticFm2_display): statisticFm2 implements this beside
// app::DataWindow. The dialog reaches it only when it is loaded.
class SalesCountWindow {
public:
    virtual ~SalesCountWindow() = default;
    // Sums 实付, 差额利润 and 数量 over the recordset's current view into the
    // window's totals labels and counts its customers; the current row ends
    // on the last row.
    virtual void rs2_Count(ado::RecordsetPtr& rs) = 0;
    // The record position box statisticFm2.Text1 ("position/count").
    virtual forms::TextBox& positionBox() = 0;
};

}  // namespace tools
