// The criteria language of Filter and Find, and the Sort text.
#include "platform/ado/criteria.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <optional>
#include <string>

#include "platform/vb/error.h"
#include "platform/vb/variant.h"

namespace ado::detail {

using vb::VbError;
namespace err = vb::err;

namespace {

// Counts the bytes of a character from its lead byte: 0xE4 >> 4 is 0xe, so 3. A byte that can't
// lead one, such as 0x80, counts as 1, so a scan still moves on.
std::size_t utf8Len(unsigned char c) {
    if (c < 0x80) return 1;
    if ((c >> 5) == 0x6) return 2;
    if ((c >> 4) == 0xe) return 3;
    if ((c >> 3) == 0x1e) return 4;
    return 1;
}

// Where the character at i ends, never past the text: a text cut inside a
// character ends with that character.
std::size_t nextChar(std::string_view t, std::size_t i) {
    // t[i] is read before the bound applies, so i must lie inside the text; matches tests that
    // before each call.
    return std::min(t.size(), i + utf8Len(static_cast<unsigned char>(t[i])));
}

char fold(char c) { return static_cast<char>(foldedByte(c)); }

bool isBlank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

}  // namespace

// ---- Like ------------------------------------------------------------------

LikePattern::LikePattern(std::string_view p) {
    // Gives the literal piece to append to, opening a new one only after an Any or a One. So
    // "ab[*]c" becomes the single literal "ab*c".
    auto lit = [&]() -> std::string& {
        if (pieces_.empty() || pieces_.back().op != Op::Lit) pieces_.push_back({Op::Lit, {}});
        return pieces_.back().lit;
    };
    for (std::size_t i = 0; i < p.size();) {
        const char c = p[i];
        if (c == '%' || c == '*') {
            // A run such as "%%*" matches what one Any matches, so it is kept as one.
            if (pieces_.empty() || pieces_.back().op != Op::Any) pieces_.push_back({Op::Any, {}});
            ++i;
        } else if (c == '_') {
            pieces_.push_back({Op::One, {}});
            ++i;
        } else if (c == '[') {
            if (i + 1 >= p.size())
                throw VbError(err::BadFilter, "模式 '" + std::string(p) + "' 以没有闭合的 \"[\" 结尾。");
            const std::size_t n = utf8Len(static_cast<unsigned char>(p[i + 1]));
            // "[%]" passes with n = 1; "[ab]" is refused because 'b' stands where the "]" must be.
            if (i + 1 + n >= p.size() || p[i + 1 + n] != ']')
                throw VbError(err::BadFilter, "模式 '" + std::string(p) + "' 中的 \"[\" 没有恰好括住一个字符。");
            std::string& l = lit();
            for (std::size_t k = 0; k < n; ++k) l += fold(p[i + 1 + k]);
            i += n + 2;
        } else {
            // Going byte by byte is enough: the special characters are ASCII, and no byte of a
            // multi-byte UTF-8 character equals one.
            lit() += fold(c);
            ++i;
        }
    }
}

// Walks pieces and text together; on a mismatch the last Any takes one more character and the
// pieces after it start again. "%ab" on "aab": the literal fails at 0, Any takes the first "a",
// the literal fits at 1 and both are used up.
bool LikePattern::matches(std::string_view t) const {
    const std::size_t n = pieces_.size();
    std::size_t p = 0, i = 0;
    // Only the latest Any is remembered: whatever an earlier one might still take, the later one
    // can take instead, so no stack of restarts is needed.
    std::size_t starP = std::string::npos, starT = 0;
    for (;;) {
        if (p < n) {
            const Piece& pc = pieces_[p];
            if (pc.op == Op::Any) {
                starP = p++;
                starT = i;
                continue;
            }
            if (pc.op == Op::One) {
                if (i < t.size()) {
                    i = nextChar(t, i);
                    ++p;
                    continue;
                }
            } else if (t.size() - i >= pc.lit.size()) {
                bool ok = true;
                for (std::size_t k = 0; k < pc.lit.size(); ++k)
                    if (fold(t[i + k]) != pc.lit[k]) {
                        ok = false;
                        break;
                    }
                if (ok) {
                    i += pc.lit.size();
                    ++p;
                    continue;
                }
            }
        } else if (i >= t.size()) {
            // Pieces and text are both used up. With text left over, control falls through to the
            // restart below.
            return true;
        }
        // There is no Any to widen, or the last one already reaches the end of the text.
        if (starP == std::string::npos || starT >= t.size()) return false;
        // Widens by a character, not a byte, so a One after it starts where a character starts.
        starT = nextChar(t, starT);
        i = starT;
        p = starP + 1;
    }
}

// ---- Predicates --------------------------------------------------------------

namespace {

enum class CmpOp { Eq, Ne, Lt, Gt, Le, Ge, Like };

// c is a three-way result: below, at or above 0. Like has no order to test and is decided by
// LikeCompare.
bool holds(CmpOp op, int c) {
    switch (op) {
    case CmpOp::Eq: return c == 0;
    case CmpOp::Ne: return c != 0;
    case CmpOp::Lt: return c < 0;
    case CmpOp::Gt: return c > 0;
    case CmpOp::Le: return c <= 0;
    case CmpOp::Ge: return c >= 0;
    case CmpOp::Like: return false;
    }
    return false;
}

// Stands for a comparison with the word Null: no row passes, not even under "<>".
class Never final : public Predicate {
public:
    bool eval(const ValueSource&, std::uint32_t) const override { return false; }
};

// Used for fields of text form. A cell holding a number or a date is written out as text before it
// is compared.
class TextCompare final : public Predicate {
public:
    TextCompare(int col, CmpOp op, std::string v) : col_(col), op_(op), v_(std::move(v)) {}
    bool eval(const ValueSource& src, std::uint32_t row) const override {
        CellView v = src.value(row, col_);
        // Tested before the operator, since Ne would otherwise hold for a Null.
        if (v.tag == Tag::Null) return false;
        if (v.tag == Tag::Text) return holds(op_, compareFolded(v.s, v_));
        return holds(op_, compareFolded(textOfView(v), v_));
    }
    bool equalText(int& column, std::string_view& text) const override {
        if (op_ != CmpOp::Eq) return false;
        column = col_;
        // The view points into this predicate's v_, so it is good only while the predicate lives.
        text = v_;
        return true;
    }

private:
    int col_;
    CmpOp op_;
    std::string v_;
};

// -1, 0 or 1 as i is below, at or above d, exactly (a double above 2^53 is
// no integer's neighbour by rounding).
int compareExactly(std::int64_t i, double d) {
    if (d != d) return 1;  // not a number: never equal
    // 2^63 is the first double past the largest 64-bit integer, while -2^63 is still in range;
    // hence >= here and < below. Without both tests the cast to an integer would be undefined.
    if (d >= 9223372036854775808.0) return -1;
    if (d < -9223372036854775808.0) return 1;
    const double whole = std::trunc(d);
    const auto w = static_cast<std::int64_t>(whole);
    if (i != w) return i < w ? -1 : 1;
    // The whole parts are equal, so the fraction decides: 3 against 3.5 gives -1, and -3 against
    // -3.5 gives 1.
    return d > whole ? -1 : (d < whole ? 1 : 0);
}

// An integer written with digits only (and a sign), within 64 bits.
std::optional<std::int64_t> integerText(std::string_view t) {
    // std::from_chars accepts a leading "-" but no "+".
    if (!t.empty() && t[0] == '+') t.remove_prefix(1);
    std::int64_t v = 0;
    const auto r = std::from_chars(t.data(), t.data() + t.size(), v);
    // The whole text must be used up: "12.0" stops at the point and 9223372036854775808 overflows,
    // so neither gives an integer.
    if (t.empty() || r.ec != std::errc() || r.ptr != t.data() + t.size()) return std::nullopt;
    return v;
}

// Used for number, integer, Boolean and date fields. A value written as an integer is compared
// exactly; as doubles, 9007199254740993 and 9007199254740992 would be equal.
class NumberCompare final : public Predicate {
public:
    // exact: the value as an integer, where it was written as one.
    NumberCompare(int col, CmpOp op, double v, std::optional<std::int64_t> exact)
        : col_(col), op_(op), v_(v), exact_(exact) {}
    bool eval(const ValueSource& src, std::uint32_t row) const override {
        CellView v = src.value(row, col_);
        double x;
        switch (v.tag) {
        case Tag::Null: return false;
        case Tag::Int:
            if (exact_) return holds(op_, v.i < *exact_ ? -1 : (v.i > *exact_ ? 1 : 0));
            return holds(op_, compareExactly(v.i, v_));
        case Tag::Real:
        case Tag::Date:
            // compareExactly takes the integer first, so its sign is turned to get the cell
            // against the value. A cell that is not a number is ruled out before, or "<>" would
            // hold for it.
            if (exact_) return v.d == v.d && holds(op_, -compareExactly(*exact_, v.d));
            x = v.d;
            break;
        case Tag::Text:
            // A text in such a column takes part only when it reads as a number; otherwise the row
            // fails whatever the operator.
            if (!vb::IsNumeric(v.s)) return false;
            x = vb::Val(v.s);
            break;
        default: return false;
        }
        return holds(op_, x < v_ ? -1 : (x > v_ ? 1 : 0));
    }

private:
    int col_;
    CmpOp op_;
    double v_;
    std::optional<std::int64_t> exact_;
};

// The pattern is compiled once, at parsing, so a malformed one raises before any row is tested.
class LikeCompare final : public Predicate {
public:
    LikeCompare(int col, std::string_view pattern) : col_(col), pat_(pattern) {}
    bool eval(const ValueSource& src, std::uint32_t row) const override {
        CellView v = src.value(row, col_);
        if (v.tag == Tag::Null) return false;
        if (v.tag == Tag::Text) return pat_.matches(v.s);
        return pat_.matches(textOfView(v));
    }

private:
    int col_;
    LikePattern pat_;
};

// Tests the parts in written order and stops at the first that settles the result.
class AndOr final : public Predicate {
public:
    AndOr(bool isAnd, std::vector<std::unique_ptr<Predicate>> parts) : and_(isAnd), parts_(std::move(parts)) {}
    bool eval(const ValueSource& src, std::uint32_t row) const override {
        if (and_) {
            for (const auto& p : parts_)
                if (!p->eval(src, row)) return false;
            return true;
        }
        for (const auto& p : parts_)
            if (p->eval(src, row)) return true;
        return false;
    }
    bool equalText(int& column, std::string_view& text) const override {
        // In an And each part must hold, so one part's equality is true of the whole. In an Or a
        // row may pass by another part, so none is offered.
        if (and_)
            for (const auto& p : parts_)
                if (p->equalText(column, text)) return true;
        return false;
    }

private:
    bool and_;
    std::vector<std::unique_ptr<Predicate>> parts_;
};

// ---- Parser ----------------------------------------------------------------------

class Parser {
public:
    // Recursive descent: orExpr calls andExpr, which calls factor, which returns to orExpr inside
    // parentheses. "A = 1 Or B = 2 And C = 3" thus becomes an Or of the first and an And of the
    // other two. The field list and the lookup are held by reference and must outlive parse().
    Parser(std::string_view text, const std::vector<FieldInfo>& fields, const FieldLookup& lookup, const char* what)
        : t_(text), fields_(fields), lookup_(lookup), what_(what) {}

