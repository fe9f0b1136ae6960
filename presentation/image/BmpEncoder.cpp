/*
 * Writes pixels as an uncompressed-size 24-bit layout of three bytes each, behind a file header
 * and an info header. Encode checks the sizes, fills in both headers and then writes header, info
 * and pixels in that order, as the offsets depend on it. Numbers go out byte by byte, low byte
 * first, so the result does not depend on the machine's byte order.
 */
#include "presentation/image/BmpEncoder.h"

#include <cctype>
#include <limits>
#include <string>
#include <vector>

namespace bix {

namespace {
void Put16(std::ostream& w, std::uint16_t v) {
    const char b[2] = {static_cast<char>(v & 0xff), static_cast<char>(v >> 8)};
    w.write(b, 2);
}
void Put32(std::ostream& w, std::uint32_t v) {
    const char b[4] = {static_cast<char>(v & 0xff), static_cast<char>((v >> 8) & 0xff),
                       static_cast<char>((v >> 16) & 0xff), static_cast<char>(v >> 24)};
    w.write(b, 4);
}
}  // namespace

// Case is ignored, but the extension must come without its dot: "bmp" matches and ".bmp" does not.
// The cast to unsigned char is needed because toupper is undefined for negative values.
bool BmpEncoder::IsSupportedFileExtension(std::string_view extension) {
    std::string upper(extension);
    for (char& c : upper) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return upper == "BMP" || upper == "DIP";
}

// Fields are written one at a time, so struct padding never reaches the stream. These four make 14
// bytes.
void BmpEncoder::Write(std::ostream& writer, const BmpFileHeader& header) {
    Put16(writer, header.Type);
    Put32(writer, header.FileSize);
    Put32(writer, header.Reserved);
    Put32(writer, header.Offset);
}

// The order is the format's own and must not change; the fields add up to 40 bytes.
void BmpEncoder::Write(std::ostream& writer, const BmpInfoHeader& header) {
    Put32(writer, header.HeaderSize);
    Put32(writer, static_cast<std::uint32_t>(header.Width));
    Put32(writer, static_cast<std::uint32_t>(header.Height));
    Put16(writer, header.Planes);
    Put16(writer, header.BitsPerPixel);
    Put32(writer, static_cast<std::uint32_t>(header.Compression));
    Put32(writer, header.ImageSize);
    Put32(writer, static_cast<std::uint32_t>(header.XPelsPerMeter));
    Put32(writer, static_cast<std::uint32_t>(header.YPelsPerMeter));
    Put32(writer, header.ClrUsed);
    Put32(writer, header.ClrImportant);
}

void BmpEncoder::WriteImage(std::ostream& writer, int width, int, std::span<const engine::Color32> content,
                            std::uint32_t imageSize) {
    // Starts as zeros, so the padding bytes skipped below need no writing.
    std::vector<char> buffer(imageSize, 0);
    const std::size_t row = static_cast<std::size_t>(3 * width + RowPadding(width));
    std::size_t at = 0;
    for (std::size_t i = 0; i < content.size(); ++i) {
        // Jumps over the padding at each new row: with width 2 and 2 bytes of padding a row is 8
        // bytes, and pixel 2 starts at byte 8. Rows keep the order of content, which a BMP of
        // positive height shows from the bottom up.
        if (i > 0 && i % static_cast<std::size_t>(width) == 0) at = (i / static_cast<std::size_t>(width)) * row;
        if (at + 3 > buffer.size()) break;
        buffer[at++] = static_cast<char>(content[i].b);
        buffer[at++] = static_cast<char>(content[i].g);
        buffer[at++] = static_cast<char>(content[i].r);
    }
    writer.write(buffer.data(), static_cast<std::streamsize>(buffer.size()));
}

bool BmpEncoder::Encode(int width, int height, std::ostream& stream, std::span<const engine::Color32> content) {
    if (width <= 0 || height <= 0) return false;
    // Computed in 64 bits so that the size can be compared with the limit before it is narrowed.
    const std::uint64_t row = 3ull * static_cast<std::uint64_t>(width) + static_cast<std::uint64_t>(RowPadding(width));
    const std::uint64_t imageSize = row * static_cast<std::uint64_t>(height);
    const std::uint64_t limit = std::numeric_limits<std::uint32_t>::max();
    // The 54 bytes are the two headers, 14 + 40, which FileSize has to hold as well.
    if (imageSize > limit - 54) return false;
    // The last check before output begins: a refused image leaves the stream untouched.
    if (content.size() != static_cast<std::uint64_t>(width) * static_cast<std::uint64_t>(height)) return false;
    BmpFileHeader file;
    file.FileSize = static_cast<std::uint32_t>(54 + imageSize);
    BmpInfoHeader info;
    info.Width = width;
    info.Height = height;
    info.ImageSize = static_cast<std::uint32_t>(imageSize);
    Write(stream, file);
    Write(stream, info);
    WriteImage(stream, width, height, content, info.ImageSize);
    // Flushing first lets a late write failure show in the result.
    stream.flush();
    return stream.good();
}

}  // namespace bix
