/*
 * Turns UTF-8 strings into textured quads, one per visible glyph. UiText splits its string into
 * rows that fit its rectangle, then walks each row code point by code point and places a quad for
 * each glyph image. Widths and images come from a FontFace, which rasterises a glyph the first
 * time it is asked for and keeps it in its own atlas, so measuring a line also fills the atlas.
 * UiFonts owns the faces, one per font and size, and drops them only in its destructor, which lets
 * UiText hold plain pointers to them.
 */
#include "engine/ui/Text.h"

#include <SDL.h>
#include <SDL_ttf.h>

#include <algorithm>
#include <cmath>
#include <filesystem>

#include "engine/core/Log.h"
#include "engine/ui/UiWorld.h"

namespace engine {

namespace {

constexpr int kAtlasSize = 512;
constexpr char32_t kReplacement = 0xFFFD;

TTF_Font* ttf(void* f) { return static_cast<TTF_Font*>(f); }

}  // namespace

// Needs at < text.size(). Each path moves at forward by at least one byte, so loops that run until
// the end of the text terminate even on broken input.
char32_t nextCodePoint(std::string_view text, std::size_t& at) {
    const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(text[i]); };
    const unsigned char b = byte(at);
    int extra = 0;
    char32_t cp = 0;
    if (b < 0x80) {
        ++at;
        return b;
    } else if ((b & 0xE0) == 0xC0) {
        extra = 1;
        cp = b & 0x1F;
    } else if ((b & 0xF0) == 0xE0) {
        extra = 2;
        cp = b & 0x0F;
    } else if ((b & 0xF8) == 0xF0) {
        extra = 3;
        cp = b & 0x07;
    } else {
        // A stray continuation byte, or a lead byte of no known length, costs one byte and one
        // replacement character.
        ++at;
        return kReplacement;
    }
    // The sequence would run past the end: a three-byte lead at index 5 of a 7-byte string needs
    // index 7. The rest of the text becomes one replacement character.
    if (at + static_cast<std::size_t>(extra) >= text.size()) {
        at = text.size();
        return kReplacement;
    }
    for (int i = 1; i <= extra; ++i) {
        const unsigned char c = byte(at + static_cast<std::size_t>(i));
        // Stops on the offending byte, not after it, so it is decoded by itself next: E2 41 42
        // gives U+FFFD, then A, then B.
        if ((c & 0xC0) != 0x80) {
            at += static_cast<std::size_t>(i);
            return kReplacement;
        }
        // Each continuation byte adds six bits: C3 A9 starts with 0x03 and becomes 0xC0 | 0x29 =
        // 0xE9.
        cp = (cp << 6) | (c & 0x3F);
    }
    at += static_cast<std::size_t>(extra) + 1;
    return cp;
}

// --- FontFace ---

FontFace::FontFace(void* font, int size) : _font(font), _size(size), _atlas(kAtlasSize, kAtlasSize) {
    _atlas.filter = TextureFilter::Point;
    if (_font != nullptr) {
        _ascent = static_cast<float>(TTF_FontAscent(ttf(_font)));
        _lineHeight = static_cast<float>(TTF_FontLineSkip(ttf(_font)));
    } else {
        _ascent = static_cast<float>(size) * 0.8f;
        _lineHeight = std::round(static_cast<float>(size) * 1.2f);
    }
}

FontFace::~FontFace() {
    if (_font != nullptr) TTF_CloseFont(ttf(_font));
}

// Packs images left to right on shelves, with x and y counted from the atlas's top left and a
// one-pixel gap between neighbours. After a 10 by 20 image at (0, 0) the next goes to x = 11; once
// a row has no room, the next shelf starts at y = 21.
bool FontFace::place(int w, int h, int& x, int& y) {
    if (w > kAtlasSize || h > kAtlasSize) return false;
    if (_shelfX + w > kAtlasSize) {
        _shelfX = 0;
        _shelfY += _shelfHeight + 1;
        _shelfHeight = 0;
    }
    if (_shelfY + h > kAtlasSize) return false;
    x = _shelfX;
    y = _shelfY;
    _shelfX += w + 1;
    _shelfHeight = std::max(_shelfHeight, h);
    return true;
}

