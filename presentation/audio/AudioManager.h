#pragma once

// The game's sound registry: one settings record (the resource "AudioManager") listing every sound
// definition and the volume and mute settings, and one pool of players, each a scene object with
// one sound source. A play takes an idle player from the pool (or makes one), configures it from
// the definition and starts it; the caller gets the player back and may stop, fade, pause or resume
// it while its play stamp `uuid` is still the one it was handed.
//
// Everything runs on the main thread inside the frame; fades are scheduler jobs on unscaled time.
// A damaged registry file is logged by the asset store and an empty registry is used instead.

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/audio/SoundClip.h"
#include "engine/audio/SoundSource.h"
#include "engine/core/Object.h"
#include "framework/core/Behaviours.h"
#include "framework/jobs/CallbackManager.h"
#include "model/types/Values.h"

namespace bix {

class AudioSourceComp;

// The clips of one sound definition.
class Clips {
public:
    std::vector<engine::AssetRef<engine::SoundClip>> clips;

    template <class V>
    void fields(V& v) {
        v("clips", clips);
    }

    int Length() const { return static_cast<int>(clips.size()); }
    // A clip at a uniformly random index; none when there are no clips.
    engine::AssetRef<engine::SoundClip> GetRandom() const;
    // The clip at index, or none when index lies outside the clips.
    engine::AssetRef<engine::SoundClip> Item(int index) const;
    // Exchanges two clips; indices outside the clips change nothing.
    void Swap(int from, int to);
};

// One sound definition of the registry.
class AudioItem {
public:
    enum class PlayMode : std::int32_t { RandomAntiRepeat = 0, Random = 1, Sequential = 2, Reverse = 3 };
    enum class SoundType : std::int32_t { SoundEffect = 0, Music = 1 };
    // Categories kept with the content; nothing reads them.
    enum class MusicTypeEnum : std::int32_t { None = 0, Other = 1 };

    std::int32_t ID = 0;
    Clips AudioClips;
    std::vector<std::string> ClipNames;
    bool DontDestroyOnLoad = false;
    bool IsCollection = false;
    bool Loop = false;
    bool Is3D = false;
    bool Is3DDistanceOverridden = false;
    PlayMode Mode = PlayMode::RandomAntiRepeat;
    std::string Name;
    float Pan2D = 0.0f;
    float Pitch = 1.0f;
    std::int32_t Priority = 128;
    bool PlayOnAwake = false;
    float RandomPitch = 0.0f;
    float RandomVolume = 0.0f;
    SoundType Type = SoundType::SoundEffect;
    MusicTypeEnum MusicType = MusicTypeEnum::None;
    float Volume = 1.0f;
    std::int32_t lastUsedClip = -1;
    std::int32_t MaxInstanceCount = -1;
    float MinVolumeDistance = 0.0f;
    float MaxVolumeDistance = 0.0f;

    template <class V>
    void fields(V& v) {
        v("ID", ID);
        v("AudioClips", AudioClips);
        v("ClipNames", ClipNames);
        v("DontDestroyOnLoad", DontDestroyOnLoad);
        v("IsCollection", IsCollection);
        v("Loop", Loop);
        v("Is3D", Is3D);
        v("Is3DDistanceOverridden", Is3DDistanceOverridden);
        v("Mode", Mode);
        v("Name", Name);
        v("Pan2D", Pan2D);
        v("Pitch", Pitch);
        v("Priority", Priority);
        v("PlayOnAwake", PlayOnAwake);
        v("RandomPitch", RandomPitch);
        v("RandomVolume", RandomVolume);
        v("Type", Type);
        v("MusicType", MusicType);
        v("Volume", Volume);
        v("lastUsedClip", lastUsedClip);
        v("MaxInstanceCount", MaxInstanceCount);
        v("MinVolumeDistance", MinVolumeDistance);
        v("MaxVolumeDistance", MaxVolumeDistance);
    }

