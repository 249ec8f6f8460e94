/*
 * Sorts font names into two groups, each with a fixed list of substitute families, and hands that
 * list to Qt to learn which family it really draws with.
 */
#include "platform/draw/fonts.h"

#include <QFontInfo>

namespace draw {

namespace {

const QStringList& songFamilies() {
    static const QStringList families{QStringLiteral("AR PL UMing CN"), QStringLiteral("Noto Serif CJK SC"),
                                      QStringLiteral("Noto Sans Mono CJK SC")};
    return families;
}

const QStringList& heiFamilies() {
    static const QStringList families{QStringLiteral("Droid Sans Fallback"), QStringLiteral("Noto Sans Mono CJK SC"),
                                      QStringLiteral("Noto Sans CJK SC")};
    return families;
}

}  // namespace

QStringList fontFamilies(const QString& name) {
    static const QStringList song{QStringLiteral("宋体"), QStringLiteral("新宋体"), QStringLiteral("SimSun"),
                                  QStringLiteral("NSimSun"), QStringLiteral("楷体"), QStringLiteral("仿宋")};
    static const QStringList hei{QStringLiteral("黑体"), QStringLiteral("SimHei"), QStringLiteral("微软雅黑"),
                                 QStringLiteral("Microsoft YaHei")};
    // Only a whole name matches, in whatever case: "simsun" gets the songFamilies list, while
    // "SimSun Bold" falls through and stands for itself.
    if (song.contains(name, Qt::CaseInsensitive)) return songFamilies();
    if (hei.contains(name, Qt::CaseInsensitive)) return heiFamilies();
    return {name};
}

QString resolveFontFamily(const QString& name) {
    QFont f;
    f.setFamilies(fontFamilies(name));
    // QFontInfo describes the font Qt matched, not the one requested, so a missing first family
    // gives the name of its replacement.
    return QFontInfo(f).family();
}

}  // namespace draw
