#pragma once

// The size an encoded image declares, read from its header before anything is decoded, so that a
// small file claiming a huge picture is refused before its pixels are allocated. Texture images
// are PNG, or BMP; every other format is refused, since its header is not checked.

#include <cstdint>
#include <string>
#include <string_view>

namespace engine {

enum class ImageFormat { Png, Bmp };

struct ImageHeader {
    ImageFormat format = ImageFormat::Png;
    int width = 0;
    int height = 0;
};

// The most pixels a decoded image may have: 2^24, a 4096 x 4096 picture, 64 MB as RGBA. Decoding
// holds about three copies of the pixels at once; the game's own art is far smaller.
inline constexpr std::int64_t kMaxImagePixels = std::int64_t{1} << 24;

// The format and size the bytes declare; false, with a reason that starts with `name`, when they
// are no PNG or BMP, the header is cut short, or it declares no pixels or more than kMaxImagePixels.
bool readImageHeader(std::string_view bytes, const std::string& name, ImageHeader& out, std::string& error);

}  // namespace engine