    // Whether a play with this clip index can have a clip: a given index must lie inside the clips
    // of a collection of two or more (other items always play their first clip).
    bool CanPlayClip(std::optional<int> index) const;
    // The clip of the next play: the first one for single sounds, the given index, or the pick of
    // Mode (which moves lastUsedClip).
    engine::AssetRef<engine::SoundClip> GetClip(std::optional<int> index);
};

struct AudioManagerSettings {
    bool IsAllMuted = false;
    bool IsMusicMuted = false;
    bool IsSoundEffectsMuted = false;
    float MasterVolume = 1.0f;
    float OverlayVolumeModifier = 1.0f;
    float MusicVolume = 1.0f;
    float SoundEffectsVolume = 1.0f;
    // The roll-off distance of 3D sounds that do not set their own.
    float PanDistance = 50.0f;

    template <class V>
    void fields(V& v) {
        v("IsAllMuted", IsAllMuted);
        v("IsMusicMuted", IsMusicMuted);
        v("IsSoundEffectsMuted", IsSoundEffectsMuted);
        v("MasterVolume", MasterVolume);
        v("OverlayVolumeModifier", OverlayVolumeModifier);
        v("MusicVolume", MusicVolume);
        v("SoundEffectsVolume", SoundEffectsVolume);
        v("PanDistance", PanDistance);
    }
};

class AudioManager final : public ICallbackReceiver {
public:
    static constexpr int POOL_COUNT = 20;
    static constexpr int MID_UPDATE_OVERLAY_VOLUME = 0;
    static constexpr int MID_DISABLE_OVERLAY = 1;
    // Length of the overlay's duck and of its restore, in unscaled seconds.
    static constexpr float OverlayFadeDuration = 0.5f;

    // A sound by its name in the registry.
    struct GeneratedAudioObject {
        std::string Name;

        AudioSourceComp* Play() const;
        AudioSourceComp* Play(Vector3 position) const;
        AudioSourceComp* Play(engine::Transform* parent) const;
        AudioSourceComp* PlayAt(int index, engine::Transform* parent) const;
        AudioSourceComp* PlayWithVolume(float volume) const;
        AudioSourceComp* PlayOverLay(float s) const;
        void Sync(float /*perc*/) const {}
    };

    std::vector<AudioItem> AudioItems;
    AudioManagerSettings Settings;
    float overlayModifier = 1.0f;
    JobCancellationToken UpdateOverlayVolumeToken;

    template <class V>
    void fields(V& v) {
        v("AudioItems", AudioItems);
        v("Settings", Settings);
    }

    // The registry: loaded on first use from the resource "AudioManager", an empty one when there
    // is none or it cannot be read.
    static AudioManager& Instance();
    static std::shared_ptr<AudioManager> SharedInstance();
    // The registry lives for the run, so its overlay job is cancelled only when another registry
    // takes its place (or at a reset).
    static void SetInstanceFromBundle(std::shared_ptr<AudioManager> am);

    // Name to item, built from AudioItems on first use; with a repeated name the first item wins.
    static const std::map<std::string, AudioItem*, std::less<>>& dictItems();
    // The pool, made with POOL_COUNT players on first use.
    static std::vector<engine::Ref<AudioSourceComp>>& AudioSources();
    // The template the players are copied from; made again when missing.
    static AudioSourceComp& AudioSourcePrefab();
    static int Counter() { return counter++; }
    static AudioSourceComp* CurrentOverLay() { return _currentOverLay.get(); }

    // Volumes: setting one clamps it to [0, 1] and re-applies the volume of every pooled player.
    static float MasterVolume() { return Instance().Settings.MasterVolume; }
    static void MasterVolume(float value);
    static float MusicVolume() { return Instance().Settings.MusicVolume; }
    static void MusicVolume(float value);
    static float SoundEffectsVolume() { return Instance().Settings.SoundEffectsVolume; }
    static void SoundEffectsVolume(float value);
    static void UpdateVolumeSettings();

    // The mute flags alone; the operations below also act on the players.
    bool IsAllMuted() const { return Settings.IsAllMuted; }
    void IsAllMuted(bool value) { Settings.IsAllMuted = value; }
    static bool IsMusicMuted() { return Instance().Settings.IsMusicMuted; }
    static void IsMusicMuted(bool value) { Instance().Settings.IsMusicMuted = value; }
    static bool IsSoundEffectsMuted() { return Instance().Settings.IsSoundEffectsMuted; }
    static void IsSoundEffectsMuted(bool value) { Instance().Settings.IsSoundEffectsMuted = value; }

