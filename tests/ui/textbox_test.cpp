#include "ui/textbox.h"

#include <gtest/gtest.h>

#include <QTest>
#include <QTextBlock>
#include <functional>
#include <iterator>
#include <random>
#include <string>
#include <vector>

using tiefbild::ui::TextBox;
using tiefbild::ui::TextBoxRules;

namespace {

// Rules that filter keys through `filter` and permit every edit.
class FilterRules : public TextBoxRules {
public:
    explicit FilterRules(std::function<int(int)> filter) : m_filter(std::move(filter)) {}
    int FilterKey(TextBox&, int code) override { return m_filter(code); }
    bool PermitsEdit(const TextBox&, std::size_t, std::size_t, std::string_view) override {
        return true;
    }
    bool OwnsShortcut(const QKeyEvent&) override { return false; }

private:
    std::function<int(int)> m_filter;
};

std::string AllBytes() {
    std::string s;
    for (int c = 0; c < 256; ++c) s += static_cast<char>(c);
    return s;
}

}  // namespace

TEST(TextBox, TextRoundTripsExactly) {
    const std::string cases[] = {
        "",
        "12\r\n34",
        "12\r\n34\r\n",
        "1\r2\n3",       // lone CR and lone LF stay on one screen line
        "\n\r\r\n\n\r",  // breaks and lone halves mixed
        std::string("a\0b", 3),
        "\xA0\x80\x81\x8D\x8F\x90\x9D\xFF",  // nbsp, euro, the undefined codes
        AllBytes(),
    };
    TextBox box(QStringLiteral("InBox"));
    for (const std::string& text : cases) {
        box.SetText(text);
        EXPECT_EQ(box.Text(), text);
        // The document itself, not a cached copy, must give the text back.
        EXPECT_EQ(TextBox::FromDisplay(box.document()->toRawText()), text);
    }
}

TEST(TextBox, LoneBreaksAreShownAsSymbolsNotLines) {
    TextBox box(QStringLiteral("InBox"));
    box.SetText("1\r2\n3\r\n4");
    EXPECT_EQ(box.document()->blockCount(), 2);
    EXPECT_EQ(box.document()->firstBlock().text(), QStringLiteral("1\u240D2\u240A3"));
}

TEST(TextBox, PositionsCountLineBreaksAsTwo) {
    TextBox box(QStringLiteral("InBox"));
    box.SetText("12\r\n345\r\n\r\n6");
    // model position -> the character found there
    for (std::size_t pos : {0u, 1u, 4u, 6u, 9u, 11u, 12u}) {
        box.SetSelStart(pos);
        EXPECT_EQ(box.SelStart(), pos);
        EXPECT_EQ(box.ToModel(box.ToWidget(pos)), pos);
    }
    box.SetSelStart(4);
    box.SetSelLength(5);  // "345" and the line break
    EXPECT_EQ(box.SelText(), "345\r\n");
    EXPECT_EQ(box.SelLength(), 5u);
    // A position between CR and LF falls back to the end of its line.
    box.SetSelStart(3);
    EXPECT_EQ(box.SelStart(), 2u);
}

TEST(TextBox, ReplaceRangeCanSplitALineBreak) {
    TextBox box(QStringLiteral("InBox"));
    box.SetText("ab\r\ncd");
    box.ReplaceRange(2, 1, "X");  // only the CR: the LF is left alone
    EXPECT_EQ(box.Text(), "abX\ncd");
    box.SetText("ab\r\ncd");
    box.ReplaceRange(2, 2, "12");  // the whole break: the lines join
    EXPECT_EQ(box.Text(), "ab12cd");
    EXPECT_EQ(box.SelStart(), 4u);
}

TEST(TextBox, PositionsBeyondSixteenBitsAreKeptExactly) {
    TextBox box(QStringLiteral("OutBox"));
    std::string text;
    for (int i = 0; i < 2000; ++i) text += std::string(77, 'x') + "\r\n";
    box.SetText(text);
    const std::size_t pos = 150'001;
    box.SetSelStart(pos);
    EXPECT_EQ(box.SelStart(), pos);
}

TEST(TextBox, FilteredBoxTypesOnlyWhatTheFilterLets) {
    TextBox box(QStringLiteral("InBox"));
    std::vector<int> seen;
    FilterRules rules([&](int code) {
        seen.push_back(code);
        return code == 'x' ? 0 : code;
    });
    box.SetRules(rules, TextBox::Keys::Filtered);
    QTest::keyClicks(&box, QStringLiteral("1x2"));
    QTest::keyClick(&box, Qt::Key_Return);
    QTest::keyClick(&box, Qt::Key_C, Qt::ControlModifier);
    QTest::keyClick(&box, Qt::Key_3);
    QTest::keyClick(&box, Qt::Key_Backspace);
    EXPECT_EQ(box.Text(), "12\r\n\x03");
    EXPECT_EQ(seen, (std::vector<int>{'1', 'x', '2', 13, 3, '3', 8}));
}

TEST(TextBox, AltWithALetterTypesNothingInAFilteredBox) {
    TextBox box(QStringLiteral("InBox"));
    FilterRules rules([](int code) { return code; });
    box.SetRules(rules, TextBox::Keys::Filtered);
    QTest::keyClick(&box, Qt::Key_O, Qt::AltModifier);
    QTest::keyClick(&box, Qt::Key_5, Qt::AltModifier);
    EXPECT_EQ(box.Text(), "");
}

namespace tiefbild::ui {
namespace {

// The box reports each edit into its model instead of rebuilding the text: after any mix of
// typing, line breaks, deleting over breaks, undo and pasting, the model must still read as the
// screen does.
TEST(TextBox, ModelFollowsEveryEditOfTheScreen) {
    TextBox box(QStringLiteral("OutBox"));
    box.SetText("12\r\n34\r5\n6");
    std::mt19937 random(11);
    const Qt::Key keys[] = {Qt::Key_1,         Qt::Key_0,      Qt::Key_Space, Qt::Key_Return,
                            Qt::Key_Backspace, Qt::Key_Delete, Qt::Key_Left,  Qt::Key_Right,
                            Qt::Key_Up,        Qt::Key_End};
    for (int step = 0; step < 600; ++step) {
        const Qt::Key key = keys[random() % std::size(keys)];
        const Qt::KeyboardModifiers mods = random() % 5 == 0 ? Qt::ShiftModifier : Qt::NoModifier;
        if (random() % 50 == 0) {
            box.undo();
        } else if (random() % 40 == 0) {
            box.insertPlainText(QStringLiteral("7\n8"));
        } else {
            QTest::keyClick(&box, key, mods);
        }
        ASSERT_EQ(box.Text(), TextBox::FromDisplay(box.document()->toRawText())) << "step " << step;
    }
}

}  // namespace
}  // namespace tiefbild::ui
