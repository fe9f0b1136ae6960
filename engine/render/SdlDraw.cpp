#include "engine/render/SdlDraw.h"

#include <SDL.h>
#include <SDL_image.h>

#include <cstring>
#include <vector>

#include "engine/core/Log.h"

namespace engine {

// The draw pass's vertex is laid out as SDL's, so batches go to the device as they are.
static_assert(sizeof(RenderVertex) == sizeof(SDL_Vertex));
static_assert(offsetof(RenderVertex, color) == offsetof(SDL_Vertex, color));
static_assert(offsetof(RenderVertex, u) == offsetof(SDL_Vertex, tex_coord));

SdlDrawSurface::~SdlDrawSurface() { releaseAll(); }

void SdlDrawSurface::attach(SDL_Renderer* renderer) {
    releaseAll();
    _renderer = renderer;
    if (_renderer) SDL_SetRenderDrawBlendMode(_renderer, SDL_BLENDMODE_BLEND);
}

void SdlDrawSurface::releaseAll() {
    for (auto& [key, up] : _textures)
        if (up.texture) SDL_DestroyTexture(up.texture);
    _textures.clear();
}

int SdlDrawSurface::width() const {
    int w = 0, h = 0;
    if (_renderer) SDL_GetRendererOutputSize(_renderer, &w, &h);
    return w;
}

int SdlDrawSurface::height() const {
    int w = 0, h = 0;
    if (_renderer) SDL_GetRendererOutputSize(_renderer, &w, &h);
    return h;
}

void SdlDrawSurface::clear(Color color) {
    if (!_renderer) return;
    const Color32 c = color.to32();
    SDL_SetRenderDrawColor(_renderer, c.r, c.g, c.b, c.a);
    SDL_RenderClear(_renderer);
}

SDL_Texture* SdlDrawSurface::deviceTexture(const Texture& texture) {
    Uploaded& up = _textures[&texture];
    up.lastUsed = _frame;
    if (up.texture && up.serial == texture.serial() && up.revision == texture.revision()) return up.texture;
    int w = 0, h = 0;
    if (up.texture) SDL_QueryTexture(up.texture, nullptr, nullptr, &w, &h);
    if (!up.texture || w != texture.width() || h != texture.height()) {
        if (up.texture) SDL_DestroyTexture(up.texture);
        up.texture = SDL_CreateTexture(_renderer, SDL_PIXELFORMAT_ABGR8888, SDL_TEXTUREACCESS_STATIC, texture.width(),
                                       texture.height());
        if (!up.texture) {
            Log::error(std::string("A texture could not be made on the device: ") + SDL_GetError());
            return nullptr;
        }
        SDL_SetTextureBlendMode(up.texture, SDL_BLENDMODE_BLEND);
    }
    SDL_SetTextureScaleMode(up.texture,
                            texture.filter == TextureFilter::Point ? SDL_ScaleModeNearest : SDL_ScaleModeLinear);
    // Our rows run from the bottom, the device's from the top.
    const auto pixels = texture.pixels32();
    const std::size_t row = static_cast<std::size_t>(texture.width());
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
                                  std::span<const int> indices) {
    if (!_renderer || vertices.empty() || indices.empty()) return;
    SDL_Texture* device = texture ? deviceTexture(*texture) : nullptr;
    if (SDL_RenderGeometry(_renderer, device, reinterpret_cast<const SDL_Vertex*>(vertices.data()),
                           static_cast<int>(vertices.size()), indices.data(), static_cast<int>(indices.size())) != 0)
        Log::error(std::string("Drawing failed: ") + SDL_GetError());
}

void SdlDrawSurface::endFrame(int keepFrames) {
    ++_frame;
    for (auto it = _textures.begin(); it != _textures.end();) {
        if (_frame - it->second.lastUsed > static_cast<std::uint64_t>(keepFrames)) {
            if (it->second.texture) SDL_DestroyTexture(it->second.texture);
            it = _textures.erase(it);
        } else {
            ++it;
        }
    }
}

bool decodeImageSdl(const std::string& bytes, Texture& out, std::string& error) {
    SDL_RWops* rw = SDL_RWFromConstMem(bytes.data(), static_cast<int>(bytes.size()));
    if (!rw) {
        error = SDL_GetError();
        return false;
    }
    SDL_Surface* loaded = IMG_Load_RW(rw, 1);
    if (!loaded) {
        error = std::string("not a readable image: ") + IMG_GetError();
        return false;
    }
    SDL_Surface* rgba = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_ABGR8888, 0);
    SDL_FreeSurface(loaded);
    if (!rgba) {
        error = SDL_GetError();
        return false;
    }
    out.resize(rgba->w, rgba->h);
    std::vector<Color32> pixels(static_cast<std::size_t>(rgba->w) * static_cast<std::size_t>(rgba->h));
    SDL_LockSurface(rgba);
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
