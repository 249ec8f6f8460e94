#include "platform/draw/fonts.h"

#include <QFontInfo>
#include <QStringList>
#include <mutex>

namespace draw {

void installFontSubstitutions() {
    static std::once_flag once;
    std::call_once(once, [] {
        const QStringList sans{QStringLiteral("Noto Sans CJK SC"), QStringLiteral("Source Han Sans SC"),
                               QStringLiteral("WenQuanYi Zen Hei"), QStringLiteral("Droid Sans Fallback")};
        const QStringList serif{QStringLiteral("Noto Serif CJK SC"), QStringLiteral("Source Han Serif SC"),
                                QStringLiteral("AR PL UMing CN"), QStringLiteral("Noto Sans CJK SC"),
                                QStringLiteral("WenQuanYi Zen Hei")};
        for (const char* name : {"黑体", "SimHei", "微软雅黑", "Microsoft YaHei"})
            QFont::insertSubstitutions(QString::fromUtf8(name), sans);
        for (const char* name : {"宋体", "新宋体", "SimSun", "NSimSun", "楷体", "仿宋"})
            QFont::insertSubstitutions(QString::fromUtf8(name), serif);
    });
}

QString resolveFontFamily(const QString& name) {
    installFontSubstitutions();
    return QFontInfo(QFont(name)).family();
}

}  // namespace draw
