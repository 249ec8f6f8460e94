/*
 * Reads a text file of unknown encoding and shows it in a read-only, wrapped text view. LoadFile()
 * takes the raw bytes, decodeText() brings them to UTF-8, and line ends are unified before the
 * text is set.
 */
#include "platform/forms/rich_text_box.h"

#include <QFile>
#include <QStringDecoder>
#include <cerrno>
#include <iconv.h>

namespace forms {

RichTextBox::RichTextBox() {
    setReadOnly(true);
    setLineWrapMode(QPlainTextEdit::WidgetWidth);
}

static std::string fromGb18030(const std::string& bytes) {
    iconv_t cd = iconv_open("UTF-8", "GB18030");
    // Without a converter each byte becomes one Latin-1 character, so the file still opens.
    if (cd == reinterpret_cast<iconv_t>(-1)) return ss(QString::fromLatin1(bytes.data(), qsizetype(bytes.size())));
    std::string out(bytes.size() * 2 + 16, '\0');
    char* in = const_cast<char*>(bytes.data());
    size_t inLeft = bytes.size();
    char* o = out.data();
    size_t outLeft = out.size();
    while (inLeft > 0) {
        if (iconv(cd, &in, &inLeft, &o, &outLeft) == size_t(-1)) {
            // The output is full. Resizing may move the buffer, so the write position is kept as
            // an offset and rebuilt; the input position already stands after what was converted.
            if (errno == E2BIG) {
                const size_t used = size_t(o - out.data());
                out.resize(out.size() * 2);
                o = out.data() + used;
                outLeft = out.size() - used;
                continue;
            }
            // An invalid byte: keep a replacement character and go on.
            ++in;
            --inLeft;
            if (outLeft < 3) continue;
            *o++ = char(0xEF);
            *o++ = char(0xBF);
            *o++ = char(0xBD);
            outLeft -= 3;
        }
    }
    iconv_close(cd);
    out.resize(size_t(o - out.data()));
    return out;
}

std::string decodeText(const std::string& bytes) {
    std::string b = bytes;
    if (b.size() >= 3 && b.compare(0, 3, "\xEF\xBB\xBF") == 0) b.erase(0, 3);
    // Stateless makes a character cut off at the end count as an error too, so such bytes go to
    // GB18030.
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    const QString text = utf8(QByteArrayView(b.data(), qsizetype(b.size())));
    if (!utf8.hasError()) return b;
    return fromGb18030(b);
}

void RichTextBox::LoadFile(const std::string& path) {
    QFile f(qs(path));
    if (!f.open(QIODevice::ReadOnly)) forms::raise(vb::err::FileNotFound, "文件未找到：" + path);
    const QByteArray bytes = f.readAll();
    std::string text = decodeText(bytes.toStdString());
    // Windows line ends as one break.
    std::string clean;
    clean.reserve(text.size());
    // Drops a CR only when an LF follows: "a\r\nb" becomes "a\nb", while a lone CR stays.
    for (size_t i = 0; i < text.size(); ++i)
        if (!(text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n')) clean += text[i];
    setPlainText(qs(clean));
    moveCursor(QTextCursor::Start);
}

}  // namespace forms
