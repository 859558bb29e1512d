#include "platform/fonts.h"

#include <array>

namespace tiefbild::platform {
namespace {

// Families fontconfig binds to Courier New with binding="same" (metric aliases).
constexpr std::array<const char*, 5> kCompatibleFamilies = {
    "Courier New", "Liberation Mono", "Cousine", "Cumberland", "Cumberland AMT"};

bool SameFamily(const QString& a, const QString& b) {
    return PlainFamilyName(a).compare(PlainFamilyName(b), Qt::CaseInsensitive) == 0;
}

}  // namespace

QString PlainFamilyName(const QString& family) {
    QString name = family.trimmed();
    if (name.endsWith(u']')) {
        const qsizetype open = name.lastIndexOf(u'[');
        if (open > 0) name = name.left(open).trimmed();
    }
    return name;
}

bool IsCourierNewCompatible(const ResolvedFont& font) {
    // Some Courier New builds do not set the fixed-pitch flag; the name is then enough.
    if (PlainFamilyName(font.family) == QLatin1String(kCourierNew)) return true;
    if (!font.fixedPitch) return false;
    for (const char* family : kCompatibleFamilies) {
        if (SameFamily(font.family, QLatin1String(family))) return true;
    }
    return false;
}

bool IsFaceFor(const QString& requested, const ResolvedFont& resolved) {
    if (SameFamily(requested, resolved.family)) return true;
    return SameFamily(requested, QLatin1String(kCourierNew)) && IsCourierNewCompatible(resolved);
}

}  // namespace tiefbild::platform
