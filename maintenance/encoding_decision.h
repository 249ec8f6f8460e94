#pragma once
// How a file's texts are read: what its bytes say, beside what the file
// claims of itself, gives a reading, a question to the user between two
// readings alike likely, or a refusal naming the encoding the text is in.
// The decoders and the weighing of a reading are text_encoding's.
//
// What a file says of its own encoding: a dBase table's code-page byte, the
// .cpg file beside it, a workbook's CODEPAGE record. Programs write them
// carelessly: they keep the byte of the table they copied, write the Western
// page for whatever ANSI page the writer's Windows had (Big5 in Taiwan,
// EUC-KR in Korea, Shift-JIS in Japan, GBK here), or a Western .cpg over GBK.
// So a page is a claim the text must bear out: its reading is weighed beside
// the readings of a file that names no encoding (judgeEncoding), and it holds
// unless another reading is the likelier.
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "maintenance/text_encoding.h"

namespace importing {

// The readings of bytes in an undecided doubt that a person could believe:
// the two asked about (the one the doubt weighs beside GB18030's first,
// GB18030's second, or the two likeliest where three are believable), and
// a third believable one, named beside them.
std::vector<TextEncoding> believableReadings(std::string_view bytes, Doubt doubt);

// The question to the user where a file's text reads believably in two
// encodings: where the first text they differ in stands ("文本文件 a.txt 第
// 2 行"), and that text in each of the believable readings, the two asked
// about first.
struct EncodingQuestion {
    std::string where;
    // Each reading's encoding (as decodeIn takes it) and the text read in it.
    std::vector<std::pair<std::string, std::string>> readings;
    // "…读作 UTF-8 是“¥ 13.50”，读作 GB18030 是“楼 13.50”。按“是”读作 UTF-8，
    // 按“否”读作 GB18030，按“取消”不导入。"
    std::string prompt() const;
    // What is said where nobody can be asked: the readings, and that the
    // encoding is not known.
    std::string refusal() const;
};
// The question for the text bytes at where, read in each of readings (the
// first 40 characters of each).
EncodingQuestion encodingQuestion(std::string where, std::string_view bytes, const std::vector<std::string>& readings);

// Asks the user a question: the reading chosen (one of the first two), or
// nothing when the import is cancelled.
using AskEncoding = std::function<std::optional<std::string>(const EncodingQuestion&)>;

// The answer to a question: the reading chosen; raises ImportCancelled when
// the user cancels, and refuses, naming the readings, when nobody can be
// asked (no ask).
std::string askEncoding(const AskEncoding& ask, const EncodingQuestion& question);

// Raised where the user chose not to import: nothing is read, nothing said.
struct ImportCancelled : std::exception {
    const char* what() const noexcept override { return "不导入"; }
};


// What a page stands for.
enum class PageKind {
    None,      // no page, or one the program cannot read
    Ansi,      // a Western or DOS page: the writer's ANSI page, which may be any
    Gb,        // GBK (GB18030)
    Big5,      // Big5, read with the Hong Kong characters
    Japanese,  // Shift-JIS (code page 932)
    Korean,    // EUC-KR (code page 949)
    Utf8,
    Other      // another single-byte page (Central European, Cyrillic, ...)
};

// A claim: what it stands for and the encoding of its own reading, "UTF-8",
// "GB18030", "Big5" (code page 950 with the Hong Kong characters) or an
// iconv name.
struct PageClaim {
    PageKind kind = PageKind::None;
    std::string encoding;
};

// The claim of a dBase table as shapelib reports it: "LDID/n" for the
// header's language byte, or the text of the .cpg file beside it.
PageClaim dbaseClaim(const char* codePage);
// The claim of a workbook's CODEPAGE record (a Windows code page number).
PageClaim workbookClaim(unsigned codePage);

// How texts are to be read under a claim: in encoding; where the text, not
// the page, decided (judged), with what stands against that reading (doubt,
// as judgeEncoding gives it; implausible where its GB18030 reading is no
// plausible text); where two readings are alike likely, the other (rival),
// both to be shown to the user.
struct ClaimedReading {
    std::string encoding;
    std::string rival;
    Doubt doubt = Doubt::None;
    bool judged = false;
    bool implausible = false;
    bool privateUse = false;  // under a page naming GBK, the texts hold private-use codes
    bool chosen = false;      // the user chose the reading, asked about it
    bool keptUnasked = false;  // asked about, but read in encoding where nobody can be asked
    bool asked() const { return !rival.empty(); }
};

// The reading of texts (all of a file's texts, each ended by a line break)
// under a claim; one that claims nothing leaves the text to decide.
ClaimedReading readUnderClaim(std::string_view texts, const PageClaim& claim);

// The readings the user chooses between where reading is asked(): the two
// asked about first (GB18030's the second of them), and a third believable
// one, named beside them.
std::vector<std::string> askedReadings(std::string_view texts, const ClaimedReading& reading);

// A walk over a file's texts in their order: visit(bytes, where) for each,
// where giving where the text stands for a message; visit returns false to
// stop the walk.
using TextVisit = std::function<bool(std::string_view bytes, const std::function<std::string()>& where)>;
using EachText = std::function<void(const TextVisit& visit)>;

// Where reading is asked(), the user chooses the reading of the whole file
// (texts, each ended by a line break), shown the first text the two asked
// about read differently; reading is then that one. ImportCancelled where the
// user cancels; without ask the file is refused showing the readings.
void chooseReading(ClaimedReading& reading, std::string_view texts, const EachText& eachText, const AskEncoding& ask);

// What a refusal says of a text, bytes, read as reading says: that it reads
// as Big5, EUC-KR or Shift-JIS; "" where nothing stands against it, and for
// a text of ASCII alone, which reads the same in every one.
std::string doubtOf(std::string_view bytes, const ClaimedReading& reading);

// bytes read as reading says. Where the reading was judged GB18030 over a
// file that is mostly no plausible text in it (Shift-JIS, Western text), or
// under a page naming GBK over private-use codes, a text that is such is
// taken for no text of it (badAt 0).
Decoded readText(std::string_view bytes, const ClaimedReading& reading);

// What cut a text short inside a character, where it was: nothing, the end
// of its file, or its field's width (a writer that cut it by bytes).
enum class CutBy { Nothing, FileEnd, FieldWidth };

// What a refusal says of a text, bytes, that is no text in the reading, or
// that the end of its file or the width of its field cut inside a character:
// the one place of the import's words for damaged text. A text that is
// whole UTF-8 is never called no UTF-8.
std::string notReadable(const ClaimedReading& reading, std::string_view bytes, CutBy cut = CutBy::Nothing);

}  // namespace importing
