#pragma once
// The sources an import reads: an Access database, a dBase file, an Excel
// workbook or a text file. Each kind has its own reader behind one interface
// (its tables, their fields with their forms, their rows), so the import
// wizard is written once. A reader gives every table whole or not at all: a
// file that cannot be opened, or a damaged one, raises a vb error whose
// description says why, never a crash and never fewer rows.
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "maintenance/text_encoding.h"
#include "platform/ado/ado.h"
#include "platform/vb/variant.h"

namespace importing {

enum class SourceKind { DBase, Text, Excel, Access };

// A field of a source table: its name and the form its values arrive in
// (Text, Number or Date); size is the length in characters of a text field.
struct SourceField {
    std::string name;
    ado::FieldForm form = ado::FieldForm::Text;
    long size = 255;
};

// One row's values in field order: texts as UTF-8, numbers as doubles, dates
// as dates; a blank value is Null.
using SourceRow = std::vector<vb::Variant>;
using RowSink = std::function<void(const SourceRow&)>;

class ImportSource {
public:
    virtual ~ImportSource() = default;
    // The tables in the source's own order (worksheets in workbook order; the
    // one table of a dBase or text file).
    virtual std::vector<std::string> tables() = 0;
    virtual std::vector<SourceField> fields(const std::string& table) = 0;
    // Every row of the table, in the file's order; raises when the table
    // cannot be read whole.
    virtual void readRows(const std::string& table, const RowSink& sink) = 0;
};

// Opens the file of that kind. tableName is the name the wizard lists for a
// dBase or text file (ignored for the others). Raises a vb error naming the
// file when it cannot be opened as that kind.
std::unique_ptr<ImportSource> openSource(SourceKind kind, const std::string& path, const std::string& tableName);

// The readers, for the factory and the tests.
std::unique_ptr<ImportSource> openDbfSource(const std::string& path, const std::string& tableName);
std::unique_ptr<ImportSource> openTextSource(const std::string& path, const std::string& tableName);
std::unique_ptr<ImportSource> openXlsSource(const std::string& path);
std::unique_ptr<ImportSource> openMdbSource(const std::string& path);

// The error a reader raises (the provider's general failure), with its description.
[[noreturn]] void sourceError(const std::string& description);

}  // namespace importing
