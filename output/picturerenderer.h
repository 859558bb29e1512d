// tiefbild-build's side of PNG pictures: finds tiefbild-picture (picturemain.cpp), starts it
// with posix_spawn (a fixed path and an argument list, no shell), hands it the stereogram's
// lines through a pipe, one per line, and copies the PNG it writes back to the builder's output.
// The program is looked for beside the builder's own executable first (the build tree), then
// where the package installs it relative to that executable (../libexec/tiefbild/ from bin/).
// What it writes back must be a whole PNG (its signature first, its end chunk last): a helper
// that ends with no picture or a cut one is a failure, whatever its exit status.
//   PictureRenderer r(FindPictureProgram().path); r.Start(layout); r.Line("abc..."); r.Finish(sink)
#pragma once

#include <sys/types.h>

#include <csignal>
#include <cstdio>
#include <string>
#include <string_view>

#include "output/pngpicture.h"
#include "output/stereogramoutput.h"

namespace tiefbild::output {

struct PictureProgram {
    std::string path;    // empty when it is in neither place
    std::string looked;  // where it was sought, "A or B"
    // Why it could not be sought: the builder's own path is unknown (no /proc), in the
    // system's words; empty otherwise.
    std::string unknownFolder;
};

PictureProgram FindPictureProgram();

// The first eight bytes of every PNG file, and its last twelve: the empty end chunk.
inline constexpr std::string_view kPngSignature = "\x89PNG\r\n\x1A\n";
inline constexpr std::string_view kPngEnd{"\0\0\0\0IEND\xAE\x42\x60\x82", 12};

class PictureRenderer : public PngDrawer {
public:
    explicit PictureRenderer(std::string program) : m_program(std::move(program)) {}
    ~PictureRenderer() override;
    PictureRenderer(const PictureRenderer&) = delete;
    PictureRenderer& operator=(const PictureRenderer&) = delete;

    // Empty when the program runs; else why not.
    std::string Start(const PngLayout& layout) override;
    void Line(std::string_view cp1252) override;
    // Ends the lines and copies the picture to the sink.
    std::string Finish(Sink& sink) override;

private:
    void CloseInput();
    // The program's exit status in words; empty for success.
    std::string Ended(int status) const;

    std::string m_program;
    pid_t m_pid = -1;
    int m_in = -1;          // its standard input
    int m_out = -1;         // its standard output
    bool m_broken = false;  // it stopped reading
    std::string m_buffer;
    struct sigaction m_oldPipe {};
};

}  // namespace tiefbild::output
