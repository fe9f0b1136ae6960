/*
 * Pins down the bytes BmpEncoder::Encode puts into a stream: a 54-byte header, then rows of blue,
 * green, red padded to a multiple of four bytes. Each case encodes into a string stream and reads
 * the result back, either against a literal file or field by field through U32. Input that does
 * not fit must give false and leave the stream empty.
 */
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "presentation/image/BmpEncoder.h"

namespace bix {
namespace {

using engine::Color32;

// Reads four bytes, lowest first. The cast through unsigned char matters where char is signed: a
// byte such as 0xC8 would otherwise widen to a negative value and set the upper bits. The caller
// must make sure that at + 3 lies inside the string.
std::uint32_t U32(const std::string& s, std::size_t at) {
    return static_cast<std::uint32_t>(static_cast<unsigned char>(s[at])) |
           static_cast<std::uint32_t>(static_cast<unsigned char>(s[at + 1])) << 8 |
           static_cast<std::uint32_t>(static_cast<unsigned char>(s[at + 2])) << 16 |
           static_cast<std::uint32_t>(static_cast<unsigned char>(s[at + 3])) << 24;
}

TEST(BmpEncoder, OnePixelWideTwoHighIsTheFileByteForByte) {
    const Color32 content[] = {{10, 20, 30, 40}, {50, 60, 70, 80}};
    std::ostringstream out;
    ASSERT_TRUE(BmpEncoder::Encode(1, 2, out, content));
    // Each piece passes its length, since a plain literal would end at its first zero byte. One
    // pixel takes 3 bytes plus 1 of padding, so two rows give 8 bytes and the file size is 54 + 8
    // = 62, or 0x3e. Rows follow the order of the content, and the alphas 40 and 80 appear
    // nowhere.
    const std::string expected = std::string("BM") + std::string("\x3e\0\0\0", 4) + std::string(4, '\0') +
                                 std::string("\x36\0\0\0", 4) +                                   // file header
                                 std::string("\x28\0\0\0", 4) + std::string("\x01\0\0\0", 4) +    // size, width
                                 std::string("\x02\0\0\0", 4) + std::string("\x01\0\x18\0", 4) +  // height, planes, bpp
                                 std::string(4, '\0') + std::string("\x08\0\0\0", 4) +  // compression RGB, image size
                                 std::string(16, '\0') +                                // resolution, colours
                                 std::string("\x1e\x14\x0a\0\x46\x3c\x32\0", 8);        // B G R 0, B G R 0
    EXPECT_EQ(out.str(), expected);
}

TEST(BmpEncoder, RowsArePaddedToFourBytesForWidthsOneToFour) {
    struct Case {
        int width;
        int pad;
    };
    const Case cases[] = {{1, 1}, {2, 2}, {3, 3}, {4, 0}};
    for (const Case& c : cases) {
        const int height = 2;
        std::vector<Color32> content;
        // Red and green differ from pixel to pixel, so a swapped row or column shows up; with at
        // most 8 pixels both stay within a byte.
        for (int i = 0; i < c.width * height; ++i)
            content.push_back({static_cast<std::uint8_t>(i), static_cast<std::uint8_t>(100 + i), 200, 255});
        std::ostringstream out;
        ASSERT_TRUE(BmpEncoder::Encode(c.width, height, out, content)) << c.width;
        const std::string file = out.str();
        const std::size_t row = static_cast<std::size_t>(3 * c.width + c.pad);
        EXPECT_EQ(BmpEncoder::RowPadding(c.width), c.pad);
        EXPECT_EQ(U32(file, 34), row * height) << c.width;      // ImageSize
        EXPECT_EQ(U32(file, 2), 54 + row * height) << c.width;  // FileSize
        // An assertion that ends the test, because the loops below index into the file up to this
        // size.
        ASSERT_EQ(file.size(), 54 + row * height) << c.width;
        for (int y = 0; y < height; ++y) {
            const std::size_t start = 54 + static_cast<std::size_t>(y) * row;
            for (int x = 0; x < c.width; ++x) {
                const Color32 px = content[static_cast<std::size_t>(y * c.width + x)];
                const std::size_t at = start + static_cast<std::size_t>(3 * x);
                EXPECT_EQ(static_cast<unsigned char>(file[at]), px.b);
                EXPECT_EQ(static_cast<unsigned char>(file[at + 1]), px.g);
                EXPECT_EQ(static_cast<unsigned char>(file[at + 2]), px.r);
            }
            for (int p = 0; p < c.pad; ++p) EXPECT_EQ(file[start + 3 * static_cast<std::size_t>(c.width) + p], '\0');
        }
    }
}

TEST(BmpEncoder, ContentThatIsNotWidthByHeightIsRefusedAndNothingWritten) {
    const std::vector<Color32> three(3, Color32{1, 2, 3, 4});
    struct Case {
        int width, height;
        std::size_t count;
    };
    // A surplus is refused like a shortage: 1 by 2 needs two pixels, not three. Comparing the
    // product alone is not enough, as 0 times 0 matches an empty content and -1 times -3 matches
    // three pixels.
    const Case cases[] = {{2, 2, 3}, {1, 2, 3}, {2, 1, 0}, {0, 0, 0}, {-1, -3, 3}, {3, -1, 3}};
    for (const Case& c : cases) {
        std::ostringstream out;
        EXPECT_FALSE(BmpEncoder::Encode(c.width, c.height, out, std::span(three).first(c.count)))
            << c.width << "x" << c.height << " with " << c.count;
        EXPECT_TRUE(out.str().empty());
    }
    // A file larger than the format's 32-bit sizes is refused before anything is read.
    std::ostringstream out;
    // 40000 squared is 1.6e9 pixels, which still fits an int, but three bytes each make 4.8e9,
    // above the 4294967295 a 32-bit size can hold.
    EXPECT_FALSE(BmpEncoder::Encode(40000, 40000, out, three));
    EXPECT_TRUE(out.str().empty());
}

TEST(BmpEncoder, ExtensionsAreComparedWithoutCase) {
    EXPECT_EQ(BmpEncoder::Extension, "bmp");
    for (const char* yes : {"bmp", "BMP", "Dip", "dIP"}) EXPECT_TRUE(BmpEncoder::IsSupportedFileExtension(yes)) << yes;
    // The whole text has to match: a leading dot is not stripped, and neither a shorter nor a
    // longer form passes.
    for (const char* no : {"png", ".bmp", "bm", "", "bmpx"})
        EXPECT_FALSE(BmpEncoder::IsSupportedFileExtension(no)) << no;
}

}  // namespace
}  // namespace bix
