#include "document/document.h"

#include <algorithm>

namespace tiefbild::document {

void TextModel::Assign(std::string text) {
    m_text = std::move(text);
    if (m_measured) m_size.Reset(m_text);
}

void TextModel::Replace(std::size_t start, std::size_t length, std::string_view with) {
    start = std::min(start, m_text.size());
    length = std::min(length, m_text.size() - start);
    if (m_measured) m_size.Apply(m_text, start, length, with);
    m_text.replace(start, length, with);
}

QString Document::Caption() const {
    return m_path.isEmpty() ? QStringLiteral("Tiefbild") : QStringLiteral("Tiefbild - ") + m_path;
}

}  // namespace tiefbild::document
