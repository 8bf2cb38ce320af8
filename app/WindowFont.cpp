/*
 * Picks the application font: the preferred Japanese family when installed, else the first
 * proportional Japanese family, else the first Japanese family of any pitch, always at 12 pixels.
 */
#include "app/WindowFont.h"

#include <QFontDatabase>
#include <QStringList>

namespace {

constexpr int kPixelSize = 12;
const QString kPreferredFamily = QStringLiteral("IPAPGothic");

QString JapaneseFamily()
{
    const QStringList families = QFontDatabase::families(QFontDatabase::Japanese);
    if (families.contains(kPreferredFamily))
        return kPreferredFamily;
    for (const QString& family : families) {
        if (!QFontDatabase::isFixedPitch(family))
            return family;
    }
    // With no Japanese family this is empty, and JapaneseWindowFont then keeps the default family.
    return families.isEmpty() ? QString() : families.front();
}

} // namespace

QFont JapaneseWindowFont()
{
    QFont font;
    const QString family = JapaneseFamily();
    if (!family.isEmpty())
        font.setFamily(family);
    font.setPixelSize(kPixelSize);
    return font;
}
