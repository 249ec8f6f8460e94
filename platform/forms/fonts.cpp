/*
 * Makes Windows font names draw with the installed Noto CJK families. One table serves two routes:
 * substitutions registered with Qt, which act on a QFont that names such a font, and the direct
 * lookup in mappedFamily. Both pass over a target family that is not installed, so the name then
 * stays as it was. font() registers the substitutions itself and needs no earlier initialise().
 */
#include "platform/forms/fonts.h"

#include <QCoreApplication>
#include <QFontDatabase>
#include <QLibraryInfo>
#include <QTranslator>
#include <utility>

#include "platform/forms/core.h"

namespace forms {

namespace {

const char* const sansFamily = "Noto Sans CJK SC";
const char* const serifFamily = "Noto Serif CJK SC";

// The Windows names the forms and the VB runtime use.
const std::pair<const char*, const char*> mapping[] = {
    {"黑体", sansFamily},      {"SimHei", sansFamily},       {"微软雅黑", sansFamily},
    {"Microsoft YaHei", sansFamily}, {"MS Sans Serif", sansFamily}, {"幼圆", sansFamily},
    {"宋体", serifFamily},     {"SimSun", serifFamily},      {"新宋体", serifFamily},
    {"NSimSun", serifFamily},  {"楷体", serifFamily},        {"楷体_GB2312", serifFamily},
    {"KaiTi", serifFamily},    {"仿宋", serifFamily},        {"仿宋_GB2312", serifFamily},
    {"FangSong", serifFamily},
};

bool installed(const QString& family) { return QFontDatabase::families().contains(family); }

}  // namespace

void installFontSubstitutions() {
    static bool done = false;
    // Without an application object the call returns with done still false, so a later call can do
    // the work; the font database needs the application.
    if (done || !QCoreApplication::instance()) return;
    done = true;
    for (const auto& [name, target] : mapping) {
        const QString t = QString::fromUtf8(target);
        if (installed(t)) QFont::insertSubstitution(QString::fromUtf8(name), t);
    }
}

void initialise() {
    if (!QCoreApplication::instance()) return;
    installFontSubstitutions();
    // Kept even when loading fails, so a missing translation is looked for once only. The
    // application owns it as parent.
    static QTranslator* qtTranslator = nullptr;
    if (!qtTranslator) {
        qtTranslator = new QTranslator(QCoreApplication::instance());
        if (qtTranslator->load(QStringLiteral("qt_zh_CN"), QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
            QCoreApplication::installTranslator(qtTranslator);
    }
}

std::string mappedFamily(const std::string& name) {
    // The comparison is exact, case included: "SimSun" gives the serif family, "simsun" comes back
    // unchanged.
    for (const auto& [from, target] : mapping)
        if (name == from && installed(QString::fromUtf8(target))) return target;
    return name;
}

QFont font(const std::string& name, double pointSize, bool bold, bool italic) {
    installFontSubstitutions();
    QFont f(qs(name));
    if (pointSize > 0) f.setPointSizeF(pointSize);
    f.setBold(bold);
    f.setItalic(italic);
    return f;
}

}  // namespace forms
