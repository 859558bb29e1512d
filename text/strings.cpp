/*
 * Holds each interface text in German and English and returns it by number. The classic texts sit
 * in kTable, with row n - 1 holding text n, and are copied once into a flat array: German text n
 * goes to kGermanBase + n and English to kEnglishBase + n. The saving and tools texts live in
 * separate tables that are reached through kBlocks. A compile-time check ties every row to its
 * number. SetLanguageBase picks the language the one-argument Entry reads, while Entry(text, base)
 * reads either language directly and returns an empty string for a number no table holds.
 */
#include "text/strings.h"

#include <array>
#include <string_view>
#include <vector>

namespace tiefbild::text {
namespace {

// One text in both languages. The tables are constexpr, so rows keep string_views of literals, and
// the strings are copied into std::string only where Entry must return a reference.
struct Row {
    // The number this row answers to. Lookups go by the row's position; EveryRowHoldsItsName makes
    // sure this field and the position agree.
    Text name;
    // Read whenever the base is kGermanBase.
    std::string_view german;
    // Read for every other base, kEnglishBase included.
    std::string_view english;
};

// Index n - 1 holds text n.
constexpr std::array<Row, kLastText> kTable = {{
    {Text::FileMenu, "&Datei", "&File"},                                             // 1
    {Text::NewItem, "&Neu", "&New"},                                                 // 2
    {Text::OpenItem, "Ö&ffnen...", "&Open..."},                                      // 3
    {Text::SaveItem, "&Speichern", "&Save"},                                         // 4
    {Text::SaveAsItem, "Speichern &unter...", "Save &as..."},                        // 5
    {Text::PrintSetupItem, "Seite ein&richten...", "Print Set&up..."},               // 6
    {Text::PrintStepsItem, "S&tufen drucken", "Print S&teps"},                       // 7
    {Text::PrintTiefbildItem, "&Tiefbild drucken", "Print &Tiefbild"},               // 8
    {Text::PrintItem, "&Drucken...", "&Print..."},                                   // 9
    {Text::ExitItem, "B&eenden", "E&xit"},                                           // 10
    {Text::EditMenu, "&Bearbeiten", "&Edit"},                                        // 11
    {Text::UndoItem, "&Rückgängig", "&Undo"},                                        // 12
    {Text::CutItem, "&Ausschneiden", "Cu&t"},                                        // 13
    {Text::CopyItem, "&Kopieren", "&Copy"},                                          // 14
    {Text::PasteItem, "&Einfügen", "&Paste"},                                        // 15
    {Text::DeleteItem, "&Löschen", "&Delete"},                                       // 16
    {Text::SelectAllItem, "Alles &Markieren", "Select &All"},                        // 17
    {Text::OptionsMenu, "&Optionen", "&Options"},                                    // 18
    {Text::LiftItem, "Er&höhen", "&Lift"},                                           // 19
    {Text::DeepenItem, "Ver&tiefen", "&Deepen"},                                     // 20
    {Text::ChangeLevelItem, "&Ebene ändern...", "&Change Level..."},                 // 21
    {Text::RepeatItem, "&Wiederholen", "&Repeat"},                                   // 22
    {Text::CodeWithWordItem, "Mit Wort &verschlüsseln...", "Code with a &Word..."},  // 23
    {Text::SuperscribeItem, "&Überschreiben", "&Superscribe"},                       // 24
    {Text::HelpMenu, "&Hilfe", "&Help"},                                             // 25
    {Text::HelpItem, "&Hilfe", "&Help"},                                             // 26
    {Text::UseHelpItem, "Hilfe &benutzen", "&Use Help"},                             // 27
    {Text::InfoItem, "&Info", "&Info"},                                              // 28
    // 29
    {Text::CourierNewMissing,
     "Damit Tiefbild läuft, benötigen Sie die Schriftart 'Courier New'. Bei andern "
     "Schriftarten funktioniert der 3-D Effekt nicht.",
     "For running Tiefbild, you need the font 'Courier New'. With other fonts the 3-D "
     "effect doesn't work."},
    {Text::ExitTitle, "Beenden", "Exit"},               // 30
    {Text::NewTitle, "Neu", "New"},                     // 31
    {Text::OpenTitle, "Öffnen", "Open"},                // 32
    {Text::SaveAsTitle, "Speichern unter", "Save as"},  // 33
    {Text::FileFilter, "Text-Dateien|*.txt|Alle Dateien|*.*",
     "Text-Files|*.txt|All Files|*.*"},  // 34
    {Text::SaveChangesQuestion, "Wollen Sie diese Datei speichern?",
     "Do you want to save this file?"},  // 35
    // 36
    {Text::WordPrompt,
     "Geben Sie ein Wort ein, dass in dem Tiefbild erscheinen soll. Es darf nicht "
     "kürzer als 12 und nicht länger als 18 Zeichen sein! Zudem sollte es am Anfang "
     "und am Ende keine Leerzeichen enthalten und sich in sich nicht wiederholen.",
     "Enter a Word which will appear in the Tiefbild. It must not be shorter than 12 "
     "and not longer than 18 signs! Besides it shouldn't have spaces at the beginning "
     "and at the end and shouldn't repeat in itself."},
    {Text::WordTitle, "Wort für den Tiefbild", "Word for the Tiefbild"},  // 37
    {Text::WordLengthWrong, "Das Wort ist zu kurz oder zu lang.",
     "The word is to short or to long."},                                                      // 38
    {Text::WordLengthPrefix, "Wortlänge:", "Length:"},                                         // 39
    {Text::WordLengthWrongTitle, "Wortlänge falsch", "Length wrong"},                          // 40
    {Text::MakeTiefbild, "T i e f b i l d   e r s t e l l e n", "M a k e   T i e f b i l d"},  // 41
    {Text::NewTip, "Neu (F5)", "New (F5)"},                                                    // 42
    {Text::OpenTip, "Öffnen... (F6)", "Open... (F6)"},                                         // 43
    {Text::SaveTip, "Speichern (F7)", "Save (F7)"},                                            // 44
    {Text::PrintStepsTip, "Stufen drucken", "Print steps"},                                    // 45
    {Text::PrintTiefbildTip, "Tiefbild drucken", "Print Tiefbild"},                            // 46
    {Text::PrintTip, "Drucken... (F8)", "Print... (F8)"},                                      // 47
    {Text::PrintSetupTip, "Seite einrichten...", "Print Setup..."},                            // 48
    {Text::CutTip, "Ausschneiden (Shift+Del)", "Cut (Shift+Del)"},                             // 49
    {Text::CopyTip, "Kopieren (Ctrl+Ins)", "Copy (Ctrl+Ins)"},                                 // 50
    {Text::PasteTip, "Einfügen (Shift+Ins)", "Paste (Shift+Ins)"},                             // 51
    {Text::UndoTip, "Rückgängig (Alt+Bksp)", "Undo (Alt+Bksp)"},                               // 52
    {Text::ChangeLevelTip, "Ebene ändern...", "Change Level..."},                              // 53
    {Text::RepeatTip, "Wiederholen (F9)", "Repeat (F9)"},                                      // 54
    {Text::LiftTip, "Erhöhen (F11)", "Lift (F11)"},                                            // 55
    {Text::DeepenTip, "Vertiefen (F12)", "Deepen (F12)"},                                      // 56
    {Text::CodeWithWordTip, "Mit Wort verschlüsseln...", "Code with a word..."},               // 57
    {Text::SuperscribeTip, "Überschreiben (Ins)", "Superscribe (Ins)"},                        // 58
    {Text::HelpTip, "Hilfe (F1)", "Help (F1)"},                                                // 59
    {Text::InfoTip, "Info", "Info"},                                                           // 60
    {Text::InBoxTip, "Geben Sie hier die Stufen ein (0-9)", "Enter the steps here (0-9)"},     // 61
    {Text::OutBoxTip, "Hier erscheint der verschlüsselte Tiefbild",
     "Here the coded Tiefbild appears"},                       // 62
    {Text::ChangeLevelTitle, "Ebene ändern", "Change Level"},  // 63
    {Text::LevelToChangeLabel, "&Ebene", "Change &Level"},     // 64
    {Text::NewLevelLabel, "ändern in &Ebene", "in &Level"},    // 65
    {Text::DirectionFrame, "&Richtung", "Di&rection"},         // 66
    {Text::LiftOption, "Er&höhen", "&Lift"},                   // 67
    {Text::DeepenOption, "Ver&tiefen", "&Deepen"},             // 68
    {Text::WhereFrame, "Wo", "&Where"},                        // 69
    {Text::AboveOption, "&über", "&above"},                    // 70
    {Text::BelowOption, "u&nter", "&below"},                   // 71
    {Text::AndWithLabel, "und mit", "and with"},               // 72
    {Text::WhereLevelLabel, "&Ebene", "&Level"},               // 73
    {Text::OkButton, "&OK", "&OK"},                            // 74
    {Text::CancelButton, "A&bbrechen", "&Cancel"},             // 75
    // 76
    {Text::LevelMissing, "Sie müssen eine Ebene angeben, die geändert werden soll.",
     "You have to indicate a Level that should be changed."},
    {Text::AboutTitle, "Info über Tiefbild", "Info about Tiefbild"},  // 77
    // 78
    {Text::AboutDescription, "Anwendung zur Herstellung von Text Stereogrammen",
     "Application for making Text Stereographs"},
    {static_cast<Text>(79), "", ""},  // a gap in the numbering
    // 80
    {Text::FreeSoftware,
     "Tiefbild ist freie Software. Sie dürfen es kostenlos benutzen, kopieren und "
     "weitergeben.",
     "Tiefbild is free software. You may use, copy and pass it on free of charge."},
    {Text::PrintTitle, "Drucken", "Print"},         // 81
    {Text::LanguageMenu, "&Sprache", "&Language"},  // 82
    // 83
    {Text::RelaunchNotice, "The settings will only be applied after a relaunch of Tiefbild.",
     "Die Einstellungen werden erst nach einem Neustart von Tiefbild aktiv."},
    {Text::ChangeLanguageTitle, "Change Language", "Sprache ändern"},  // 84
    // 85
    {Text::WordNotShowable,
     "Das Wort enthält Zeichen, die im Tiefbild nicht dargestellt werden können.",
     "The word contains characters that can't be shown in the Tiefbild."},
    // 86
    {Text::SaveFailed, "Die Datei %1 konnte nicht gespeichert werden: %2",
     "The file %1 could not be saved: %2"},
    {Text::SaveFailedTitle, "Fehler beim Speichern", "Error on Saving"},  // 87
    // 88
    {Text::HelpFileMissing, "Die Hilfedatei %1 wurde nicht gefunden.",
     "The help file %1 was not found."},
    // 89
    {Text::SettingsNotStored, "Die Einstellungen konnten nicht in %1 gespeichert werden: %2",
     "The settings could not be stored in %1: %2"},
    {Text::SettingsNotStoredTitle, "Einstellungen", "Settings"},  // 90
    // 91
    {Text::SettingsLocked, "Eine andere Kopie von Tiefbild hält die Datei gesperrt.",
     "Another copy of Tiefbild holds the file locked."},
    // 92
    {Text::TooManyCharacters,
     "Die Tiefenkarte hätte mehr als %1 Zeichen. So große Tiefenkarten kann Tiefbild nicht "
     "bearbeiten.",
     "The depth map would hold more than %1 characters. Tiefbild cannot edit depth maps that "
     "large."},
    // 93
    {Text::TooManyRows,
     "Die Tiefenkarte ergäbe ein Tiefbild von mehr als %1 Zeilen. So große Tiefenkarten kann "
     "Tiefbild nicht bearbeiten.",
     "The depth map would make a Tiefbild of more than %1 lines. Tiefbild cannot edit depth "
     "maps that large."},
    // 94
    {Text::LineTooLong,
     "Eine Zeile der Tiefenkarte hätte mehr als %1 Zeichen. So lange Zeilen kann Tiefbild nicht "
     "bearbeiten.",
     "A line of the depth map would hold more than %1 characters. Tiefbild cannot edit lines "
     "that long."},
    // 95
    {Text::WordNotPrintable,
     "Zeichen %1 des Wortes wird nicht als ein einzelnes Zeichen gedruckt. Das Wort darf "
     "keine Zeilenumbrüche, Tabulatoren oder Steuerzeichen enthalten.",
     "Character %1 of the word does not print as one sign. The word may hold no line breaks, "
     "tabs or control codes."},
    {Text::DepthMapName, "Tiefenkarte", "Depth map"},     // 96
    {Text::StereogramName, "Stereogramm", "Stereogram"},  // 97
    // 98
    {Text::ShiftLevelsOption, "Alle Ebenen über oder unter einer Ebene erhöhen oder vertiefen",
     "Lift or deepen all levels above or below a level"},
}};

// Beside the save question: what Save asks and tells about a file someone else changed.
// Index n - kFirstSavingText holds text n.
constexpr std::array<Row, kLastSavingText - kFirstSavingText + 1> kSavingTable = {{
    {Text::FileChangedQuestion,
     "Die Datei %1 wurde geändert, seit sie hier geöffnet oder gespeichert wurde. Wollen Sie sie "
     "trotzdem überschreiben? Die anderen Änderungen gehen dann verloren.",
     "The file %1 has been changed since it was opened or saved here. Do you want to overwrite "
     "it anyway? The other changes will be lost."},
    {Text::InterruptedSaveNotice,
     "Ein früheres Speichern von %1 wurde abgebrochen. Der Inhalt von davor ist in %2 "
     "aufbewahrt.",
     "An earlier save of %1 was cut off. The content from before it is kept in %2."},
}};

// The Tools menu and its dialogs; index n - kFirstToolsText holds text n.
constexpr std::array<Row, kLastToolsText - kFirstToolsText + 1> kToolsTable = {{
    {Text::ToolsMenu, "&Werkzeuge", "&Tools"},
    {Text::ExportItem, "Tiefbild &exportieren...", "&Export Tiefbild..."},
    {Text::MapFromWordsItem, "Tiefenkarte aus &Worten...", "Depth Map from &Words..."},
    {Text::MapFromPictureItem, "Tiefenkarte aus einem &Bild...", "Depth Map from a &Picture..."},
    {Text::RevealFileItem, "Tiefbild aus einer &Datei lesen...", "&Reveal from a File..."},
    {Text::RevealBoxItem, "Tiefbild im unteren Feld &lesen", "Reveal the &Stereogram Box"},
    {Text::ViewingItem, "&Sehweise...", "&Viewing..."},
    {Text::GuideDotsItem, "&Führungspunkte", "&Guide Dots"},
    {Text::ViewingTitle, "Sehweise", "Viewing"},
    {Text::ViewingFrame, "Betrachtung", "Looking at it"},
    {Text::ParallelOption, "&Parallel (durch das Bild hindurch)",
     "&Parallel (looking through the picture)"},
    {Text::CrossedOption, "&Gekreuzt (Augen vor dem Bild kreuzen)",
     "C&rossed (eyes crossed before the picture)"},
    {Text::PeriodLabel, "&Musterbreite (10 bis 40 Spalten):", "Pattern w&idth (10 to 40 columns):"},
    {Text::AlphabetFrame, "Zufallszeichen", "Random characters"},
    {Text::Windows1252Option, "&Windows-1252 (alle druckbaren Zeichen)",
     "&Windows-1252 (every printable character)"},
    {Text::AsciiOption, "Nur &ASCII (für Mail, Chat und Foren)",
     "&ASCII only (for mail, chat and forums)"},
    {Text::NotOpenable,
     "Die Datei %1 ist weder eine Textdatei noch ein Bild. Sie wurde nicht geöffnet.",
     "The file %1 is neither a text file nor a picture. It was not opened."},
    {Text::GuideDotsName, "Führungspunkte", "Guide dots"},
    {Text::ExportTitle, "Tiefbild exportieren", "Export Tiefbild"},
    {Text::ExportFilter,
     "PNG-Bild|*.png|SVG-Bild|*.svg|Webseite|*.html|Text UTF-8|*.txt|Text Windows-1252|*.txt",
     "PNG picture|*.png|SVG picture|*.svg|Web page|*.html|Text UTF-8|*.txt|"
     "Text Windows-1252|*.txt"},
    {Text::ExportOptionsTitle, "Export", "Export"},
    {Text::ExportGuidesOption, "&Führungspunkte über dem Bild", "&Guide dots above the picture"},
    {Text::ExportDarkOption, "&Dunkel (helle Schrift auf dunklem Grund)",
     "&Dark (light text on a dark ground)"},
    {Text::CellHeightLabel, "&Zeilenhöhe (8 bis 200 Pixel):", "&Line height (8 to 200 pixels):"},
    {Text::PageTitleLabel, "&Titel der Seite:", "Page &title:"},
    {Text::WordsTitle, "Tiefenkarte aus Worten", "Depth Map from Words"},
    {Text::WordsLabel,
     "&Text (jede Zeile eine Zeile im Bild):", "&Text (each line a line in the picture):"},
    {Text::WordsLevelLabel, "&Ebene der Buchstaben (1 bis 9):", "&Level of the letters (1 to 9):"},
    {Text::WordsMarginLabel, "&Rand an jeder Seite (Spalten):", "&Margin at each side (columns):"},
    {Text::NoLetters, "Der Text enthält keine Buchstaben, die sich zeichnen lassen.",
     "The text holds no letters to draw."},
    {Text::PictureTitle, "Tiefenkarte aus einem Bild", "Depth Map from a Picture"},
    {Text::PictureFilter,
     "Bilder|*.png;*.jpg;*.jpeg;*.gif;*.bmp;*.pgm;*.ppm;*.pbm;*.svg;*.webp|Alle Dateien|*.*",
     "Pictures|*.png;*.jpg;*.jpeg;*.gif;*.bmp;*.pgm;*.ppm;*.pbm;*.svg;*.webp|All Files|*.*"},
    {Text::PictureRowsLabel,
     "&Zeilen (0: nach der Form des Bildes):", "&Rows (0: from the picture's shape):"},
    {Text::PictureNearLabel, "&Nächste Ebene:", "&Nearest level:"},
    {Text::PictureFarLabel, "&Fernste Ebene:", "&Farthest level:"},
    {Text::NearLightOption, "&Hell ist nah", "L&ight is near"},
    {Text::NearDarkOption, "D&unkel ist nah", "Dar&k is near"},
    {Text::PictureNotRead, "Das Bild %1 konnte nicht gelesen werden: %2",
     "The picture %1 could not be read: %2"},
    {Text::NotAPicture, "die Datei ist kein Bild, das Tiefbild lesen kann.",
     "the file is no picture Tiefbild can read."},
    {Text::PictureTooLarge, "das Bild ist zu groß, um es ganz zu lesen.",
     "the picture is too large to be read whole."},
    {Text::PictureTooTall, "die Tiefenkarte hätte mehr als %1 Zeilen.",
     "the depth map would have more than %1 rows."},
    {Text::RevealTitle, "Tiefbild lesen", "Reveal"},
    {Text::RevealFilter, "Text-Dateien|*.txt|Alle Dateien|*.*", "Text-Files|*.txt|All Files|*.*"},
    {Text::RevealFound, "Gelesen mit Periode %1, %2, %3. %4 der Spalten passen zu einer Ebene.",
     "Read with period %1, %2, %3. %4 of the columns fit a level."},
    {Text::RevealParallel, "parallel betrachtet", "for parallel viewing"},
    {Text::RevealCrossed, "gekreuzt betrachtet", "for crossed eyes"},
    {Text::RevealFromLeft, "von links kopiert", "copied from the left"},
    {Text::RevealFromRight, "von rechts kopiert", "copied from the right"},
    {Text::RevealNothing,
     "Der Text ist kein Tiefbild: In keiner Zeile wiederholt sich ein Muster. Die Tiefenkarte "
     "bleibt, wie sie war.",
     "The text is no stereogram: no line repeats a pattern. The depth map stays as it was."},
    {Text::RevealLineTooLong,
     "Zeile %1 hat mehr als %2 Zeichen; nur die Zeilen davor wurden gelesen.",
     "Line %1 holds more than %2 characters; only the lines before it were read."},
    {Text::PictureFileLabel, "Bild: %1", "Picture: %1"},
}};

// The blocks added beside the classic table, each numbered from its first text, apart from
// both language bases so that their numbers never name a classic entry.
struct Block {
    // The Text number of rows[0]; row i answers to first + i.
    int first;
    // Points at the first row of a constexpr table with static storage, so the pointer stays valid
    // for the whole run.
    const Row* rows;
    // The row count; a number n belongs to the block when 0 <= n - first < size.
    std::size_t size;
};
// Deduced as a std::array of two Blocks. Entry searches them in this order, and the added strings
// in Entry keep one vector for each element here.
constexpr std::array kBlocks = {
    Block{kFirstSavingText, kSavingTable.data(), kSavingTable.size()},
    Block{kFirstToolsText, kToolsTable.data(), kToolsTable.size()},
};

// A name whose value is not its row's number would read another row's text.
constexpr bool EveryRowHoldsItsName() {
    // Covers every classic row, since kTable has exactly kLastText rows. A dropped row either
    // shifts later rows off their numbers or leaves a value-initialized last row with name 0, and
    // both cases fail here.
    for (int n = 1; n <= kLastText; ++n) {
        // Text n must sit at index n - 1. The placeholder built from static_cast<Text>(79) keeps
        // this true across the gap, and Entry returns its empty strings for 79.
        if (static_cast<int>(kTable[n - 1].name) != n) return false;
    }
    for (const Block& block : kBlocks) {
        // A block must start at or past 2 * kEnglishBase, which is the size of the classic entries
        // array, so none of its numbers is a slot of that array.
        if (block.first < 2 * kEnglishBase) return false;
        for (std::size_t i = 0; i < block.size; ++i) {
            // Row i must carry first + i, so a reordered or dropped row in kSavingTable or
            // kToolsTable stops the build.
            if (static_cast<int>(block.rows[i].name) != block.first + static_cast<int>(i))
                return false;
        }
    }
    return true;
}
// The whole check runs during compilation, so a table edit that breaks the numbering never builds.
static_assert(EveryRowHoldsItsName());

// The language the one-argument Entry reads. It is English until SetLanguageBase is called, and it
// only ever holds kGermanBase or kEnglishBase, because SetLanguageBase stores nothing else.
int g_base = kEnglishBase;

// The classic texts of both languages in one flat array indexed by base + n. Slots that no row
// fills, such as base + 0 and base + 79, hold empty strings.
const std::array<std::string, std::size_t{2} * kEnglishBase>& Entries() {
    // Built by an immediately invoked lambda on the first call. Later calls return the same static
    // array, so references handed out by Entry stay valid for the whole run.
    static const auto entries = [] {
        // The strings start default-constructed, so every slot the loop skips reads as empty.
        std::array<std::string, std::size_t{2} * kEnglishBase> all;
        for (int n = 1; n <= kLastText; ++n) {
            // For example, text 74 is read from kTable[73] and stored at kGermanBase + 74 and
            // kEnglishBase + 74.
            all[kGermanBase + n] = std::string(kTable[n - 1].german);
            all[kEnglishBase + n] = std::string(kTable[n - 1].english);
        }
        return all;
    }();
    return entries;
}

}  // namespace

// Any base other than kGermanBase, including an unknown number, selects English, so g_base always
// names one of the two filled language halves.
void SetLanguageBase(int base) { g_base = base == kGermanBase ? kGermanBase : kEnglishBase; }

// Returns what SetLanguageBase stored, which can differ from the number passed to it.
int LanguageBase() { return g_base; }

// Looks a text up in the added blocks first, then in the classic table. kGermanBase reads German
// and any other base reads English; a number no table holds yields the shared empty string.
const std::string& Entry(Text text, int base) {
    // Static, so the reference returned for an unknown number stays valid after the call.
    static const std::string empty;
    // The enumerator's value is the lookup key in both the blocks and the classic table.
    const int n = static_cast<int>(text);
    // The added blocks' texts, made into strings once: German at even, English at odd places.
    static const auto added = [] {
        // One vector per block, with each row adding its German string and then its English
        // string, so row i sits at 2i and 2i + 1. Built once, on the first call of either Entry.
        std::array<std::vector<std::string>, kBlocks.size()> all;
        for (std::size_t b = 0; b < kBlocks.size(); ++b) {
            for (std::size_t i = 0; i < kBlocks[b].size; ++i) {
                all[b].emplace_back(kBlocks[b].rows[i].german);
                all[b].emplace_back(kBlocks[b].rows[i].english);
            }
        }
        return all;
    }();
    // Blocks are searched before the range test below, which only knows the classic numbers
    // 1..kLastText.
    for (std::size_t b = 0; b < kBlocks.size(); ++b) {
        // The offset of n inside block b; a negative offset or one past the size means n belongs
        // elsewhere.
        const int i = n - kBlocks[b].first;
        // Example: the second tools row, i = 1, reads index 2 for German and index 3 for English,
        // which is "&Export Tiefbild..." when the base is English.
        if (i >= 0 && static_cast<std::size_t>(i) < kBlocks[b].size)
            return added[b][static_cast<std::size_t>(2 * i + (base == kGermanBase ? 0 : 1))];
    }
    // Numbers below 1 or above kLastText that no block holds, such as 0, read as empty. The gap
    // number 79 passes this test and reads its empty row.
    if (n < 1 || n > kLastText) return empty;
    // The base is normalized the way SetLanguageBase does it, so a stray base reads the English
    // half instead of some other offset in the array.
    return Entries()[(base == kGermanBase ? kGermanBase : kEnglishBase) + n];
}

// Reads in the language last set by SetLanguageBase, which is English before any call.
const std::string& Entry(Text text) { return Entry(text, g_base); }

}  // namespace tiefbild::text
