// The size kept edit by edit must always equal a fresh measurement of the edited text, also
// where an edit cuts a CR LF in two, joins lines, or makes new breaks from lone CRs and LFs.
#include "document/livesize.h"

#include <gtest/gtest.h>

#include <random>
#include <string>

#include "document/document.h"

namespace tiefbild::document {
namespace {

void ExpectSize(const DepthMapSize& actual, const DepthMapSize& expected, const std::string& why) {
    EXPECT_EQ(actual.characters, expected.characters) << why;
    EXPECT_EQ(actual.rows, expected.rows) << why;
    EXPECT_EQ(actual.longestLine, expected.longestLine) << why;
}

std::string Edited(std::string text, std::size_t start, std::size_t length,
                   const std::string& with) {
    start = std::min(start, text.size());
    return text.replace(start, std::min(length, text.size() - start), with);
}

TEST(LiveDepthMapSize, EditsMatchAFreshMeasurement) {
    const std::string longLine(200, '5');
    const struct {
        const char* text;
        std::size_t start, length;
        const char* with;
    } cases[] = {
        {"12\r\n345", 2, 2, ""},             // the break taken out joins the lines
        {"12\r\n345", 3, 0, "9"},            // typed between CR and LF: both become lone breaks
        {"12\r\n345", 2, 1, ""},             // only the CR goes
        {"12\r\n345", 0, 8, ""},             // everything goes
        {"", 0, 0, "\r\n"},                  // a first break
        {"1\r", 2, 0, "\n"},                 // a lone CR completed to CR LF
        {"1\r\n\r\n2", 3, 2, "\r"},          // breaks replaced by a lone CR
        {longLine.c_str(), 100, 0, "\r\n"},  // a long line cut in two
        {"0\r\n1", 0, 1, "1"},               // the only zero goes
    };
    for (const auto& c : cases) {
        LiveDepthMapSize live;
        live.Reset(c.text);
        const std::string after = Edited(c.text, c.start, c.length, c.with);
        const std::string why = std::string(c.text) + " at " + std::to_string(c.start);
        ExpectSize(live.SizeAfter(c.text, c.start, c.length, c.with), MeasureDepthMap(after), why);
        live.Apply(c.text, c.start, c.length, c.with);
        ExpectSize(live.Size(), MeasureDepthMap(after), why);
        EXPECT_EQ(live.HoldsZero(), after.find('0') != std::string::npos) << why;
    }
}

// A box becomes empty in several ways; each must count the first edit alike.
TEST(LiveDepthMapSize, EveryEmptyTextCountsTheSame) {
    std::string manyRows;
    for (int i = 0; i < 1000; ++i) manyRows += "0\r\n";
    LiveDepthMapSize never;
    LiveDepthMapSize reset;
    reset.Reset("");
    LiveDepthMapSize emptied;
    emptied.Reset("12\r\n3");
    emptied.Apply("12\r\n3", 0, 5, "");
    for (LiveDepthMapSize* live : {&never, &reset, &emptied}) {
        ExpectSize(live->Size(), MeasureDepthMap(""), "empty");
        ExpectSize(live->SizeAfter("", 0, 0, manyRows), MeasureDepthMap(manyRows), "first paste");
        live->Apply("", 0, 0, manyRows);
        ExpectSize(live->Size(), MeasureDepthMap(manyRows), "after the paste");
    }
}

// Long runs of random edits through the document's model, made of the characters that change
// the measure: digits, blanks, CR, LF and the zero.
TEST(LiveDepthMapSize, RandomEditsKeepTheSizeExact) {
    std::mt19937 random(7);
    const std::string alphabet = "05 \r\n\r\n1";
    TextModel model(true);
    model.Assign("1234\r\n");
    for (int step = 0; step < 4000; ++step) {
        const std::string& text = model.Text();
        const std::size_t start = random() % (text.size() + 1);
        const std::size_t length = random() % 4 == 0 ? random() % 6 : 0;
        std::string with;
        for (std::size_t n = random() % 4; n > 0; --n) with += alphabet[random() % alphabet.size()];
        const std::string after = Edited(text, start, length, with);
        const std::string why = "step " + std::to_string(step);
        ExpectSize(model.Size().SizeAfter(text, start, length, with), MeasureDepthMap(after), why);
        model.Replace(start, length, with);
        ASSERT_EQ(model.Text(), after);
        ExpectSize(model.Size().Size(), MeasureDepthMap(after), why);
        ASSERT_EQ(model.Size().HoldsZero(), after.find('0') != std::string::npos) << why;
        if (HasFailure()) return;
    }
}

}  // namespace
}  // namespace tiefbild::document
