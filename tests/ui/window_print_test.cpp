// Printing through the real window and the scripted printer (mainwindow_print.cpp).

#include "platform/codec.h"
#include "tests/ui/mainwindow_fixture.h"

namespace tiefbild::test {
namespace {

// Builds a stereogram from two rows, turns on both print items and asks for two copies. Each copy
// logs the output box text as one line, then two empty lines, then the steps. The copies are
// parted by "newpage", the font line opens the job and "enddoc" closes it.
TEST_F(MainWindowTest, PrintBothItemsInTwoCopies) {
    In().SetText("12\r\n34");
    Build();
    Choose(ui::Command::PrintSteps);
    Choose(ui::Command::PrintStereogram);
    platform.copies = 2;
    Out().setFocus();
    Choose(ui::Command::Print);
    const std::string out = "line " + platform::FromCp1252(Out().Text()).toStdString();
    // In the steps each row starts after 16 blanks; the CR stays at the row's end and no LF
    // appears.
    const std::string steps = "line " + std::string(16, ' ') + "12\r" + std::string(16, ' ') + "34";
    const std::vector<std::string> expected = {"font Courier New 10 bold",
                                               out,
                                               "line ",
                                               "line ",
                                               steps,
                                               "newpage",
                                               out,
                                               "line ",
                                               "line ",
                                               steps,
                                               "enddoc"};
    EXPECT_EQ(platform.printLog, expected);
    EXPECT_EQ(Doc().Snapshot(document::Part::DepthMap), In().Text());
    EXPECT_EQ(Doc().Snapshot(document::Part::Stereogram), Out().Text());
}

TEST_F(MainWindowTest, PrintStepsBreaksLongLines) {
    In().SetText(std::string(70, '7'));
    Choose(ui::Command::PrintSteps);
    Choose(ui::Command::Print);
    ASSERT_EQ(platform.printLog.size(), 3u);
    // The 70 digits break after 65: the first part keeps the 16-blank indent and the last 5 digits
    // follow a CR LF and 15 blanks. The log holds just the font line, this line and enddoc.
    EXPECT_EQ(platform.printLog[1], "line " + std::string(16, ' ') + std::string(65, '7') + "\r\n" +
                                        std::string(15, ' ') + std::string(5, '7'));
}

// Cancelling the dialog prints nothing and leaves the depth-map snapshot as it was. When the font
// cannot be made, the job still opens and ends, and one message titled Print is shown.
TEST_F(MainWindowTest, PrintCancelledOrWithoutFont) {
    In().SetText("12");
    Choose(ui::Command::PrintSteps);
    Type("3");
    const std::string snapshot = Doc().Snapshot(document::Part::DepthMap);
    platform.printCancelled = true;
    Choose(ui::Command::Print);
    EXPECT_TRUE(platform.printLog.empty());
    EXPECT_EQ(Doc().Snapshot(document::Part::DepthMap), snapshot);
    platform.printCancelled = false;
    platform.printFontFails = true;
    Choose(ui::Command::Print);
    EXPECT_EQ(platform.printLog, (std::vector<std::string>{"font Courier New 10 bold", "enddoc"}));
    ASSERT_EQ(platform.messages.size(), 1u);
    EXPECT_EQ(platform.messages[0].title, QStringLiteral("Print"));
    EXPECT_EQ(Doc().Snapshot(document::Part::DepthMap), In().Text());
}

}  // namespace
}  // namespace tiefbild::test
