#include "output/stereogramoutput.h"

#include <array>
#include <cstring>

#include "engine/builder.h"
#include "output/pngpicture.h"
#include "output/svgpicture.h"
#include "text/cp1252.h"

namespace tiefbild::output {

namespace {

constexpr std::size_t kBlockSize = std::size_t{64} * 1024;

// Buffers the stereogram lines as UTF-8, escaped for a web page with html, and hands them to the
// sink in large blocks.
class LineWriter {
public:
    LineWriter(Sink& sink, bool crlf, bool html) : m_sink(sink), m_crlf(crlf) {
        for (int b = 0; b < 256; ++b) {
            const std::string utf8 = html
                                         ? HtmlCharacter(static_cast<unsigned char>(b))
                                         : text::Cp1252ToUtf8(std::string(1, static_cast<char>(b)));
            Code& code = m_utf8[static_cast<std::size_t>(b)];
            std::memcpy(code.data(), utf8.data(), utf8.size());
            code[kCodeLength] = static_cast<char>(utf8.size());
        }
    }

    // Text outside the lines, such as the head of a web page.
    void WriteRaw(std::string_view text) {
        if (m_used + text.size() > m_buffer.size() && !Flush()) return;
        if (text.size() > m_buffer.size()) {
            m_sink.Write(text);
            return;
        }
        std::memcpy(m_buffer.data() + m_used, text.data(), text.size());
        m_used += text.size();
    }

    void Write(std::string_view line) {
        // Lines longer than the builder makes (text from elsewhere) go in pieces of that size.
        while (line.size() > engine::kMaxBuiltLine) {
            if (!Reserve()) return;
            m_used = Encode(line.substr(0, engine::kMaxBuiltLine), m_buffer.data() + m_used);
            line.remove_prefix(engine::kMaxBuiltLine);
        }
        if (!Reserve()) return;
        char* p = m_buffer.data() + Encode(line, m_buffer.data() + m_used);
        if (m_crlf) *p++ = '\r';
        *p++ = '\n';
        m_used = static_cast<std::size_t>(p - m_buffer.data());
    }

    // False once a write has failed. After a failure nothing more is written and the buffer
    // stays empty, so every further line is a no-op instead of filling the buffer past its end.
    bool Flush() {
        if (m_used > 0) m_sink.Write(std::string_view(m_buffer.data(), m_used));
        m_used = 0;
        return !Failed();
    }
    bool Failed() const { return m_sink.Failure().has_value(); }

private:
    // Room for one more line of at most kMaxBuiltLine characters.
    bool Reserve() { return m_used + kMaxLineBytes <= m_buffer.size() || Flush(); }

    // Writes the characters' UTF-8 at `p`; the new end of the buffer's used part.
    std::size_t Encode(std::string_view characters, char* p) {
#pragma GCC unroll 4
        for (const char c : characters) {
            // The whole entry is stored; the length byte and any unused ones are overwritten next.
            const Code& code = m_utf8[static_cast<unsigned char>(c)];
            std::memcpy(p, code.data(), code.size());
            p += code[kCodeLength];
        }
        return static_cast<std::size_t>(p - m_buffer.data());
    }

    // A character's bytes (five at most, for "&amp;") followed by their number in the last byte.
    using Code = std::array<char, 8>;
    static constexpr std::size_t kCodeLength = 7;
    // Five bytes per character at most, a line end, and room for the spare bytes of the copy.
    static constexpr std::size_t kMaxLineBytes = engine::kMaxBuiltLine * 5 + 2 + sizeof(Code);

    Sink& m_sink;
    bool m_crlf;
    std::array<Code, 256> m_utf8{};
    std::array<char, kBlockSize> m_buffer;
    std::size_t m_used = 0;
};

// The parts all forms share: the sink, and finishing it once the form's tail is written.
class OutputBase : public StereogramOutput {
public:
    explicit OutputBase(Sink& sink) : m_sink(sink) {}
    bool Failed() const override { return m_sink.Failure().has_value(); }

protected:
    bool FinishSink() { return m_sink.Finish(); }
    Sink& m_sink;
};

class TextOutput : public OutputBase {
public:
    TextOutput(const StereogramFacts& facts, Sink& sink, bool page)
        : OutputBase(sink), m_facts(facts), m_page(page), m_writer(sink, facts.crlf, page) {}

