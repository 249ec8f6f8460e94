#pragma once
// The font names the forms use ("黑体", "宋体") stood in for by installed CJK
// fonts: sans for 黑体, serif for 宋体. Every text drawn or shown in a widget
// goes through Qt's font substitutions, so installing them once is enough.
#include <QFont>
#include <QString>

namespace draw {

// Installs the substitutions (黑体/SimHei → Noto Sans CJK SC, 宋体/新宋体/
// SimSun/NSimSun → Noto Serif CJK SC, with other CJK families as fallbacks).
// Idempotent and cheap after the first call; needs a QGuiApplication.
void installFontSubstitutions();

// The family that actually renders for a font name, after the substitutions
// (for example "Noto Serif CJK SC" for "宋体").
QString resolveFontFamily(const QString& name);

}  // namespace draw
