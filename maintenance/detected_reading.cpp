// uchardet's reading of a file's texts, as one voice of the judgement: the
// detector that Debian's own tools use knows the byte statistics of the
// encodings of every script, which the weighing, made for Chinese text,
// does not (Cyrillic or Greek UTF-8, Western, Japanese and Korean pages).
#include "maintenance/encoding_judgement.h"

#include <uchardet/uchardet.h>

#include <string>

namespace importing::weighing {

std::string detectedReading(std::string_view texts) {
    uchardet_t u = uchardet_new();
    if (!u) return {};
    std::string name;
    if (uchardet_handle_data(u, texts.data(), texts.size()) == 0) {
        uchardet_data_end(u);
        if (const char* cs = uchardet_get_charset(u)) name = cs;
    }
    uchardet_delete(u);
    // Its names as the import's readings name them.
    if (name == "UTF-8" || name == "ASCII") return "UTF-8";
    if (name == "GB18030") return "GB18030";
    if (name == "BIG5" || name == "BIG5-HKSCS") return "Big5";
    if (name == "SHIFT_JIS") return "CP932";
    if (name == "EUC-KR" || name == "UHC") return "CP949";
    if (name == "WINDOWS-1252" || name == "ISO-8859-1" || name == "ISO-8859-15") return "CP1252";
    if (name == "WINDOWS-1251") return "CP1251";
    if (name == "WINDOWS-1258") return "CP1258";
    return name;
}

}  // namespace importing::weighing
