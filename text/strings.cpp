#include "text/strings.h"

#include <array>
#include <string_view>

namespace tiefbild::text {
namespace {

struct Pair {
    std::string_view german;
    std::string_view english;
};

// Index n - 1 holds text n.
constexpr std::array<Pair, kLastText> kTable = {{
    {"&Datei", "&File"},                                     // 1
    {"&Neu", "&New"},                                        // 2
    {"Ö&ffnen...", "&Open..."},                              // 3
    {"&Speichern", "&Save"},                                 // 4
    {"Speichern &unter...", "Save &as..."},                  // 5
    {"Seite ein&richten...", "Print Set&up..."},             // 6
    {"S&tufen drucken", "Print S&teps"},                     // 7
    {"&Tiefbild drucken", "Print &Tiefbild"},                // 8
    {"&Drucken...", "&Print..."},                            // 9
    {"B&eenden", "E&xit"},                                   // 10
    {"&Bearbeiten", "&Edit"},                                // 11
    {"&Rückgängig", "&Undo"},                                // 12
    {"&Ausschneiden", "Cu&t"},                               // 13
    {"&Kopieren", "&Copy"},                                  // 14
    {"&Einfügen", "&Paste"},                                 // 15
    {"&Löschen", "&Delete"},                                 // 16
    {"Alles &Markieren", "Select &All"},                     // 17
    {"&Optionen", "&Options"},                               // 18
    {"Er&höhen", "&Lift"},                                   // 19
    {"Ver&tiefen", "&Deepen"},                               // 20
    {"&Ebene ändern...", "&Change Level..."},                // 21
    {"&Wiederholen", "&Repeat"},                             // 22
    {"Mit Wort &verschlüsseln...", "Code with a &Word..."},  // 23
    {"&Überschreiben", "&Superscribe"},                      // 24
    {"&Hilfe", "&Help"},                                     // 25
    {"&Hilfe", "&Help"},                                     // 26
    {"Hilfe &benutzen", "&Use Help"},                        // 27
    {"&Info", "&Info"},                                      // 28
    // 29
    {"Damit Tiefbild läuft, benötigen Sie die Schriftart 'Courier New'. Bei andern "
     "Schriftarten funktioniert der 3-D Effekt nicht.",
     "For running Tiefbild, you need the font 'Courier New'. With other fonts the 3-D "
     "effect doesn't work."},
    {"Beenden", "Exit"},                                                        // 30
    {"Neu", "New"},                                                             // 31
    {"Öffnen", "Open"},                                                         // 32
    {"Speichern unter", "Save as"},                                             // 33
    {"Text-Dateien|*.txt|Alle Dateien|*.*", "Text-Files|*.txt|All Files|*.*"},  // 34
    {"Wollen Sie diese Datei speichern?", "Do you want to save this file?"},    // 35
    // 36
    {"Geben Sie ein Wort ein, dass in dem Tiefbild erscheinen soll. Es darf nicht "
     "kürzer als 12 und nicht länger als 18 Zeichen sein! Zudem sollte es am Anfang "
     "und am Ende keine Leerzeichen enthalten und sich in sich nicht wiederholen.",
     "Enter a Word which will appear in the Tiefbild. It must not be shorter than 12 "
     "and not longer than 18 signs! Besides it shouldn't have spaces at the beginning "
     "and at the end and shouldn't repeat in itself."},
    {"Wort für den Tiefbild", "Word for the Tiefbild"},                                 // 37
    {"Das Wort ist zu kurz oder zu lang.", "The word is to short or to long."},         // 38
    {"Wortlänge:", "Length:"},                                                          // 39
    {"Wortlänge falsch", "Length wrong"},                                               // 40
    {"T i e f b i l d   e r s t e l l e n", "M a k e   T i e f b i l d"},               // 41
    {"Neu (F5)", "New (F5)"},                                                           // 42
    {"Öffnen... (F6)", "Open... (F6)"},                                                 // 43
    {"Speichern (F7)", "Save (F7)"},                                                    // 44
    {"Stufen drucken", "Print steps"},                                                  // 45
    {"Tiefbild drucken", "Print Tiefbild"},                                             // 46
    {"Drucken... (F8)", "Print... (F8)"},                                               // 47
    {"Seite einrichten...", "Print Setup..."},                                          // 48
    {"Ausschneiden (Shift+Del)", "Cut (Shift+Del)"},                                    // 49
    {"Kopieren (Ctrl+Ins)", "Copy (Ctrl+Ins)"},                                         // 50
    {"Einfügen (Shift+Ins)", "Paste (Shift+Ins)"},                                      // 51
    {"Rückgängig (Alt+Bksp)", "Undo (Alt+Bksp)"},                                       // 52
    {"Ebene ändern...", "Change Level..."},                                             // 53
    {"Wiederholen (F9)", "Repeat (F9)"},                                                // 54
    {"Erhöhen (F11)", "Lift (F11)"},                                                    // 55
    {"Vertiefen (F12)", "Deepen (F12)"},                                                // 56
    {"Mit Wort verschlüsseln...", "Code with a word..."},                               // 57
    {"Überschreiben (Ins)", "Superscribe (Ins)"},                                       // 58
    {"Hilfe (F1)", "Help (F1)"},                                                        // 59
    {"Info", "Info"},                                                                   // 60
    {"Geben Sie hier die Stufen ein (0-9)", "Enter the steps here (0-9)"},              // 61
    {"Hier erscheint der verschlüsselte Tiefbild", "Here the coded Tiefbild appears"},  // 62
    {"Ebene ändern", "Change Level"},                                                   // 63
    {"&Ebene", "Change &Level"},                                                        // 64
    {"ändern in &Ebene", "in &Level"},                                                  // 65
    {"&Richtung", "Di&rection"},                                                        // 66
    {"Er&höhen", "&Lift"},                                                              // 67
    {"Ver&tiefen", "&Deepen"},                                                          // 68
    {"Wo", "&Where"},                                                                   // 69
    {"&über", "&above"},                                                                // 70
    {"u&nter", "&below"},                                                               // 71
    {"und mit", "and with"},                                                            // 72
    {"&Ebene", "&Level"},                                                               // 73
    {"&OK", "&OK"},                                                                     // 74
    {"A&bbrechen", "&Cancel"},                                                          // 75
    // 76
    {"Sie müssen eine Ebene angeben, die geändert werden soll.",
     "You have to indicate a Level that should be changed."},
    {"Info über Tiefbild", "Info about Tiefbild"},  // 77
    // 78
    {"Anwendung zur Herstellung von Text Stereogrammen",
     "Application for making Text Stereographs"},
    {"", ""},  // 79: not used
    // 80
    {"Tiefbild ist freie Software. Sie dürfen es kostenlos benutzen, kopieren und "
     "weitergeben.",
     "Tiefbild is free software. You may use, copy and pass it on free of charge."},
    {"Drucken", "Print"},       // 81
    {"&Sprache", "&Language"},  // 82
    // 83
    {"The settings will only be applied after a relaunch of Tiefbild.",
     "Die Einstellungen werden erst nach einem Neustart von Tiefbild aktiv."},
    {"Change Language", "Sprache ändern"},  // 84
    // 85
    {"Das Wort enthält Zeichen, die im Tiefbild nicht dargestellt werden können.",
     "The word contains characters that can't be shown in the Tiefbild."},
    // 86
    {"Die Datei %1 konnte nicht gespeichert werden: %2", "The file %1 could not be saved: %2"},
    {"Fehler beim Speichern", "Error on Saving"},  // 87
    // 88
    {"Die Hilfedatei %1 wurde nicht gefunden.", "The help file %1 was not found."},
    // 89
    {"Die Einstellungen konnten nicht in %1 gespeichert werden: %2",
     "The settings could not be stored in %1: %2"},
    {"Einstellungen", "Settings"},  // 90
    // 91
    {"Eine andere Kopie von Tiefbild hält die Datei gesperrt.",
     "Another copy of Tiefbild holds the file locked."},
    // 92
    {"Die Tiefenkarte hätte mehr als %1 Zeichen. So große Tiefenkarten kann Tiefbild nicht "
     "bearbeiten.",
     "The depth map would hold more than %1 characters. Tiefbild cannot edit depth maps that "
     "large."},
    // 93
    {"Die Tiefenkarte ergäbe ein Tiefbild von mehr als %1 Zeilen. So große Tiefenkarten kann "
     "Tiefbild nicht bearbeiten.",
     "The depth map would make a Tiefbild of more than %1 lines. Tiefbild cannot edit depth "
     "maps that large."},
    // 94
    {"Eine Zeile der Tiefenkarte hätte mehr als %1 Zeichen. So lange Zeilen kann Tiefbild nicht "
     "bearbeiten.",
     "A line of the depth map would hold more than %1 characters. Tiefbild cannot edit lines "
     "that long."},
    // 95
    {"Zeichen %1 des Wortes wird nicht als ein einzelnes Zeichen gedruckt. Das Wort darf "
     "keine Zeilenumbrüche, Tabulatoren oder Steuerzeichen enthalten.",
     "Character %1 of the word does not print as one sign. The word may hold no line breaks, "
     "tabs or control codes."},
}};

int g_base = kEnglishBase;

const std::array<std::string, 2 * kEnglishBase>& Entries() {
    static const auto entries = [] {
        std::array<std::string, 2 * kEnglishBase> all;
        for (int n = 1; n <= kLastText; ++n) {
            all[kGermanBase + n] = std::string(kTable[n - 1].german);
            all[kEnglishBase + n] = std::string(kTable[n - 1].english);
        }
        return all;
    }();
    return entries;
}

}  // namespace

void SetLanguageBase(int base) { g_base = base == kGermanBase ? kGermanBase : kEnglishBase; }

int LanguageBase() { return g_base; }

const std::string& Text(int n) {
    static const std::string empty;
    if (n < 1 || n > kLastText) return empty;
    return Entry(g_base + n);
}

const std::string& Entry(int entry) {
    static const std::string empty;
    const int n = entry % kEnglishBase;
    if (entry < 1 || entry >= 2 * kEnglishBase || n < 1 || n > kLastText) return empty;
    return Entries()[entry];
}

}  // namespace tiefbild::text