    std::unique_ptr<Predicate> parse() {
        auto p = orExpr();
        skip();
        // orExpr stops where it can't go on, so leftover text is an error: "A = 1 B = 2" is
        // refused at B.
        if (i_ < t_.size()) {
            if (t_[i_] == ')') fail("有一个没有对应 \"(\" 的 \")\"");
            fail("\"" + std::string(rest()) + "\" 不能跟在一个完整的条件之后（应为 And 或 Or）");
        }
        return p;
    }

private:
    [[noreturn]] void fail(const std::string& why) const {
        throw VbError(err::BadFilter,
                      std::string(what_) + " \"" + std::string(t_) + "\" 无效：" + why + "。");
    }
    // Quotes at most 24 bytes of the unread text. With a character in bytes 22 to 24, counted from
    // 0, the cut moves back from 24 to 22.
    std::string_view rest() const {
        std::string_view r = t_.substr(i_);
        if (r.size() <= 24) return r;
        std::size_t n = 24;
        while (n > 0 && (static_cast<unsigned char>(r[n]) & 0xc0) == 0x80) --n;  // whole characters
        return r.substr(0, n);
    }
    void skip() {
        while (i_ < t_.size() && isBlank(t_[i_])) ++i_;
    }
    // Everything that is not a blank, bracket, operator sign, quote or "#" belongs to a word, so
    // bare names may hold dots and non-ASCII letters.
    static bool wordChar(char c) {
        return !isBlank(c) && c != '(' && c != ')' && c != '=' && c != '<' && c != '>' && c != '\'' && c != '"' &&
               c != '#' && c != '[' && c != ']';
    }
    // Consumes a keyword (without case) when it stands as a whole word.
    bool keyword(std::string_view kw) {
        // Blanks are passed even when the word is absent; otherwise the cursor stays put, so the
        // caller can try another word.
        skip();
        if (t_.size() - i_ < kw.size()) return false;
        for (std::size_t k = 0; k < kw.size(); ++k)
            if (fold(t_[i_ + k]) != fold(kw[k])) return false;
        const std::size_t e = i_ + kw.size();
        // Keeps "Or" from matching the start of "Order".
        if (e < t_.size() && wordChar(t_[e])) return false;
        i_ = e;
        return true;
    }

