/*
 * Checks that viewing and export choices read back from a settings file as they were written, and
 * fall back to fixed defaults when a stored value cannot be read. It also checks that viewing
 * choices steer the stereogram build. Each case writes its values into a fresh settings file in
 * its own temporary folder, so no case sees another's settings. The build test compares against
 * the engine's own builder, seeded the same way, and for crossed viewing rebuilds the expected
 * text by turning the map's levels and marking each line.
 */
#include "document/viewing.h"

#include <gtest/gtest.h>

#include <QTemporaryDir>
#include <algorithm>
#include <array>
#include <string>
#include <vector>

#include "document/exportchoices.h"
#include "engine/crossedline.h"

namespace tiefbild::document {
namespace {

struct Value {
    const char* key;
    const char* value;
};

// Settings in a fresh file holding `values` in `section`.
class ChoicesFile {
public:
    ChoicesFile(const char* section, const std::vector<Value>& values)
        : m_settings((m_dir.path() + "/tiefbild.ini").toStdString()) {
        for (const Value& v : values) m_settings.WriteSetting(section, v.key, v.value);
    }
    Settings& Get() { return m_settings; }

private:
    // Declared before m_settings so the folder already exists when the constructor's initializer
    // takes its path; members are built in declaration order.
    QTemporaryDir m_dir;
    Settings m_settings;
};

TEST(ViewingChoices, ReadAsWrittenAndClassicWhereUnreadable) {
    using A = engine::RandomAlphabet;
    struct Case {
        std::vector<Value> values;
        ViewingChoices expected;
    };
    // Fields read as crossed, period, random alphabet and guide dots. An empty file gives crossed
    // off, period 15, Windows1252 and no guide dots, and only periods 10 to 40 written as plain
    // digits are kept.
    const Case cases[] = {
        {{}, {false, 15, A::Windows1252, false}},
        {{{"Crossed", "1"}, {"Period", "22"}, {"Random", "ASCII"}, {"GuideDots", "1"}},
         {true, 22, A::Ascii, true}},
        {{{"Period", "10"}}, {false, 10, A::Windows1252, false}},
        {{{"Period", "40"}}, {false, 40, A::Windows1252, false}},
        // Outside the builder's range, or no whole number: the classic period.
        {{{"Period", "9"}}, {false, 15, A::Windows1252, false}},
        {{{"Period", "41"}}, {false, 15, A::Windows1252, false}},
        {{{"Period", "20x"}}, {false, 15, A::Windows1252, false}},
        {{{"Period", "-20"}}, {false, 15, A::Windows1252, false}},
        {{{"Crossed", "yes"}, {"Random", "ascii"}}, {false, 15, A::Windows1252, false}},
    };
    for (const Case& c : cases) {
        ChoicesFile file("Viewing", c.values);
        // The streamed size only labels a failing case by how many values it stored.
        EXPECT_EQ(ReadViewing(file.Get()), c.expected) << c.values.size();
    }
    // What is written reads back.
    ChoicesFile file("Viewing", {});
    const ViewingChoices chosen{true, 33, A::Ascii, true};
    ASSERT_TRUE(WriteViewing(file.Get(), chosen));
    EXPECT_EQ(ReadViewing(file.Get()), chosen);
}

TEST(ExportChoices, ReadAsWrittenAndTheBuildersDefaultsWhereUnreadable) {
    ChoicesFile empty("Export", {});
    EXPECT_EQ(ReadExport(empty.Get()), ExportChoices{});
    // Every stored value here is unreadable, so each field falls back on its own: an unknown type
    // gives Png, a cell height of 7 gives 29, and an unreadable Guides gives true.
    ChoicesFile odd("Export", {{"Type", "gif"}, {"CellHeight", "7"}, {"Guides", "x"}});
    const ExportChoices read = ReadExport(odd.Get());
    EXPECT_EQ(read.type, ExportType::Png);
    EXPECT_EQ(read.cellHeight, 29);
    EXPECT_TRUE(read.guides);
    ExportChoices chosen;
    chosen.type = ExportType::TextWindows1252;
    chosen.guides = false;
    chosen.dark = true;
    chosen.cellHeight = 200;
    chosen.title = "Höhe & Tiefe";
    chosen.folder = "/tmp/a b";
    // Writes into the same file that read as empty above; the title's non-ASCII letters and
    // ampersand and the folder's space must survive the round trip.
    ASSERT_TRUE(WriteExport(empty.Get(), chosen));
    EXPECT_EQ(ReadExport(empty.Get()), chosen);
    EXPECT_STREQ(ExtensionOf(ExportType::TextWindows1252), "txt");
    EXPECT_STREQ(ExtensionOf(ExportType::Page), "html");
}

// With the classic choices the build is the engine's own, byte for byte; crossed turns the rows
// round within the whole map's levels first.
TEST(ViewingChoices, BuildsWithTheChoices) {
    const std::string map = "0135\r\n\r\n 555";
    engine::SeededRandom a(7), b(7);
    // Two sources on the same seed draw the same sequence, so equal text shows the classic choices
    // change nothing in the engine's build.
    EXPECT_EQ(BuildStereogram(map, "", a, ViewingChoices{}), engine::BuildStereogram(map, "", b));
    engine::SeededRandom c(7), d(7);
    // The map's levels span 0 to 5, and each is turned to 5 minus itself: 0135 becomes 5420. The
    // empty row, the cells past each row's end and the blank in " 555" all read as level 0 and so
    // turn to 5.
    const std::string turned = "5420" + std::string(60, '5') + "\r\n" + std::string(64, '5') +
                               "\r\n5000" + std::string(60, '5');
    // Crossed lines start with blanks where their seed would: the levels 0..5 give 5 of them.
    std::string expected = engine::BuildStereogram(turned, "ABCDEFGHIJKLM", d);
    engine::LevelRange range;
    range.Add(std::string_view("0135"));
    range.Add(std::string_view(" 555"));
    const std::string rows[] = {"5420" + std::string(60, '5'), std::string(64, '5'),
                                "5000" + std::string(60, '5')};
    // Marks each built line in place with the word length 13 and the lead for the 0..5 range;
    // start then steps past the CR LF to the next line.
    for (std::size_t start = 0, r = 0; r < 3; ++r) {
        const std::size_t end = expected.find("\r\n", start);
        std::array<char, engine::kRowCells> cells;
        std::copy(rows[r].begin(), rows[r].end(), cells.begin());
        engine::MarkCrossedLine(expected.data() + start, static_cast<int>(end - start), 13, cells,
                                engine::CrossedLead(range, 13));
        start = end + 2;
    }
    EXPECT_EQ(expected.substr(0, 5), "     ");
    // Seeded alike with d, so only the crossed handling can make the two texts differ.
    EXPECT_EQ(BuildStereogram(map, "ABCDEFGHIJKLM", c,
                              ViewingChoices{true, 30, engine::RandomAlphabet::Ascii, false}),
              expected);
}

}  // namespace
}  // namespace tiefbild::document
