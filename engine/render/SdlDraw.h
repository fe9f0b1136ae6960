#pragma once

// Drawing on an SDL_Renderer, for the window and for the software surface of headless runs:
// each batch of the draw pass is one SDL_RenderGeometry call. Textures are uploaded on first use
// and again when their pixels change; textures not drawn for a while are released. Render targets
// are target textures of the device, kept as long as their RenderTarget lives. When the renderer
// has a logical size, the screen is that size and SDL scales the picture to the output (a clip too,
// which is given in the logical size's pixels). Also the image decoder of texture assets, through
// SDL2_image.

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>

#include "engine/render/DrawPass.h"

struct SDL_Renderer;
struct SDL_Texture;

namespace engine {

class SdlDrawSurface final : public RenderSurface {
public:
    // The renderer stays the caller's; it must outlive this surface or be detached first.
    explicit SdlDrawSurface(SDL_Renderer* renderer = nullptr) { attach(renderer); }
    ~SdlDrawSurface() override;
    SdlDrawSurface(const SdlDrawSurface&) = delete;
    SdlDrawSurface& operator=(const SdlDrawSurface&) = delete;

    // Releases every uploaded texture and draws on the given renderer from now on.
    void attach(SDL_Renderer* renderer);
    SDL_Renderer* renderer() const { return _renderer; }

    int width() const override;
    int height() const override;
    void clear(Color color) override;
    using RenderSurface::drawGeometry;
    void drawGeometry(const Texture* texture, std::span<const RenderVertex> vertices, std::span<const int> indices,
                      BlendMode blend) override;
    void setClip(const PixelRect* clip) override;
    void setTarget(RenderTarget* target) override;
    RenderTarget* target() const override { return _target; }
    // Once per frame: textures unused for this many frames are released.
    void endFrame(int keepFrames = 120);
    int uploads() const { return _uploads; }

private:
    struct Uploaded {
        SDL_Texture* texture = nullptr;
        std::uint64_t serial = 0;
        std::uint64_t revision = 0;
        std::uint64_t lastUsed = 0;
        bool isTarget = false;
        std::weak_ptr<const void> lifetime;  // of a render target
    };
    SDL_Texture* deviceTexture(const Texture& texture);
    void releaseAll();

    SDL_Renderer* _renderer = nullptr;
    RenderTarget* _target = nullptr;
    bool _clipped = false;
    PixelRect _clip;
    std::unordered_map<const Texture*, Uploaded> _textures;
    std::uint64_t _frame = 0;
    int _uploads = 0;
};

// Decodes a PNG or BMP image into the texture, rows from the bottom; false, with a reason that
// starts with `name`, when it cannot, and before any pixel memory is taken when its header declares
// more than kMaxImagePixels (ImageHeader.h).
bool decodeImageSdl(std::string_view bytes, const std::string& name, Texture& out, std::string& error);

}  // namespace engine