    std::unique_ptr<Predicate> orExpr() {
        std::vector<std::unique_ptr<Predicate>> parts;
        parts.push_back(andExpr());
        while (keyword("Or")) parts.push_back(andExpr());
        // A single part is handed up as it is, which saves a level at each row's test.
        if (parts.size() == 1) return std::move(parts.front());
        return std::make_unique<AndOr>(false, std::move(parts));
    }
    std::unique_ptr<Predicate> andExpr() {
        std::vector<std::unique_ptr<Predicate>> parts;
        parts.push_back(factor());
        while (keyword("And")) parts.push_back(factor());
        if (parts.size() == 1) return std::move(parts.front());
        return std::make_unique<AndOr>(true, std::move(parts));
    }
    std::unique_ptr<Predicate> factor() {
        skip();
        if (i_ >= t_.size()) fail("末尾缺少条件");
        if (t_[i_] == '(') {
            // Each level is a call deeper here and at every row's test: a
            // criterion nested past any a person writes is refused.
            if (++depth_ > kMostNested) fail("括号嵌套超过 " + std::to_string(kMostNested) + " 层");
            ++i_;
            auto p = orExpr();
            skip();
            if (i_ >= t_.size() || t_[i_] != ')') fail("\"(\" 没有闭合");
            ++i_;
            // Counts the parentheses now open, not those seen: "(A = 1) And (B = 2)" gets no
            // deeper than 1.
            --depth_;
            return p;
        }
        return comparison();
    }

