#pragma once

// Writes an image of 32-bit colours as an uncompressed 24-bit Windows bitmap: the file header,
// the info header, then the rows from the bottom of the image upwards, each padded to a multiple
// of four bytes. Numbers are little-endian, written field by field.

#include <cstdint>
#include <ostream>
#include <span>
#include <string_view>

#include "engine/core/Color.h"

namespace bix {

enum class BmpCompression : std::uint32_t { RGB = 0, RLE8 = 1, RLE4 = 2, BitFields = 3, JPEG = 4, PNG = 5 };

struct BmpFileHeader {
    static constexpr int Size = 14;
    std::uint16_t Type = 19778;  // "BM"
    std::uint32_t FileSize = 0;
    std::uint32_t Reserved = 0;
    std::uint32_t Offset = 54;
};

struct BmpInfoHeader {
    static constexpr int Size = 40;
    std::uint32_t HeaderSize = 40;
    std::int32_t Width = 0;
    std::int32_t Height = 0;
    std::uint16_t Planes = 1;
    std::uint16_t BitsPerPixel = 24;
    BmpCompression Compression = BmpCompression::RGB;
    std::uint32_t ImageSize = 0;
    std::int32_t XPelsPerMeter = 0;
    std::int32_t YPelsPerMeter = 0;
    std::uint32_t ClrUsed = 0;
    std::uint32_t ClrImportant = 0;
};

class BmpEncoder {
public:
    static constexpr std::string_view Extension = "bmp";

    // "BMP" or "DIP" in any case.
    static bool IsSupportedFileExtension(std::string_view extension);

    // Writes the whole file and flushes; the stream stays the caller's. Refused (false, nothing
    // written) when a side is not positive, the content is not width x height colours, or the
    // file would not fit the format's 32-bit sizes; false also when the stream fails.
    static bool Encode(int width, int height, std::ostream& stream, std::span<const engine::Color32> content);

    static void Write(std::ostream& writer, const BmpFileHeader& header);
    static void Write(std::ostream& writer, const BmpInfoHeader& header);
    // Blue, green, red per colour, rows of `width` colours followed by their padding.
    static void WriteImage(std::ostream& writer, int width, int height, std::span<const engine::Color32> content,
                           std::uint32_t imageSize);

    // Padding bytes after a row of `width` pixels.
    static int RowPadding(int width) { return (3 * width) % 4 == 0 ? 0 : 4 - (3 * width) % 4; }
};

}  // namespace bix
