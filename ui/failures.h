// Every failure the window reports, worded in one place: the text and the title of its message
// box, from the string table where the program has its own words and from the system where it
// gave its reason. For example:
//   SaveFailed("/m/a.txt", error 61)  -> "The file /m/a.txt could not be saved: Disk full"
//   LoadFailed(error 53)               -> "Error Nummer 53, File not found", "Fehler on Opening"
//   WordLength(19)                     -> "The word is to short or to long.\r\nLength: 19"
#pragma once

#include <QString>
#include <cstddef>
#include <optional>

#include "document/depthfile.h"

namespace tiefbild::ui {

struct Failure {
    QString text;
    QString title;
};

namespace failure {

// A limit of the depth map (or of the stereogram box) that an edit, a load or a save would break.
Failure Limit(document::DepthMapLimit limit,
              const document::DepthMapSize& limits = document::kWindowLimits);
// The reason of a file error in words: its limit, the system's reason, or its number's words.
QString Reason(const document::FileError& error);
Failure SaveFailed(const QString& path, const document::FileError& error);
Failure LoadFailed(const document::FileError& error);
// A start-up step that failed with `number` and `description`.
Failure StartUp(int number, const QString& description);
// A command that could not go on (in practice: out of memory on a huge text).
Failure Command(const char* what);
// `reason` is nullopt when another copy of the program holds the settings file.
Failure SettingsNotStored(const QString& file, const std::optional<QString>& reason);
Failure CourierNewMissing(const QString& title);
Failure WordLength(std::size_t characters);
Failure WordNotShowable();
Failure WordNotPrintable(std::size_t position);

}  // namespace failure
}  // namespace tiefbild::ui