    // Reads field, operator and value, then picks the predicate by the field's form. factor has
    // already passed the blanks and made sure that a character is left.
    std::unique_ptr<Predicate> comparison() {
        // field
        std::string name;
        if (t_[i_] == '[') {
            std::size_t e = t_.find(']', i_ + 1);
            if (e == std::string::npos) fail("字段名两边的 \"[\" 没有闭合");
            name = std::string(t_.substr(i_ + 1, e - i_ - 1));
            i_ = e + 1;
        } else {
            std::size_t b = i_;
            while (i_ < t_.size() && wordChar(t_[i_])) ++i_;
            name = std::string(t_.substr(b, i_ - b));
        }
        if (name.empty()) fail("\"" + std::string(rest()) + "\" 之前应为字段名");
        // A bare name can't end in "]", so this tells the two forms apart. Only a bare name is
        // held against the keywords; [Like] may be a field.
        if (t_[i_ - 1] != ']') {
            const std::string ln = vb::LCase(name);
            if (ln == "and" || ln == "or" || ln == "like" || ln == "not")
                fail("\"" + name + "\" 所在的位置应为字段名");
        }
        const int col = lookup_(name);
        if (col < 0)
            throw VbError(err::ItemNotFound, std::string(what_) + " \"" + std::string(t_) + "\" 中的字段 " + name +
                                                 " 在记录集中不存在。");
        // operator
        skip();
        // The two-character operators are tried first, or "<=" would be read as "<" with "=" left
        // over as the value.
        CmpOp op;
        if (t_.compare(i_, 2, "<=") == 0) op = CmpOp::Le, i_ += 2;
        else if (t_.compare(i_, 2, ">=") == 0) op = CmpOp::Ge, i_ += 2;
        else if (t_.compare(i_, 2, "<>") == 0) op = CmpOp::Ne, i_ += 2;
        else if (t_.compare(i_, 1, "=") == 0) op = CmpOp::Eq, i_ += 1;
        else if (t_.compare(i_, 1, "<") == 0) op = CmpOp::Lt, i_ += 1;
        else if (t_.compare(i_, 1, ">") == 0) op = CmpOp::Gt, i_ += 1;
        else if (keyword("Like")) op = CmpOp::Like;
        else if (i_ >= t_.size()) fail("字段 " + name + " 之后缺少比较运算符");
        else fail("\"" + std::string(rest()) + "\" 不是比较运算符（在字段 " + name + " 之后）");
        // value
        skip();
        if (i_ >= t_.size()) fail("字段 " + name + " 之后缺少值");
        enum { Text, Number, Date, Null } kind;
        std::string text;
        double num = 0;
        const char c = t_[i_];
        if (c == '\'' || c == '"') {
            kind = Text;
            ++i_;
            for (;;) {
                if (i_ >= t_.size()) fail("引号中的文本没有闭合");
                if (t_[i_] == c) {
                    // A doubled quote stands for one: 'it''s' gives it's. The other kind of quote
                    // needs no doubling.
                    if (i_ + 1 < t_.size() && t_[i_ + 1] == c) {
                        text += c;
                        i_ += 2;
                        continue;
                    }
                    ++i_;
                    break;
                }
                text += t_[i_++];
            }
        } else if (c == '#') {
            kind = Date;
            std::size_t e = t_.find('#', i_ + 1);
            if (e == std::string::npos) fail("# 号之间的日期没有闭合");
            std::string d = vb::Trim(t_.substr(i_ + 1, e - i_ - 1));
            if (!vb::parseDate(d, num)) fail("#" + d + "# 不是有效的日期");
            text = d;
            i_ = e + 1;
        } else if ((c >= '0' && c <= '9') || c == '-' || c == '+' || c == '.') {
            kind = Number;
            std::size_t b = i_;
            if (c == '+' || c == '-') ++i_;
            while (i_ < t_.size() && ((t_[i_] >= '0' && t_[i_] <= '9') || t_[i_] == '.')) ++i_;
            if (i_ < t_.size() && (t_[i_] == 'e' || t_[i_] == 'E')) {
                ++i_;
                if (i_ < t_.size() && (t_[i_] == '+' || t_[i_] == '-')) ++i_;
                while (i_ < t_.size() && t_[i_] >= '0' && t_[i_] <= '9') ++i_;
            }
            // The scan is loose and from_chars judges the result: "1.2.3" is taken whole, read
            // only as far as 1.2 and so refused.
            std::string_view numText = t_.substr(b, i_ - b);
            std::string_view body = numText;
            if (!body.empty() && body[0] == '+') body.remove_prefix(1);
            auto r = std::from_chars(body.data(), body.data() + body.size(), num);
            if (r.ec != std::errc() || r.ptr != body.data() + body.size() || (i_ < t_.size() && wordChar(t_[i_])))
                fail(std::string(numText) + " 不是有效的数字");
            text = std::string(numText);
        } else if (keyword("True")) {
            // True counts as -1, as in VB. Its text is no integer for integerText, so num is what
            // gets compared.
            kind = Number, num = -1, text = "True";
        } else if (keyword("False")) {
            kind = Number, num = 0, text = "False";
        } else if (keyword("Null")) {
            kind = Null;
        } else {
            fail("\"" + std::string(rest()) + "\" 不是值（文本要加单引号，日期要写在 # 号之间）");
        }
        // Decided before operator and field form are looked at, so "= Null" and "<> Null" alike
        // select nothing.
        if (kind == Null) return std::make_unique<Never>();

        const FieldForm form = fields_[col].form;
        if (op == CmpOp::Like) {
            if (kind == Date) text = vb::dateText(num);
            else if (kind == Number) text = vb::numText(num);
            try {
                return std::make_unique<LikeCompare>(col, text);
            } catch (const VbError& e) {
                std::string why = e.description();
                // fail ends the message with its own full stop, so the one LikePattern wrote is
                // taken off first.
                const std::string stop = "。";
                if (why.size() >= stop.size() && why.compare(why.size() - stop.size(), stop.size(), stop) == 0)
                    why.resize(why.size() - stop.size());
                fail(why);
            }
        }
        switch (form) {
        case FieldForm::Text:
            // On a text field a number is compared as text, so 10 sorts before 9.
            if (kind == Number) text = vb::numText(num);
            else if (kind == Date) text = vb::dateText(num);
            return std::make_unique<TextCompare>(col, op, text);
        case FieldForm::Date:
            if (kind == Text) {
                std::string d = vb::Trim(text);
                if (!vb::parseDate(d, num))
                    fail("'" + text + "' 不是日期，而字段 " + fields_[col].name + " 存放日期");
            }
            return std::make_unique<NumberCompare>(col, op, num, std::nullopt);
        case FieldForm::Number:
        case FieldForm::Integer:
        case FieldForm::Boolean:
            if (kind == Text) {
                if (!vb::IsNumeric(std::string_view(text)) || vb::Trim(text).empty())
                    fail("'" + text + "' 不是数字，而字段 " + fields_[col].name + " 存放数字");
                num = vb::Val(std::string_view(text));
            }
            // A quoted '42' still gets its exact integer, while '4.5' has none and num decides. A
            // date's text is not tried, because the value compared is its serial.
            return std::make_unique<NumberCompare>(col, op, num,
                                                   kind == Date ? std::nullopt : integerText(vb::Trim(text)));
        }
        return std::make_unique<Never>();
    }

