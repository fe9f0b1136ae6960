#pragma once

// Scene components that start sounds of the registry: on enable or on a trigger, from animation
// events, from enemy views, and a sound reference other components hold; and the listener mover
// that keeps the scene's one listener with the camera.

#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/Object.h"
#include "framework/core/Behaviours.h"
#include "model/types/Interfaces.h"
#include "presentation/audio/AudioManager.h"

namespace bix {

enum class AudioManagerPlayerPlayMode : std::int32_t { OnEnable = 0, OnTrigger = 1 };

// Plays the last item whose ID is AudioId (under its own transform when the item is 3D): on
// enable in OnEnable mode (and stops it on disable), and on every trigger in either mode.
class AudioManagerPlayer : public BaseBehaviour, public ITriggerable {
public:
    static constexpr std::uint32_t kFrameHooks = engine::FrameHook::None;

    std::int32_t AudioId = 0;
    AudioManagerPlayerPlayMode PlayMode = AudioManagerPlayerPlayMode::OnEnable;
    engine::Ref<AudioSourceComp> SourceComponent;
    int playerUUID = -1;

    template <class V>
    void fields(V& v) {
        v("AudioId", AudioId);
        v("PlayMode", PlayMode);
    }

    void Play();
    // Stops the sound it started, unless its player has moved on to another sound.
    void Stop();
    void OnTrigger() override { Play(); }
    void Log(const std::string& methodName);

protected:
    void onSwitchOn() override;
    void onSwitchOff() override;
};

struct AnimationSoundParents {
    std::string Name;
    engine::Ref<engine::Transform> AttachedTransform;

    template <class V>
    void fields(V& v) {
        v("Name", Name);
        v("AttachedTransform", AttachedTransform);
    }
};

// A sound an animation player started, with the stamp of that play.
struct RuntimeSound {
    int PlayerUUID = -1;
    engine::Ref<AudioSourceComp> SourceComponent;

    // Stops the player while it still plays this sound.
    void Stop() const;
};

// Plays sounds named by the animation events of its object ("PlaySound" with the sound's name);
// 3D sounds sit on the attach point named like the sound, else on its own transform.
class AnimationAudioManagerPlayer : public BaseBehaviour {
public:
    static constexpr std::uint32_t kFrameHooks = engine::FrameHook::None;

    std::vector<bix::AnimationSoundParents> AnimationSoundParents;
    std::vector<RuntimeSound> runtimeSounds;

    template <class V>
    void fields(V& v) {
        v("AnimationSoundParents", AnimationSoundParents);
    }
    template <class M>
    static void methods(M& m) {
        m("PlaySound", &AnimationAudioManagerPlayer::PlaySound);
    }

    void PlaySound(const std::string& name);
    void Stop();

protected:
    void onSwitchOff() override { Stop(); }
};

// The shot sound of the hunter and soldier views: the item at AudioID in the registry.
class ShotSound : public BaseBehaviour {
public:
    static constexpr std::uint32_t kFrameHooks = engine::FrameHook::None;

    std::int32_t AudioID = 0;

    template <class V>
    void fields(V& v) {
        v("AudioID", AudioID);
    }

    void Play() { AudioManager::PlaySound(static_cast<int>(AudioID)); }
};

enum class AudioPan : std::int32_t { Auto = 0, Force2D = 1, Force3D = 2 };

// A sound reference held by other components: the item at AudioId, placed by Pan.
struct SoundEntry {
    bool UseGlobalSettings = false;
    std::int32_t AudioId = 0;
    float Pitch = 1.0f;
    float Volume = 1.0f;
    AudioPan Pan = AudioPan::Auto;
    engine::Ref<AudioSourceComp> m_AudioSourceComp;

    template <class V>
    void fields(V& v) {
        v("UseGlobalSettings", UseGlobalSettings);
        v("AudioId", AudioId);
        v("Pitch", Pitch);
        v("Volume", Volume);
        v("Pan", Pan);
    }

    AudioItem* Item() const;
    // The started player, or none when nothing played (a forced 3D sound needs a parent).
    AudioSourceComp* Play(engine::Transform* parent);
    AudioSourceComp* PlayWithFade(engine::Transform* parent, float fadeDuration);
    // Stops the sound this entry started, not one its player plays for someone else since.
    void Stop();

    // The stamp of the play this entry started.
    int _uuid = -1;
};

// Marks editor fields that hold a sound.
struct SoundAttribute {};

// Keeps the scene's listener, on a child object "AudioListener" of its own, at its position with
// z = 0; the camera view switches the listener off and on.
class AudioListenerMover : public BaseBehaviour {
public:
    static constexpr std::uint32_t kFrameHooks = engine::FrameHook::Late;

    engine::Ref<engine::Transform> audioListenerTransform;
    engine::Ref<engine::SceneObject> go;

    void Enable();
    void Disable();

protected:
    void TarnAwake() override;
    void onLateFrame() override;
};

}  // namespace bix
