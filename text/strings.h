// The program's string table: every caption, tooltip and message in German and in English, as
// UTF-8. Entries 1-95 are German and 101-195 English; Text(n) reads entry LanguageBase() + n,
// so Text(1) is "&Datei" under base 0 and "&File" under base 100. Entries 83 and 84 hold the
// other language on purpose: the notice after a language switch is shown in the language the
// user switches to. Entry 79 (and 179) is unused and empty; Entry() of any number outside the
// two ranges is empty too, so a lookup never fails.
//
// Beyond the classic 84 texts the table carries texts of this program's own:
//   80  the About box's note on the program's free distribution,
//   85  a code word holds a character the stereogram cannot show (outside Windows-1252),
//   86  a save failed; "%1" stands for the file's path and "%2" for the reason,
//   87  the title of that message,
//   88  the help viewer found no help file at "%1",
//   89  the settings could not be stored; "%1" stands for the settings file, "%2" for the reason,
//   90  the title of that message,
//   91  the reason when another copy of the program holds the settings file locked,
//   92  a depth map would hold more characters than the window takes ("%1"),
//   93  a depth map would build more stereogram lines than the window takes ("%1"),
//   94  a line of a depth map would be longer than the window takes ("%1"),
//   95  a code word holds a character that does not print as one sign; "%1" stands for its
//       position.
#pragma once

#include <string>

namespace tiefbild::text {

inline constexpr int kGermanBase = 0;
inline constexpr int kEnglishBase = 100;

// Number of the last text in each language.
inline constexpr int kLastText = 95;

// Text numbers of our own additions (see above).
inline constexpr int kTextFreeSoftware = 80;
inline constexpr int kTextWordNotShowable = 85;
inline constexpr int kTextSaveFailed = 86;
inline constexpr int kTextSaveFailedTitle = 87;
inline constexpr int kTextHelpFileMissing = 88;
inline constexpr int kTextSettingsNotStored = 89;
inline constexpr int kTextSettingsNotStoredTitle = 90;
inline constexpr int kTextSettingsLocked = 91;
inline constexpr int kTextTooManyCharacters = 92;
inline constexpr int kTextTooManyRows = 93;
inline constexpr int kTextLineTooLong = 94;
inline constexpr int kTextWordNotPrintable = 95;

// The base used by Text(). 0 selects German; any other value selects English (stored as 100).
// English until set.
void SetLanguageBase(int base);
int LanguageBase();

// Entry LanguageBase() + n.
const std::string& Text(int n);

// The entry itself, independent of the language base.
const std::string& Entry(int entry);

}  // namespace tiefbild::text