    static constexpr int kMostNested = 1000;
    std::string_view t_;
    // The next unread byte, at most t_.size(); the subtractions and the compare calls rely on that
    // bound.
    std::size_t i_ = 0;
    int depth_ = 0;
    const std::vector<FieldInfo>& fields_;
    const FieldLookup& lookup_;
    const char* what_;
};

}  // namespace

std::unique_ptr<Predicate> parseCriteria(std::string_view text, const std::vector<FieldInfo>& fields,
                                         const FieldLookup& lookup, const char* what) {
    // The parser ends here, yet the predicate stays usable: it holds column numbers and its own
    // copies of the texts.
    return Parser(text, fields, lookup, what).parse();
}

std::vector<SortKey> parseSort(std::string_view text, const FieldLookup& lookup) {
    std::vector<SortKey> keys;
    std::size_t i = 0;
    auto fail = [&](const std::string& why) {
        throw VbError(err::BadFilter, "排序 \"" + std::string(text) + "\" 无效：" + why + "。");
    };
    // "<=" lets an empty last item be seen, so "" and "A," are refused for a missing name.
    while (i <= text.size()) {
        // one item up to the next comma outside brackets
        std::size_t e = i;
        // A comma inside brackets belongs to the field's name.
        bool inBracket = false;
        while (e < text.size() && (inBracket || text[e] != ',')) {
            if (text[e] == '[') inBracket = true;
            else if (text[e] == ']') inBracket = false;
            ++e;
        }
        std::string item = vb::Trim(text.substr(i, e - i));
        // The direction is found by the last blank, so tabs become blanks, and the ends are
        // trimmed again.
        for (char& ch : item)
            if (ch == '\t') ch = ' ';
        item = vb::Trim(item);
        if (item.empty()) fail("缺少字段名");
        bool desc = false;
        std::string name;
        if (item[0] == '[') {
            std::size_t close = item.find(']');
            if (close == std::string::npos) fail("字段名两边的 \"[\" 没有闭合");
            name = item.substr(1, close - 1);
            std::string tail = vb::Trim(item.substr(close + 1));
            std::string lt = vb::LCase(tail);
            if (lt == "desc") desc = true;
            else if (!(lt.empty() || lt == "asc")) fail("\"" + tail + "\" 既不是 Asc 也不是 Desc");
        } else {
            // A bare name may hold blanks: "Order Date" is all name since Date is no direction,
            // while "Order Date desc" splits at the last blank.
            std::size_t sp = item.find_last_of(' ');
            if (sp != std::string::npos) {
                std::string lt = vb::LCase(item.substr(sp + 1));
                if (lt == "desc" || lt == "asc") {
                    desc = lt == "desc";
                    name = vb::Trim(item.substr(0, sp));
                } else {
                    name = item;
                }
            } else {
                name = item;
            }
        }
        const int col = lookup(name);
        if (col < 0)
            throw VbError(err::ItemNotFound, "排序 \"" + std::string(text) + "\" 中的字段 " + name + " 在记录集中不存在。");
        // Keys stay in written order, and a column named twice gives two keys.
        keys.push_back({col, desc});
        if (e >= text.size()) break;
        i = e + 1;
    }
    return keys;
}

int compareForSort(const CellView& a, const CellView& b) {
    // Int, Real and Date share rank 1 and so mix in one numeric order.
    auto rank = [](Tag t) { return t == Tag::Null ? 0 : (t == Tag::Text ? 2 : 1); };
    const int ra = rank(a.tag), rb = rank(b.tag);
    if (ra != rb) return ra < rb ? -1 : 1;
    if (ra == 0) return 0;
    if (ra == 2) return compareFolded(a.s, b.s);
    // Two integers are compared as they are; a mixed pair goes through double, which rounds
    // integers beyond 2^53.
    if (a.tag == Tag::Int && b.tag == Tag::Int) return a.i < b.i ? -1 : (a.i > b.i ? 1 : 0);
    const double x = a.tag == Tag::Int ? static_cast<double>(a.i) : a.d;
    const double y = b.tag == Tag::Int ? static_cast<double>(b.i) : b.d;
    return x < y ? -1 : (x > y ? 1 : 0);
}

}  // namespace ado::detail
