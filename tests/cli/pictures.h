// Pictures for the map tests, made in memory: encoded in a format, and a PNG whose header claims
// a size its data does not have (the reader decides on the header alone whether to refuse it).
#pragma once

#include <gtest/gtest.h>

#include <QBuffer>
#include <QByteArray>
#include <QImage>

namespace tiefbild::cli {

inline QByteArray Encode(const QImage& image, const char* format) {
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    EXPECT_TRUE(image.save(&buffer, format)) << format;
    return bytes;
}

// CRC-32 of PNG chunks.
inline quint32 Crc32(const QByteArray& bytes) {
    quint32 crc = 0xFFFFFFFF;
    for (const char byte : bytes) {
        crc ^= quint8(byte);
        for (int k = 0; k < 8; ++k) crc = (crc >> 1) ^ (0xEDB88320 & (0 - (crc & 1)));
    }
    return ~crc;
}

// A PNG whose header claims the given size; its pixel data is that of a 1 x 1 picture.
inline QByteArray PngClaiming(int width, int height) {
    QByteArray png = Encode(QImage(1, 1, QImage::Format_RGB32), "PNG");
    // Signature (8), IHDR length (4) and type (4), then width and height, big-endian, and the
    // chunk's CRC over its type and data.
    auto put = [&](int at, quint32 value) {
        for (int k = 0; k < 4; ++k) png[at + k] = char(value >> (24 - 8 * k));
    };
    put(16, quint32(width));
    put(20, quint32(height));
    put(29, Crc32(png.mid(12, 17)));
    return png;
}

// A baseline JPEG whose frame header claims the given size (at most 65535 each way); its data
// is that of an 8 x 8 picture, so a reader that decodes it finds the data short.
inline QByteArray JpegClaiming(int width, int height) {
    QImage small(8, 8, QImage::Format_RGB32);
    small.fill(Qt::gray);
    QByteArray jpeg = Encode(small, "JPEG");
    // The frame header: FF C0, its length (2), the sample precision (1), then height and width,
    // big-endian.
    const qsizetype frame = jpeg.indexOf(QByteArray("\xFF\xC0", 2));
    EXPECT_GE(frame, 0) << "no baseline frame header";
    if (frame < 0) return jpeg;
    jpeg[frame + 5] = char(height >> 8);
    jpeg[frame + 6] = char(height);
    jpeg[frame + 7] = char(width >> 8);
    jpeg[frame + 8] = char(width);
    return jpeg;
}

}  // namespace tiefbild::cli
