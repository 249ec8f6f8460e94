#pragma once
// What the maintenance and import tests share: the program started on a fresh
// database with the maintenance windows registered, seeding of customers,
// lines and products, real source files (dBase through shapelib's writer,
// text written directly, the committed .xls and .mdb fixtures), damaged
// copies of them, and the user's gestures.
#include <gtest/gtest.h>
#include <iconv.h>
#include <shapefil.h>

#include <QAction>
#include <QApplication>
#include <QTest>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include "app/MDIForm1.h"
#include "app/app.h"
#include "app/menu_commands.h"
#include "data/globals.h"
#include "data/shared_rs.h"
#include "maintenance/FileInputFm2.h"
#include "maintenance/FileInputFm3.h"
#include "maintenance/import_source.h"
#include "maintenance/reader_program.h"

#include "maintenance/maintainFm1.h"
#include "maintenance/maintainFm2.h"
#include "maintenance/maintainFm3.h"
#include "maintenance/maintenance_forms.h"
#include "platform/forms/forms.h"
#include "tests/support/program_fixture.h"
#include "tools/tools_forms.h"

namespace mainttest {

using testsupport::RecordingAnswers;
inline std::string sq(const std::string& s) { return testsupport::sqlText(s); }

inline std::string fixture(const std::string& name) { return std::string(TOLVIX_MAINTENANCE_FIXTURES) + "/" + name; }

// ---- source files ----
// The bytes of UTF-8 text in an encoding through iconv (GBK, Big5 as CP950,
// Shift-JIS as CP932, EUC-KR as CP949).
inline std::string encoded(const std::string& utf8, const char* encoding) {
    iconv_t cd = iconv_open(encoding, "UTF-8");
    EXPECT_NE(cd, reinterpret_cast<iconv_t>(-1)) << encoding;
    std::string out(utf8.size() * 4 + 8, '\0');
    char* in = const_cast<char*>(utf8.data());
    std::size_t inLeft = utf8.size(), outLeft = out.size();
    char* o = out.data();
    const std::size_t rc = iconv(cd, &in, &inLeft, &o, &outLeft);
    // A page that composes its accents (Windows-1258) holds the last letter back until flushed.
    iconv(cd, nullptr, nullptr, &o, &outLeft);
    iconv_close(cd);
    EXPECT_NE(rc, static_cast<std::size_t>(-1)) << utf8 << " in " << encoding;
    out.resize(out.size() - outLeft);
    return out;
}
inline std::string gbk(const std::string& utf8) { return encoded(utf8, "GB18030"); }

// The words of a text, between blanks.
inline std::vector<std::string> wordsOf(const std::string& spaced) {
    std::vector<std::string> out;
    for (std::size_t from = 0; from < spaced.size();) {
        std::size_t to = spaced.find(' ', from);
        if (to == std::string::npos) to = spaced.size();
        if (to > from) out.push_back(spaced.substr(from, to - from));
        from = to + 1;
    }
    return out;
}

inline void writeFile(const std::string& path, const std::string& bytes) {
    std::ofstream out(path, std::ios::binary);
    out << bytes;
}
inline std::string readFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}
// A copy of a file cut to a share of its length.
inline void truncatedCopy(const std::string& from, const std::string& to, double share) {
    const std::string bytes = readFile(from);
    writeFile(to, bytes.substr(0, static_cast<std::size_t>(double(bytes.size()) * share)));
}
// Bytes that are no file of any kind, under the right name.
inline void garbage(const std::string& path) {
    std::string bytes;
    for (int i = 0; i < 3000; ++i) bytes += static_cast<char>((i * 37 + 11) % 251);
    writeFile(path, bytes);
}

// An integer as so many bytes, little-endian.
inline std::string little(std::uint64_t v, int bytes) {
    std::string out;
    for (int i = 0; i < bytes; ++i) out += static_cast<char>((v >> (8 * i)) & 0xFF);
    return out;
}

// The reader programs looked for in another folder for the length of a test.
struct ReaderFolder {
    explicit ReaderFolder(const std::string& folder) { importing::setReaderFolder(folder); }
    ~ReaderFolder() { importing::setReaderFolder(TOLVIX_READER_FOLDER); }
};

// A stand-in reader program of that name in the folder: a shell script of
// the lines given, with the stream to write beside it as stream.bin (its
// script writes it with `cat "$(dirname "$0")/stream.bin"`).
inline void standInReader(const std::string& folder, const std::string& name, const std::string& script,
                          const std::string& stream = "") {
    const std::string program = folder + "/" + name;
    writeFile(program, "#!/bin/sh\n" + script + "\n");
    std::filesystem::permissions(program, std::filesystem::perms::owner_all);
    writeFile(folder + "/stream.bin", stream);
}
inline const char* const kCatStream = "cat \"$(dirname \"$0\")/stream.bin\"";

