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

#include "maintenance/encoding_decision.h"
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
    // Why the field's values cannot be read (a kind of field the reader does
    // not know), "" when they can. Such a field arrives as Null in every row,
    // and an import that maps it is refused with this reason.
    std::string unreadable;
};

// The most fields a source table may have: what a table of the import's
// sources (dBase, a worksheet of the text and spreadsheet drivers) holds at
// most; every target table has far fewer.
inline constexpr std::size_t kMaxFields = 255;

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
// file when it cannot be opened as that kind. Where the text of a dBase,
// text or Excel 95 file reads believably in two encodings, ask chooses the one the file
// is read in (ImportCancelled where the user cancels); without ask the file
// is refused showing both readings.
std::unique_ptr<ImportSource> openSource(SourceKind kind, const std::string& path, const std::string& tableName,
                                         const AskEncoding& ask = {});

// The readers, for the factory and the tests.
std::unique_ptr<ImportSource> openDbfSource(const std::string& path, const std::string& tableName,
                                            const AskEncoding& ask = {});
std::unique_ptr<ImportSource> openTextSource(const std::string& path, const std::string& tableName,
                                             const AskEncoding& ask = {});
std::unique_ptr<ImportSource> openXlsSource(const std::string& path, const AskEncoding& ask = {});
std::unique_ptr<ImportSource> openMdbSource(const std::string& path);

// A number as the import writes it into a text: a whole number below 10^21
// (a barcode, a telephone number of 16 digits, an identity card's 18) in its
// digits, any other as the program writes numbers.
std::string numberText(double x);

// A number as a file writes it out: blanks (and NULs) around it, a sign,
// digits with at most one decimal point, an exponent. Any other text is not
// a number ("12abc", "1,234.50", "0x1F", "inf", "-", "**********"), nor is
// one beyond a double. Reads the number into x, or gives false.
bool writtenNumber(std::string_view t, double& x);

// Refuses a table of more fields than kMaxFields, or two fields whose names
// differ only by the case of Latin letters; where names the table in the
// message, with a blank after it ("文本文件 a.txt ").
void checkFieldNames(const std::vector<std::string>& names, const std::string& where);

// The error a reader raises (the provider's general failure), with its description.
[[noreturn]] void sourceError(const std::string& description);

}  // namespace importing