    static void MuteEverything() { Instance().MuteAll(); }
    static void MuteSoundEffects() { Instance().MuteAllSoundEffects(); }
    static void MuteMusic() { Instance().MuteAllMusic(); }
    static void UnMuteEverything();
    static void UnMuteSoundEffects();
    static void UnMuteMusic();
    void MuteAll();
    void MuteAllSoundEffects();
    void MuteAllMusic();
    void UnMuteAll();
    void UnMuteAllSoundEffects();
    void UnMuteAllMusic();

    // Drops pool entries whose player is gone or has no source, keeping the order of the rest.
    static void RemoveAllMissingSources();
    // Before play needs them (a level's start): the pool made, and each of its players lost with an
    // unloaded scene made again, so that the level's first sounds take players the pool holds.
    static void ReservePlayers();
    // Forgets the pool (the players stay in their scenes) and the name table.
    static void ClearCaches();

    static bool GetAudioItemIs3D(std::string_view name);
    // Seconds of the item's first clip; -1 for an unknown name.
    static float GetAudioItemLength(std::string_view name);

    // The core play. Returns the player, or none when there is no item or the clip index lies
    // outside a collection's clips (then no player is taken).
    AudioSourceComp* PlaySound(AudioItem* item, std::optional<float> volume, std::optional<Vector3> position,
                               engine::Transform* parent, std::optional<float> pitch, std::optional<int> index);
    AudioSourceComp* PlaySound(AudioItem* item);
    AudioSourceComp* PlaySound(AudioItem* item, float pitch);
    AudioSourceComp* PlaySound(AudioItem* item, engine::Transform* parent);
    AudioSourceComp* PlaySound(AudioItem* item, Vector3 position);
    AudioSourceComp* PlaySound(AudioItem* item, Vector3 position, float pitch);
    // The given volume, else the item's.
    AudioSourceComp* PlaySound(AudioItem* item, std::optional<float> volume);

    // By position in AudioItems (not by ID); none outside the array.
    static AudioSourceComp* PlaySound(int id);
    static AudioSourceComp* PlaySound(int id, std::optional<int> index);
    static AudioSourceComp* PlaySound(int id, engine::Transform* parent);
    static AudioSourceComp* PlaySound(int id, Vector3 position);
    static AudioSourceComp* PlaySound(int id, std::optional<float> volume);

    // By name; none, with no player taken, for a name the registry does not have.
    static AudioSourceComp* PlaySound(std::string_view name);
    static AudioSourceComp* PlaySound(std::string_view name, std::optional<int> index, engine::Transform* parent);
    static AudioSourceComp* PlaySound(std::string_view name, float volume);
    static AudioSourceComp* PlaySound(std::string_view name, float volume, Vector3 position);
    static AudioSourceComp* PlaySound(std::string_view name, Vector3 position);
    static AudioSourceComp* PlaySound(std::string_view name, Vector3 position, engine::Transform* parent);
    static AudioSourceComp* PlaySound(std::string_view name, float volume, engine::Transform* parent);
    static AudioSourceComp* PlaySound(float pitch, std::string_view name);
    static AudioSourceComp* PlaySound(std::string_view name, engine::Transform* parent);
    static AudioSourceComp* PlaySound(std::string_view name, std::optional<float> volume,
                                      std::optional<Vector3> position, engine::Transform* parent,
                                      std::optional<float> pitch, std::optional<int> index);
    static AudioSourceComp* Hello(std::string_view msg) { return PlaySound(msg); }

    // Plays the named sound while every other sound ducks to volumeModifier over 0.5 s, and
    // restores them over 0.5 s once it has ended. One overlay at a time: none while one runs.
    static AudioSourceComp* PlayOverlay(std::string_view name, float volumeModifier);

    void OnCallback(int methodID, float time) override;
    void UpdateOverlayVolume(float t);
    void DisableOverlay();
    void FreeTokens() { UpdateOverlayVolumeToken.Cancel(); }

    // Forgets the registry, the pool, the template, the name table and the play counter (tests).
    static void ResetForTests();

private:
    static AudioSourceComp* TakePlayer();
    static AudioSourceComp* MakePlayer();
    static AudioItem* ItemAt(int id);
    static AudioItem* ItemNamed(std::string_view name);
    static void RestoreOverlay();
    static engine::Routine WatchOverlay(engine::Ref<AudioSourceComp> overlay, int uuid);
    template <class F>
    static void ForEachPlayed(F&& f);

