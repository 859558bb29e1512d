#include "document/filepath.h"

#include <string>

namespace tiefbild::document {

// A byte that is not part of valid UTF-8 travels in the text as the lone surrogate U+DC80 +
// (byte - 0x80): no real character, and one a valid name never holds, so the way back is
// exact.
constexpr char16_t kEscapedByte = 0xDC00;

std::filesystem::path FilePath(const QString& path) {
    std::string bytes;
    bytes.reserve(static_cast<std::size_t>(path.size()));
    for (qsizetype i = 0; i < path.size(); ++i) {
        const char16_t unit = path[i].unicode();
        if (unit >= kEscapedByte + 0x80 && unit <= kEscapedByte + 0xFF) {
            bytes += static_cast<char>(unit - kEscapedByte);
            continue;
        }
        // Everything else (a surrogate pair among it) as UTF-8.
        const qsizetype length =
            QChar::isHighSurrogate(unit) && i + 1 < path.size() && path[i + 1].isLowSurrogate() ? 2
                                                                                                : 1;
        bytes += path.mid(i, length).toUtf8().toStdString();
        i += length - 1;
    }
    return std::filesystem::path(std::move(bytes));
}

QString PathText(const std::filesystem::path& path) {
    const std::string& bytes = path.native();
    QString text;
    text.reserve(static_cast<qsizetype>(bytes.size()));
    std::size_t i = 0;
    while (i < bytes.size()) {
        const auto lead = static_cast<unsigned char>(bytes[i]);
        std::size_t length = lead < 0x80                    ? 1
                             : lead >= 0xC2 && lead <= 0xDF ? 2
                             : lead >= 0xE0 && lead <= 0xEF ? 3
                             : lead >= 0xF0 && lead <= 0xF4 ? 4
                                                            : 0;
        char32_t code = length == 1   ? lead
                        : length == 2 ? lead & 0x1F
                        : length == 3 ? lead & 0x0F
                                      : lead & 0x07;
        for (std::size_t k = 1; k < length; ++k) {
            const auto next = i + k < bytes.size() ? static_cast<unsigned char>(bytes[i + k]) : 0;
            if ((next & 0xC0) != 0x80) {
                length = 0;
                break;
            }
            code = (code << 6) | (next & 0x3F);
        }
        // Overlong forms, surrogates and code points beyond Unicode are not valid UTF-8.
        const bool valid = length == 1 || (length == 2) ||
                           (length == 3 && code >= 0x800 && (code < 0xD800 || code > 0xDFFF)) ||
                           (length == 4 && code >= 0x10000 && code <= 0x10FFFF);
        if (length == 0 || !valid) {
            text += QChar(static_cast<char16_t>(kEscapedByte + lead));
            ++i;
            continue;
        }
        const char32_t one[] = {code};
        text += QString::fromUcs4(one, 1);
        i += length;
    }
    return text;
}

}  // namespace tiefbild::document
