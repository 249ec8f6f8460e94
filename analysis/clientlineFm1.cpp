/*
 * Gives the base class the caption, size and SQL for counting customers by industry.
 */
#include "analysis/clientlineFm1.h"

clientlineFm1::clientlineFm1()
    : DistributionWindow({"clientlineFm1", "客户行业分布", 7530, 6900, "行业总数", "print_clientline",
                          {"行业", "clientlineTable",
                           "Select 行业, Count(行业) As 数量 From clientTable Group By 行业 Order By Count(行业) desc",
                           "Select 行业, Count(行业) As 数量 From clientTable2 Group By 行业 Order By Count(行业) desc",
                           "Select Count(行业) As 数量 From clientTable ", "Select Count(行业) As 数量 From clientTable2",
                           "Delete * From clientlineTable", "Select * From clientlineTable"}}) {
    // The buttons are members of this class and exist only once the base has been constructed, so
    // the base constructor could not lay them out.
    build(Command1, Command2, Command3);
}
