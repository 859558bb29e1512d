/*
 * Builds the text and title of each failure message box. The program's own wording comes from the
 * string table through T(); a system error's wording comes from Qt. Reason() picks the best
 * explanation of a file error, and SaveFailed and LoadFailed embed it in their text.
 */
#include "ui/failures.h"

#include <QLocale>

#include "text/errors.h"
#include "text/strings.h"
#include "ui/windowtools.h"

namespace tiefbild::ui::failure {

const QString kProgram = QStringLiteral("Tiefbild");

Failure Limit(document::DepthMapLimit limit, const document::DepthMapSize& limits) {
    // Any limit other than Rows or LineLength is reported as too many characters.
    Text text = Text::TooManyCharacters;
    if (limit == document::DepthMapLimit::Rows) text = Text::TooManyRows;
    if (limit == document::DepthMapLimit::LineLength) text = Text::LineTooLong;
    // The limit is written with the digit grouping of the current language: 20000 becomes "20.000"
    // in German and "20,000" in English.
    const QLocale locale(text::LanguageBase() == text::kGermanBase ? QLocale::German
                                                                   : QLocale::English);
    return {T(text).arg(
                locale.toString(static_cast<qulonglong>(document::LimitValue(limit, limits)))),
            kProgram};
}

QString Reason(const document::FileError& error) {
    // A broken limit takes precedence over any other reason and is worded with the default window
    // limits.
    if (error.limit) return Limit(*error.limit).text;
    // Qt's words for the system's error, which its translation gives in the window's language.
    if (error.system != 0) return qt_error_string(error.system);
    // A reason given by the loader comes next; the words for the error number are the last resort.
    if (!error.reason.empty()) return QString::fromStdString(error.reason);
    return QString::fromStdString(text::ErrorDescription(error.number));
}

Failure SaveFailed(const QString& path, const document::FileError& error) {
    // %1 takes the path and %2 takes the reason.
    return {T(Text::SaveFailed).arg(path, Reason(error)), T(Text::SaveFailedTitle)};
}

Failure LoadFailed(const document::FileError& error) {
    return {QStringLiteral("Error Nummer %1, %2").arg(error.number).arg(Reason(error)),
            QStringLiteral("Fehler on Opening")};
}

Failure StartUp(int number, const QString& description) {
    return {QStringLiteral("Error Number %1, %2").arg(number).arg(description),
            QStringLiteral("Error on Loading")};
}

// The message is decoded from the local 8-bit encoding, and the program's name is used as the
// title.
Failure Command(const char* what) { return {QString::fromLocal8Bit(what), kProgram}; }

Failure SettingsNotStored(const QString& file, const std::optional<QString>& reason) {
    // With no reason given, the text says the settings file is locked.
    return {T(Text::SettingsNotStored).arg(file, reason.value_or(T(Text::SettingsLocked))),
            T(Text::SettingsNotStoredTitle)};
}

Failure CourierNewMissing(const QString& title) { return {T(Text::CourierNewMissing), title}; }

Failure WordLength(std::size_t characters) {
    // The lines are joined with CRLF, and the count is appended after the prefix and a space, so
    // 19 characters gives "...Length: 19".
    return {T(Text::WordLengthWrong) + QStringLiteral("\r\n") + T(Text::WordLengthPrefix) +
                QStringLiteral(" %1").arg(characters),
            T(Text::WordLengthWrongTitle)};
}

Failure WordNotShowable() { return {T(Text::WordNotShowable), T(Text::WordTitle)}; }

Failure WordNotPrintable(std::size_t position) {
    // The position is 0-based here but 1-based in the message: position 0 is reported as 1.
    return {T(Text::WordNotPrintable).arg(position + 1), T(Text::WordTitle)};
}

}  // namespace tiefbild::ui::failure
