/*
 * Checks that a PNG or BMP is refused by the size its header declares, before its pixels are
 * decoded. Small builders write headers byte by byte with no pixel data, so huge pictures can be
 * declared without being stored. One table passes those bytes straight to readImageHeader and
 * compares the size, the format or the refusal. The fixture then sends similar bytes, and two real
 * pictures saved by SDL, through the asset store as textures, where a refusal must name the file.
 */
#include <SDL.h>
#include <SDL_image.h>
#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <string>

#include "engine/render/ImageHeader.h"
#include "engine/render/Texture.h"
#include "engine/testing/Harness.h"

namespace engine {
namespace {

// Writes the highest byte first, as PNG stores its numbers: 13 becomes 00 00 00 0d. The shift has
// to be signed, because the loop ends when it falls from 0 to -8.
void putBig32(std::string& out, std::uint32_t v) {
    for (int shift = 24; shift >= 0; shift -= 8) out += static_cast<char>((v >> shift) & 0xff);
}

// Writes the lowest byte first, as BMP stores its numbers, and drops what lies above the given
// byte count. A negative side arrives as two's complement: -4096 is 0xfffff000 and is written 00
// f0 ff ff.
void putLittle(std::string& out, std::uint32_t v, int bytes) {
    for (int i = 0; i < bytes; ++i) out += static_cast<char>((v >> (8 * i)) & 0xff);
}

// The checksum that ends a PNG chunk, worked out bit by bit. Reading the bytes as unsigned keeps
// values above 0x7f from being sign-extended into the upper bits of the remainder.
std::uint32_t crc32(const std::string& bytes) {
    std::uint32_t crc = 0xffffffffu;
    for (unsigned char b : bytes) {
        crc ^= b;
        // Subtracting the low bit from zero gives a mask of all ones or all zeros, so the
        // polynomial is mixed in only when the bit shifted out was 1.
        for (int k = 0; k < 8; ++k) crc = (crc >> 1) ^ (0xedb88320u & (0u - (crc & 1u)));
    }
    return ~crc;
}

// The signature and a well-formed IHDR (8-bit RGBA) declaring the size; no pixel data follows.
std::string pngHeader(std::uint32_t width, std::uint32_t height, const char* chunk = "IHDR") {
    // The chunk name goes into the body because the checksum covers name and data, but not the
    // length in front of them.
    std::string body = chunk;
    putBig32(body, width);
    putBig32(body, height);
    // The length is passed explicitly because the literal holds zero bytes, at which a plain C
    // string would end.
    body += std::string("\x08\x06\x00\x00\x00", 5);
    std::string out("\x89PNG\r\n\x1a\n", 8);
    // Counts the data alone, 4 + 4 + 5 bytes, without the chunk name. The whole header is 33
    // bytes, so a cut at 20 keeps the signature, length, name and width but loses the height.
    putBig32(out, 13);
    out += body;
    putBig32(out, crc32(body));
    return out;
}

// A BMP file header and an info header of `infoSize` bytes (12: 16-bit sides) declaring the size,
// 32 bits per pixel, uncompressed; no pixel data follows.
std::string bmpHeader(std::int32_t width, std::int32_t height, std::uint32_t infoSize = 40) {
    std::string out = "BM";
    putLittle(out, 14 + infoSize, 4);  // file size: no pixels
    putLittle(out, 0, 4);
    putLittle(out, 14 + infoSize, 4);  // pixel data offset
    putLittle(out, infoSize, 4);
    const int side = infoSize == 12 ? 2 : 4;
    putLittle(out, static_cast<std::uint32_t>(width), side);
    putLittle(out, static_cast<std::uint32_t>(height), side);
    putLittle(out, 1, 2);   // planes
    putLittle(out, 32, 2);  // bits per pixel
    // The fields so far take 16 bytes of a longer info header, so 40 leaves 24 zeros to add,
    // compression among them. The size must be 12 or at least 16: anything between would wrap the
    // unsigned subtraction.
    if (infoSize > 12) out.append(infoSize - 16, '\0');
    return out;
}

TEST(ImageHeader, TheDeclaredSizeIsCheckedBeforeDecoding) {
    // The table and its messages spell the bound out as 4096 x 4096, so a changed bound stops the
    // test here and not in misleading cases below.
    ASSERT_EQ(kMaxImagePixels, 16777216);
    struct Case {
        const char* name;
        std::string bytes;
        int width;  // 0: refused
        int height;
        const char* message;  // when refused, after "Art/X.png: "
    };
    // The cases sit on both sides of the bound: 65535 x 256 is 16776960 and passes, 65535 x 257 is
    // 16842495 and does not. Sides of 0xffffffff multiply to 1 in 32 bits, so a wrapped product
    // would let them through. A negative BMP height means rows stored from the top and is reported
    // as positive; the lowest one has no positive 32-bit counterpart.
    const Case cases[] = {
        {"a PNG of exactly the most pixels", pngHeader(4096, 4096), 4096, 4096, nullptr},
        {"a PNG one column past it", pngHeader(4097, 4096), 0, 0,
         "declares 4097 x 4096 pixels, more than the 16777216 an image may have"},
        {"a one-pixel-wide PNG of the most pixels", pngHeader(1, 16777216), 1, 16777216, nullptr},
        {"a one-pixel-wide PNG one past it", pngHeader(1, 16777217), 0, 0, "declares 1 x 16777217 pixels"},
        {"a PNG whose sides overflow a product", pngHeader(0xffffffffu, 0xffffffffu), 0, 0,
         "declares 4294967295 x 4294967295 pixels"},
        {"a PNG of no pixels", pngHeader(0, 5), 0, 0, "declares a picture of 0 x 5 pixels"},
        {"a PNG cut in its header", pngHeader(8, 8).substr(0, 20), 0, 0, "its PNG header is cut short"},
        {"a PNG that does not begin with IHDR", pngHeader(8, 8, "IDAT"), 0, 0, "does not begin with IHDR"},
        {"a BMP stored from the top", bmpHeader(4096, -4096), 4096, 4096, nullptr},
        {"a BMP one column past the most", bmpHeader(4097, 4096), 0, 0, "declares 4097 x 4096 pixels"},
        {"an old BMP of the most it can say", bmpHeader(65535, 256, 12), 65535, 256, nullptr},
        {"an old BMP one row past the bound", bmpHeader(65535, 257, 12), 0, 0, "declares 65535 x 257 pixels"},
        {"a BMP of negative width", bmpHeader(-4, 4), 0, 0, "declares a picture of -4 x 4 pixels"},
        {"a BMP of the lowest height", bmpHeader(1, INT32_MIN), 0, 0, "declares 1 x 2147483648 pixels"},
        {"a BMP with an info header of an unknown size", bmpHeader(4, 4, 20), 0, 0, "of an unknown kind"},
        {"a BMP cut in its header", bmpHeader(4, 4).substr(0, 20), 0, 0, "its BMP header is cut short"},
        {"a GIF", "GIF89a\x04\x00\x04\x00", 0, 0, "not a PNG or BMP image"},
        {"no bytes", "", 0, 0, "not a PNG or BMP image"},
    };
    for (const Case& c : cases) {
        ImageHeader header;
        std::string error;
        const bool read = readImageHeader(c.bytes, "Art/X.png", header, error);
        // This has to be an assertion that ends the test: an accepted case has no message, and the
        // refusal branch would search for a null pointer.
        ASSERT_EQ(read, c.width > 0) << c.name << ": " << error;
        if (read) {
            EXPECT_EQ(header.width, c.width) << c.name;
            EXPECT_EQ(header.height, c.height) << c.name;
            EXPECT_EQ(header.format, c.bytes[0] == 'B' ? ImageFormat::Bmp : ImageFormat::Png) << c.name;
        } else {
            EXPECT_EQ(error.rfind("Art/X.png: ", 0), 0u) << c.name << ": " << error;
            EXPECT_NE(error.find(c.message), std::string::npos) << c.name << ": " << error;
        }
    }
}

class ImageLoadingTest : public testing::EngineTest {
protected:
    // The bytes of a 3 x 2 picture with a red pixel at its top left, as SDL writes them.
    std::string smallImage(bool png) {
        SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, 3, 2, 32, SDL_PIXELFORMAT_ABGR8888);
        EXPECT_NE(s, nullptr);
        // Everything turns blue first and the corner red afterwards. SDL counts rows downwards, so
        // (0, 0) is the top left.
        SDL_FillRect(s, nullptr, SDL_MapRGBA(s->format, 0, 0, 255, 255));
        const SDL_Rect corner{0, 0, 1, 1};
        SDL_FillRect(s, &corner, SDL_MapRGBA(s->format, 255, 0, 0, 255));
        const auto file = harness.root() / (png ? "small.png" : "small.bmp");
        EXPECT_EQ(png ? IMG_SavePNG(s, file.string().c_str()) : SDL_SaveBMP(s, file.string().c_str()), 0);
        SDL_FreeSurface(s);
        std::string bytes;
        EXPECT_TRUE(AssetStore::readFile(file, bytes));
        return bytes;
    }
};

TEST_F(ImageLoadingTest, TextureFilesPastTheBoundAreRefusedByName) {
    struct Case {
        const char* name;
        std::string bytes;
        const char* message;  // nullptr: a 3 x 2 texture loads
    };
    // The last case has a valid header for 3 x 2 pixels, so it passes the size check and fails
    // only when the decoder finds no data.
    const Case cases[] = {
        {"a small PNG", smallImage(true), nullptr},
        {"a small BMP", smallImage(false), nullptr},
        // Each would take 100 MB of pixels before its missing data is found.
        {"a PNG declaring 5000 x 5000", pngHeader(5000, 5000),
         "Art/Image.png: declares 5000 x 5000 pixels, more than the 16777216 an image may have"},
        {"a BMP declaring 5000 x 5000", bmpHeader(5000, 5000), "Art/Image.png: declares 5000 x 5000 pixels"},
        {"a GIF", "GIF89a\x03\x00\x02\x00\x00\x00\x00;", "Art/Image.png: not a PNG or BMP image"},
        {"a PNG whose data is missing", pngHeader(3, 2), "Art/Image.png: not a readable image"},
    };
    for (const Case& c : cases) {
        // Every case reuses one path, so the texture of the case before must be unloaded or the
        // load could return it again. The BMP is stored under a .png name too: the bytes decide
        // the format, not the extension.
        writeResource("Art/Image.png", c.bytes);
        world().assets().unload("Art/Image");
        AssetFailure failure;
        auto texture = world().assets().load<Texture>("Art/Image", &failure);
        ASSERT_EQ(texture != nullptr, c.message == nullptr) << c.name << ": " << failure.reason;
        if (texture) {
            EXPECT_EQ(texture->width(), 3) << c.name;
            EXPECT_EQ(texture->height(), 2) << c.name;
            EXPECT_EQ(texture->pixel(0, 1).to32(), (Color32{255, 0, 0, 255})) << c.name;  // rows from the bottom
            EXPECT_EQ(texture->pixel(2, 0).to32(), (Color32{0, 0, 255, 255})) << c.name;
        } else {
            EXPECT_EQ(failure.reason.rfind(c.message, 0), 0u) << c.name << ": " << failure.reason;
        }
    }
}

}  // namespace
}  // namespace engine