// The result is cached even when nothing could be drawn, so a failed glyph is not tried again.
// References stay valid as more glyphs are added, because map nodes do not move.
const GlyphInfo& FontFace::glyph(char32_t codePoint) {
    auto it = _glyphs.find(codePoint);
    if (it != _glyphs.end()) return it->second;
    GlyphInfo g;
    if (_font == nullptr) {
        g.advance = std::round(static_cast<float>(_size) * UiFonts::kFallbackAdvance);
        return _glyphs.emplace(codePoint, g).first->second;
    }
    int minX = 0, maxX = 0, minY = 0, maxY = 0, advance = 0;
    if (TTF_GlyphMetrics32(ttf(_font), static_cast<Uint32>(codePoint), &minX, &maxX, &minY, &maxY, &advance) == 0)
        g.advance = static_cast<float>(advance);
    if (codePoint != U' ' && codePoint != U'\t') {
        SDL_Surface* rendered =
            TTF_RenderGlyph32_Blended(ttf(_font), static_cast<Uint32>(codePoint), {255, 255, 255, 255});
        // RGBA32 puts the bytes in r, g, b, a order on any platform, which the copy below relies
        // on.
        SDL_Surface* image = rendered ? SDL_ConvertSurfaceFormat(rendered, SDL_PIXELFORMAT_RGBA32, 0) : nullptr;
        int x = 0, y = 0;
        if (image != nullptr && image->w > 0 && image->h > 0 && place(image->w, image->h, x, y)) {
            // The image's rows run from the top; the atlas's from the bottom.
            for (int row = 0; row < image->h; ++row) {
                // Rows are stepped by pitch, as a surface may pad them beyond width * 4 bytes.
                const auto* px = static_cast<const std::uint8_t*>(image->pixels) + row * image->pitch;
                for (int col = 0; col < image->w; ++col) {
                    const std::uint8_t* p = px + col * 4;
                    _atlas.setPixel(x + col, kAtlasSize - 1 - (y + row), Color32(p[0], p[1], p[2], p[3]).toColor());
                }
            }
            g.width = image->w;
            g.height = image->h;
            const float s = static_cast<float>(kAtlasSize);
            // The lower edge in bottom-up coordinates: an image 20 high at y = 0 fills atlas rows
            // 492 to 511, so its v starts at 492 / 512.
            g.uv = {static_cast<float>(x) / s, static_cast<float>(kAtlasSize - y - image->h) / s,
                    static_cast<float>(image->w) / s, static_cast<float>(image->h) / s};
        } else if (image != nullptr && !_atlasFull) {
            _atlasFull = true;
            Log::warning("The glyph atlas of a " + std::to_string(_size) + " pixel font is full; glyphs are left out");
        }
        if (image != nullptr) SDL_FreeSurface(image);
        if (rendered != nullptr) SDL_FreeSurface(rendered);
    }
    return _glyphs.emplace(codePoint, g).first->second;
}

float FontFace::measure(std::string_view line) {
    float w = 0.0f;
    for (std::size_t at = 0; at < line.size();) w += glyph(nextCodePoint(line, at)).advance;
    return w;
}

// --- UiFonts ---

UiFonts::UiFonts()
    : folders{"/usr/share/fonts/truetype/dejavu", "/usr/share/fonts/dejavu", "/usr/share/fonts/TTF",
              "/usr/local/share/fonts", "/usr/share/fonts/truetype"} {
    _ttf = TTF_Init() == 0;
    if (!_ttf) Log::warning(std::string("The font library did not start: ") + TTF_GetError());
}

UiFonts::~UiFonts() {
    // Faces close their fonts when destroyed, which has to happen before TTF_Quit. Left to member
    // destruction, it would come after.
    _faces.clear();
    if (_ttf) TTF_Quit();
}

std::string UiFonts::findFile(const std::string& font) const {
    const std::string name = (font.empty() ? std::string(kDefaultFont) : font) + ".ttf";
    for (const std::string& folder : folders) {
        // With the error code, a missing or unreadable folder counts as no match instead of
        // throwing.
        std::error_code ec;
        const std::filesystem::path p = std::filesystem::path(folder) / name;
        if (std::filesystem::is_regular_file(p, ec)) return p.string();
    }
    return {};
}

FontFace& UiFonts::face(const std::string& font, int size) {
    // Clamped before the key is made, so sizes 0 and 1 share one face.
    size = std::clamp(size, 1, 512);
    auto key = std::make_pair(font, size);
    auto it = _faces.find(key);
    if (it != _faces.end()) return *it->second;
    void* handle = nullptr;
    const std::string file = _ttf ? findFile(font) : std::string();
    if (!file.empty()) {
        handle = TTF_OpenFont(file.c_str(), size);
        if (handle == nullptr) Log::warning("The font " + file + " could not be opened: " + TTF_GetError());
    }
    if (handle == nullptr) {
        const std::string name = font.empty() ? std::string(kDefaultFont) : font;
        // Reported once per name, however many sizes are requested. The face without a font is
        // still cached below, so later changes to folders do not affect it.
        if (std::find(_reported.begin(), _reported.end(), name) == _reported.end()) {
            _reported.push_back(name);
            Log::warning("No font file " + name +
                         ".ttf was found; its text is measured with a fixed advance and not drawn");
        }
    }
    // The constructor is private and open to UiFonts as a friend, so make_unique could not call
    // it.
    auto made = std::unique_ptr<FontFace>(new FontFace(handle, size));
    return *_faces.emplace(key, std::move(made)).first->second;
}

// --- UiText ---

FontFace& UiText::face() {
    if (_face == nullptr || _faceSize != fontSize || _faceFont != font) {
        _face = &world().module<UiWorld>().fonts().face(font, fontSize);
        _faceFont = font;
        _faceSize = fontSize;
    }
    return *_face;
}

