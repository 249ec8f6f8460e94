// Files as shops' spreadsheets and other systems write them, imported through
// the wizard as the user drives it: tab-separated exports, empty rows below
// the data, Visual FoxPro's binary fields, dBase files with repeated names,
// bad deletion marks or numbers that are no numbers, whole numbers of 16
// digits, and sources that claim more than their format holds.
#include <cstdint>
#include <cstring>

#include "data/schema.h"
#include "maintenance/access_wire.h"
#include "maintenance/import_source.h"
#include "maintenance/workbook_wire.h"
#include "tests/maintenance/maintenance_fixture.h"
#include "tests/maintenance/old_workbook.h"
#include "tests/support/temp_db.h"

using namespace mainttest;

namespace {

const std::pair<std::string, std::string> kOk{"OK", "数据导入成功！"};

std::string doubleBytes(double x) {
    std::uint64_t bits = 0;
    std::memcpy(&bits, &x, sizeof x);
    return little(bits, 8);
}

// A field descriptor of a dBase file written byte by byte; flags 0x02 marks a
// Visual FoxPro field that may be null.
struct RawField {
    std::string name;
    char type;
    int width;
    int decimals = 0;
    unsigned char flags = 0;
};
// A dBase file: header, field descriptors, terminator (and for Visual FoxPro,
// version 0x30, its 263 bytes of database link), the records as given (each
// with its deletion mark first), the end-of-file mark.
std::string dbfBytes(unsigned char version, const std::vector<RawField>& fields, const std::vector<std::string>& records) {
    const bool fox = version == 0x30;
    const std::size_t headerLength = 32 + 32 * fields.size() + 1 + (fox ? 263 : 0);
    std::size_t recordLength = 1;
    for (const RawField& f : fields) recordLength += std::size_t(f.width);
    std::string out;
    out += static_cast<char>(version);
    out += "\x7C\x03\x05";  // last written 2024-3-5
    out += little(records.size(), 4) + little(headerLength, 2) + little(recordLength, 2);
    out += std::string(20, '\0');
    std::size_t offset = 1;
    for (const RawField& f : fields) {
        std::string name = f.name;
        name.resize(11, '\0');
        out += name;
        out += f.type;
        out += little(offset, 4);
        out += static_cast<char>(f.width);
        out += static_cast<char>(f.decimals);
        out += static_cast<char>(f.flags);
        out += std::string(13, '\0');
        offset += std::size_t(f.width);
    }
    out += '\x0D';
    if (fox) out += std::string(263, '\0');
    for (const std::string& r : records) {
        EXPECT_EQ(r.size(), recordLength) << "a record of the wrong length";
        out += r;
    }
    out += '\x1A';
    return out;
}
std::string padded(const std::string& s, std::size_t width) {
    std::string t = s;
    t.resize(width, ' ');
    return t;
}
std::string rightAligned(const std::string& s, std::size_t width) {
    return std::string(width > s.size() ? width - s.size() : 0, ' ') + s;
}

// What a source gives of its table (the first where none is named): its
// field names and its rows as texts ("" for Null), or why it was refused.
struct Read {
    std::string refusal;
    std::vector<std::string> names;
    std::vector<std::vector<std::string>> rows;
};
template <class Open>
Read readAll(Open open, const std::string& table = "") {
    Read out;
    try {
        const auto source = open();
        const std::string t = table.empty() ? source->tables().at(0) : table;
        for (const auto& f : source->fields(t)) out.names.push_back(f.name);
        source->readRows(t, [&](const importing::SourceRow& r) {
            std::vector<std::string> values;
            for (const vb::Variant& v : r) values.push_back(v.isNull() ? "" : vb::textOf(v));
            out.rows.push_back(values);
        });
    } catch (const vb::VbError& e) {
        out.refusal = e.description();
    }
    return out;
}
// UTF-8 text as UTF-16 code units, little- or big-endian, without a mark.
std::string utf16(const std::string& utf8, bool bigEndian) {
    std::string out;
    for (const QChar c : QString::fromStdString(utf8)) {
        const std::string unit = little(c.unicode(), 2);
        out += bigEndian ? std::string{unit[1], unit[0]} : unit;
    }
    return out;
}

class FilesTest : public MaintenanceTest {
protected:
    testsupport::TempDir files;

    std::string file(const std::string& name, const std::string& bytes) {
        const std::string path = files.file(name);
        writeFile(path, bytes);
        return path;
    }
    std::string customer(const std::string& number, const std::string& field) const {
        return db.text("Select " + field + " From clientTable Where 客户编号 = " + sq(number));
    }
    // Opens the file, loads its table and pairs the fields, then confirms:
    // step 2 runs and ends in the messages given.
    FileInputFm3& import(int item, int kind, const std::string& path, const std::string& table,
                         const std::vector<std::pair<std::string, std::string>>& pairs,
                         const std::vector<std::pair<std::string, std::string>>& then) {
        FileInputFm2& w = openWizard(item);
        openSource(w, kind, path);
        loadTable(w, table);
        pair(w, pairs);
        return confirm(w, then);
    }
    // Opens the file through the wizard's open button of its kind, which
    // refuses it with that message.
    void refusedAtOpen(int item, int kind, const std::string& path, const std::string& message) {
        FileInputFm2& w = openWizard(item);
        script.expectOpenFile(path);
        script.expectMsgBox(message).title("信息提示");
        click(w.Command7[kind]);
        EXPECT_EQ(w.List1.ListCount(), 0);
        w.Unload();
        settle();
    }
    void close(FileInputFm3& step2) {
        ASSERT_TRUE(step2.close());
        settle();
    }
};

}  // namespace

