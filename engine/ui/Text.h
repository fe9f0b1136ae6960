#pragma once

// Text: fonts found on the machine at run time and rasterised by SDL_ttf into a glyph atlas per
// (font, size), and the text graphic that lays its lines out in its rectangle. Without a font file
// text is measured with a fixed advance and not drawn (said once in the log).

#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/ui/Canvas.h"

namespace engine {

// Where a block of text sits in its rectangle: rows upper, middle, lower; columns left, centre, right.
enum class TextAnchor {
    UpperLeft = 0,
    UpperCenter,
    UpperRight,
    MiddleLeft,
    MiddleCenter,
    MiddleRight,
    LowerLeft,
    LowerCenter,
    LowerRight
};

struct GlyphInfo {
    float advance = 0.0f;
    int width = 0;   // pixels of the glyph's image (0: nothing to draw)
    int height = 0;  // the image spans the line from its top (ascent) down
    Rect uv;         // in the atlas, from its lower left
};

// One font at one size: metrics and the glyphs rasterised so far.
class FontFace {
public:
    ~FontFace();
    FontFace(const FontFace&) = delete;
    FontFace& operator=(const FontFace&) = delete;

    int size() const { return _size; }
    bool rasterised() const { return _font != nullptr; }
    float ascent() const { return _ascent; }
    float lineHeight() const { return _lineHeight; }
    // The glyph of a code point, rasterised on first use.
    const GlyphInfo& glyph(char32_t codePoint);
    const Texture* atlas() const { return _font ? &_atlas : nullptr; }
    // Width of one line of text.
    float measure(std::string_view utf8Line);

private:
    friend class UiFonts;
    FontFace(void* font, int size);
    bool place(int w, int h, int& x, int& y);

    void* _font = nullptr;  // TTF_Font
    int _size = 0;
    float _ascent = 0.0f;
    float _lineHeight = 0.0f;
    Texture _atlas;
    std::map<char32_t, GlyphInfo> _glyphs;
    int _shelfX = 0, _shelfY = 0, _shelfHeight = 0;
    bool _atlasFull = false;
};

class UiFonts {
public:
    UiFonts();
    ~UiFonts();
    UiFonts(const UiFonts&) = delete;
    UiFonts& operator=(const UiFonts&) = delete;

    // The fixed advance of measured-only text, as a fraction of the font size.
    static constexpr float kFallbackAdvance = 0.6f;
    static constexpr const char* kDefaultFont = "DejaVuSans";

    // The face of a font (file name without ".ttf"; empty: the default) at a size in pixels.
    FontFace& face(const std::string& font, int size);
    // The font file found for the name, or empty.
    std::string findFile(const std::string& font) const;
    // Folders searched for font files, in order.
    std::vector<std::string> folders;

private:
    std::map<std::pair<std::string, int>, std::unique_ptr<FontFace>> _faces;
    std::vector<std::string> _reported;
    bool _ttf = false;
};

class UiText : public UiGraphic {
public:
    std::string text;
    std::string font;  // empty: the default font
    int fontSize = 14;
    TextAnchor alignment = TextAnchor::UpperLeft;
    bool wrap = true;
    float lineSpacing = 1.0f;

    template <class V>
    void fields(V& v) {
        UiGraphic::fields(v);
        v("text", text);
        v("font", font);
        v("fontSize", fontSize);
        v("alignment", alignment);
        v("wrap", wrap);
        v("lineSpacing", lineSpacing);
    }

    // The size the text needs unwrapped: its widest line, and its lines' height.
    float preferredWidth();
    float preferredHeight();
    // The lines as laid out in the current rectangle (wrapped at spaces when wrap is on).
    void lines(std::vector<std::string>& out);

    void build(UiMeshBuilder& out) override;

private:
    FontFace& face();
    // Lays the rows out again when the text, its font or its width changed since the last time.
    const std::vector<std::string>& rows();

    FontFace* _face = nullptr;
    std::string _faceFont;
    int _faceSize = 0;
    std::vector<std::string> _rows;
    std::string _laidText;
    float _laidWidth = -1.0f;
    bool _laidWrap = false;
    FontFace* _laidFace = nullptr;
};

// Decodes one UTF-8 code point at `at` and moves past it; broken bytes give U+FFFD.
char32_t nextCodePoint(std::string_view text, std::size_t& at);

}  // namespace engine