// A dBase field for the writer: C (text of a width), N (number), D (date "YYYYMMDD").
struct DbfField {
    std::string name;
    char type;
    int width;
    int decimals = 0;
};
// Writes a dBase file with shapelib; values as their texts ("" for a blank),
// dates written directly as "YYYYMMDD". codePage "" writes none.
inline void writeDbf(const std::string& path, const std::vector<DbfField>& fields,
                     const std::vector<std::vector<std::string>>& rows, const char* codePage = "UTF-8") {
    DBFHandle h = DBFCreateEx(path.c_str(), codePage);
    ASSERT_NE(h, nullptr) << path;
    for (const auto& f : fields) {
        const DBFFieldType t = f.type == 'C' ? FTString : f.type == 'D' ? FTDate : FTDouble;
        ASSERT_GE(DBFAddField(h, f.name.c_str(), t, f.width, f.decimals), 0) << f.name;
    }
    for (int r = 0; r < int(rows.size()); ++r) {
        for (int c = 0; c < int(fields.size()); ++c) {
            const std::string& v = rows[size_t(r)][size_t(c)];
            // dBase writes blanks for an empty number; shapelib's NULL
            // would be stars, which say a number too wide for its field.
            if (v.empty() && fields[size_t(c)].type == 'N') {
                std::string blanks(size_t(fields[size_t(c)].width), ' ');
                DBFWriteAttributeDirectly(h, r, c, blanks.data());
            } else if (v.empty())
                DBFWriteNULLAttribute(h, r, c);
            else if (fields[size_t(c)].type == 'D') {
                std::string date = v;
                DBFWriteAttributeDirectly(h, r, c, date.data());
            } else if (fields[size_t(c)].type == 'N')
                DBFWriteDoubleAttribute(h, r, c, std::stod(v));
            else
                DBFWriteStringAttribute(h, r, c, v.c_str());
        }
    }
    DBFClose(h);
    // shapelib names the file with a lower-case ".dbf" whatever it was given.
    const std::filesystem::path written = std::filesystem::path(path).replace_extension(".dbf");
    if (written != std::filesystem::path(path)) std::filesystem::rename(written, path);
}

// A dBase III file laid out byte by byte, not by any library: text fields
// (name and width), the language byte of the header (0 for none) and the
// records' values as raw bytes, blank-padded.
inline std::string dbaseBytes(const std::vector<std::pair<std::string, int>>& fields,
                              const std::vector<std::vector<std::string>>& records, unsigned char language = 0) {
    unsigned recordLength = 1;
    for (const auto& f : fields) recordLength += unsigned(f.second);
    std::string b;
    b += '\x03';
    b += "\x7C\x01\x01";  // last changed 2024-1-1
    b += little(records.size(), 4);
    b += little(32 + 32 * fields.size() + 1, 2);
    b += little(recordLength, 2);
    b += std::string(17, '\0');
    b += static_cast<char>(language);
    b += std::string(2, '\0');
    for (const auto& [name, width] : fields) {
        std::string d = name.substr(0, 10);
        d.resize(11, '\0');
        d += 'C';
        d += std::string(4, '\0');
        d += static_cast<char>(width);
        d += std::string(15, '\0');
        b += d;
    }
    b += '\x0D';
    for (const auto& r : records) {
        b += ' ';
        for (std::size_t i = 0; i < fields.size(); ++i) {
            std::string v = i < r.size() ? r[i] : std::string();
            v.resize(std::size_t(fields[i].second), ' ');
            b += v;
        }
    }
    b += '\x1A';
    return b;
}

// The user's side of a file's readings asked about, for the readers opened
// without the wizard: answers every question with the first reading (是),
// the second (否) or nothing (取消), and keeps what it was asked.
struct ReadingAnswer {
    enum Choice { Yes, No, Cancel } choice = Cancel;
    std::vector<std::string> asked;
    importing::AskEncoding ask() {
        return [this](const importing::EncodingQuestion& q) -> std::optional<std::string> {
            asked.push_back(q.prompt());
            if (choice == Cancel) return std::nullopt;
            return q.readings[choice == Yes ? 0 : 1].first;
        };
    }
};

class MaintenanceTest : public testsupport::ProgramTest {
protected:
    void SetUp() override {
        ProgramTest::SetUp();
        app::clearMenuCommands();
        app::registerAppForms();
        registerToolsForms();
        registerMaintenanceForms();
    }

    app::MDIForm1& start() { return startProgram(); }

