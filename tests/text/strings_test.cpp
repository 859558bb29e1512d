#include "text/strings.h"

#include <gtest/gtest.h>

#include <string>

#include "text/cp1252.h"

namespace tiefbild::text {
namespace {

// Puts the language base back, so every test sees the program's default.
class BaseGuard {
public:
    BaseGuard() : m_saved(LanguageBase()) {}
    ~BaseGuard() { SetLanguageBase(m_saved); }

private:
    int m_saved;
};

TEST(StringTable, HoldsEveryTextInBothLanguages) {
    for (int n = 1; n <= kLastText; ++n) {
        SCOPED_TRACE(n);
        if (n == 79) {
            EXPECT_EQ(Entry(n), "");
            EXPECT_EQ(Entry(100 + n), "");
            continue;
        }
        EXPECT_NE(Entry(n), "");
        EXPECT_NE(Entry(100 + n), "");
        // The source must be UTF-8, and every caption must survive the trip through the
        // code page the boxes and files use.
        EXPECT_TRUE(Utf8ToCp1252(Entry(n)).has_value());
        EXPECT_TRUE(Utf8ToCp1252(Entry(100 + n)).has_value());
    }
    for (int entry : {-1, 0, kLastText + 1, 99, 100, kEnglishBase + kLastText + 1, 199, 200, 1000}) {
        EXPECT_EQ(Entry(entry), "") << entry;
    }
}

TEST(StringTable, KeepsTheTextsCharacterForCharacter) {
    struct Case {
        int entry;
        const char* text;
    };
    const Case cases[] = {
        {1, "&Datei"},
        {101, "&File"},
        {3, "Ö&ffnen..."},
        {12, "&Rückgängig"},
        {24, "&Überschreiben"},
        {124, "&Superscribe"},
        {29,
         "Damit Tiefbild läuft, benötigen Sie die Schriftart 'Courier New'. Bei andern "
         "Schriftarten funktioniert der 3-D Effekt nicht."},
        {34, "Text-Dateien|*.txt|Alle Dateien|*.*"},
        {134, "Text-Files|*.txt|All Files|*.*"},
        {95,
         "Zeichen %1 des Wortes wird nicht als ein einzelnes Zeichen gedruckt. Das Wort darf "
         "keine Zeilenumbrüche, Tabulatoren oder Steuerzeichen enthalten."},
        {36,
         "Geben Sie ein Wort ein, dass in dem Tiefbild erscheinen soll. Es darf nicht kürzer "
         "als 12 und nicht länger als 18 Zeichen sein! Zudem sollte es am Anfang und am Ende "
         "keine Leerzeichen enthalten und sich in sich nicht wiederholen."},
        {136,
         "Enter a Word which will appear in the Tiefbild. It must not be shorter than 12 and "
         "not longer than 18 signs! Besides it shouldn't have spaces at the beginning and at "
         "the end and shouldn't repeat in itself."},
        {138, "The word is to short or to long."},
        {41, "T i e f b i l d   e r s t e l l e n"},
        {141, "M a k e   T i e f b i l d"},
        {49, "Ausschneiden (Shift+Del)"},
        {152, "Undo (Alt+Bksp)"},
        {69, "Wo"},
        {169, "&Where"},
        {78, "Anwendung zur Herstellung von Text Stereogrammen"},
        {178, "Application for making Text Stereographs"},
        {81, "Drucken"},
        {182, "&Language"},
        // The two language notices are swapped on purpose.
        {83, "The settings will only be applied after a relaunch of Tiefbild."},
        {183, "Die Einstellungen werden erst nach einem Neustart von Tiefbild aktiv."},
        {84, "Change Language"},
        {184, "Sprache ändern"},
    };
    for (const Case& c : cases) EXPECT_EQ(Entry(c.entry), c.text) << c.entry;
}

TEST(StringTable, SaveFailureMessagesCarryPathAndReason) {
    for (int entry : {kTextSaveFailed, 100 + kTextSaveFailed}) {
        const std::string& text = Entry(entry);
        EXPECT_NE(text.find("%1"), std::string::npos) << text;
        EXPECT_NE(text.find("%2"), std::string::npos) << text;
        EXPECT_LT(text.find("%1"), text.find("%2")) << text;
    }
}

TEST(LanguageBase, TextReadsTheEntryOfTheCurrentLanguage) {
    BaseGuard guard;
    struct Case {
        int base;
        int expectedBase;
        int n;
        const char* text;
    };
    const Case cases[] = {
        {0, 0, 1, "&Datei"},
        {100, 100, 1, "&File"},
        {0, 0, 84, "Change Language"},
        {100, 100, 84, "Sprache ändern"},
        {0, 0, 87, "Fehler beim Speichern"},
        {100, 100, 87, "Error on Saving"},
        {5, 100, 2, "&New"},  // any base but 0 is English
        {-1, 100, 2, "&New"},
        {0, 0, 0, ""},
        {100, 100, 88, "The help file %1 was not found."},
        {0, 0, 90, "Einstellungen"},
        {100, 100, 94,
         "A line of the depth map would hold more than %1 characters. Tiefbild cannot edit "
         "lines that long."},
        {100, 100, kLastText + 1, ""},
        {0, 0, 101, ""},  // never reaches into the other language
    };
    for (const Case& c : cases) {
        SetLanguageBase(c.base);
        EXPECT_EQ(LanguageBase(), c.expectedBase) << c.base;
        EXPECT_EQ(Text(c.n), c.text) << c.base << " " << c.n;
    }
}

TEST(LanguageBase, IsEnglishUntilSet) {
    // Every test restores the base it changed, so this sees the start-up value.
    EXPECT_EQ(LanguageBase(), kEnglishBase);
    EXPECT_EQ(Text(1), "&File");
}

}  // namespace
}  // namespace tiefbild::text
