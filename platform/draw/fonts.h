#pragma once
// The families that draw the font names the report forms use ("宋体",
// "黑体"). The layouts' column widths are made for those Windows fonts, whose
// digits and Latin letters are half an ideograph wide, and a PDF written from
// the pages must extract to the texts drawn; the families below keep both:
//   宋体, 新宋体, SimSun, NSimSun (and 楷体, 仿宋): AR PL UMing CN, a Ming face
//     with half-width Latin;
//   黑体, SimHei (and 微软雅黑): Droid Sans Fallback for the ideographs, which
//     has no Latin, so digits and letters come from Noto Sans Mono CJK SC's
//     half-width ones.
// Noto's CJK faces follow as fallbacks for what those lack. Noto's own
// ideographs are not used first: their glyphs are shared with the Kangxi and
// CJK radicals, and a PDF writer that maps glyphs back to characters through
// the cmap then writes "⼾" for 户 and "⻚" for 页.
// The mapping belongs to the drawing surfaces only: window texts keep the
// forms' own font substitutions.
#include <QFont>
#include <QString>
#include <QStringList>

namespace draw {

// The families, in order of preference, that draw a font name (a name
// without a mapping stands for itself).
QStringList fontFamilies(const QString& name);

// The family that actually draws the ideographs for a font name (for
// example "AR PL UMing CN" for "宋体"). Needs a QGuiApplication.
QString resolveFontFamily(const QString& name);

}  // namespace draw