    void choose(const std::string& item) {
        if (!mainWindow) start();
        QAction* a = mainWindow->menuItem(item);
        ASSERT_NE(a, nullptr) << item;
        a->trigger();
        settle();
    }
    void toolbar(int position) {
        mainWindow->toolButtons[size_t(position - 1)]->trigger();
        settle();
    }
    template <class T>
    T& window() {
        T* w = forms::find<T>();
        if (!w) throw std::runtime_error("the window is not open");
        return *w;
    }
    template <class T>
    T& open(const std::string& item) {
        choose(item);
        return window<T>();
    }

    // ---- seeding and reading back ----
    void addCustomer(const std::string& number, const std::string& company = "公司") const {
        db.exec("INSERT INTO clientTable (客户编号, 单位名称, 联系人) VALUES (" + sq(number) + ", " + sq(company) + ", '张')");
    }
    void addLine(const std::string& customer, const std::string& product, double quantity, double paid = 10,
                 const std::string& order = "100001") const {
        db.exec("INSERT INTO buyList (订单号, 客户编号, 产品编号, 日期, 品名, 单价, 数量, 合计, 折扣, 实付, 成本, 差额利润) VALUES (" +
                sq(order) + ", " + sq(customer) + ", " + sq(product) + ", '2004-01-05', '纸', 1, " +
                std::to_string(quantity) + ", 1, '100', " + std::to_string(paid) + ", 1, 0)");
    }
    void addProduct(const std::string& number, const std::string& name, double quantity) const {
        db.exec("INSERT INTO productTable (日期, 产品编号, 品名, 数量, 成本, 单价) VALUES ('2004-01-05', " + sq(number) + ", " +
                sq(name) + ", " + std::to_string(quantity) + ", 1, 2)");
    }
    std::int64_t rows(const std::string& table, const std::string& where = "") const {
        return db.integer("Select Count(*) From " + table + (where.empty() ? "" : " Where " + where));
    }

    // ---- the user ----
    static void click(forms::CommandButton& b) {
        b.click();
        settle();
    }
    static void clickRow(forms::DataGrid& g, int row, int column = 1) {
        const QRect rect = g.visualRect(g.model()->index(row, column));
        QTest::mouseClick(g.viewport(), Qt::LeftButton, {}, rect.center());
        settle();
    }
    // Types into a grid cell as the user does (a pending edit of the recordset).
    static void editCell(forms::DataGrid& g, int row, const std::string& field, const std::string& value) {
        ado::RecordsetPtr rs = g.DataSource();
        const int col = rs->fieldIndex(field);
        ASSERT_GE(col, 0) << field;
        ASSERT_TRUE(g.model()->setData(g.model()->index(row, col), QString::fromStdString(value), Qt::EditRole)) << field;
        settle();
    }
    static void tick(forms::ListBox& list, const std::string& entry) {
        for (int i = 0; i < list.ListCount(); ++i)
            if (list.List(i) == entry) {
                list.setSelected(i, true);
                return;
            }
        ADD_FAILURE() << "no entry " << entry;
    }
    static std::vector<std::string> entries(const forms::ListBox& list) {
        std::vector<std::string> v;
        for (int i = 0; i < list.ListCount(); ++i) v.push_back(list.List(i));
        return v;
    }
    static void waitActive(QWidget* w) {
        (void)QTest::qWaitForWindowActive(w, 2000);
        settle();
    }

    // The import wizard from the menu item (1, 2 or 3), the source opened
    // through the open button of its kind (0 dBase, 1 text, 2 Excel, 3 Access).
    FileInputFm2& openWizard(int item) {
        choose("Input_Data" + std::to_string(item));
        FileInputFm2& w = window<FileInputFm2>();
        waitActive(&w);
        return w;
    }
    void openSource(FileInputFm2& w, int kind, const std::string& path) {
        script.expectOpenFile(path);
        click(w.Command7[kind]);
    }
    void loadTable(FileInputFm2& w, const std::string& table) {
        for (int i = 0; i < w.List5.ListCount(); ++i)
            if (w.List5.List(i) == table) w.List5.setListIndex(i);
        click(w.Command6);
    }
    // Pairs source and target fields in order.
    void pair(FileInputFm2& w, const std::vector<std::pair<std::string, std::string>>& pairs) {
        for (const auto& [source, target] : pairs) {
            tick(w.List1, source);
            click(w.Command2[0]);
            tick(w.List4, target);
            click(w.Command3[0]);
        }
    }
    // Confirms the mapping; step 2 shows and runs its checks and copy, which
    // end in these messages (text, title).
    FileInputFm3& confirm(FileInputFm2& w, const std::vector<std::pair<std::string, std::string>>& then) {
        script.expectMsgBox("确实要导入数据吗？ ", forms::vbOK).title("信息提示");
        for (const auto& [text, title] : then) script.expectMsgBox(text).title(title);
        click(w.Command4);
        FileInputFm3& step2 = window<FileInputFm3>();
        waitActive(&step2);
        return step2;
    }
};

}  // namespace mainttest
