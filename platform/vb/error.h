#pragma once
// The run-time error every layer raises: a number and a description, as the
// original platform reported them. Handlers show the description.
#include <stdexcept>
#include <string>

namespace vb {

class VbError : public std::runtime_error {
public:
    VbError(int number, std::string description);
    int number() const noexcept { return number_; }
    const std::string& description() const noexcept { return description_; }

private:
    int number_;
    std::string description_;
};

// Error numbers the system raises or tests for. The data layer uses the
// negative provider numbers only where a caller needs to tell them apart.
namespace err {
inline constexpr int InvalidProcedureCall = 5;
inline constexpr int Overflow = 6;
inline constexpr int SubscriptOutOfRange = 9;
inline constexpr int TypeMismatch = 13;
inline constexpr int InvalidUseOfNull = 94;
inline constexpr int FileNotFound = 53;
inline constexpr int PathNotFound = 76;
inline constexpr int ObjectClosed = 3704;        // operation not allowed on a closed object
inline constexpr int BofOrEof = 3021;            // no current record
inline constexpr int ItemNotFound = 3265;        // no such field
inline constexpr int RowDeleted = -2147217864;   // row was deleted / cannot be located
inline constexpr int MultiStep = -2147217887;    // the field refused the value
inline constexpr int SyntaxError = -2147217900;  // statement the database cannot run
inline constexpr int NoSuchTable = -2147217865;  // table or query does not exist
inline constexpr int BadFilter = 3001;           // arguments of wrong type / out of range / conflict
inline constexpr int NotUpdatable = 3251;        // operation not supported by this recordset
inline constexpr int DatabaseOpen = -2147467259; // cannot open the database file
inline constexpr int DatabaseLocked = 3218;       // another connection holds the file's lock
}  // namespace err

// Runs one statement of a block where errors are skipped statement by
// statement: a VbError is swallowed and reported through the return value.
template <class F>
bool resumeNext(F&& statement) {
    try {
        statement();
        return true;
    } catch (const VbError&) {
        return false;
    }
}

}  // namespace vb