// A spreadsheet's "Unicode text" export (UTF-16 with its mark) and other
// tab-separated files, in UTF-8 or GBK: the tab is the delimiter where the
// first line holds tabs and no comma outside quotes.
TEST_F(FilesTest, TabSeparatedFilesAreReadByTheirTabs) {
    const std::string lines = "编号\t公司\t地址\r\nK1\tMüller贸易公司\t北京市朝阳区\r\nK2\t\"上海,浦东\"\t\"甲\t乙\"\r\n";
    std::string utf16 = "\xFF\xFE";
    for (const QChar c : QString::fromStdString(lines)) utf16 += little(c.unicode(), 2);
    // 贸易公司 and 北京 in GBK.
    const std::string gbk = "NO\tNAME\tADDR\r\nK1\t\xC3\xB3\xD2\xD7\xB9\xAB\xCB\xBE\t\xB1\xB1\xBE\xA9\r\n";
    const struct {
        std::string name, bytes, number, company, address;
        std::vector<std::string> fields;
    } cases[] = {
        {"unicode.txt", utf16, "K1", "Müller贸易公司", "北京市朝阳区", {"编号", "公司", "地址"}},
        {"utf8.txt", lines, "K1", "Müller贸易公司", "北京市朝阳区", {"编号", "公司", "地址"}},
        {"gbk.txt", gbk, "K1", "贸易公司", "北京", {"NO", "NAME", "ADDR"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        db.exec("Delete From clientTable");
        FileInputFm3& step2 = import(1, 1, file(c.name, c.bytes), c.name,
                                     {{c.fields[0], "客户编号"}, {c.fields[1], "单位名称"}, {c.fields[2], "地址"}}, {kOk});
        EXPECT_EQ(customer(c.number, "单位名称"), c.company);
        EXPECT_EQ(customer(c.number, "地址"), c.address);
        if (c.name != "gbk.txt") {
            // Quotes keep a comma and a tab inside a value.
            EXPECT_EQ(customer("K2", "单位名称"), "上海,浦东");
            EXPECT_EQ(customer("K2", "地址"), "甲\t乙");
        }
        close(step2);
    }
    // A first line with a comma outside quotes is comma-separated, tabs and all.
    const auto source = importing::openTextSource(file("comma.txt", "编号,公司\t地址\r\nK1,甲\t乙\r\n"), "comma.txt");
    const auto fields = source->fields("comma.txt");
    ASSERT_EQ(fields.size(), 2u);
    EXPECT_EQ(fields[1].name, "公司\t地址");
    const auto tabbed = importing::openTextSource(file("quoted.txt", "\"编号,号\"\t公司\r\nK1\t甲\r\n"), "quoted.txt");
    ASSERT_EQ(tabbed->fields("quoted.txt").size(), 2u);
    EXPECT_EQ(tabbed->fields("quoted.txt")[0].name, "编号,号");
}

// Rows of nothing below the data (",,,," lines of a text file, formatted and
// never filled rows of a worksheet) are no data; a row with any value in it
// is checked as every row is.
TEST_F(FilesTest, EmptyRowsAreSkippedInTextFilesAndWorksheets) {
    const std::string text = file("rows.txt", "编号,公司,电话\r\nC1,甲,1\r\n,,\r\nC2,乙,2\r\n,,\r\n,,,,\r\n\"\",,\r\n");
    FileInputFm3& step2 = import(1, 1, text, "rows.txt", {{"编号", "客户编号"}, {"公司", "单位名称"}}, {kOk});
    EXPECT_EQ(step2.Text1.Text(), "2 / 2");
    EXPECT_EQ(rows("clientTable"), 2);
    EXPECT_EQ(customer("C2", "单位名称"), "乙");
    close(step2);

    FileInputFm3& sheet = import(1, 2, fixture("rows.xls"), "客户", {{"编号", "客户编号"}, {"公司", "单位名称"}}, {kOk});
    EXPECT_EQ(sheet.Text1.Text(), "2 / 2");
    EXPECT_EQ(rows("clientTable"), 4);
    EXPECT_EQ(customer("X2", "单位名称"), "乙公司");
    close(sheet);

    // A row that holds a value is a row: its empty number refuses the import.
    const std::string partial = file("partial.txt", "编号,公司,电话\r\nC3,丙,1\r\n,,\r\n,,5\r\n");
    FileInputFm3& refused = import(1, 1, partial, "partial.txt", {{"编号", "客户编号"}, {"电话", "电话"}},
                                   {{"第2条记录导入失败，未导入任何数据：客户编号 为空！", "信息提示"}});
    EXPECT_EQ(rows("clientTable"), 4);
    close(refused);
}

// A barcode or telephone number of 16 digits, from a workbook or a dBase N
// field, into a text field keeps every digit.
TEST_F(FilesTest, AWholeNumberOfSixteenDigitsKeepsEveryDigitInAText) {
    FileInputFm3& sheet = import(1, 2, fixture("rows.xls"), "客户", {{"编号", "客户编号"}, {"电话", "电话"}}, {kOk});
    EXPECT_EQ(customer("X1", "电话"), "6901234567890123");
    EXPECT_EQ(customer("X2", "电话"), "13800138000");
    close(sheet);

    const std::string dbf = files.file("CODES.DBF");
    writeDbf(dbf, {{"NO", 'C', 10}, {"CODE", 'N', 20}, {"QTY", 'N', 20}, {"PRICE", 'N', 8}, {"COST", 'N', 8}},
             {{"P1", "6901234567890123", "6901234567890123", "2", "1"}, {"P2", "-9007199254740992", "1", "2", "1"}});
    FileInputFm3& step2 = import(3, 0, dbf, "CODES",
                                 {{"NO", "产品编号"}, {"CODE", "品名"}, {"QTY", "数量"}, {"PRICE", "单价"}, {"COST", "成本"}},
                                 {kOk});
    EXPECT_EQ(db.text("Select 品名 From productTable Where 产品编号 = 'P1'"), "6901234567890123");
    EXPECT_EQ(db.text("Select 品名 From productTable Where 产品编号 = 'P2'"), "-9007199254740992");
    // A number field takes the number whole as well.
    EXPECT_EQ(db.number("Select 数量 From productTable Where 产品编号 = 'P1'"), 6901234567890123.0);
    close(step2);
}

// Visual FoxPro's integer, double, currency and date-time fields arrive as the
// numbers and dates they hold, a value marked null in _NullFlags as Null; a
// field the reader cannot read (a picture) stops nothing until it is mapped.
TEST_F(FilesTest, VisualFoxProBinaryFieldsAreReadAsTheirNumbersAndDates) {
    // 2004-3-5 is day 2453070 of the Julian count; 8:30 is 30,600,000 ms.
    const std::vector<RawField> fields = {{"NO", 'C', 6},      {"QTY", 'I', 4, 0, 0x02}, {"PRICE", 'B', 8, 2},
                                          {"COST", 'Y', 8},    {"WHEN", 'T', 8},         {"PIC", 'G', 4},
                                          {"_NullFlags", '0', 1, 0, 0x05}};
    const std::string first = " " + padded("P1", 6) + little(5, 4) + doubleBytes(12.5) + little(72500, 8) +
                              little(2453070, 4) + little(30600000, 4) + little(0, 4) + '\x00';
    // The last millisecond of 2004-3-6, which is still that day; P2's QTY is marked null.
    const std::string second = " " + padded("P2", 6) + little(0, 4) + doubleBytes(-0.5) + little(std::uint64_t(-10000), 8) +
                               little(2453071, 4) + little(86399999, 4) + little(0, 4) + '\x01';
    const std::string dbf = file("FOX.DBF", dbfBytes(0x30, fields, {first, second}));

    FileInputFm2& w = openWizard(3);
    openSource(w, 0, dbf);
    loadTable(w, "FOX");
    // The system's own field of null marks is not offered.
    EXPECT_EQ(entries(w.List1), (std::vector<std::string>{"NO", "QTY", "PRICE", "COST", "WHEN", "PIC"}));
    pair(w, {{"NO", "产品编号"}, {"QTY", "数量"}, {"PRICE", "单价"}, {"COST", "成本"}, {"WHEN", "日期"}, {"PIC", "品名"}});
    // Mapped, the picture refuses the import before step 2, naming file and field.
    script.expectMsgBox("确实要导入数据吗？ ", forms::vbOK).title("信息提示");
    script.expectMsgBox("导入的数据不能打开：dBase 文件 " + dbf + " 的字段 PIC 是类型 G 的字段，它的值不能读取！")
        .title("信息提示");
    click(w.Command4);
    EXPECT_EQ(forms::find("FileInputFm3"), nullptr);
    EXPECT_EQ(rows("productTable"), 0);
    // Unmapped, it stops nothing.
    tick(w.List3, "品名");
    click(w.Command3[2]);
    tick(w.List2, "PIC");
    click(w.Command2[2]);
    FileInputFm3& step2 = confirm(w, {kOk});
    EXPECT_TRUE(importSourceRs->cell(1, 1).isNull());  // P2's QTY, as the upper grid shows it
    close(step2);
    EXPECT_EQ(db.number("Select 数量 From productTable Where 产品编号 = 'P1'"), 5);
    EXPECT_EQ(db.number("Select 单价 From productTable Where 产品编号 = 'P1'"), 12.5);
    EXPECT_EQ(db.number("Select 成本 From productTable Where 产品编号 = 'P1'"), 7.25);
    EXPECT_EQ(db.text("Select 日期 From productTable Where 产品编号 = 'P1'"), "2004-03-05");
    EXPECT_EQ(db.number("Select 单价 From productTable Where 产品编号 = 'P2'"), -0.5);
    EXPECT_EQ(db.number("Select 成本 From productTable Where 产品编号 = 'P2'"), -1);
    EXPECT_EQ(db.text("Select 日期 From productTable Where 产品编号 = 'P2'"), "2004-03-06");
    // A date-time of day 0 is no date.
    const std::string third = " " + padded("P3", 6) + little(1, 4) + doubleBytes(1) + little(0, 8) + little(0, 8) +
                              little(0, 4) + '\x00';
    const auto source = importing::openDbfSource(file("BLANK.DBF", dbfBytes(0x30, fields, {third})), "BLANK");
    std::vector<importing::SourceRow> read;
    source->readRows("BLANK", [&](const importing::SourceRow& r) { read.push_back(r); });
    ASSERT_EQ(read.size(), 1u);
    EXPECT_TRUE(read[0][4].isNull());
    EXPECT_EQ(source->fields("BLANK")[4].form, ado::FieldForm::Date);
}

// Two field names that differ only by case are one name twice, as in text
// and Excel files; a deletion mark other than blank or "*" is damage.
TEST_F(FilesTest, ADbaseFileWithARepeatedNameOrABadDeletionMarkIsRefused) {
    const std::vector<RawField> fields = {{"NO", 'C', 4}, {"NAME", 'C', 6}};
    const std::string twice = file("TWICE.DBF", dbfBytes(0x03, {{"NO", 'C', 4}, {"name", 'C', 6}, {"NAME", 'C', 6}},
                                                         {" K1  Alpha Beta  "}));
    FileInputFm2& w = openWizard(1);
    script.expectOpenFile(twice);
    script.expectMsgBox("数据源不能打开：dBase 文件 " + twice + " 的字段名 NAME 重复！").title("信息提示");
    click(w.Command7[0]);
    EXPECT_EQ(w.List1.ListCount(), 0);

    for (const char mark : {'X', '\0', '#'}) {
        SCOPED_TRACE(int(mark));
        const std::string marked =
            file("MARKS.DBF", dbfBytes(0x03, fields, {" K1  Alpha ", std::string(1, mark) + "K2  Beta  ", "*K3  Gamma "}));
        openSource(w, 0, marked);
        script.expectMsgBox("数据表不能读取：dBase 文件 " + marked + " 已损坏：第 2 条记录的删除标记既不是空格也不是“*”！")
            .title("信息提示");
        loadTable(w, "MARKS");
        EXPECT_EQ(w.List1.ListCount(), 0);
    }
    // Blank and "*" are what they always were: kept and deleted.
    const std::string good = file("GOOD.DBF", dbfBytes(0x03, fields, {" K1  Alpha ", "*K2  Beta  ", " K3  Gamma "}));
    openSource(w, 0, good);
    loadTable(w, "GOOD");
    pair(w, {{"NO", "客户编号"}, {"NAME", "单位名称"}});
    FileInputFm3& step2 = confirm(w, {kOk});
    EXPECT_EQ(rows("clientTable"), 2);
    EXPECT_EQ(rows("clientTable", "客户编号 = 'K2'"), 0);
    close(step2);
}

// A dBase number field (N, F) holds a number written out: what is not one
// refuses the file, naming record, field and value, as text and workbooks do.
TEST_F(FilesTest, ADbaseNumberFieldHoldingNoNumberRefusesTheFile) {
    const std::vector<RawField> fields = {{"NO", 'C', 4}, {"QTY", 'N', 10, 2}, {"COST", 'F', 10, 2}};
    auto record = [](const std::string& no, const std::string& qty, const std::string& cost) {
        return " " + padded(no, 4) + rightAligned(qty, 10) + rightAligned(cost, 10);
    };
    // Stars are what dBase writes for a number too wide for its field: the
    // number is lost, and no value may stand for it.
    for (const std::string bad : {"12abc", "1,234.50", "1 234", "0x1F", "inf", "nan", "-", ".", "1e", "--1", "**********",
                                  "***"}) {
        for (const bool inCost : {false, true}) {
            SCOPED_TRACE(bad + (inCost ? " in F" : " in N"));
            const std::string dbf = file("NUMS.DBF", dbfBytes(0x03, fields, {record("P1", "1", "1"),
                                                                              inCost ? record("P2", "2", bad)
                                                                                     : record("P2", bad, "2")}));
            FileInputFm2& w = openWizard(3);
            openSource(w, 0, dbf);
            script.expectMsgBox("数据表不能读取：dBase 文件 " + dbf + " 的第 2 条记录中字段 " + (inCost ? "COST" : "QTY") +
                                " 的值“" + bad + "”不是数字！")
                .title("信息提示");
            loadTable(w, "NUMS");
            EXPECT_EQ(w.List1.ListCount(), 0);
            w.Unload();
            settle();
        }
    }
    // Numbers as dBase writers write them, blanks included.
    const std::vector<RawField> priced = {{"NO", 'C', 4}, {"QTY", 'N', 10, 2}, {"COST", 'F', 10, 2}, {"PRICE", 'N', 4}};
    auto line = [&](const std::string& no, const std::string& qty, const std::string& cost) {
        return record(no, qty, cost) + "   2";
    };
    const std::string dbf = file("GOODNUMS.DBF", dbfBytes(0x03, priced, {line("P1", "12.50", "-3"), line("P2", ".5", "1.5E+3"),
                                                                         line("P3", "+4", "-0.25"), line("P4", "", "5.")}));
    FileInputFm3& step2 = import(3, 0, dbf, "GOODNUMS",
                                 {{"NO", "产品编号"}, {"QTY", "数量"}, {"COST", "成本"}, {"PRICE", "单价"}}, {kOk});
    close(step2);
    const auto number = [&](const std::string& field, const std::string& no) {
        return db.number("Select " + field + " From productTable Where 产品编号 = " + sq(no));
    };
    EXPECT_EQ(number("数量", "P1"), 12.5);
    EXPECT_EQ(number("成本", "P1"), -3);
    EXPECT_EQ(number("数量", "P2"), 0.5);
    EXPECT_EQ(number("成本", "P2"), 1500);
    EXPECT_EQ(number("数量", "P3"), 4);
    EXPECT_EQ(number("成本", "P3"), -0.25);
    EXPECT_EQ(number("数量", "P4"), 0);
    EXPECT_EQ(number("成本", "P4"), 5);
}

// A source claims no more than its format holds: a text file of more fields
// than a table has, a worksheet of more columns or rows than an .xls file
// has. A worksheet of the format's full length is read by the cells it holds.
TEST_F(FilesTest, ASourceThatClaimsMoreThanItsFormatHoldsIsRefused) {
    FileInputFm2& w = openWizard(1);
    const std::string wide = file("wide.txt", std::string(100000, ',') + "\r\n" + std::string(100000, ',') + "1\r\n");
    script.expectOpenFile(wide);
    script.expectMsgBox("数据源不能打开：文本文件 " + wide + " 有 100001 个字段，超过了 255 个，文件可能已损坏！")
        .title("信息提示");
    click(w.Command7[1]);
    loadTable(w, "wide.txt");
    EXPECT_EQ(w.List1.ListCount(), 0);

    // The reader's answer, from a stand-in reader program.
    testsupport::TempDir folder;
    const ReaderFolder readers(folder.path().string());
    const std::string program = folder.file("tolvix-xlsread");
    writeFile(program, "#!/bin/sh\ncat \"$(dirname \"$0\")/stream.bin\"\n");
    std::filesystem::permissions(program, std::filesystem::perms::owner_all);
    auto text = [](std::uint32_t row, std::uint16_t column, const std::string& s) {
        return "C" + little(row, 4) + little(column, 2) + static_cast<char>(importing::wire::CellKind::Text) +
               little(s.size(), 4) + s;
    };
    auto sheet = [&](std::uint32_t rows, std::uint16_t columns, const std::string& cells) {
        return std::string(importing::wire::kMagic) + "S" + little(2, 4) + "ab" + "D" +
               little(rows, 4) + little(columns, 2) + cells + "E";
    };
    const std::string book = fixture("shop.xls");
    for (const auto& [rows, columns] : std::vector<std::pair<std::uint32_t, std::uint16_t>>{
             {2, 65535}, {4294967295u, 65535}, {65537, 2}, {2, 257}}) {
        SCOPED_TRACE(std::to_string(rows) + " x " + std::to_string(columns));
        writeFile(folder.file("stream.bin"), sheet(rows, columns, text(0, 0, "编号") + text(1, 0, "Z1")));
        script.expectOpenFile(book);
        script.expectMsgBox("数据源不能打开：Excel 文件 " + book + " 已损坏！").title("信息提示");
        click(w.Command7[2]);
    }
    // 65,536 rows of 255 columns (the most fields a table has), of which the
    // first, the second and the last row hold values.
    writeFile(folder.file("stream.bin"),
              sheet(65536, 255, text(0, 0, "编号") + text(0, 254, "公司") + text(1, 0, "Z1") + text(1, 254, "甲") +
                                    text(65535, 0, "Z2")));
    openSource(w, 2, book);
    loadTable(w, "ab");
    ASSERT_EQ(w.List1.ListCount(), 255);
    pair(w, {{"编号", "客户编号"}, {"公司", "单位名称"}});
    FileInputFm3& step2 = confirm(w, {kOk});
    EXPECT_EQ(step2.Text1.Text(), "2 / 2");
    EXPECT_EQ(customer("Z1", "单位名称"), "甲");
    EXPECT_EQ(rows("clientTable", "客户编号 = 'Z2'"), 1);
    close(step2);
}

// An error value of a workbook (#N/A and the rest, as "paste as values"
// leaves them over a looked-up column) is an empty cell: the products
// stored from error rows are those of a row whose cells are empty, never a
// price of 0 or 1 or a 规格 "1".
TEST_F(FilesTest, AnErrorValueOfAWorkbookIsImportedAsAnEmptyCell) {
    FileInputFm3& step2 = import(3, 2, fixture("errors.xls"), "货品",
                                 {{"编号", "产品编号"}, {"品名", "品名"}, {"规格", "规格"}, {"单价", "单价"},
                                  {"成本", "成本"}, {"数量", "数量"}},
                                 {kOk});
    close(step2);
    auto stored = [&](const std::string& field, const std::string& no) {
        return db.text("Select Coalesce(" + field + ", '<null>') From productTable Where 产品编号 = " + sq(no));
    };
    EXPECT_EQ(stored("规格", "P9"), "φ12");
    EXPECT_EQ(stored("单价", "P9"), "3.5");
    for (int p = 1; p <= 7; ++p) {
        const std::string no = "P" + std::to_string(p);
        SCOPED_TRACE(no);
        EXPECT_EQ(stored("规格", no), stored("规格", "P8"));
        EXPECT_EQ(stored("单价", no), stored("单价", "P8"));
        EXPECT_NE(stored("规格", no), "1");
    }
}

// A workbook's long text (an address of 9,000 or 20,000 characters, spread
// over several records of the file) is read and cut to its field, as every
// other text is; the short ones beside it stay whole.
TEST_F(FilesTest, ALongTextOfAWorkbookIsReadAndCutToItsField) {
    FileInputFm3& step2 = import(1, 2, fixture("long_text.xls"), "客户",
                                 {{"编号", "客户编号"}, {"公司", "单位名称"}, {"地址", "地址"}}, {kOk});
    close(step2);
    std::string street, road = "上海市";
    while (vb::Len(street) < 9000) street += "北京市海淀区中关村大街";
    while (vb::Len(road) < 20000) road += "ABC路";
    const int size = data::textSize("地址");
    ASSERT_GT(size, 0);
    EXPECT_EQ(customer("K1", "地址"), vb::Left(street, size));
    EXPECT_EQ(customer("K3", "地址"), vb::Left(road, size));
    EXPECT_EQ(customer("K2", "地址"), "北京市海淀区中关村大街2号");
    EXPECT_EQ(customer("K5", "单位名称"), "公司5");
    EXPECT_EQ(rows("clientTable"), 5);
}

// A number of 18 digits (an identity card's number typed into a cell) goes
// into a text field in its digits, never as a power of ten.
TEST_F(FilesTest, AnEighteenDigitNumberOfAWorkbookKeepsItsDigitsInAText) {
    FileInputFm3& step2 = import(1, 2, fixture("id_number.xls"), "客户", {{"编号", "客户编号"}, {"公司", "单位名称"}}, {kOk});
    close(step2);
    EXPECT_EQ(customer("110101199001011000", "单位名称"), "甲公司");
    EXPECT_EQ(customer("13800138000", "单位名称"), "乙公司");
}

// A dBase date field holds YYYYMMDD of a calendar date: an impossible date
// refuses the file quoting what it holds.
TEST_F(FilesTest, AnImpossibleDbaseDateIsRefusedAsTheFileHoldsIt) {
    const std::vector<RawField> fields = {{"NO", 'C', 4}, {"DAY", 'D', 8}};
    for (const std::string bad : {"20230230", "20231301", "2023-1-1", "2023AB01"}) {
        SCOPED_TRACE(bad);
        const std::string dbf = file("DAYS.DBF", dbfBytes(0x03, fields, {" P1  20230228", " P2  " + padded(bad, 8)}));
        FileInputFm2& w = openWizard(3);
        openSource(w, 0, dbf);
        script.expectMsgBox("数据表不能读取：dBase 文件 " + dbf + " 的第 2 条记录中字段 DAY 的值“" + bad + "”不是有效的日期！")
            .title("信息提示");
        loadTable(w, "DAYS");
        EXPECT_EQ(w.List1.ListCount(), 0);
        w.Unload();
        settle();
    }
}

// DOS programs end a text file with Ctrl-Z (0x1A): it ends the file, after
// the last line's end or right after its last value.
TEST_F(FilesTest, ATextFileEndingInCtrlZIsReadToItsMark) {
    for (const std::string end : {"\r\n\x1A", "\x1A"}) {
        SCOPED_TRACE(end == "\x1A" ? "after the value" : "after the line");
        db.exec("Delete From clientTable");
        const std::string path = file("dos.txt", "编号,公司\r\nT1,甲\r\nT2,乙" + end);
        FileInputFm3& step2 = import(1, 1, path, "dos.txt", {{"编号", "客户编号"}, {"公司", "单位名称"}}, {kOk});
        close(step2);
        EXPECT_EQ(customer("T1", "单位名称"), "甲");
        EXPECT_EQ(customer("T2", "单位名称"), "乙");
        EXPECT_EQ(rows("clientTable"), 2);
    }
}

// A record of another number of values than the names line is refused
// naming the file and the line it starts on, whatever ends the lines and
// however many a quoted value or an empty line takes.
TEST_F(FilesTest, ATextRecordOfTheWrongLengthIsNamedByFileAndLine) {
    for (const std::string nl : {"\r\n", "\n", "\r"}) {
        SCOPED_TRACE(nl == "\r\n" ? "CR LF" : nl == "\n" ? "LF" : "CR");
        const std::string path =
            file("count.txt", "编号,公司" + nl + "T1,甲" + nl + nl + "T2,\"乙" + nl + "丙\"" + nl + "T3,丁,多" + nl);
        refusedAtOpen(1, 1, path,
                      "数据源不能打开：文本文件 " + path + " 第 6 行有 3 个值，与字段名的个数 2 不符，文件可能已损坏！");
    }
}

// A names line of commas alone names its fields F1, F2, ...; the line
// after it is the first record, not the names.
TEST_F(FilesTest, ANamesLineOfCommasAloneGivesNumberedFields) {
    const std::string path = file("unnamed.txt", ",,\r\nK1,甲公司,1\r\nK2,乙公司,2\r\n");
    FileInputFm2& w = openWizard(1);
    openSource(w, 1, path);
    loadTable(w, "unnamed.txt");
    EXPECT_EQ(entries(w.List1), (std::vector<std::string>{"F1", "F2", "F3"}));
    pair(w, {{"F1", "客户编号"}, {"F2", "单位名称"}});
    FileInputFm3& step2 = confirm(w, {kOk});
    close(step2);
    EXPECT_EQ(customer("K1", "单位名称"), "甲公司");
    EXPECT_EQ(customer("K2", "单位名称"), "乙公司");
}

// A file of a names line alone holds nothing to import, and 确认 says so.
TEST_F(FilesTest, ATextFileOfNamesAloneSaysItHoldsNoRows) {
    const std::string path = file("names.txt", "编号,公司\r\n");
    FileInputFm2& w = openWizard(1);
    openSource(w, 1, path);
    script.expectMsgBox("数据表 names.txt 只有字段名，没有数据。").title("信息提示");
    loadTable(w, "names.txt");
    EXPECT_EQ(w.List1.ListCount(), 0);
    EXPECT_EQ(rows("clientTable"), 0);
}

namespace {

std::string wireText(const std::string& s) { return little(s.size(), 4) + s; }

// What the Access reader writes for one table 货品 of a text column 编号
// (named as given) and the number columns 单价, 成本 and 数量: each row's
// 编号 and 单价 as given, 成本 and 数量 "1".
std::string accessStream(const std::vector<std::pair<std::string, std::string>>& rows,
                         const std::string& textColumn = "编号") {
    using importing::access_wire::ColumnKind;
    std::string s(importing::access_wire::kMagic);
    s += "T" + wireText("货品") + "F" + little(4, 4);
    s += wireText(textColumn) + static_cast<char>(ColumnKind::Text) + little(10, 4);
    for (const char* number : {"单价", "成本", "数量"})
        s += wireText(number) + static_cast<char>(ColumnKind::Number) + little(8, 4);
    for (const auto& [no, price] : rows)
        s += "W\x01" + wireText(no) + "\x01" + wireText(price) + "\x01" + wireText("1") + "\x01" + wireText("1");
    return s + "N" + little(rows.size(), 4) + "E";
}

}  // namespace

// An Access number column's value as the reader gives it is a number only
// when it reads whole, as in every other source; a text that is no UTF-8
// is a file misread, refused with its place.
TEST_F(FilesTest, AnAccessValueThatIsNoNumberOrNoUtf8RefusesTheTable) {
    testsupport::TempDir folder;
    const ReaderFolder readers(folder.path().string());
    const std::string mdb = fixture("shop.mdb");
    struct Case {
        std::string no, price, says;
    } cases[] = {
        {"P2", "12abc", "字段 单价 的值“12abc”不是数字"},
        {"P2", "0x1F", "字段 单价 的值“0x1F”不是数字"},
        {"P2", "inf", "字段 单价 的值“inf”不是数字"},
        {"P2", "nan", "字段 单价 的值“nan”不是数字"},
        {"P2", "1,5", "字段 单价 的值“1,5”不是数字"},
        {"P\xC3(", "1", "字段 编号 的文字不是有效的 UTF-8 编码，文件可能已损坏"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.price);
        standInReader(folder.path().string(), "tolvix-mdbread", kCatStream, accessStream({{"P1", "1"}, {c.no, c.price}}));
        FileInputFm2& w = openWizard(3);
        openSource(w, 3, mdb);
        script.expectMsgBox("数据表不能读取：Access 数据库 " + mdb + " 的表 货品 第 2 条记录中" + c.says + "！")
            .title("信息提示");
        loadTable(w, "货品");
        EXPECT_EQ(w.List1.ListCount(), 0);
        w.Unload();
        settle();
    }
    standInReader(folder.path().string(), "tolvix-mdbread", kCatStream, accessStream({{"P1", "1"}}, "编\xFF"));
    refusedAtOpen(3, 3, mdb, "数据源不能打开：Access 数据库 " + mdb + " 的表名或字段名不是有效的 UTF-8 编码，文件可能已损坏！");

    standInReader(folder.path().string(), "tolvix-mdbread", kCatStream,
                  accessStream({{"P1", "12.5"}, {"P2", "-3"}, {"P3", "1e3"}, {"P4", "+4"}}));
    FileInputFm3& step2 =
        import(3, 3, mdb, "货品", {{"编号", "产品编号"}, {"单价", "单价"}, {"成本", "成本"}, {"数量", "数量"}}, {kOk});
    close(step2);
    const auto price = [&](const std::string& no) {
        return db.number("Select 单价 From productTable Where 产品编号 = " + sq(no));
    };
    EXPECT_EQ(price("P1"), 12.5);
    EXPECT_EQ(price("P2"), -3);
    EXPECT_EQ(price("P3"), 1000);
    EXPECT_EQ(price("P4"), 4);
}

// A reader that says far more than any file a shop keeps (a small workbook
// of one long text in every cell says gigabytes) is stopped while it
// writes, and the file is refused as too large: not damaged, and never a
// session that runs out of memory.
TEST_F(FilesTest, AReaderThatSaysTooMuchIsStoppedAndTheFileIsTooLarge) {
    // A workbook of 76 kB whose 3,600 cells of one text of 9,000 characters say 97 MB.
    const std::string book = fixture("one_string.xls");
    refusedAtOpen(1, 2, book,
                  "数据源不能打开：Excel 文件 " + book + " 读出的数据超过 " +
                      std::to_string(importing::readerOutputLimit(book) / (1024 * 1024)) + " MB，太大，不能导入！");

    testsupport::TempDir folder;
    const ReaderFolder readers(folder.path().string());
    struct Case {
        int kind;
        std::string program, file, name;
    } cases[] = {{2, "tolvix-xlsread", fixture("shop.xls"), "Excel"}, {3, "tolvix-mdbread", fixture("shop.mdb"), "Access"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::uint64_t limit = importing::readerOutputLimit(c.file);
        standInReader(folder.path().string(), c.program, "head -c " + std::to_string(limit + 1) + " /dev/zero");
        refusedAtOpen(1, c.kind, c.file,
                      "数据源不能打开：" + c.name + " 文件 " + c.file + " 读出的数据超过 " +
                          std::to_string(limit / (1024 * 1024)) + " MB，太大，不能导入！");
    }
}

// Every character of a text is given, also by a code page that holds one
// back until it knows no accent follows it (Windows-1258): the last
// character of a value or a field name is never lost.
TEST_F(FilesTest, EveryConversionGivesEveryCharacterOfItsText) {
    // "Hà Nội" in Windows-1258: ộ is ô and a combining dot below.
    const std::string hanoi = "H\xE0 N\xF4\xF2i";
    EXPECT_EQ(importing::decodeIn(hanoi, "CP1258").text, "Hà Nội");
    EXPECT_EQ(importing::convertToUtf8(hanoi, "CP1258"), "Hà Nội");
    const std::string dbf = file("vn.dbf", dbaseBytes({{"CB", 4}, {"CD", 4}, {"CJ", 10}}, {{"K1", "x", hanoi}}));
    writeFile(files.file("vn.cpg"), "1258");
    const Read read = readAll([&] { return importing::openDbfSource(dbf, "vn"); });
    EXPECT_EQ(read.refusal, "");
    EXPECT_EQ(read.names, (std::vector<std::string>{"CB", "CD", "CJ"}));
    EXPECT_EQ(read.rows, (std::vector<std::vector<std::string>>{{"K1", "x", "Hà Nội"}}));
}

// A dBase number field wider than the 15 digits a double keeps (an identity
// card's 18) gives every digit it holds into a text field.
TEST_F(FilesTest, ANumberFieldWiderThanADoubleKeepsEveryDigit) {
    const std::vector<RawField> fields = {{"NO", 'C', 4}, {"ID", 'N', 18}, {"CODE", 'F', 20, 2}};
    const std::string record = " " + padded("K1", 4) + "440106198601147906" + rightAligned("123456789012345.67", 20);
    const std::string dbf = file("IDS.DBF", dbfBytes(0x03, fields, {record}));
    FileInputFm3& step2 =
        import(1, 0, dbf, "IDS", {{"NO", "客户编号"}, {"ID", "单位名称"}, {"CODE", "地址"}}, {kOk});
    EXPECT_EQ(customer("K1", "单位名称"), "440106198601147906");
    EXPECT_EQ(customer("K1", "地址"), "123456789012345.67");
    close(step2);
}

// Access keeps its texts in UTF-16: characters beyond the first 65,536
// (CJK Extension B, emoji) arrive whole, not as "??".
TEST_F(FilesTest, AccessTextsBeyondTheBasicPlaneAreKept) {
    const Read read = readAll([] { return importing::openMdbSource(fixture("beyond_bmp.mdb")); }, "客户");
    EXPECT_EQ(read.refusal, "");
    EXPECT_EQ(read.rows, (std::vector<std::vector<std::string>>{{"B01", "𠀀记商行"}, {"B02", "𪚥 👍"}, {"B03", "华北"}}));
}

// A U+FEFF that begins a value is a character of it: stored, and shown and
// given back by a text box.
TEST_F(FilesTest, AZeroWidthNoBreakSpaceAtAValuesStartIsKept) {
    const std::string mark = "\xEF\xBB\xBF";
    FileInputFm3& step2 = import(1, 1, file("mark.txt", "编号,公司\r\nK1," + mark + "甲公司\r\n"), "mark.txt",
                                 {{"编号", "客户编号"}, {"公司", "单位名称"}}, {kOk});
    EXPECT_EQ(customer("K1", "单位名称"), mark + "甲公司");
    close(step2);
    forms::TextBox box;
    box.setText(mark + "甲公司");
    EXPECT_EQ(box.Text(), mark + "甲公司");
    box.setText(mark + mark);
    EXPECT_EQ(box.Text(), mark + mark);
}

// An Excel 5/95 workbook without a CODEPAGE record, or with one naming
// UTF-16 (which no text of bytes is in), is read as a text file is: by
// what its texts say.
TEST_F(FilesTest, AnOldWorkbookWithoutAPageOrWithUtf16IsRead) {
    const OldSheet sheet{"S1", {{"BH", "NAME"}, {"K1", gbk("北京纸业")}, {"K2", gbk("上海贸易公司")}}};
    for (const std::uint16_t page : {0, 1200}) {
        SCOPED_TRACE(page);
        const std::string xls = file("old.xls", oldWorkbook({sheet}, page));
        const Read read = readAll([&] { return importing::openXlsSource(xls); }, "S1");
        EXPECT_EQ(read.refusal, "");
        EXPECT_EQ(read.rows, (std::vector<std::vector<std::string>>{{"K1", "北京纸业"}, {"K2", "上海贸易公司"}}));
    }
}

// UTF-16 without a byte-order mark is read in the byte order that gives
// whole text, rare hanzi and all; a file of hanzi alone has no NUL byte,
// and its last byte may be 0x1A (业 is 4E 1A), which is then no DOS
// end-of-file mark; with a mark the same holds.
TEST_F(FilesTest, Utf16WithoutAMarkIsReadInTheOrderThatGivesText) {
    const std::string rare = "编号,名称\r\nK1,龘靐齉\r\n";
    for (const bool big : {false, true}) {
        SCOPED_TRACE(big ? "big-endian" : "little-endian");
        const std::string path = file("rare.txt", utf16(rare, big));
        const Read read = readAll([&] { return importing::openTextSource(path, "rare.txt"); });
        EXPECT_EQ(read.refusal, "");
        EXPECT_EQ(read.rows, (std::vector<std::vector<std::string>>{{"K1", "龘靐齉"}}));
    }
    const std::string company = file("company.txt", utf16("企业", true));
    ASSERT_EQ(readFile(company).back(), '\x1A');
    EXPECT_EQ(readAll([&] { return importing::openTextSource(company, "company.txt"); }).names,
              std::vector<std::string>{"企业"});
    const std::string marked = file("marked.txt", "\xFE\xFF" + utf16("名称\r\n企业", true));
    const Read read = readAll([&] { return importing::openTextSource(marked, "marked.txt"); });
    EXPECT_EQ(read.refusal, "");
    EXPECT_EQ(read.rows, std::vector<std::vector<std::string>>{{"企业"}});
}

// A record whose length says more than its record holds ends the library's
// reading of the rows there: the workbook is refused as damaged, never read
// in part. Excel 5/95 and Excel 97 alike.
TEST_F(FilesTest, AWorkbookWhoseRecordsDoNotFitItsStreamIsRefused) {
    OldSheet sheet{"S1", {{"BH", "NAME"}}};
    for (int r = 1; r <= 300; ++r) sheet.rows.push_back({"K" + std::to_string(1000 + r), "NAME" + std::to_string(1000 + r)});
    std::string old = oldWorkbook({sheet}, 1252);
    // The length of row 50's text cell, four bytes longer than its record.
    const std::size_t text = old.find("NAME1050");
    ASSERT_NE(text, std::string::npos);
    old[text - 10] = static_cast<char>(old[text - 10] + 4);
    std::string shop = readFile(fixture("shop.xls"));
    // A cell of a shared string (LABELSST, 10 bytes) that says 14.
    const std::size_t cell = shop.find(std::string("\xFD\x00\x0A\x00", 4));
    ASSERT_NE(cell, std::string::npos);
    shop[cell + 2] = '\x0E';
    for (const auto& [name, bytes] : {std::pair<std::string, std::string>{"old.xls", old}, {"shop.xls", shop}}) {
        SCOPED_TRACE(name);
        const std::string xls = file(name, bytes);
        EXPECT_EQ(readAll([&] { return importing::openXlsSource(xls); }).refusal, "Excel 文件 " + xls + " 已损坏");
    }
}

// A hanzi that a writer cut at a dBase field's width, and a file that ends
// inside a character, are refused naming record and field or line as cut,
// never as text of another encoding.
TEST_F(FilesTest, ATextCutInsideACharacterIsNamedAsCut) {
    const std::string gb = gbk("北京纸业");
    const std::string dbf = file("CUT.DBF", dbaseBytes({{"BH", 4}, {"NAME", 7}}, {{"K1", gbk("上海")}, {"K2", gb.substr(0, 7)}}));
    EXPECT_EQ(readAll([&] { return importing::openDbfSource(dbf, "CUT"); }).refusal,
              "dBase 文件 " + dbf + " 的第 2 条记录中字段 NAME 的文字在字段的宽度处截断了一个字（写入它的程序按字节截断），不能读取。");
    for (const std::string& bytes : {"NO,NAME\r\nK1," + gb, std::string("NO,NAME\r\nK1,上海贸易公司")}) {
        const std::string path = file("cut.txt", bytes.substr(0, bytes.size() - 1));
        EXPECT_EQ(readAll([&] { return importing::openTextSource(path, "cut.txt"); }).refusal,
                  "文本文件 " + path + " 第 2 行在一个字的中间结束，文件不完整。");
    }
}

// What a refusal says of a text that is whole UTF-8 never calls it no UTF-8,
// whatever the file is read in.
TEST_F(FilesTest, ARefusalNeverCallsWholeUtf8NoUtf8) {
    for (const std::string encoding : {"GB18030", "Big5", "CP1252"}) {
        importing::ClaimedReading reading;
        reading.encoding = encoding;
        reading.judged = encoding == "GB18030";
        for (const std::string text : {"Валечка", "Εταιρεία Αθηνών", "上海 Валечка"}) {
            const std::string says = importing::notReadable(reading, text);
            EXPECT_EQ(says.find("不是 UTF-8"), std::string::npos) << encoding << ": " << says;
            EXPECT_NE(says.find("有效的 UTF-8"), std::string::npos) << encoding << ": " << says;
        }
    }
}

// GBK's user-defined codes (造字) read as GB18030's private-use codes, whose
// glyphs exist only on the computer that made them: refused naming them.
TEST_F(FilesTest, GbkUserDefinedCodesAreRefusedNamingThem) {
    const std::string path = file("eudc.txt", gbk("编号,名称\r\nK1,北京纸业\r\nK2,王") + "\xAA\xA1" + gbk("记\r\n"));
    EXPECT_EQ(readAll([&] { return importing::openTextSource(path, "eudc.txt"); }).refusal,
              "文本文件 " + path + " 第 3 行有 GBK 的用户自定义字（造字），它们只在造字的电脑上有字形，别处显示不出，不能导入。");
}

// After the records only dBase's end-of-file mark 0x1A may follow: another
// byte there means records the header's count leaves out.
TEST_F(FilesTest, ADbaseFileWithOneByteMoreThanItsRecordsIsRefusedUnlessItIsTheMark) {
    const std::vector<RawField> fields = {{"NO", 'C', 4}};
    std::string bytes = dbfBytes(0x03, fields, {" K1  "});
    EXPECT_EQ(readAll([&] { return importing::openDbfSource(file("ONE.DBF", bytes), "ONE"); }).rows,
              std::vector<std::vector<std::string>>{{"K1"}});
    bytes.back() = ' ';
    const std::string dbf = file("ONE.DBF", bytes);
    EXPECT_EQ(readAll([&] { return importing::openDbfSource(dbf, "ONE"); }).refusal,
              "dBase 文件 " + dbf + " 已损坏：文件头记载 1 条记录，文件却比这更长。");
}

// A varchar of Visual FoxPro takes a bit of _NullFlags before its own null
// bit (whether its value fills the field): the bits of the fields after it
// move by one.
TEST_F(FilesTest, AVisualFoxProVarcharTakesItsLengthBitInTheNullFlags) {
    const std::vector<RawField> fields = {{"NO", 'C', 4}, {"NOTE", 'V', 6}, {"QTY", 'I', 4, 0, 0x02},
                                          {"_NullFlags", '0', 1, 0, 0x05}};
    // K1: the varchar's length bit set, QTY's clear; K2: QTY's set.
    const std::string dbf = file("VAR.DBF", dbfBytes(0x30, fields, {" " + padded("K1", 4) + padded("abc", 6) + little(5, 4) + '\x01',
                                                                   " " + padded("K2", 4) + padded("de", 6) + little(7, 4) + '\x02'}));
    const Read read = readAll([&] { return importing::openDbfSource(dbf, "VAR"); });
    EXPECT_EQ(read.refusal, "");
    ASSERT_EQ(read.rows.size(), 2u);
    EXPECT_EQ(read.rows[0][2], "5");
    EXPECT_EQ(read.rows[1][2], "");
}
