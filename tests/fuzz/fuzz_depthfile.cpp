// Fuzzes the depth-file loader. The input is the bytes of a file. NormaliseDepthFile must leave
// no line break but CR LF, keep every other byte in order, end in CR LF only where the file held
// an empty last line, and give the same text whole and fed in pieces (as the command-line
// builder feeds it). The input is then saved as a depth-map text and read back: the reload is
// always what the loader makes of the saved bytes (the text and CR LF), and exactly the saved text
// whenever that text holds no lone CR and no lone LF, which is every text the loader hands out. The
// file lives at one path per process, removed at exit.
#include <unistd.h>

#include <QString>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "document/depthfile.h"
#include "engine/depthfile.h"
#include "fuzzcheck.h"

using namespace tiefbild::document;
using tiefbild::fuzz::Printable;

namespace {

std::string g_path;

void RemoveFile() { ::unlink(g_path.c_str()); }

// Every CR followed by LF and every LF preceded by CR.
bool OnlyCrLf(std::string_view s) {
    for (std::size_t i = 0; i < s.size(); ++i) {
        if (s[i] == '\r' && (i + 1 == s.size() || s[i + 1] != '\n')) return false;
        if (s[i] == '\n' && (i == 0 || s[i - 1] != '\r')) return false;
    }
    return true;
}

std::string WithoutBreaks(std::string_view s) {
    std::string out;
    for (char c : s) {
        if (c != '\r' && c != '\n') out += c;
    }
    return out;
}

// Line ends in the file: CR LF, a lone CR or a lone LF each count once.
std::size_t LineEnds(std::string_view s) {
    std::size_t ends = 0;
    for (std::size_t i = 0; i < s.size(); ++i) {
        if (s[i] == '\r' && i + 1 < s.size() && s[i + 1] == '\n') ++i;
        if (s[i] == '\r' || s[i] == '\n') ++ends;
    }
    return ends;
}

std::size_t CrLfs(std::string_view s) {
    std::size_t n = 0;
    for (std::size_t at = s.find("\r\n"); at != s.npos; at = s.find("\r\n", at + 2)) ++n;
    return n;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    const char* dir = std::getenv("TMPDIR");
    g_path = std::string(dir && *dir ? dir : "/tmp") + "/tiefbild-fuzz-depthfile-" +
             std::to_string(::getpid()) + ".txt";
    std::atexit(RemoveFile);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    const std::string text = tiefbild::engine::NormaliseDepthFile(bytes);
    const auto where = [&] { return Printable(bytes) + " joined " + Printable(text); };

    FUZZ_CHECK(OnlyCrLf(text), "lone line break in " + where());
    FUZZ_CHECK(WithoutBreaks(text) == WithoutBreaks(bytes), "bytes changed in " + where());
    const bool endsInBreak = !bytes.empty() && (bytes.back() == '\r' || bytes.back() == '\n');
    FUZZ_CHECK(CrLfs(text) == LineEnds(bytes) - (endsInBreak ? 1 : 0),
               "line count differs in " + where());

    tiefbild::engine::DepthFileNormaliser pieces;
    std::string streamed;
    for (std::size_t at = 0; at < bytes.size();) {
        const std::size_t piece = 1 + static_cast<unsigned char>(bytes[at]) % 7;
        pieces.Feed(bytes.substr(at, piece), streamed);
        at += piece;
    }
    pieces.Finish();
    FUZZ_CHECK(streamed == text,
               "in pieces the loader gives " + Printable(streamed) + " for " + where());

    const QString path = QString::fromStdString(g_path);
    for (const std::string_view saved : {bytes, std::string_view(text)}) {
        const auto written = WriteDepthFile(path, saved);
        FUZZ_CHECK(!written, "save failed: error " + std::to_string(written->number));
        const LoadResult loaded = ReadDepthFile(path);
        FUZZ_CHECK(!loaded.error, "reload failed: error " + std::to_string(loaded.error->number));
        const auto round = [&] {
            return "saved " + Printable(saved) + " reloaded " + Printable(loaded.text);
        };
        FUZZ_CHECK(loaded.text == tiefbild::engine::NormaliseDepthFile(std::string(saved) + "\r\n"),
                   round());
        if (OnlyCrLf(saved)) FUZZ_CHECK(loaded.text == saved, round());
    }
    return 0;
}
