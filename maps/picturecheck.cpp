/*
 * Checks picture data before decoding: it walks a JPEG's marker segments to its end marker,
 * estimates the memory of a JPEG decoded at one eighth, and searches an SVG's text for percent
 * lengths inside its root. JpegIsWhole seeks to `start` and hands the device to a ByteSource,
 * which reads it in 64 KiB blocks. WalkJpeg steps over each segment by its length field, and after
 * a start-of-scan segment MarkerAfterScan runs through the entropy-coded bytes to the next real
 * marker. Both device-reading functions put the device back where it was once their seek to
 * `start` has succeeded.
 */
#include "maps/picturecheck.h"

#include <QByteArray>
#include <QIODevice>
#include <QRegularExpression>
#include <array>

namespace tiefbild::maps {

namespace {

// Bytes from the device through a block buffer; -1 at the end.
class ByteSource {
public:
    explicit ByteSource(QIODevice& device) : m_device(device) {}
    // Refills the block only when every byte in it has been handed out. An empty or failed read
    // leaves m_size at 0, so a later call asks the device again.
    int Next() {
        if (m_at == m_size) {
            m_size = m_device.read(m_block.data(), static_cast<qint64>(m_block.size()));
            m_at = 0;
            if (m_size <= 0) {
                m_size = 0;
                return -1;
            }
        }
        // The cast through unsigned char makes bytes 0x80 to 0xFF come out as 128 to 255, so they
        // never meet the -1 end value.
        return static_cast<unsigned char>(m_block[static_cast<std::size_t>(m_at++)]);
    }
    // Skips `count` bytes; false when the data ends first.
    bool Skip(int count) {
        for (; count > 0; --count) {
            if (Next() < 0) return false;
        }
        return true;
    }

private:
    QIODevice& m_device;
    std::array<char, std::size_t{64} * 1024> m_block{};
    qint64 m_at = 0, m_size = 0;
};

constexpr int kStartOfImage = 0xD8, kEndOfImage = 0xD9, kStartOfScan = 0xDA;

// These are the markers without a length field: the restart markers RST0 to RST7, TEM (0x01) and
// SOI.
bool StandsAlone(int marker) {
    return (marker >= 0xD0 && marker <= 0xD7) || marker == 0x01 || marker == kStartOfImage;
}

// Past the entropy-coded data of a scan: the marker that ends it, or -1 at the end of the data.
int MarkerAfterScan(ByteSource& bytes) {
    // Inside a scan, FF 00 is a data byte and FF D0 to D7 are restarts, so both are stepped over.
    // Any other byte after a run of FF is the next marker; for example, FF FF D9 returns 0xD9.
    for (int byte = bytes.Next(); byte >= 0; byte = bytes.Next()) {
        if (byte != 0xFF) continue;
        int next = bytes.Next();
        while (next == 0xFF) next = bytes.Next();  // fill bytes
        if (next < 0) return -1;
        if (next == 0x00 || (next >= 0xD0 && next <= 0xD7)) continue;  // a stuffed FF, a restart
        return next;
    }
    return -1;
}

bool WalkJpeg(ByteSource& bytes) {
    // The data must open with exactly FF D8; anything else, including an empty device, is not a
    // whole JPEG.
    if (bytes.Next() != 0xFF || bytes.Next() != kStartOfImage) return false;
    int marker = -1;
    for (;;) {
        // A marker of -1 means the next one must be read here. Otherwise it holds the marker
        // MarkerAfterScan already consumed, and it must not be read twice.
        if (marker < 0) {
            int byte = bytes.Next();
            if (byte != 0xFF) return false;
            while (byte == 0xFF) byte = bytes.Next();
            if (byte < 0) return false;
            marker = byte;
        }
        if (marker == kEndOfImage) return true;
        if (StandsAlone(marker)) {
            marker = -1;
            continue;
        }
        const int high = bytes.Next(), low = bytes.Next();
        if (high < 0 || low < 0) return false;
        // The big-endian length counts its own two bytes, so 00 10 leaves 14 payload bytes to
        // skip. A length under 2 fails the walk.
        const int length = high << 8 | low;
        if (length < 2 || !bytes.Skip(length - 2)) return false;
        if (marker != kStartOfScan) {
            marker = -1;
            continue;
        }
        // The scan ends at the next marker that is not a restart, and that marker is handled on
        // the next pass.
        marker = MarkerAfterScan(bytes);
        if (marker < 0) return false;  // the data ends inside the scan
    }
}

}  // namespace

bool JpegIsWhole(QIODevice& device, qint64 start) {
    const qint64 position = device.pos();
    // If the seek fails, the function returns before anything has been read.
    if (!device.seek(start)) return false;
    ByteSource bytes(device);
    const bool whole = WalkJpeg(bytes);
    device.seek(position);
    return whole;
}

// Each side is rounded up to whole eighths, so 65,500 gives 8188, and each pixel takes 4 bytes.
// The 64-bit arithmetic keeps the product from overflowing int.
std::int64_t ScaledJpegBytes(QSize stored) {
    const std::int64_t width = (std::int64_t{stored.width()} + 7) / 8;
    const std::int64_t height = (std::int64_t{stored.height()} + 7) / 8;
    return width * height * 4;
}

bool SvgUsesPercent(QIODevice& device, qint64 start) {
    const qint64 position = device.pos();
    if (!device.seek(start)) return false;
    // Everything from `start` to the device's end is read into memory at once.
    const QByteArray text = device.read(device.size() - start);
    device.seek(position);
    // Only text after the first '>' following "<svg" is searched, so a percent size in the root's
    // own tag does not count.
    const qsizetype root = text.indexOf("<svg");
    const qsizetype inside = root < 0 ? -1 : text.indexOf('>', root);
    if (inside < 0) return false;
    // The pattern matches an attribute name at the start or after whitespace, then '=', a quote, a
    // signed decimal number with an optional exponent, and '%'; for example, " width='100%'". It
    // is static so it is compiled once.
    static const QRegularExpression percent(
        QStringLiteral(R"((?:^|\s)(?:x|y|width|height|cx|cy|r|rx|ry|x1|y1|x2|y2)\s*=\s*)"
                       R"(["']\s*[-+]?[0-9.]+(?:[eE][-+]?[0-9]+)?\s*%)"));
    return QString::fromUtf8(text.mid(inside + 1)).contains(percent);
}

}  // namespace tiefbild::maps
