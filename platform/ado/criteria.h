#pragma once
// ADO's criteria language for Filter and Find, and the Sort text (private to
// platform/ado).
//
//   criteria   := term { Or term }
//   term       := factor { And factor }
//   factor     := "(" criteria ")" | field op value
//   field      := name | "[" name "]"
//   op         := = | <> | < | > | <= | >= | Like
//   value      := 'text' (quotes doubled) | "text" | number | #date# | True | False
//
// Like patterns: % and * match any run of characters, _ one character, and
// [x] the character x itself (so %, *, _ and [ can be matched literally).
// Texts compare with ASCII letters folded; a Null never matches.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/ado/ado.h"
#include "platform/ado/detail.h"

namespace ado::detail {

// Where a predicate reads a row's values.
class ValueSource {
public:
    virtual ~ValueSource() = default;
    virtual CellView value(std::uint32_t row, int column) const = 0;
};

class Predicate {
public:
    virtual ~Predicate() = default;
    virtual bool eval(const ValueSource& src, std::uint32_t row) const = 0;
    // A column and a text that every row the predicate holds for has, as
    // the text comparison sees it (an equality on a text field, alone or as
    // a part of an And); false when there is none.
    virtual bool equalText(int& /*column*/, std::string_view& /*text*/) const { return false; }
};

// Finds a field by name (without case); -1 when absent.
using FieldLookup = std::function<int(std::string_view)>;

// Parses criteria; raises VbError (BadFilter) with a description that quotes the
// criteria and says what is wrong, ItemNotFound for a field the recordset lacks.
// what names the operation in messages ("filter", "find").
std::unique_ptr<Predicate> parseCriteria(std::string_view text, const std::vector<FieldInfo>& fields,
                                         const FieldLookup& lookup, const char* what);

struct SortKey {
    int column;
    bool descending;
};
// "field [Asc|Desc], ..."; raises like parseCriteria.
std::vector<SortKey> parseSort(std::string_view text, const FieldLookup& lookup);

// Compares two values for sorting: Null first, numbers before texts, texts folded.
int compareForSort(const CellView& a, const CellView& b);

// A compiled Like pattern, for tests and for the predicate.
class LikePattern {
public:
    // Raises BadFilter for a "[" without its one character and "]".
    explicit LikePattern(std::string_view pattern);
    bool matches(std::string_view text) const;

private:
    enum class Op : std::uint8_t { Lit, Any, One };
    struct Piece {
        Op op;
        std::string lit;  // folded
    };
    std::vector<Piece> pieces_;
};

}  // namespace ado::detail
