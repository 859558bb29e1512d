#include "ui/accessiblenames.h"

#include <QRegularExpression>
#include <QStringList>

namespace tiefbild::ui {

QString PlainCaption(const QString& caption) {
    QString plain;
    plain.reserve(caption.size());
    for (qsizetype i = 0; i < caption.size(); ++i) {
        if (caption[i] == QLatin1Char('&')) {
            if (i + 1 < caption.size() && caption[i + 1] == QLatin1Char('&')) {
                plain += QLatin1Char('&');
                ++i;
            }
            continue;
        }
        plain += caption[i];
    }
    plain = plain.trimmed();
    if (plain.endsWith(QStringLiteral("..."))) {
        plain.chop(3);
    } else if (plain.endsWith(QChar(0x2026))) {
        plain.chop(1);
    }
    return plain.trimmed();
}

QString UnspacedCaption(const QString& caption) {
    static const QRegularExpression kWordGap(QStringLiteral("\\s{2,}"));
    static const QRegularExpression kSpacedLetters(QStringLiteral("^\\S( \\S)+$"));
    QStringList words = caption.trimmed().split(kWordGap, Qt::SkipEmptyParts);
    for (QString& word : words) {
        if (kSpacedLetters.match(word).hasMatch()) word.remove(QLatin1Char(' '));
    }
    return words.join(QLatin1Char(' '));
}

}  // namespace tiefbild::ui
