// tiefbild-build's side of PNG pictures: finds tiefbild-picture (picturemain.cpp), starts it
// with posix_spawn (a fixed path and an argument list, no shell), hands it the stereogram's
// lines through a pipe, one per line, and copies the PNG it writes back to the builder's output.
// The program is looked for beside the builder's own executable first (the build tree), then
// where the package installs it relative to that executable (../libexec/tiefbild/ from bin/).
//   PictureRenderer r; r.Start(FindPictureProgram(), layout); r.Line("abc..."); r.Finish(out)
#pragma once

#include <sys/types.h>

#include <csignal>
#include <cstdio>
#include <string>
#include <string_view>

#include "cli/pngpicture.h"

namespace tiefbild::cli {

// The program's path, or empty when it is in neither place; `looked` names where it was sought.
std::string FindPictureProgram(std::string& looked);

class PictureRenderer {
public:
    PictureRenderer() = default;
    ~PictureRenderer();
    PictureRenderer(const PictureRenderer&) = delete;
    PictureRenderer& operator=(const PictureRenderer&) = delete;

    // Empty when the program runs; else why not.
    std::string Start(const std::string& program, const PngLayout& layout);
    // One line of Windows-1252 characters; the renderer takes exactly the layout's rows.
    void Line(std::string_view cp1252);
    // Ends the lines and copies the picture to out. Empty when all of it reached out; else the
    // reason, and outputError is the errno of a failed write to out (0 for the renderer's own
    // failures).
    std::string Finish(std::FILE* out, int& outputError);

private:
    void CloseInput();

    pid_t m_pid = -1;
    int m_in = -1;   // its standard input
    int m_out = -1;  // its standard output
    bool m_broken = false;  // it stopped reading
    std::string m_buffer;
    struct sigaction m_oldPipe {};
};

}  // namespace tiefbild::cli
