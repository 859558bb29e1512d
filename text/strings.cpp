#include "text/strings.h"

#include <array>
#include <string_view>

namespace tiefbild::text {
namespace {

struct Row {
    Text name;
    std::string_view german;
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
     "Tiefbild ist freie Software: Sie dürfen es unter den Bedingungen der GNU General Public "
     "License, Version 3 oder später, weitergeben und verändern. Es kommt ohne jede "
     "Gewährleistung.",
     "Tiefbild is free software: you may pass it on and change it under the terms of the GNU "
     "General Public License, version 3 or later. It comes with no warranty."},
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

// The help window's names for its buttons and page. Index n - kFirstHelpWindowText holds text n.
constexpr std::array<Row, kLastHelpWindowText - kFirstHelpWindowText + 1> kHelpWindowTable = {{
    {Text::HelpBack, "Zurück", "Back"},
    {Text::HelpForward, "Vorwärts", "Forward"},
    {Text::HelpHome, "Inhalt", "Contents"},
    {Text::HelpPage, "Hilfeseite", "Help page"},
}};

// A name whose value is not its row's number would read another row's text.
constexpr bool EveryRowHoldsItsName() {
    for (int n = 1; n <= kLastText; ++n) {
        if (static_cast<int>(kTable[n - 1].name) != n) return false;
    }
    for (int n = kFirstSavingText; n <= kLastSavingText; ++n) {
        if (static_cast<int>(kSavingTable[n - kFirstSavingText].name) != n) return false;
    }
    for (int n = kFirstHelpWindowText; n <= kLastHelpWindowText; ++n) {
        if (static_cast<int>(kHelpWindowTable[n - kFirstHelpWindowText].name) != n) return false;
    }
    return true;
}
static_assert(EveryRowHoldsItsName());

int g_base = kEnglishBase;

const std::array<std::string, std::size_t{2} * kEnglishBase>& Entries() {
    static const auto entries = [] {
        std::array<std::string, std::size_t{2} * kEnglishBase> all;
        for (int n = 1; n <= kLastText; ++n) {
            all[kGermanBase + n] = std::string(kTable[n - 1].german);
            all[kEnglishBase + n] = std::string(kTable[n - 1].english);
        }
        return all;
    }();
    return entries;
}

// A table beside the main one as strings, German and English for each row.
template <std::size_t N>
std::array<std::array<std::string, 2>, N> BothLanguages(const std::array<Row, N>& table) {
    std::array<std::array<std::string, 2>, N> all;
    for (std::size_t i = 0; i < N; ++i)
        all[i] = {std::string(table[i].german), std::string(table[i].english)};
    return all;
}

}  // namespace

void SetLanguageBase(int base) { g_base = base == kGermanBase ? kGermanBase : kEnglishBase; }

int LanguageBase() { return g_base; }

const std::string& Entry(Text text, int base) {
    static const std::string empty;
    const int n = static_cast<int>(text);
    if (n >= kFirstSavingText && n <= kLastSavingText) {
        static const auto saving = BothLanguages(kSavingTable);
        return saving[static_cast<std::size_t>(n - kFirstSavingText)][base == kGermanBase ? 0 : 1];
    }
    if (n >= kFirstHelpWindowText && n <= kLastHelpWindowText) {
        static const auto help = BothLanguages(kHelpWindowTable);
        return help[static_cast<std::size_t>(n - kFirstHelpWindowText)]
                   [base == kGermanBase ? 0 : 1];
    }
    if (n < 1 || n > kLastText) return empty;
    return Entries()[(base == kGermanBase ? kGermanBase : kEnglishBase) + n];
}

const std::string& Entry(Text text) { return Entry(text, g_base); }

}  // namespace tiefbild::text