void UiText::lines(std::vector<std::string>& out) { out = rows(); }

const std::vector<std::string>& UiText::rows() {
    FontFace& f = face();
    const UiRect* r = rectOf();
    const float width = r ? r->rect().width : 0.0f;
    // The returned rows belong to this object and are overwritten by the next layout. Alignment,
    // line spacing and colour are not compared, since they do not change where lines break.
    if (&f == _laidFace && width == _laidWidth && wrap == _laidWrap && text == _laidText) return _rows;
    _laidFace = &f;
    _laidWidth = width;
    _laidWrap = wrap;
    _laidText = text;
    std::vector<std::string>& out = _rows;
    out.clear();
    std::size_t start = 0;
    // The <= lets empty text, or text ending in a newline, still yield a last empty row.
    while (start <= text.size()) {
        std::size_t end = text.find('\n', start);
        if (end == std::string::npos) end = text.size();
        const std::string_view paragraph(text.data() + start, end - start);
        if (!wrap || width <= 0.0f || f.measure(paragraph) <= width) {
            out.emplace_back(paragraph);
        } else {
            // Greedy: as many words as fit; a word longer than the width stands alone.
            std::string line;
            std::size_t at = 0;
            while (at < paragraph.size()) {
                std::size_t space = paragraph.find(' ', at);
                if (space == std::string_view::npos) space = paragraph.size();
                const std::string_view word = paragraph.substr(at, space - at);
                const std::string candidate = line.empty() ? std::string(word) : line + " " + std::string(word);
                // With 8-pixel advances and a width of 60, "aaa bbb" (56) fits but "aaa bbb ccc"
                // (88) does not, so "ccc" starts the next row. The empty check keeps an overlong
                // first word from pushing a blank row.
                if (!line.empty() && f.measure(candidate) > width) {
                    out.push_back(line);
                    line = std::string(word);
                } else {
                    line = candidate;
                }
                at = space + 1;
            }
            out.push_back(line);
        }
        if (end == text.size()) break;
        start = end + 1;
    }
    return _rows;
}

float UiText::preferredWidth() {
    FontFace& f = face();
    float w = 0.0f;
    std::size_t start = 0;
    while (true) {
        std::size_t end = text.find('\n', start);
        if (end == std::string::npos) end = text.size();
        w = std::max(w, f.measure(std::string_view(text.data() + start, end - start)));
        if (end == text.size()) break;
        start = end + 1;
    }
    return w;
}

float UiText::preferredHeight() {
    // Counts newlines only, so wrapping does not add to the height; empty text counts as one line.
    const float lineCount = static_cast<float>(std::count(text.begin(), text.end(), '\n') + 1);
    return lineCount * face().lineHeight() * lineSpacing;
}

void UiText::build(UiMeshBuilder& out) {
    const UiRect* r = rectOf();
    if (r == nullptr || text.empty()) return;
    FontFace& f = face();
    if (!f.rasterised()) return;
    const std::vector<std::string>& laid = rows();
    const Rect area = r->rect();
    const float lineHeight = f.lineHeight() * lineSpacing;
    const float blockHeight = static_cast<float>(laid.size()) * lineHeight;
    // The anchors run three to a row: MiddleRight is 5, giving column 2 and row 1. In a rectangle
    // 100 high at y = 0, a block of 40 starts at 100, 70 or 40 for upper, middle or lower.
    const int column = static_cast<int>(alignment) % 3, row = static_cast<int>(alignment) / 3;
    // The top of the first line, from the rectangle's lower left (y up).
    float top = row == 0 ? area.yMax() : row == 1 ? area.y + (area.height + blockHeight) * 0.5f : area.y + blockHeight;
    const Mat4 m = transform().localToWorld();
    const Color c = drawnColor();
    const Texture* atlas = f.atlas();
    for (const std::string& line : laid) {
        const float width = f.measure(line);
        float x = column == 0 ? area.x : column == 1 ? area.x + (area.width - width) * 0.5f : area.xMax() - width;
        // Whole pixels keep glyph edges sharp at scale 1.
        x = std::round(x);
        // Only the drawn position is rounded; top keeps its fraction, so rounding errors do not
        // add up over many lines.
        const float lineTop = std::round(top);
        for (std::size_t at = 0; at < line.size();) {
            const GlyphInfo& g = f.glyph(nextCodePoint(line, at));
            // Spaces and glyphs left out of the atlas have no image but still move x along.
            if (g.width > 0) {
                const float x0 = x, x1 = x + static_cast<float>(g.width);
                const float y1 = lineTop, y0 = lineTop - static_cast<float>(g.height);
                out.quad(mapCorners(m, Rect::fromEdges(x0, y0, x1, y1)), c, g.uv, atlas);
            }
            x += g.advance;
        }
        top -= lineHeight;
    }
}

}  // namespace engine
