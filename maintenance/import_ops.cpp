#include "maintenance/import_ops.h"

#include <charconv>
#include <cmath>
#include <string_view>
#include <unordered_map>

#include "platform/vb/keys.h"

namespace importing {

void openWorkDatabase(ado::Connection& conn) {
    if (!conn.isOpen()) conn.OpenScratch();
}

namespace {

std::string declarationOf(const SourceField& f) {
    switch (f.form) {
    case ado::FieldForm::Number: return "DOUBLE";
    case ado::FieldForm::Date: return "DATE";
    default: return "TEXT(" + std::to_string(f.size > 0 ? f.size : 255) + ")";
    }
}

// Whether the number's text (15 significant digits) reads back as the number.
bool fitsNumText(double x) {
    if (!std::isfinite(x)) return false;
    char buf[64];
    const auto r = std::to_chars(buf, buf + sizeof buf, x);
    if (r.ec != std::errc()) return false;
    int digits = 0;
    bool leading = true;
    for (const char* p = buf; p < r.ptr; ++p) {
        if (*p == 'e' || *p == 'E') break;
        if (*p < '0' || *p > '9') continue;
        if (leading && *p == '0') continue;
        leading = false;
        ++digits;
    }
    // Trailing zeros of an integer count too, which only errs on the safe side.
    return digits <= 15 && std::fabs(x) < 1e15 && (std::fabs(x) >= 1e-4 || x == 0);
}

// A date text whose year is written in four digits.
bool fullYear(std::string_view t) {
    if (t.size() < 5) return false;
    for (int i = 0; i < 4; ++i)
        if (t[static_cast<std::size_t>(i)] < '0' || t[static_cast<std::size_t>(i)] > '9') return false;
    return t[4] == '-' || t[4] == '/';
}

// A row whose every value is empty (Null, or blanks of any kind) is no data:
// the empty rows a spreadsheet or a text file keeps below its data.
bool emptyRow(const SourceRow& row) {
    for (const vb::Variant& v : row) {
        if (v.isNull() || v.isEmpty()) continue;
        if (!v.isText() || !vb::trimmedBlanks(v.text()).empty()) return false;
    }
    return true;
}

// vb::textOf(v), read in place where v holds a text.
std::string_view textIn(const vb::Variant& v, std::string& owned) {
    if (v.isText()) return v.text();
    owned = vb::textOf(v);
    return owned;
}

// Why a source row without a number is refused: a customer or product that
// nobody can find or delete alone.
std::string emptyKey(const std::string& keyField) { return keyField + " 为空"; }

}  // namespace

std::string withoutFullStop(std::string s) {
    const std::string stop = "。";
    while (s.size() >= stop.size() && s.compare(s.size() - stop.size(), stop.size(), stop) == 0)
        s.resize(s.size() - stop.size());
    while (!s.empty() && (s.back() == '.' || s.back() == ' ')) s.pop_back();
    return s;
}


long loadSourceTable(ado::Connection& work, ImportSource& source, const std::string& table) {
    openWorkDatabase(work);
    const std::vector<SourceField> fields = source.fields(table);
    if (fields.empty()) sourceError("表 " + table + " 没有字段。");
    vb::resumeNext([&] { work.Execute(std::string("Drop Table ") + kSourceTable); });
    long rows = 0;
    try {
        ado::inTransaction(work, [&] {
            std::string create = std::string("Create Table ") + kSourceTable + " (";
            std::string marks;
            for (std::size_t i = 0; i < fields.size(); ++i) {
                if (i) create += ", ", marks += ", ";
                create += ado::quoteName(fields[i].name) + " " + declarationOf(fields[i]);
                marks += "?";
            }
            work.Execute(create + ")");
            // Rows go in batches of one statement each, as in the copy.
            constexpr std::size_t kBatch = 64;
            const std::string head = std::string("Insert Into ") + kSourceTable + " Values ";
            std::string many = head;
            for (std::size_t b = 0; b < kBatch; ++b) many += std::string(b ? ", (" : "(") + marks + ")";
            ado::Command single(work, head + "(" + marks + ")");
            ado::Command batch(work, many);
            ado::Params params;
            params.reserve(fields.size() * kBatch);
            const std::size_t width = fields.size();
            source.readRows(table, [&](const SourceRow& row) {
                if (emptyRow(row)) return;
                for (std::size_t i = 0; i < width; ++i) params.push_back(i < row.size() ? row[i] : vb::Variant::null());
                ++rows;
                if (params.size() == width * kBatch) {
                    batch.Execute(params);
                    params.clear();
                }
            });
            for (std::size_t r = 0; r * width < params.size(); ++r)
                single.Execute(ado::Params(params.begin() + static_cast<long>(r * width),
                                           params.begin() + static_cast<long>((r + 1) * width)));
        });
    } catch (...) {
        vb::resumeNext([&] { work.Execute(std::string("Drop Table ") + kSourceTable); });
        throw;
    }
    return rows;
}

std::string selectStatement(const std::vector<std::string>& fields, const std::string& table) {
    std::string s = "Select ";
    for (std::size_t i = 0; i < fields.size(); ++i) {
        if (i) s += ", ";
        s += ado::quoteName(fields[i]);
    }
    return s + " From " + ado::quoteName(table);
}

ado::RecordsetPtr openFields(ado::Connection& conn, const std::vector<std::string>& fields, const std::string& table,
                             const std::string& shownAs) {
    ado::RecordsetPtr rs = ado::Recordset::open(conn, selectStatement(fields, table));
    for (int k = 0; k < rs->FieldCount(); ++k) {
        const ado::FieldInfo& f = rs->fieldInfo(k);
        if (f.baseTable.empty() || f.baseColumn.empty())
            throw vb::VbError(vb::err::ItemNotFound, "表 " + shownAs + " 中没有字段 " + fields[static_cast<std::size_t>(k)]);
    }
    return rs;
}

namespace {

// convertValue with whether the field is a key already known: the copy asks
// once a field, not once a cell. The texts are read in place and copied once,
// into the value written.
vb::Variant convertAs(const vb::Variant& source, const TargetField& field, bool key) {
    // Numbers and dates that arrive as such skip the trip through their text
    // where it gives them back unchanged: a number of at most 15 significant
    // digits, a date of a four-digit year.
    if (source.isNumber() && field.form == ado::FieldForm::Number && fitsNumText(source.number()))
        return vb::Variant(source.number());
    if (source.isDate() && field.form == ado::FieldForm::Date) {
        const int year = vb::Year(source.dateValue());
        if (year >= 1000 && year <= 9999) return vb::Variant::date(std::floor(source.dateValue()));
    }
    // A number and a key lose every kind of blank at their ends, as the
    // key's checks read it: a key stored with a no-break space after it names
    // no customer the purchase lines name.
    const bool number = field.form == ado::FieldForm::Number || field.form == ado::FieldForm::Integer ||
                        field.form == ado::FieldForm::Boolean;
    std::string made;
    if (source.isNumber()) made = numberText(source.number());
    else if (!source.isText()) made = vb::textOf(source);
    const std::string_view raw = source.isText() ? std::string_view(source.text()) : std::string_view(made);
    const std::string_view t = key || number ? vb::trimmedBlanks(raw) : vb::trimmedSpaces(raw);
    switch (field.form) {
    case ado::FieldForm::Number:
    case ado::FieldForm::Integer:
    case ado::FieldForm::Boolean: {
        // The program reads the leading number of a text; an import must not
        // store 1 for "1,234.50" or 0 for "￥12" without a word.
        bool whole = false;
        double x = 0;
        try {
            x = vb::Val(t, whole);
        } catch (const vb::VbError& e) {
            if (e.number() != vb::err::Overflow) throw;
            throw vb::VbError(vb::err::Overflow, field.name + " 的值“" + std::string(t) + "”溢出");
        }
        if (!whole) throw vb::VbError(vb::err::TypeMismatch, field.name + " 的值“" + std::string(t) + "”不是数字");
        return vb::Variant(x);
    }
    case ado::FieldForm::Date: {
        // The first 10 characters, or the date before a time of day
        // ("2004-1-1 8:30:00"); the year in four digits, as the date check asks.
        vb::DateSerial d = 0;
        const std::string first = vb::RTrim(vb::Left(t, 10));
        if (fullYear(first) && vb::parseDate(first, d)) return vb::Variant::date(std::floor(d));
        if (t.find(' ') != std::string_view::npos && fullYear(t) && vb::parseDate(t, d))
            return vb::Variant::date(std::floor(d));
        if (t.empty()) throw vb::VbError(vb::err::TypeMismatch, "日期为空");
        throw vb::VbError(vb::err::TypeMismatch, "“" + std::string(t) + "”不是有效的日期");
    }
    case ado::FieldForm::Text:
        break;
    }
    // A text of no more bytes than the field has characters is whole.
    std::string longer;
    std::string_view cut = t;
    if (field.size > 0 && t.size() > static_cast<std::size_t>(field.size)) cut = longer = vb::Left(t, field.size);
    return vb::Variant(key ? vb::trimmedBlanks(cut) : vb::rtrimmedSpaces(cut));
}

}  // namespace

vb::Variant convertValue(const vb::Variant& source, const TargetField& field) {
    return convertAs(source, field, isKeyField(field.name));
}

bool isKeyField(const std::string& name) { return name == "客户编号" || name == "订单号" || name == "产品编号"; }

std::int64_t lastSerial(ado::Connection& db, const std::string& table) {
    ado::RecordsetPtr rs = ado::Recordset::open(db, "Select Max(流水号) From " + ado::quoteName(table));
    const vb::Variant last = rs->cell(0, 0);
    return last.isNull() || last.isEmpty() ? 0 : static_cast<std::int64_t>(vb::CDbl(last));
}

long transferRows(ado::Connection& db, ado::Recordset& source, const std::string& table,
                  const std::vector<TargetField>& targets, const std::string& keyField,
                  const std::function<void(long)>& progress) {
    const int columns = source.FieldCount();
    if (columns != static_cast<int>(targets.size()))
        throw vb::VbError(vb::err::SyntaxError, "来源字段与目标字段的个数不同。");
    int keyColumn = -1;
    for (int k = 0; k < columns; ++k)
        if (!keyField.empty() && targets[static_cast<std::size_t>(k)].name == keyField) keyColumn = k;
    // A purchase line names its customer and its product: a line of no
    // number would count for nobody and give its stock back to nothing.
    std::vector<int> namingColumns;
    if (table == "buyList")
        for (int k = 0; k < columns; ++k)
            if (const std::string& name = targets[static_cast<std::size_t>(k)].name; name == "客户编号" || name == "产品编号")
                namingColumns.push_back(k);

    std::vector<bool> keyTargets;
    for (const TargetField& t : targets) keyTargets.push_back(isKeyField(t.name));

    // The numbers already in the table, and which source row brought each new one.
    std::unordered_map<std::string, long> keys;
    if (keyColumn >= 0) {
        ado::RecordsetPtr existing = ado::Recordset::open(db, selectStatement({keyField}, table));
        for (long r = 0, n = existing->viewCount(); r < n; ++r) {
            const std::string k = vb::numberKey(vb::textOf(existing->cell(r, 0)));
            if (!k.empty()) keys.emplace(k, 0);
        }
    }

    // Rows go in batches of one statement each (SQLite sets up its cursors
    // once a statement, not once a row); a batch the database refuses is
    // written again row by row, so the refusal names its row.
    constexpr long kBatch = 64;
    std::string columnsText, marks;
    for (std::size_t i = 0; i < targets.size(); ++i) {
        if (i) columnsText += ", ", marks += ", ";
        columnsText += ado::quoteName(targets[i].name);
        marks += "?";
    }
    const std::string head = "Insert Into " + ado::quoteName(table) + " (" + columnsText + ") Values ";
    std::string many = head;
    for (long b = 0; b < kBatch; ++b) many += std::string(b ? ", (" : "(") + marks + ")";

    long written = 0;
    ado::inTransaction(db, [&] {
        ado::Command single(db, head + "(" + marks + ")");
        ado::Command batch(db, many);
        const std::size_t width = targets.size();
        ado::Params values;
        values.reserve(width * kBatch);
        long first = 0;  // the source row (0-based) of the batch's first row
        auto writeSingly = [&] {
            for (long r = 0; r * static_cast<long>(width) < static_cast<long>(values.size()); ++r) {
                const ado::Params one(values.begin() + r * static_cast<long>(width),
                                      values.begin() + (r + 1) * static_cast<long>(width));
                try {
                    single.Execute(one);
                } catch (const vb::VbError& e) {
                    throw RowError(first + r + 1, withoutFullStop(e.description()));
                }
            }
        };
        auto flush = [&] {
            if (values.empty()) return;
            if (static_cast<long>(values.size()) == kBatch * static_cast<long>(width)) {
                try {
                    batch.Execute(values);
                } catch (const vb::VbError&) {
                    // One statement is written whole or not at all.
                    writeSingly();
                }
            } else {
                writeSingly();
            }
            written += static_cast<long>(values.size() / width);
            values.clear();
            if (progress) progress(written);
        };
        const long n = source.viewCount();
        for (long r = 0; r < n; ++r) {
            const long row = r + 1;
            if (values.empty()) first = r;
            try {
                for (int k = 0; k < columns; ++k)
                    values.push_back(convertAs(source.cell(r, k), targets[static_cast<std::size_t>(k)],
                                               keyTargets[static_cast<std::size_t>(k)]));
            } catch (const vb::VbError& e) {
                throw RowError(row, withoutFullStop(e.description()));
            }
            std::string owned;
            for (const int k : namingColumns)
                if (vb::numberKey(textIn(values[values.size() - width + static_cast<std::size_t>(k)], owned)).empty())
                    throw RowError(row, emptyKey(targets[static_cast<std::size_t>(k)].name));
            if (keyColumn >= 0) {
                const std::string number = vb::textOf(values[values.size() - width + static_cast<std::size_t>(keyColumn)]);
                const std::string k = vb::numberKey(number);
                if (k.empty()) throw RowError(row, emptyKey(keyField));
                auto [it, fresh] = keys.emplace(k, row);
                if (!fresh) {
                    if (it->second == 0) throw RowError(row, keyField + " " + number + " 已在表中");
                    throw RowError(row, keyField + " " + number + " 与第" + std::to_string(it->second) + "条记录重复");
                }
            }
            if (static_cast<long>(values.size()) == kBatch * static_cast<long>(width)) flush();
        }
        flush();
    });
    return written;
}

}  // namespace importing
