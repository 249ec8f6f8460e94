#pragma once
// The rich text box (RichTextLib.RichTextBox) as the help window uses it: a
// read-only viewer of a plain-text file.
#include <string>

#include "platform/forms/controls.h"

namespace forms {

class RichTextBox : public Control<QPlainTextEdit> {
public:
    RichTextBox();
    // Loads a file as plain text: UTF-8 (with or without BOM), else GB18030
    // (the Chinese Windows code page). A missing or unreadable file raises
    // VbError FileNotFound naming it.
    void LoadFile(const std::string& path);
    std::string Text() const { return ss(toPlainText()); }
    void setText(const std::string& t) { setPlainText(qs(t)); }
    bool Locked() const { return isReadOnly(); }
    void setLocked(bool locked) { setReadOnly(locked); }
};

// A file's bytes as text: UTF-8 when they are valid UTF-8, else GB18030.
std::string decodeText(const std::string& bytes);

}  // namespace forms
