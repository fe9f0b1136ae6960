/*
 * Registers with an asset store the loaders that turn file contents into textures, sprites and
 * materials. Sprites and materials are JSON objects read by one shared helper, which resolves
 * their asset references through the same store, so loading one asset can load others. A texture
 * comes from the image decoder and then takes its filter and wrap from an optional sidecar. A
 * loader that fails returns null and leaves the reason in its error string.
 */
#include "engine/render/RenderAssets.h"

#include <typeindex>

#include "engine/render/Material.h"
#include "engine/render/Sprite.h"
#include "engine/scene/Assets.h"

namespace engine {

namespace {

// Settings of a texture that its image cannot carry.
struct TextureSettings {
    // Both values are copied to the texture once a sidecar has been read, so these defaults stand
    // in for a field that it leaves out.
    TextureFilter filter = TextureFilter::Bilinear;
    TextureWrap wrap = TextureWrap::Clamp;
    template <class V>
    void fields(V& v) {
        v("filter", filter);
        v("wrap", wrap);
    }
};

// Reads a JSON object of fields into a record whose asset references the store resolves.
template <class T>
std::shared_ptr<T> readFields(AssetStore& store, const std::string& text, const std::string& file, std::string& error) {
    Json j;
    if (!parseJson(text, j, error)) {
        // The parser's own reason is already in the string and is wrapped here with the file's
        // name.
        error = file + ": not valid JSON: " + error;
        return nullptr;
    }
    if (!j.is_object()) {
        error = file + ": expects an object of fields";
        return nullptr;
    }
    auto out = std::make_shared<T>();
    AssetReadContext context(store);
    context.where = file;
    fromJson(j, *out, context);
    return out;
}

}  // namespace

void registerRenderAssets(AssetStore& store, ImageDecoder decoder) {
    // The loaders keep a reference to the store, because they load further assets through it, and
    // a copy of the decoder, so the caller's decoder need not outlive this call.
    store.registerKind(
        std::type_index(typeid(Texture)), {".png"},
        [&store, decoder](const std::string& bytes, const std::string& path, std::string& error) {
            std::shared_ptr<Texture> texture;
            if (!decoder) {
                error = path + ".png: no image decoder in this engine";
                return texture;
            }
            texture = std::make_shared<Texture>();
            std::string why;
            if (!decoder(bytes, path + ".png", *texture, error)) {
                texture.reset();
                return texture;
            }
            AssetFailure failure;
            // For the path "art/tree" this asks for the text asset "art/tree.texture". Without one
            // the texture keeps the filter and wrap it has.
            if (auto sidecar = store.load<TextAsset>(path + ".texture", &failure)) {
                if (auto settings = readFields<TextureSettings>(store, sidecar->text, path + ".texture.json", why)) {
                    texture->filter = settings->filter;
                    texture->wrap = settings->wrap;
                } else {
                    // A sidecar that cannot be read costs only the settings: its reason goes to
                    // the log, not to the error string, and the decoded texture is still returned.
                    Log::error(why);
                }
            }
            return texture;
        });
    store.registerKind(std::type_index(typeid(Sprite)), {".sprite.json"},
                       [&store](const std::string& text, const std::string& path, std::string& error) {
                           auto sprite = readFields<Sprite>(store, text, path + ".sprite.json", error);
                           if (!sprite) return sprite;
                           // Checked before the rect, whose fallback needs the texture's size.
                           if (!sprite->texture) {
                               error = path + ".sprite.json: names no texture";
                               sprite.reset();
                               return sprite;
                           }
                           // A rect without area counts as not given: with a 64 x 32 texture it
                           // becomes 0, 0, 64, 32.
                           if (sprite->rect.width <= 0.0f || sprite->rect.height <= 0.0f)
                               sprite->rect = {0.0f, 0.0f, static_cast<float>(sprite->texture->width()),
                                               static_cast<float>(sprite->texture->height())};
                           // "art/tree" gives "tree". Without a slash the search returns npos, and
                           // npos + 1 wraps to 0, so the whole path becomes the name.
                           if (sprite->name.empty()) sprite->name = path.substr(path.find_last_of('/') + 1);
                           // Comes after the fallback, so that the outline is built with the final
                           // rect.
                           sprite->rebuildOutline();
                           return sprite;
                       });
    store.registerKind(
        std::type_index(typeid(Material)), {".mat.json"},
        [&store](const std::string& text, const std::string& path, std::string& error) {
            auto material = readFields<Material>(store, text, path + ".mat.json", error);
            // A kind outside the list keeps the default one, as a number outside its
            // range keeps the field's value.
            const int kind = material ? static_cast<int>(material->kind) : 0;
            // A material that failed to load was given kind 0 above, which is in range, so the
            // null pointer is not touched in this branch.
            if (kind < 0 || kind > Material::kLastKind) {
                const Within kinds{0.0, static_cast<double>(Material::kLastKind)};
                material->kind = MaterialKind::Sprite;
                Log::warning(path + ".mat.json: field 'kind' " + record::refusal(kind, kinds, record::numberText(0.0)));
            }
            return material;
        });
}

}  // namespace engine
