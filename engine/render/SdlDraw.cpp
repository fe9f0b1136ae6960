/*
 * Draws batches of triangles through an SDL renderer and decodes image files into textures. Each
 * texture that is drawn gets a device texture in a cache, made or refreshed on demand by
 * deviceTexture, which both setTarget and drawGeometry go through. endFrame advances the frame
 * count that the cache entries are stamped with and drops those no longer needed. Pictures in
 * memory have their bottom row first while SDL has the top row first, so rows are turned over both
 * on decoding and on upload.
 */
#include "engine/render/SdlDraw.h"

#include <SDL.h>
#include <SDL_image.h>

#include <cstring>
#include <limits>
#include <vector>

#include "engine/core/Log.h"
#include "engine/render/ImageHeader.h"
#include "engine/render/RenderTarget.h"

namespace engine {

// The draw pass's vertex is laid out as SDL's, so batches go to the device as they are.
static_assert(sizeof(RenderVertex) == sizeof(SDL_Vertex));
static_assert(offsetof(RenderVertex, color) == offsetof(SDL_Vertex, color));
static_assert(offsetof(RenderVertex, u) == offsetof(SDL_Vertex, tex_coord));

SdlDrawSurface::~SdlDrawSurface() { releaseAll(); }

// Target, clip and device textures belong to the old renderer, so they are let go before the
// pointer changes. The old renderer must still exist at this point: SDL destroys a renderer's
// textures along with it, and releasing them afterwards would free them twice.
void SdlDrawSurface::attach(SDL_Renderer* renderer) {
    if (_renderer && _target) SDL_SetRenderTarget(_renderer, nullptr);
    if (_renderer) SDL_RenderSetClipRect(_renderer, nullptr);
    _target = nullptr;
    _clipped = false;
    releaseAll();
    _renderer = renderer;
    if (_renderer) SDL_SetRenderDrawBlendMode(_renderer, SDL_BLENDMODE_BLEND);
}

void SdlDrawSurface::releaseAll() {
    for (auto& [key, up] : _textures)
        if (up.texture) SDL_DestroyTexture(up.texture);
    _textures.clear();
}

namespace {
// The size drawing works in: the target's, else the logical screen's, else the output's.
void drawingSize(SDL_Renderer* renderer, const RenderTarget* target, int& w, int& h) {
    w = h = 0;
    if (target) {
        w = target->width();
        h = target->height();
        return;
    }
    if (!renderer) return;
    // SDL reports 0 x 0 when no logical size has been set, which leads to the output size below.
    SDL_RenderGetLogicalSize(renderer, &w, &h);
    if (w == 0 || h == 0) SDL_GetRendererOutputSize(renderer, &w, &h);
}
}  // namespace

int SdlDrawSurface::width() const {
    int w = 0, h = 0;
    drawingSize(_renderer, _target, w, h);
    return w;
}

int SdlDrawSurface::height() const {
    int w = 0, h = 0;
    drawingSize(_renderer, _target, w, h);
    return h;
}

void SdlDrawSurface::setTarget(RenderTarget* target) {
    if (!_renderer) return;
    SDL_Texture* device = target ? deviceTexture(*target) : nullptr;
    if (target && !device) target = nullptr;  // cannot be drawn into: drawing goes on the screen
    if (SDL_SetRenderTarget(_renderer, device) != 0)
        Log::error(std::string("A render target could not be drawn into: ") + SDL_GetError());
    _target = target;
    // SDL keeps a clip per target and brings the screen's back with the screen: start unclipped.
    setClip(nullptr);
}

void SdlDrawSurface::setClip(const PixelRect* clip) {
    // The rectangle is copied, so the caller's need not outlive the call, and drawGeometry can
    // test it later.
    _clipped = clip != nullptr;
    if (clip) _clip = *clip;
    if (!_renderer) return;
    // An empty clip draws nothing: drawGeometry skips, so nothing hangs on how SDL reads an empty
    // rectangle.
    const SDL_Rect r{_clip.x, _clip.y, _clip.width, _clip.height};
    SDL_RenderSetClipRect(_renderer, _clipped && !_clip.empty() ? &r : nullptr);
}

void SdlDrawSurface::clear(Color color) {
    if (!_renderer) return;
    const Color32 c = color.to32();
    SDL_SetRenderDrawColor(_renderer, c.r, c.g, c.b, c.a);
    SDL_RenderClear(_renderer);
}

// Finds or makes the device's copy of a texture. An entry whose serial and revision both match is
// returned at once; otherwise the device texture is reused if size and kind still fit, or
// replaced, and the pixels are uploaded again. Returns nullptr, with no entry left behind, when
// the device cannot make the texture. It needs an attached renderer, which both callers check
// first.
SDL_Texture* SdlDrawSurface::deviceTexture(const Texture& texture) {
    Uploaded& up = _textures[&texture];
    up.lastUsed = _frame;
    if (up.texture && up.serial == texture.serial() && up.revision == texture.revision()) return up.texture;
    int w = 0, h = 0;
    // Without a device texture the size stays 0 x 0, and the test below makes one.
    if (up.texture) SDL_QueryTexture(up.texture, nullptr, nullptr, &w, &h);
    // A device texture of another size or kind is replaced; one of the right size is reused (a
    // target's picture stays).
    if (!up.texture || w != texture.width() || h != texture.height() || up.isTarget != texture.onDevice()) {
        if (up.texture) SDL_DestroyTexture(up.texture);
        up.isTarget = texture.onDevice();
        up.texture = SDL_CreateTexture(_renderer, SDL_PIXELFORMAT_ABGR8888,
                                       up.isTarget ? SDL_TEXTUREACCESS_TARGET : SDL_TEXTUREACCESS_STATIC,
                                       texture.width(), texture.height());
        if (!up.texture) {
            Log::error(std::string("A texture could not be made on the device: ") + SDL_GetError());
            _textures.erase(&texture);
            return nullptr;
        }
        SDL_SetTextureBlendMode(up.texture, SDL_BLENDMODE_BLEND);
    }
    // The cast relies on onDevice() being true for render targets only. The weak handle lets
    // endFrame notice that a target is gone without following the map's key, which would dangle by
    // then.
    up.lifetime = up.isTarget ? static_cast<const RenderTarget&>(texture).lifetime() : std::weak_ptr<const void>();
    SDL_SetTextureScaleMode(up.texture,
                            texture.filter == TextureFilter::Point ? SDL_ScaleModeNearest : SDL_ScaleModeLinear);
    up.serial = texture.serial();
    up.revision = texture.revision();
    // A render target has no pixels in memory to upload; its picture is whatever has been drawn
    // into it.
    if (up.isTarget) return up.texture;
    // Our rows run from the bottom, the device's from the top.
    const auto pixels = texture.pixels32();
    const std::size_t row = static_cast<std::size_t>(texture.width());
    // With a height of 4, row 0 is copied to row 3 and row 1 to row 2. The source pixels stay as
    // they are.
    std::vector<Color32> flipped(pixels.size());
    for (int y = 0; y < texture.height(); ++y)
        std::memcpy(&flipped[static_cast<std::size_t>(texture.height() - 1 - y) * row],
                    &pixels[static_cast<std::size_t>(y) * row], row * sizeof(Color32));
    SDL_UpdateTexture(up.texture, nullptr, flipped.data(), static_cast<int>(row * sizeof(Color32)));
    up.serial = texture.serial();
    up.revision = texture.revision();
    ++_uploads;
    return up.texture;
}

void SdlDrawSurface::drawGeometry(const Texture* texture, std::span<const RenderVertex> vertices,
                                  std::span<const int> indices, BlendMode blend) {
    if (!_renderer || vertices.empty() || indices.empty() || (_clipped && _clip.empty())) return;
    // Reading from the picture that is being drawn into has no defined result on a graphics
    // device.
    if (texture && texture == _target) {
        Log::error("A render target cannot be drawn into itself");
        return;
    }
    SDL_Texture* device = texture ? deviceTexture(*texture) : nullptr;
    const SDL_BlendMode mode = blend == BlendMode::Replace ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND;
    // SDL takes the blend mode from the texture when there is one and from the renderer's draw
    // state otherwise. Both keep their last setting, so it is set for every batch; otherwise a
    // Replace would carry over into the next one.
    if (device)
        SDL_SetTextureBlendMode(device, mode);
    else
        SDL_SetRenderDrawBlendMode(_renderer, mode);
    if (SDL_RenderGeometry(_renderer, device, reinterpret_cast<const SDL_Vertex*>(vertices.data()),
                           static_cast<int>(vertices.size()), indices.data(), static_cast<int>(indices.size())) != 0)
        Log::error(std::string("Drawing failed: ") + SDL_GetError());
}

void SdlDrawSurface::endFrame(int keepFrames) {
    ++_frame;
    for (auto it = _textures.begin(); it != _textures.end();) {
        // A target's picture goes with its target, a texture's when it has not been drawn for long.
        const bool gone = it->second.isTarget ? it->second.lifetime.expired()
                                              : _frame - it->second.lastUsed > static_cast<std::uint64_t>(keepFrames);
        // With keepFrames at 2, a texture last used in frame 5 stays through frame 7 and goes when
        // the count reaches 8. The current target's entry is kept regardless, since SDL is still
        // drawing into its picture.
        if (gone && it->first != _target) {
            if (it->second.texture) SDL_DestroyTexture(it->second.texture);
            // erase returns the next entry, so the iterator is advanced here or in the other
            // branch, not in both.
            it = _textures.erase(it);
        } else {
            ++it;
        }
    }
}

// Checks the header, decodes by the format it names, converts to the pixel format used for uploads
// and stores the rows bottom first. The output is resized only after all the checks have passed,
// so a failure leaves it untouched. Every path out after decoding frees the surface it holds.
bool decodeImageSdl(std::string_view bytes, const std::string& name, Texture& out, std::string& error) {
    // The declared size is checked before the decoder sees the bytes: the decoder takes the pixel
    // memory the header asks for.
    ImageHeader header;
    if (!readImageHeader(bytes, name, header, error)) return false;
    // SDL takes the length as an int, so a larger size would not survive the cast below.
    if (bytes.size() > static_cast<std::size_t>(std::numeric_limits<int>::max())) {
        error = name + ": is too large a file to decode";
        return false;
    }
    // This stream reads straight from the caller's bytes without copying them, so they must stay
    // in place until it is closed.
    SDL_RWops* rw = SDL_RWFromConstMem(bytes.data(), static_cast<int>(bytes.size()));
    if (!rw) {
        error = name + ": " + SDL_GetError();
        return false;
    }
    // The 0 tells SDL to leave the stream open after reading a BMP, as the PNG loader does too, so
    // the one close below serves both.
    SDL_Surface* loaded = header.format == ImageFormat::Png ? IMG_LoadPNG_RW(rw) : SDL_LoadBMP_RW(rw, 0);
    SDL_RWclose(rw);
    if (!loaded) {
        error = name + ": not a readable image: " + IMG_GetError();
        return false;
    }
    if (loaded->w != header.width || loaded->h != header.height) {
        SDL_FreeSurface(loaded);
        error = name + ": the picture decoded is not of the size its header declares";
        return false;
    }
    // The same format as the device textures, so that stored pixels can later be uploaded without
    // another conversion.
    SDL_Surface* rgba = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_ABGR8888, 0);
    SDL_FreeSurface(loaded);
    if (!rgba) {
        error = name + ": " + SDL_GetError();
        return false;
    }
    out.resize(rgba->w, rgba->h);
    std::vector<Color32> pixels(static_cast<std::size_t>(rgba->w) * static_cast<std::size_t>(rgba->h));
    SDL_LockSurface(rgba);
    // A surface's rows may be padded, so the source advances by its pitch in bytes while the
    // destination advances by the width in pixels. Copying the whole block at once would shear a
    // padded picture.
    for (int y = 0; y < rgba->h; ++y)
        std::memcpy(&pixels[static_cast<std::size_t>(rgba->h - 1 - y) * static_cast<std::size_t>(rgba->w)],
                    static_cast<const std::uint8_t*>(rgba->pixels) + static_cast<std::ptrdiff_t>(y) * rgba->pitch,
                    static_cast<std::size_t>(rgba->w) * sizeof(Color32));
    SDL_UnlockSurface(rgba);
    SDL_FreeSurface(rgba);
    out.setPixels32(pixels);
    return true;
}

}  // namespace engine