    static inline std::shared_ptr<AudioManager> instance;
    static inline engine::Ref<AudioSourceComp> audioSourceCompPrefab;
    static inline std::vector<engine::Ref<AudioSourceComp>> audioSources;
    static inline bool _poolMade = false;
    static inline std::map<std::string, AudioItem*, std::less<>> _dictItems;
    static inline int counter = 0;
    static inline engine::Ref<AudioSourceComp> _currentOverLay;
    // From the overlay's start to the end of its restore, even when its player is gone.
    static inline bool _overlayRunning = false;
};

// The three sounds the game names in code.
struct AudioManagerGenerated {
    static inline const AudioManager::GeneratedAudioObject gameplay_music{"gameplay_music"};
    static inline const AudioManager::GeneratedAudioObject bix_food_emit{"bix_food_emit"};
    static inline const AudioManager::GeneratedAudioObject bix_food_pickup{"bix_food_pickup"};
};

// One pooled player: a behaviour on an object of its own that also carries the sound source.
class AudioSourceComp final : public BaseBehaviour, public ICallbackReceiver {
public:
    static constexpr std::uint32_t kFrameHooks = engine::FrameHook::None;
    static constexpr int MID_UPDATE_VOLUME = 0;
    static constexpr int MID_INTERNAL_STOP = 1;
    static constexpr int MID_PAUSE = 2;

    bool doDestroyOnLoad = true;
    float originVolume = 1.0f;
    bool disableOverlay = false;
    engine::Ref<engine::SoundSource> source;
    // The definition played last; none until the first play.
    AudioItem* item = nullptr;
    std::function<void()> stopAction;
    bool isPaused = false;
    float volumeModifier = 1.0f;
    engine::RoutineHandle randomLooping;
    int uuid = -1;
    JobCancellationToken UpdateVolumeToken;
    bool callbackDisabled = false;

    ~AudioSourceComp() override;

    bool isPlaying() const;
    bool HasSource() const { return static_cast<bool>(source); }
    void PreInitialize() { source = sceneObject().find<engine::SoundSource>(); }
    void SetSource(engine::SoundSource* s) { source = s; }

    void ApplySettingsToAudioSource(AudioItem& played, float volume);
    void _InternalPlay();
    // Source volume = master x overlay x delta x type volume x originVolume x volumeModifier.
    void UpdateVolume(float delta);
    void InternalStop();
    void InternalStop(float fadeDuration);
    void Pause();
    void Pause(float fadeDuration);
    void Resume();
    void Resume(float fadeDuration);
    void FadeIn(float fadeDuration, float vm);
    void FinishStopAction();
    void StartRandomLooping();
    void Sync(const AudioSourceComp& other);
    void SetTime(float seconds);
    void Mute();
    void UnMute();
    void FreeTokens() { UpdateVolumeToken.Cancel(); }
    void OnCallback(int methodID, float time) override;
    virtual void OnDestroyEvent() {}

    float volume() const;
    // Writes the master volume times value to the source.
    void volume(float value);
    engine::AssetRef<engine::SoundClip> clip() const;
    void clip(engine::AssetRef<engine::SoundClip> value);
    float pitch() const;
    void pitch(float value);
    float panLevel() const;
    void panLevel(float value);
    bool loop() const;
    void loop(bool value);
    bool playOnAwake() const;
    void playOnAwake(bool value);
    float length() const;
    bool DoDestroyOnLoad() const { return doDestroyOnLoad; }
    // False keeps the player's object across scene loads, for good (only a player without a
    // parent can be kept: its own object is the root that moves).
    void DoDestroyOnLoad(bool value);

protected:
    void onSwitchOff() override { FreeTokens(); }
    void onRemoved() override;

private:
    friend class AudioManager;
    engine::Routine RandomLoop();
    // Keeps the registry that owns `item` alive when another registry takes its place.
    std::shared_ptr<const void> _itemOwner;
};

struct AudioSourceCompExtension {
    // Stop the player when it is still alive.
    static void Stop(const engine::Ref<AudioSourceComp>& comp);
    static void Stop(const engine::Ref<AudioSourceComp>& comp, float fadeDuration);
};

}  // namespace bix