    bool Begin() override {
        if (m_page) m_writer.WriteRaw(HtmlPageHead(PageOf(m_facts), LineEnd()));
        return true;
    }
    void Line(std::string_view cp1252) override { m_writer.Write(cp1252); }
    bool Finish() override {
        if (m_page) m_writer.WriteRaw(HtmlPageTail(LineEnd()));
        return m_writer.Flush() && FinishSink();
    }

private:
    std::string_view LineEnd() const { return m_facts.crlf ? "\r\n" : "\n"; }
    static HtmlPage PageOf(const StereogramFacts& facts) {
        HtmlPage page;
        page.title = facts.title;
        page.language = facts.language;
        page.columns = facts.columns;
        page.period = facts.period;
        page.guides = facts.guides;
        page.crossed = facts.crossed;
        return page;
    }

    StereogramFacts m_facts;
    bool m_page;
    LineWriter m_writer;
};

class SvgOutput : public OutputBase {
public:
    SvgOutput(const StereogramFacts& facts, Sink& sink)
        : OutputBase(sink), m_layout(LayoutOf(facts)), m_writer(sink, false, false) {}

    bool Begin() override {
        m_writer.WriteRaw(SvgHead(m_layout));
        return true;
    }
    void Line(std::string_view cp1252) override {
        m_writer.WriteRaw(SvgLine(m_layout, m_row++, cp1252));
    }
    bool Finish() override {
        m_writer.WriteRaw(SvgTail());
        return m_writer.Flush() && FinishSink();
    }

private:
    PictureLayout m_layout;
    LineWriter m_writer;
    int m_row = 0;
};

class PngOutput : public OutputBase {
public:
    PngOutput(const StereogramFacts& facts, Sink& sink, PngDrawer& drawer)
        : OutputBase(sink), m_layout(LayoutOf(facts)), m_drawer(drawer) {}

    bool Begin() override {
        m_problem = m_drawer.Start(m_layout);
        return m_problem.empty();
    }
    void Line(std::string_view cp1252) override { m_drawer.Line(cp1252); }
    bool Finish() override {
        m_problem = m_drawer.Finish(m_sink);
        // A failed write to the sink is the sink's to tell, before the drawer's own problem.
        if (Failed()) m_problem.clear();
        return m_problem.empty() && !Failed() && FinishSink();
    }

private:
    PictureLayout m_layout;
    PngDrawer& m_drawer;
};

}  // namespace

PictureLayout LayoutOf(const StereogramFacts& facts) {
    PictureLayout layout;
    layout.columns = facts.columns;
    layout.rows = facts.rows;
    layout.period = facts.period;
    layout.cellHeight = facts.cellHeight;
    layout.dark = facts.dark;
    layout.guides = facts.guides;
    return layout;
}

FormNeeds NeedsOf(Form form, const PictureLayout& layout) {
    FormNeeds needs;
    if (form == Form::Svg) needs.rowsFirst = true;
    if (form == Form::Png) {
        needs.rowsFirst = needs.binary = needs.drawer = true;
        needs.maxRows = static_cast<std::size_t>(PngMaxRows(layout));
    }
    return needs;
}

std::unique_ptr<StereogramOutput> MakeOutput(Form form, const StereogramFacts& facts, Sink& sink,
                                             PngDrawer* drawer) {
    switch (form) {
        case Form::Page:
            return std::make_unique<TextOutput>(facts, sink, true);
        case Form::Svg:
            return std::make_unique<SvgOutput>(facts, sink);
        case Form::Png:
            if (drawer == nullptr) return nullptr;
            return std::make_unique<PngOutput>(facts, sink, *drawer);
        case Form::Text:
            break;
    }
    return std::make_unique<TextOutput>(facts, sink, false);
}

}  // namespace tiefbild::output
