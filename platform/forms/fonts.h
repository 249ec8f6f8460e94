#pragma once
// Fonts: the forms name "黑体" and "宋体" (and the system's "MS Sans Serif");
// they map to the installed CJK fonts (fonts-noto-cjk): 黑体 to Noto Sans CJK SC,
// 宋体 to Noto Serif CJK SC, through Qt's font substitutions, so every QFont that
// names them in a window renders the Chinese texts. The report pages (a Canvas,
// the printer) draw these names with families of their own (platform/draw/fonts.h).
#include <QFont>
#include <string>

namespace forms {

// Once at start (idempotent; forms call it themselves too): installs the font
// substitutions and Qt's Chinese translations for its own dialogs.
void initialise();
void installFontSubstitutions();

// The installed family that a form's font name stands for ("黑体" ->
// "Noto Sans CJK SC"); a name without a mapping comes back as it is.
std::string mappedFamily(const std::string& name);

// A font by a form's name and size in points.
QFont font(const std::string& name, double pointSize, bool bold = false, bool italic = false);

}  // namespace forms
