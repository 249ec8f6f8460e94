// The start-up brings a database made with 10-character discounts to the
// present width, so a discount of any number text is stored.
#include "data/schema.h"
#include "tests/app/app_fixture.h"

using namespace apptest;

TEST_F(AppTest, StartUpWidensTheNumberTextsOfAnOlderDatabaseAndKeepsItsRows) {
    const std::string wide = "TEXT(" + std::to_string(data::numberTextSize) + ")";
    // buyList as a database of the 10-character days declares it.
    std::string create;
    for (const std::string& s : data::schemaStatements())
        if (s.rfind("CREATE TABLE \"buyList\" (", 0) == 0) create = s;
    ASSERT_FALSE(create.empty());
    const std::string declared = "\"折扣\" " + wide;
    create.replace(create.find(declared), declared.size(), "\"折扣\" TEXT(10)");
    db.exec("Drop Table buyList");
    db.exec(create);
    db.exec("Insert Into buyList (订单号, 客户编号, 折扣) Values ('100001', 'C1', ' 90')");
    ASSERT_EQ(db.text("Select upper(type) From pragma_table_info('buyList') Where name = '折扣'"), "TEXT(10)");
    start();
    EXPECT_EQ(db.text("Select upper(type) From pragma_table_info('buyList') Where name = '折扣'"), wide);
    EXPECT_EQ(db.text("Select 折扣 From buyList Where 订单号 = '100001'"), " 90");
    EXPECT_EQ(buyRs->Fields("折扣").DefinedSize(), data::numberTextSize);
}
