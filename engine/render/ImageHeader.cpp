#include "engine/render/ImageHeader.h"

namespace engine {

namespace {

constexpr std::string_view kPngSignature("\x89PNG\r\n\x1a\n", 8);

std::uint32_t bigEndian32(std::string_view b, std::size_t at) {
    return static_cast<std::uint32_t>(static_cast<unsigned char>(b[at])) << 24 |
           static_cast<std::uint32_t>(static_cast<unsigned char>(b[at + 1])) << 16 |
           static_cast<std::uint32_t>(static_cast<unsigned char>(b[at + 2])) << 8 |
           static_cast<std::uint32_t>(static_cast<unsigned char>(b[at + 3]));
}

std::uint32_t littleEndian(std::string_view b, std::size_t at, int bytes) {
    std::uint32_t v = 0;
    for (int i = bytes - 1; i >= 0; --i) v = v << 8 | static_cast<unsigned char>(b[at + static_cast<std::size_t>(i)]);
    return v;
}

// The first chunk of a PNG is its IHDR: length 13, then width and height.
bool pngSize(std::string_view b, std::int64_t& w, std::int64_t& h, std::string& why) {
    if (b.size() < 24 || bigEndian32(b, 8) != 13 || b.substr(12, 4) != "IHDR") {
        why = "its PNG header is cut short or does not begin with IHDR";
        return false;
    }
    w = bigEndian32(b, 16);
    h = bigEndian32(b, 20);
    return true;
}

// After the 14-byte file header, the info header: 12 bytes with 16-bit sides (the oldest kind),
// or 40 and more with signed 32-bit sides, a negative height for rows stored from the top.
bool bmpSize(std::string_view b, std::int64_t& w, std::int64_t& h, std::string& why) {
    const std::uint32_t infoSize = b.size() >= 18 ? littleEndian(b, 14, 4) : 0;
    if (infoSize == 12 && b.size() >= 22) {
        w = littleEndian(b, 18, 2);
        h = littleEndian(b, 20, 2);
        return true;
    }
    if (infoSize >= 40 && b.size() >= 26) {
        w = static_cast<std::int32_t>(littleEndian(b, 18, 4));
        h = static_cast<std::int32_t>(littleEndian(b, 22, 4));
        if (h < 0) h = -h;
        return true;
    }
    why = "its BMP header is cut short or of an unknown kind";
    return false;
}

}  // namespace

bool readImageHeader(std::string_view bytes, const std::string& name, ImageHeader& out, std::string& error) {
    ImageHeader header;
    std::int64_t w = 0, h = 0;
    std::string why;
    bool read = false;
    if (bytes.substr(0, kPngSignature.size()) == kPngSignature) {
        header.format = ImageFormat::Png;
        read = pngSize(bytes, w, h, why);
    } else if (bytes.substr(0, 2) == "BM") {
        header.format = ImageFormat::Bmp;
        read = bmpSize(bytes, w, h, why);
    } else {
        why = "not a PNG or BMP image";
    }
    if (!read) {
        error = name + ": " + why;
        return false;
    }
    if (w <= 0 || h <= 0) {
        error = name + ": declares a picture of " + std::to_string(w) + " x " + std::to_string(h) + " pixels";
        return false;
    }
    // Either side alone past the bound is refused first, so the product cannot overflow.
    if (w > kMaxImagePixels || h > kMaxImagePixels || w * h > kMaxImagePixels) {
        error = name + ": declares " + std::to_string(w) + " x " + std::to_string(h) + " pixels, more than the " +
                std::to_string(kMaxImagePixels) + " an image may have";
        return false;
    }
    header.width = static_cast<int>(w);
    header.height = static_cast<int>(h);
    out = header;
    return true;
}

}  // namespace engine
