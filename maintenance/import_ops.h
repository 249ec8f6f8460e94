#pragma once
// The import's writes: a source table read into the work database, and the
// copy of the mapped source rows into a target table of the shop's database.
// Plain operations: explicit inputs, one transaction each, a result or a vb
// error; no widget.
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "maintenance/import_source.h"
#include "platform/ado/ado.h"
#include "platform/vb/error.h"

namespace importing {

// The work table that holds the loaded source table.
inline constexpr const char* kSourceTable = "importSource";

// Opens the work database on conn when it is not open.
void openWorkDatabase(ado::Connection& conn);

// Reads the table of the source whole into the work table kSourceTable of
// work (replacing what an earlier load left there), its columns named and
// formed as the source's fields. One transaction: a source that cannot be
// read whole raises, and the work table is then gone. Returns the rows read.
long loadSourceTable(ado::Connection& work, ImportSource& source, const std::string& table);

// "Select f1, f2 From table" with every name quoted, whatever it holds.
std::string selectStatement(const std::vector<std::string>& fields, const std::string& table);

// Opens the fields (in this order) of a table on conn. A name that is no
// field of the table raises, naming it and the table as shownAs (SQLite
// would read a quoted name it does not know as a text).
ado::RecordsetPtr openFields(ado::Connection& conn, const std::vector<std::string>& fields, const std::string& table,
                             const std::string& shownAs);

// A target field of the copy: its name, form and defined size.
struct TargetField {
    std::string name;
    ado::FieldForm form = ado::FieldForm::Text;
    long size = 0;
};

// The value written into a target field for a source value: its text, blanks
// around it removed (Null gives ""; for a number or a key field blanks of
// every kind, vb::trimBlanks), becomes the number it begins with for a
// number field, the date of its first 10 characters (or of its date part
// before a time of day) for a date field, and its first size characters,
// trailing blanks removed, for a text field. A text that the number's reading
// does not take whole ("1,234.50", "12元"; the empty text gives 0) or that
// overflows a double ("1e400"), a date text that names no calendar date, or
// one whose year is not written in four digits, raises, naming the field and
// the text.
vb::Variant convertValue(const vb::Variant& source, const TargetField& field);

// A row that the copy could not write: its position in the source (1 for the
// first row) and why.
class RowError : public vb::VbError {
public:
    RowError(long row, std::string why) : vb::VbError(vb::err::MultiStep, why), row_(row), why_(std::move(why)) {}
    long row() const noexcept { return row_; }
    const std::string& why() const noexcept { return why_; }

private:
    long row_;
    std::string why_;
};

// Appends every row of source, from its first to its last in its current
// view, to table: source column k goes into targets[k], converted by
// convertValue. With a keyField (客户编号 of clientTable, 产品编号 of
// productTable) a row whose key (vb::numberKey) is empty, already
// stands in the table or repeats an earlier source row refuses the whole copy;
// so does a row of buyList whose 客户编号 or 产品编号 has an empty key. One
// transaction on db: a failing row raises RowError and writes nothing.
// progress(rowsWritten) is called now and then while the copy runs, so the
// caller can let window events run. Returns the number of rows written.
long transferRows(ado::Connection& db, ado::Recordset& source, const std::string& table,
                  const std::vector<TargetField>& targets, const std::string& keyField,
                  const std::function<void(long)>& progress = {});

// The largest serial number (流水号) of a table, 0 when it has no rows.
std::int64_t lastSerial(ado::Connection& db, const std::string& table);

// An error's description as the end of a message: its closing full stops gone.
std::string withoutFullStop(std::string description);

// Whether a target field holds a number that names a row (客户编号, 订单号,
// 产品编号): such a value is written without blanks of any kind at its ends.
bool isKeyField(const std::string& name);

}  // namespace importing
