/*
 * Describes the customers-by-region window to DistributionWindow as data: captions, table names
 * and paired statements for clientTable and clientTable2.
 */
#include "analysis/clientPlaceFm1.h"

// Count(地区) skips Null, so customers with a Null region add nothing to the groups or the totals.
clientPlaceFm1::clientPlaceFm1()
    : DistributionWindow({"clientPlaceFm1", "客户地区分布", 6975, 7170, "地区总数", "print_clientplace",
                          {"地区", "clientplaceTable",
                           "Select 地区, Count(地区) As 数量 From clientTable Group By 地区 Order By Count(地区) desc",
                           "Select 地区, Count(地区) As 数量 From clientTable2 Group By 地区 Order By Count(地区) desc",
                           "Select Count(地区) As 数量 From clientTable ", "Select Count(地区) As 数量 From clientTable2",
                           "Delete * From clientplaceTable", "Select * From clientplaceTable"}}) {
    build(Command3, Command1, Command2);
}
