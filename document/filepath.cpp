#include "document/filepath.h"

#include <string>
#include <string_view>

#include "text/utf8.h"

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
        char32_t code = 0;
        const std::size_t length =
            tiefbild::text::DecodeUtf8(std::string_view(bytes).substr(i), code);
        if (length == 0) {
            text +=
                QChar(static_cast<char16_t>(kEscapedByte + static_cast<unsigned char>(bytes[i])));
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
