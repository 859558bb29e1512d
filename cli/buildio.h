// tiefbild-build's input and output plumbing: the one-line messages for a file that cannot be
// read or written, and the depth map read from its input, streamed once, or, where the build
// needs the whole map before its first line (crossed viewing turns depth round within the whole
// map's levels; a picture's size), surveyed first: a regular file is then read a second time, a
// pipe or terminal is held, 64 bytes a row, up to a bound.
//   MapInput map(stdin, "standard input"); map.Survey(limit);  -> rows, levels, rows held
#pragma once

#include <sys/types.h>

#include <array>
#include <cstdio>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/depthmap.h"
#include "output/sink.h"

namespace tiefbild::cli {

inline constexpr std::string_view kProgram = "tiefbild-build";
inline constexpr std::size_t kChunkSize = std::size_t{64} * 1024;

// "tiefbild-build: NAME: the system's words for error".
std::string InputError(const std::string& inputName, int error);
std::string OutputError(std::string_view outputName, int error);
// The line for a sink that failed: a failed write in the system's words for its errno, a file
// the file layer refused or could not put in place in the file layer's words.
std::string SinkFailure(const output::Sink& sink, std::string_view outputName);

struct FileCloser {
    void operator()(std::FILE* file) const { std::fclose(file); }
};

using Row = std::array<char, engine::kRowCells>;

// Reads the whole map from input, handing each row to onRow, until the end or until stop()
// says so. False on a read error, with errno.
bool ReadRows(std::FILE* input, const std::function<void(const Row&)>& onRow,
              const std::function<bool()>& stop);

// The most rows a map on a pipe is held with: 256 MiB, as tiefbild-map holds a picture.
inline constexpr std::size_t kMaxHeldRows = std::size_t{256} * 1024 * 1024 / sizeof(Row);

class MapInput {
public:
    MapInput(std::FILE* input, std::string name) : m_input(input), m_name(std::move(name)) {}

    enum class Survey { Done, ReadError, TooManyRows };
    // Reads the map through once for its rows and levels, holding its rows where it cannot be
    // read again. A held map stops at holdLimit + 1 rows (TooManyRows); one with countLimit
    // rows stops there when it is not read again (the caller refuses it by Rows()).
    Survey SurveyMap(std::size_t countLimit, std::size_t holdLimit = kMaxHeldRows);
    // Back to the start for the lines; false with errno when the file cannot seek.
    bool Rewind();
    // Hands out the rows: the held ones, or those read now. False on a read error.
    bool EachRow(const std::function<void(const Row&)>& onRow, const std::function<bool()>& stop);

    std::size_t Rows() const { return m_rows; }
    bool Counted() const { return m_start.has_value(); }  // all rows counted, not just held
    const engine::LevelRange& Levels() const { return m_range; }
    const std::string& Name() const { return m_name; }

private:
    std::FILE* m_input;
    std::string m_name;
    std::optional<off_t> m_start;  // where a regular file is read again from
    bool m_surveyed = false;
    std::vector<Row> m_held;
    std::size_t m_rows = 0;
    engine::LevelRange m_range;
};

}  // namespace tiefbild::cli
