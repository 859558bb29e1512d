/*
 * Tests the string table: Entry looks up a Text by number under a language base, either the one
 * passed in or the current one set by SetLanguageBase. The tests scan every number up to kLastText
 * and the separately numbered help-window range in both languages, pin the exact wording of chosen
 * entries, check the placeholders of the save-failure message, and check how SetLanguageBase
 * normalizes the base it is given. The base is shared program state, so the tests that change it
 * hold a BaseGuard, leaving the start-up value for IsEnglishUntilSet whatever order the tests run
 * in.
 */
#include "text/strings.h"

#include <gtest/gtest.h>

#include <string>

#include "text/cp1252.h"

namespace tiefbild::text {
namespace {

// Puts the language base back, so every test sees the program's default.
class BaseGuard {
public:
    // As a local, the guard restores the base when the test body ends, also when a fatal assertion
    // returns from it early.
    BaseGuard() : m_saved(LanguageBase()) {}
    ~BaseGuard() { SetLanguageBase(m_saved); }

private:
    int m_saved;
};

// A value by number, for reading the whole table and beyond its ends.
Text Numbered(int n) { return static_cast<Text>(n); }

TEST(StringTable, HoldsEveryTextInBothLanguages) {
    // Numbering starts at 1; 0 is checked below as outside the table.
    for (int n = 1; n <= kLastText; ++n) {
        SCOPED_TRACE(n);
        for (int base : {kGermanBase, kEnglishBase}) {
            const std::string& text = Entry(Numbered(n), base);
            if (n == 79) {  // the gap in the numbering
                EXPECT_EQ(text, "");
                continue;
            }
            // Every other number must hold text in both languages, so a missing translation shows
            // up here.
            EXPECT_NE(text, "");
            // The source must be UTF-8, and every caption must survive the trip through the
            // code page the boxes and files use.
            EXPECT_TRUE(Utf8ToCp1252(text).has_value());
        }
    }
    // Numbers below 1 and past kLastText, including several well beyond it, must each read as
    // empty in both languages rather than fail.
    for (int n : {-1, 0, kLastText + 1, 99, 100, 101, 195, 200, 1000}) {
        EXPECT_EQ(Entry(Numbered(n), kGermanBase), "") << n;
        EXPECT_EQ(Entry(Numbered(n), kEnglishBase), "") << n;
    }
}

// The texts numbered beside the table (the help window's) are there in both languages too.
TEST(StringTable, HoldsTheHelpWindowsTextsInBothLanguages) {
    for (int n = kFirstHelpWindowText; n <= kLastHelpWindowText; ++n) {
        for (int base : {kGermanBase, kEnglishBase}) {
            const std::string& text = Entry(Numbered(n), base);
            EXPECT_NE(text, "") << n;
            EXPECT_TRUE(Utf8ToCp1252(text).has_value()) << n;
        }
        // The two languages must differ, which catches an entry copied over untranslated.
        EXPECT_NE(Entry(Numbered(n), kGermanBase), Entry(Numbered(n), kEnglishBase)) << n;
    }
    // The help-window range ends exactly at kLastHelpWindowText.
    EXPECT_EQ(Entry(Numbered(kLastHelpWindowText + 1), kEnglishBase), "");
}

TEST(StringTable, KeepsTheTextsCharacterForCharacter) {
    struct Case {
        Text name;
        int base;
        const char* text;
    };
    // Read under the other language, so a lookup that ignored the language asked for fails.
    BaseGuard guard;
    const Case cases[] = {
        {Text::FileMenu, kGermanBase, "&Datei"},
        {Text::FileMenu, kEnglishBase, "&File"},
        {Text::OpenItem, kGermanBase, "Ö&ffnen..."},
        {Text::UndoItem, kGermanBase, "&Rückgängig"},
        {Text::SuperscribeItem, kGermanBase, "&Überschreiben"},
        {Text::SuperscribeItem, kEnglishBase, "&Superscribe"},
        {Text::CourierNewMissing, kGermanBase,
         "Damit Tiefbild läuft, benötigen Sie die Schriftart 'Courier New'. Bei andern "
         "Schriftarten funktioniert der 3-D Effekt nicht."},
        {Text::FileFilter, kGermanBase, "Text-Dateien|*.txt|Alle Dateien|*.*"},
        {Text::FileFilter, kEnglishBase, "Text-Files|*.txt|All Files|*.*"},
        {Text::WordNotPrintable, kGermanBase,
         "Zeichen %1 des Wortes wird nicht als ein einzelnes Zeichen gedruckt. Das Wort darf "
         "keine Zeilenumbrüche, Tabulatoren oder Steuerzeichen enthalten."},
        {Text::WordPrompt, kGermanBase,
         "Geben Sie ein Wort ein, dass in dem Tiefbild erscheinen soll. Es darf nicht kürzer "
         "als 12 und nicht länger als 18 Zeichen sein! Zudem sollte es am Anfang und am Ende "
         "keine Leerzeichen enthalten und sich in sich nicht wiederholen."},
        {Text::WordPrompt, kEnglishBase,
         "Enter a Word which will appear in the Tiefbild. It must not be shorter than 12 and "
         "not longer than 18 signs! Besides it shouldn't have spaces at the beginning and at "
         "the end and shouldn't repeat in itself."},
        {Text::WordLengthWrong, kEnglishBase, "The word is to short or to long."},
        {Text::MakeTiefbild, kGermanBase, "T i e f b i l d   e r s t e l l e n"},
        {Text::MakeTiefbild, kEnglishBase, "M a k e   T i e f b i l d"},
        {Text::CutTip, kGermanBase, "Ausschneiden (Shift+Del)"},
        {Text::UndoTip, kEnglishBase, "Undo (Alt+Bksp)"},
        {Text::WhereFrame, kGermanBase, "Wo"},
        {Text::WhereFrame, kEnglishBase, "&Where"},
        {Text::AboutDescription, kGermanBase, "Anwendung zur Herstellung von Text Stereogrammen"},
        {Text::AboutDescription, kEnglishBase, "Application for making Text Stereographs"},
        {Text::PrintTitle, kGermanBase, "Drucken"},
        {Text::LanguageMenu, kEnglishBase, "&Language"},
        // The two language notices are swapped on purpose.
        {Text::RelaunchNotice, kGermanBase,
         "The settings will only be applied after a relaunch of Tiefbild."},
        {Text::RelaunchNotice, kEnglishBase,
         "Die Einstellungen werden erst nach einem Neustart von Tiefbild aktiv."},
        {Text::ChangeLanguageTitle, kGermanBase, "Change Language"},
        {Text::ChangeLanguageTitle, kEnglishBase, "Sprache ändern"},
    };
    for (const Case& c : cases) {
        // Example: for FileMenu under kGermanBase the current base is first set to kEnglishBase,
        // so only an Entry that honours its base argument returns "&Datei".
        SetLanguageBase(c.base == kGermanBase ? kEnglishBase : kGermanBase);
        EXPECT_EQ(Entry(c.name, c.base), c.text) << static_cast<int>(c.name) << " " << c.base;
    }
}

TEST(StringTable, SaveFailureMessagesCarryPathAndReason) {
    for (int base : {kGermanBase, kEnglishBase}) {
        const std::string& text = Entry(Text::SaveFailed, base);
        EXPECT_NE(text.find("%1"), std::string::npos) << text;
        EXPECT_NE(text.find("%2"), std::string::npos) << text;
        // Requires the path placeholder %1 to come before the reason placeholder %2 in both
        // languages.
        EXPECT_LT(text.find("%1"), text.find("%2")) << text;
    }
}

TEST(LanguageBase, TextReadsTheEntryOfTheCurrentLanguage) {
    BaseGuard guard;
    struct Case {
        int base;
        int expectedBase;
        Text name;
        const char* text;
    };
    const Case cases[] = {
        {0, 0, Text::FileMenu, "&Datei"},
        {100, 100, Text::FileMenu, "&File"},
        {0, 0, Text::ChangeLanguageTitle, "Change Language"},
        {100, 100, Text::ChangeLanguageTitle, "Sprache ändern"},
        {0, 0, Text::SaveFailedTitle, "Fehler beim Speichern"},
        {100, 100, Text::SaveFailedTitle, "Error on Saving"},
        {5, 100, Text::NewItem, "&New"},  // any base but 0 is English
        {-1, 100, Text::NewItem, "&New"},
        {0, 0, Numbered(0), ""},
        {100, 100, Text::HelpFileMissing, "The help file %1 was not found."},
        {0, 0, Text::SettingsNotStoredTitle, "Einstellungen"},
        {100, 100, Text::LineTooLong,
         "A line of the depth map would hold more than %1 characters. Tiefbild cannot edit "
         "lines that long."},
        {100, 100, Numbered(kLastText + 1), ""},
        {0, 0, Numbered(101), ""},  // never reaches into the other language
    };
    for (const Case& c : cases) {
        SetLanguageBase(c.base);
        // LanguageBase reports the normalized value, so a base of 5 or -1 reads back as 100.
        EXPECT_EQ(LanguageBase(), c.expectedBase) << c.base;
        // Entry without a base reads under the base just set; the cases show base 0 reads German
        // and 100 English.
        EXPECT_EQ(Entry(c.name), c.text) << c.base << " " << static_cast<int>(c.name);
    }
}

TEST(LanguageBase, IsEnglishUntilSet) {
    // Every test restores the base it changed, so this sees the start-up value.
    EXPECT_EQ(LanguageBase(), kEnglishBase);
    // The lookup without a base gives the English menu caption, agreeing with the base reported
    // above.
    EXPECT_EQ(Entry(Text::FileMenu), "&File");
}

}  // namespace
}  // namespace tiefbild::text
