// The program's string table: every caption, tooltip and message in German and in English, as
// UTF-8. Entries 1-89 are German and 101-189 English; Text(n) reads entry LanguageBase() + n,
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
//   89  a code word holds a character that does not print as one sign; "%1" stands for its
//       position.
#pragma once

#include <string>

namespace tiefbild::text {

inline constexpr int kGermanBase = 0;
inline constexpr int kEnglishBase = 100;

// Number of the last text in each language.
inline constexpr int kLastText = 89;

// Text numbers of our own additions (see above).
inline constexpr int kTextFreeSoftware = 80;
inline constexpr int kTextWordNotShowable = 85;
inline constexpr int kTextSaveFailed = 86;
inline constexpr int kTextSaveFailedTitle = 87;
inline constexpr int kTextHelpFileMissing = 88;
inline constexpr int kTextWordNotPrintable = 89;

// The base used by Text(). 0 selects German; any other value selects English (stored as 100).
// English until set.
void SetLanguageBase(int base);
int LanguageBase();

// Entry LanguageBase() + n.
const std::string& Text(int n);

// The entry itself, independent of the language base.
const std::string& Entry(int entry);

}  // namespace tiefbild::text
