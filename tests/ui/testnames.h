// Readable names for the cases of parameterised suites. GoogleTest accepts only ASCII letters,
// digits and underscores in a name; without a generator it prints a case's raw bytes, heap
// addresses included, so the ctest name changes on every run. NamePart turns a piece of a case
// into that alphabet: "über" -> "ueber", " 5" -> "Blank5", "5\r\n" -> "5CrLf", "" -> "Empty".
#pragma once

#include <QMetaEnum>
#include <QString>
#include <initializer_list>
#include <string>

namespace tiefbild::test {

inline std::string NamePart(const QString& text) {
    if (text.isEmpty()) return "Empty";
    std::string name;
    for (const QChar c : text) {
        switch (c.unicode()) {
            case u'ä':
                name += "ae";
                break;
            case u'ö':
                name += "oe";
                break;
            case u'ü':
                name += "ue";
                break;
            case u'Ä':
                name += "Ae";
                break;
            case u'Ö':
                name += "Oe";
                break;
            case u'Ü':
                name += "Ue";
                break;
            case u'ß':
                name += "ss";
                break;
            case u' ':
                name += "Blank";
                break;
            case u'\r':
                name += "Cr";
                break;
            case u'\n':
                name += "Lf";
                break;
            default:
                if (c.unicode() < 128 && c.isLetterOrNumber()) {
                    name += static_cast<char>(c.unicode());
                } else {
                    name += "U" + std::to_string(c.unicode());
                }
        }
    }
    return name;
}

inline std::string NamePart(const char* utf8) { return NamePart(QString::fromUtf8(utf8)); }

// "Key_Backspace" -> "Backspace".
inline std::string NamePart(Qt::Key key) {
    const char* name = QMetaEnum::fromType<Qt::Key>().valueToKey(key);
    return name ? NamePart(QString::fromLatin1(name).remove(QStringLiteral("Key_")))
                : "Key" + std::to_string(static_cast<int>(key));
}

// The parts joined by underscores.
inline std::string JoinedName(std::initializer_list<std::string> parts) {
    std::string name;
    for (const std::string& part : parts) {
        if (part.empty()) continue;
        if (!name.empty()) name += '_';
        name += part;
    }
    return name;
}

}  // namespace tiefbild::test
