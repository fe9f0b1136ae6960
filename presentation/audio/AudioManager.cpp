/*
 * Keeps the registry of sound items, a pool of reusable players and the shared volume and mute
 * settings. A play by name or index resolves to an AudioItem, takes an idle player, applies the
 * item's settings under a new uuid and starts the source. Fades and the overlay, which dims the
 * other sounds while one plays, run as periodic callbacks that come back through OnCallback and
 * end in UpdateVolume. Their tokens must be freed before a player or manager goes away, since the
 * callbacks are registered with its pointer. A player's stopAction runs when its sound ends or the
 * player is reused, which is how the overlay gets undone.
 */
#include "presentation/audio/AudioManager.h"

#include <algorithm>
#include <utility>

#include "engine/core/Math.h"
#include "engine/core/Random.h"
#include "engine/scene/World.h"
#include "framework/core/CoroutineHandler.h"
#include "framework/core/ScriptableObjectBase.h"

namespace bix {

namespace {
using engine::clamp01;
bool IsMusic(const AudioItem& item) { return item.Type == AudioItem::SoundType::Music; }
}  // namespace

// ---- Clips ----

engine::AssetRef<engine::SoundClip> Clips::GetRandom() const {
    // An empty list has to return first, since range(0, 0) could give no valid index.
    if (clips.empty()) return nullptr;
    return clips[static_cast<std::size_t>(engine::Random::range(0, Length()))];
}

engine::AssetRef<engine::SoundClip> Clips::Item(int index) const {
    if (index < 0 || index >= Length()) return nullptr;
    return clips[static_cast<std::size_t>(index)];
}

void Clips::Swap(int from, int to) {
    if (from < 0 || to < 0 || from >= Length() || to >= Length()) return;
    std::swap(clips[static_cast<std::size_t>(from)], clips[static_cast<std::size_t>(to)]);
}

// ---- AudioItem ----

bool AudioItem::CanPlayClip(std::optional<int> index) const {
    // The index matters only where GetClip uses it, in a collection of two or more clips. Index 5
    // is accepted for a single-clip item, which plays clip 0 anyway, but refused for a collection
    // of three.
    if (!IsCollection || AudioClips.Length() < 2 || !index) return true;
    return *index >= 0 && *index < AudioClips.Length();
}

engine::AssetRef<engine::SoundClip> AudioItem::GetClip(std::optional<int> index) {
    const int n = AudioClips.Length();
    if (!IsCollection || n < 2) return AudioClips.Item(0);
    // An explicit index leaves lastUsedClip alone, so a sequence later goes on from where it was.
    if (index) return AudioClips.Item(*index);
    int pick = 0;
    switch (Mode) {
        case PlayMode::Random:
            pick = engine::Random::range(0, n);
            break;
        case PlayMode::RandomAntiRepeat:
            pick = engine::Random::range(0, n);
            // A repeat moves on to the next clip: with three clips, a pick of 2 after a last clip
            // of 2 gives (2 + 1) % 3 = 0.
            if (pick == lastUsedClip) pick = (pick + 1) % n;
            break;
        case PlayMode::Sequential:
            // A last index outside the clips (content or a shrunk list) starts over at 0.
            pick = lastUsedClip >= 0 && lastUsedClip < n ? (lastUsedClip + 1) % n : 0;
            break;
        case PlayMode::Reverse:
            // A last index equal to n is still usable because n - 1 is a valid clip. With three
            // clips, 3 gives 2, 1 gives 0, and 0 or a negative index wraps to 2.
            pick = lastUsedClip > 0 && lastUsedClip <= n ? lastUsedClip - 1 : n - 1;
            break;
    }
    lastUsedClip = pick;
    return AudioClips.Item(pick);
}

// ---- AudioManager: registry and pool ----

std::shared_ptr<AudioManager> AudioManager::SharedInstance() {
    if (!instance) {
        // Without a running world there are no resources to read: an empty registry.
        instance = engine::World::current() != nullptr
                       ? ScriptableObjectHelper::CreateOrLoadInstance<AudioManager>("AudioManager")
                       : std::make_shared<AudioManager>();
        // Starts undimmed, whatever overlay value the loaded settings carry.
        instance->Settings.OverlayVolumeModifier = 1.0f;
    }
    return instance;
}

AudioManager& AudioManager::Instance() { return *SharedInstance(); }

void AudioManager::SetInstanceFromBundle(std::shared_ptr<AudioManager> am) {
    // The outgoing manager's overlay callbacks are cancelled before it is let go. Passing null is
    // possible: the next SharedInstance call then creates or loads one.
    if (instance) instance->FreeTokens();
    instance = std::move(am);
    // The table points into the old manager's AudioItems, so it has to be rebuilt from the new
    // one.
    _dictItems.clear();
}

const std::map<std::string, AudioItem*, std::less<>>& AudioManager::dictItems() {
    if (_dictItems.empty())
        for (AudioItem& item : Instance().AudioItems) _dictItems.emplace(item.Name, &item);
    return _dictItems;
}

AudioSourceComp& AudioManager::AudioSourcePrefab() {
    // The template belongs to a world and can die with it, so it is checked on each use and built
    // anew when it or its source is gone. Building one needs a current world.
    if (AudioSourceComp* live = audioSourceCompPrefab.get(); live && live->HasSource()) return *live;
    engine::SceneObject& o = engine::World::current()->create("AudioSourceComp");
    engine::SoundSource& s = o.add<engine::SoundSource>();
    // Clones inherit this, so creating a player makes no sound.
    s.playOnEnable = false;
    AudioSourceComp& comp = o.add<AudioSourceComp>();
    comp.SetSource(&s);
    audioSourceCompPrefab = &comp;
    return comp;
}

AudioSourceComp* AudioManager::MakePlayer() {
    AudioSourceComp& prefab = AudioSourcePrefab();
    engine::SceneObject* o = engine::World::current()->clone(prefab.sceneObject());
    if (o == nullptr) return nullptr;
    auto* comp = o->find<AudioSourceComp>();
    if (comp == nullptr) comp = &o->add<AudioSourceComp>();
    if (o->find<engine::SoundSource>() == nullptr) o->add<engine::SoundSource>().playOnEnable = false;
    comp->PreInitialize();
    return comp;
}

std::vector<engine::Ref<AudioSourceComp>>& AudioManager::AudioSources() {
    // A flag rather than a check for an empty list: RemoveAllMissingSources may empty the pool,
    // and TakePlayer then adds players one by one instead of refilling it to POOL_COUNT.
    if (!_poolMade) {
        _poolMade = true;
        audioSources.reserve(POOL_COUNT);
        for (int i = 0; i < POOL_COUNT; ++i) audioSources.emplace_back(MakePlayer());
    }
    return audioSources;
}

AudioSourceComp* AudioManager::TakePlayer() {
    std::vector<engine::Ref<AudioSourceComp>>& pool = AudioSources();
    for (engine::Ref<AudioSourceComp>& slot : pool) {
        AudioSourceComp* p = slot.get();
        // A player lost with its scene is replaced in the same slot, so dead entries don't make
        // the pool grow.
        if (p == nullptr || !p->HasSource()) {
            p = MakePlayer();
            slot = p;
            return p;
        }
        // A paused player counts as playing, so it is not given away while its owner may still
        // resume it.
        if (!p->isPlaying()) return p;
    }
    // With the whole pool busy the list grows by one player, which stays for later plays.
    AudioSourceComp* p = MakePlayer();
    pool.emplace_back(p);
    return p;
}

void AudioManager::ReservePlayers() {
    // Refills dead slots ahead of time, so the next plays don't have to clone a player; live ones
    // are left as they are.
    for (engine::Ref<AudioSourceComp>& slot : AudioSources())
        if (const AudioSourceComp* p = slot.get(); p == nullptr || !p->HasSource()) slot = MakePlayer();
}

void AudioManager::RemoveAllMissingSources() {
    std::erase_if(audioSources, [](const engine::Ref<AudioSourceComp>& r) {
        const AudioSourceComp* p = r.get();
        return p == nullptr || !p->HasSource();
    });
}

void AudioManager::ClearCaches() {
    // Only the references are dropped; the players are neither stopped nor destroyed here. The
    // next AudioSources call builds a new pool.
    audioSources.clear();
    _poolMade = false;
    _dictItems.clear();
}

void AudioManager::ResetForTests() {
    if (instance) instance->FreeTokens();
    // Must run before ClearCaches, which empties the list through which the players are reached.
    for (const auto& r : audioSources)
        if (AudioSourceComp* p = r.get()) p->FreeTokens();
    ClearCaches();
    instance.reset();
    audioSourceCompPrefab.reset();
    _currentOverLay.reset();
    _overlayRunning = false;
    counter = 0;
}

// A live player that has played (the volume and mute loops skip the rest). A pool not made yet
// has no such player, so these loops do not make it.
template <class F>
void AudioManager::ForEachPlayed(F&& f) {
    for (const engine::Ref<AudioSourceComp>& r : audioSources)
        if (AudioSourceComp* p = r.get(); p && p->HasSource() && p->item) f(*p);
}

// ---- volumes and mutes ----

void AudioManager::MasterVolume(float value) {
    Instance().Settings.MasterVolume = clamp01(value);
    UpdateVolumeSettings();
}

void AudioManager::MusicVolume(float value) {
    Instance().Settings.MusicVolume = clamp01(value);
    UpdateVolumeSettings();
}

void AudioManager::SoundEffectsVolume(float value) {
    Instance().Settings.SoundEffectsVolume = clamp01(value);
    UpdateVolumeSettings();
}

void AudioManager::UpdateVolumeSettings() {
    // Writes the volume without a fade factor. A player in the middle of a fade gets its faded
    // value back at its next callback.
    ForEachPlayed([](AudioSourceComp& p) { p.UpdateVolume(1.0f); });
}

void AudioManager::MuteAll() {
    // The loop below uses its references unchecked, so the dead ones have to go first. Unlike the
    // mutes by type, it also reaches players that have not played yet.
    RemoveAllMissingSources();
    Settings.IsAllMuted = true;
    for (const auto& r : audioSources) r->Mute();
}

void AudioManager::MuteAllSoundEffects() {
    RemoveAllMissingSources();
    // The flag is stored before the early return: sounds started later read it in
    // ApplySettingsToAudioSource, and it still counts once the general mute is lifted.
    Settings.IsSoundEffectsMuted = true;
    if (Settings.IsAllMuted) return;
    ForEachPlayed([](AudioSourceComp& p) {
        if (!IsMusic(*p.item)) p.Mute();
    });
}

void AudioManager::MuteAllMusic() {
    RemoveAllMissingSources();
    Settings.IsMusicMuted = true;
    if (Settings.IsAllMuted) return;
    ForEachPlayed([](AudioSourceComp& p) {
        if (IsMusic(*p.item)) p.Mute();
    });
}

void AudioManager::UnMuteEverything() {
    RemoveAllMissingSources();
    Instance().UnMuteAll();
}

void AudioManager::UnMuteSoundEffects() {
    RemoveAllMissingSources();
    Instance().UnMuteAllSoundEffects();
}

void AudioManager::UnMuteMusic() {
    RemoveAllMissingSources();
    Instance().UnMuteAllMusic();
}

void AudioManager::UnMuteAll() {
    Settings.IsAllMuted = false;
    // UnMute asks about the item's own type, so lifting the general mute doesn't override a mute
    // set for music or effects.
    ForEachPlayed([](AudioSourceComp& p) { p.UnMute(); });
}

void AudioManager::UnMuteAllSoundEffects() {
    Settings.IsSoundEffectsMuted = false;
    // Under the general mute only the flag changes; the players stay silent until UnMuteAll.
    if (Settings.IsAllMuted) return;
    ForEachPlayed([](AudioSourceComp& p) {
        if (!IsMusic(*p.item)) p.UnMute();
    });
}

void AudioManager::UnMuteAllMusic() {
    Settings.IsMusicMuted = false;
    if (Settings.IsAllMuted) return;
    ForEachPlayed([](AudioSourceComp& p) {
        if (IsMusic(*p.item)) p.UnMute();
    });
}

// ---- queries ----

AudioItem* AudioManager::ItemAt(int id) {
    std::vector<AudioItem>& items = Instance().AudioItems;
    // The id is a position in the list, not the item's ID field. A bad one gives null, which
    // PlaySound turns into no play.
    if (id < 0 || id >= static_cast<int>(items.size())) return nullptr;
    return &items[static_cast<std::size_t>(id)];
}

AudioItem* AudioManager::ItemNamed(std::string_view name) {
    const auto& table = dictItems();
    // The map's std::less<> comparator lets a string_view be looked up without building a string.
    const auto it = table.find(name);
    return it != table.end() ? it->second : nullptr;
}

bool AudioManager::GetAudioItemIs3D(std::string_view name) {
    const AudioItem* item = ItemNamed(name);
    return item != nullptr && item->Is3D;
}

float AudioManager::GetAudioItemLength(std::string_view name) {
    const AudioItem* item = ItemNamed(name);
    // -1 stands for an unknown name and 0 for an item without clips. A collection reports its
    // first clip, whichever one plays next.
    if (item == nullptr) return -1.0f;
    const auto first = item->AudioClips.Item(0);
    return first ? first->length() : 0.0f;
}

// ---- plays ----

AudioSourceComp* AudioManager::PlaySound(AudioItem* item, std::optional<float> volume, std::optional<Vector3> position,
                                         engine::Transform* parent, std::optional<float> pitch,
                                         std::optional<int> index) {
    // Checked before a player is taken, so a bad index neither interrupts a player nor adds one to
    // the pool.
    if (item == nullptr || !item->CanPlayClip(index)) return nullptr;
    AudioSourceComp* player = TakePlayer();
    if (player == nullptr) return nullptr;
    player->item = item;
    // item points into the registry's vector. Sharing ownership of the registry keeps that memory
    // alive while the player refers to it, even if SetInstanceFromBundle replaces the manager.
    player->_itemOwner = SharedInstance();
    engine::Transform& t = player->transform();
    t.setParent(parent, false);
    // The position is relative to the parent when there is one; without a position the sound sits
    // at the parent's origin.
    t.setLocalPosition(position.value_or(Vector3{}));
    engine::SoundSource& s = *player->source;
    s.setClip(item->GetClip(index));
    // Has to be set before ApplySettingsToAudioSource, which adds the item's pitch to the value it
    // finds here.
    s.pitch = pitch.value_or(1.0f);
    // A parent makes any item 3D. A position alone doesn't: a flat item stays flat.
    s.spatialBlend = parent != nullptr || item->Is3D ? 1.0f : 0.0f;
    player->ApplySettingsToAudioSource(*item, clamp01(volume.value_or(item->Volume)));
    // Comes after setParent, because a player with a parent can't be kept across scene loads.
    player->DoDestroyOnLoad(!item->DontDestroyOnLoad);
    player->_InternalPlay();
    return player;
}

// The overloads below fill in the missing arguments. An empty volume means the item's own, an
// empty pitch 1, and an empty index leaves the clip to the item's play mode.
AudioSourceComp* AudioManager::PlaySound(AudioItem* item) { return PlaySound(item, {}, {}, nullptr, {}, {}); }
AudioSourceComp* AudioManager::PlaySound(AudioItem* item, float pitch) {
    return PlaySound(item, {}, {}, nullptr, pitch, {});
}
AudioSourceComp* AudioManager::PlaySound(AudioItem* item, engine::Transform* parent) {
    return PlaySound(item, {}, {}, parent, {}, {});
}
AudioSourceComp* AudioManager::PlaySound(AudioItem* item, Vector3 position) {
    return PlaySound(item, {}, position, nullptr, {}, {});
}
AudioSourceComp* AudioManager::PlaySound(AudioItem* item, Vector3 position, float pitch) {
    return PlaySound(item, {}, position, nullptr, pitch, {});
}
AudioSourceComp* AudioManager::PlaySound(AudioItem* item, std::optional<float> volume) {
    // Needed here although the full overload checks too, since the fallback volume below reads the
    // item first.
    if (item == nullptr) return nullptr;
    return PlaySound(item, volume.value_or(item->Volume), {}, nullptr, {}, {});
}

AudioSourceComp* AudioManager::PlaySound(int id) { return Instance().PlaySound(ItemAt(id)); }
AudioSourceComp* AudioManager::PlaySound(int id, std::optional<int> index) {
    return Instance().PlaySound(ItemAt(id), {}, {}, nullptr, {}, index);
}
AudioSourceComp* AudioManager::PlaySound(int id, engine::Transform* parent) {
    return Instance().PlaySound(ItemAt(id), parent);
}
AudioSourceComp* AudioManager::PlaySound(int id, Vector3 position) {
    return Instance().PlaySound(ItemAt(id), position);
}
AudioSourceComp* AudioManager::PlaySound(int id, std::optional<float> volume) {
    return Instance().PlaySound(ItemAt(id), volume);
}

AudioSourceComp* AudioManager::PlaySound(std::string_view name, std::optional<float> volume,
                                         std::optional<Vector3> position, engine::Transform* parent,
                                         std::optional<float> pitch, std::optional<int> index) {
    AudioItem* item = ItemNamed(name);
    if (item == nullptr) return nullptr;
    return Instance().PlaySound(item, volume, position, parent, pitch, index);
}
AudioSourceComp* AudioManager::PlaySound(std::string_view name) { return PlaySound(name, {}, {}, nullptr, {}, {}); }
AudioSourceComp* AudioManager::PlaySound(std::string_view name, std::optional<int> index, engine::Transform* parent) {
    return PlaySound(name, {}, {}, parent, {}, index);
}
AudioSourceComp* AudioManager::PlaySound(std::string_view name, float volume) {
    return PlaySound(name, volume, {}, nullptr, {}, {});
}
AudioSourceComp* AudioManager::PlaySound(std::string_view name, float volume, Vector3 position) {
    return PlaySound(name, volume, position, nullptr, {}, {});
}
AudioSourceComp* AudioManager::PlaySound(std::string_view name, Vector3 position) {
    return PlaySound(name, {}, position, nullptr, {}, {});
}
AudioSourceComp* AudioManager::PlaySound(std::string_view name, Vector3 position, engine::Transform* parent) {
    return PlaySound(name, {}, position, parent, {}, {});
}
AudioSourceComp* AudioManager::PlaySound(std::string_view name, float volume, engine::Transform* parent) {
    return PlaySound(name, volume, {}, parent, {}, {});
}
// The pitch comes first to set this overload apart from the one that takes a name and a volume.
AudioSourceComp* AudioManager::PlaySound(float pitch, std::string_view name) {
    return PlaySound(name, {}, {}, nullptr, pitch, {});
}
AudioSourceComp* AudioManager::PlaySound(std::string_view name, engine::Transform* parent) {
    return PlaySound(name, {}, {}, parent, {}, {});
}

// These plays go by name and hold no item pointer, so they keep working after the registry is
// replaced.
AudioSourceComp* AudioManager::GeneratedAudioObject::Play() const { return PlaySound(Name); }
AudioSourceComp* AudioManager::GeneratedAudioObject::Play(Vector3 position) const { return PlaySound(Name, position); }
AudioSourceComp* AudioManager::GeneratedAudioObject::Play(engine::Transform* parent) const {
    return PlaySound(Name, parent);
}
AudioSourceComp* AudioManager::GeneratedAudioObject::PlayAt(int index, engine::Transform* parent) const {
    // The explicit optional matters: a plain int would convert to float and choose the overload
    // that takes a volume.
    return PlaySound(Name, std::optional<int>(index), parent);
}
AudioSourceComp* AudioManager::GeneratedAudioObject::PlayWithVolume(float volume) const {
    return PlaySound(Name, volume);
}
AudioSourceComp* AudioManager::GeneratedAudioObject::PlayOverLay(float s) const { return PlayOverlay(Name, s); }

// ---- overlay ----

namespace {}  // namespace

// Waits while the overlay player plays its sound, then runs its pending stop action (the
// restore). A player taken by another sound meanwhile has run the restore already; a player that
// died with its scene took its stop action along, so the restore is started here.
engine::Routine AudioManager::WatchOverlay(engine::Ref<AudioSourceComp> overlay, int uuid) {
    for (;;) {
        AudioSourceComp* p = overlay.get();
        if (p == nullptr) {
            RestoreOverlay();
            co_return;
        }
        if (p->uuid != uuid) co_return;
        // The source has fallen silent under the same stamp, so the sound has ended or was
        // stopped.
        if (!p->HasSource() || !p->source->playing()) break;
        co_await engine::NextFrame{};
    }
    // Does nothing if InternalStop has already run the action. The reference is still live, as the
    // routine hasn't been suspended since the check above.
    overlay->FinishStopAction();
}

AudioSourceComp* AudioManager::PlayOverlay(std::string_view name, float volumeModifier) {
    // One overlay at a time. The flag stays set through the fade back and is cleared in
    // DisableOverlay, so a request during that fade is refused too.
    if (_overlayRunning) return nullptr;
    AudioSourceComp* player = PlaySound(name);
    if (player == nullptr) return nullptr;
    _currentOverLay = player;
    _overlayRunning = true;
    // Exempts the overlay from its own dimming. It must follow PlaySound, which resets the flag.
    player->disableOverlay = true;
    AudioManager& am = Instance();
    am.overlayModifier = volumeModifier;
    am.UpdateOverlayVolumeToken.Cancel();
    am.UpdateOverlayVolumeToken =
        CallbackManager::PeriodicCallback(&am, MID_UPDATE_OVERLAY_VOLUME, OverlayFadeDuration, true, true);
    // Set after PlaySound as well, since starting a player runs and clears whatever stop action it
    // holds.
    player->stopAction = [] { RestoreOverlay(); };
    CoroutineHandler::Instance()->startRoutine(WatchOverlay(player, player->uuid));
    return player;
}

void AudioManager::RestoreOverlay() {
    AudioManager& am = Instance();
    // The way back starts from the level reached so far. If the overlay ends when the others are
    // only down to 0.65, they rise from 0.65 to 1 without first jumping to the full dimming.
    am.overlayModifier = am.Settings.OverlayVolumeModifier;
    am.UpdateOverlayVolumeToken.Cancel();
    am.UpdateOverlayVolumeToken = CallbackManager::PeriodicCallbackInverse(
        &am, MID_UPDATE_OVERLAY_VOLUME, MID_DISABLE_OVERLAY, OverlayFadeDuration, true, true);
}

void AudioManager::OnCallback(int methodID, float time) {
    if (methodID == MID_UPDATE_OVERLAY_VOLUME)
        UpdateOverlayVolume(time);
    else if (methodID == MID_DISABLE_OVERLAY)
        DisableOverlay();
}

void AudioManager::UpdateOverlayVolume(float t) {
    // At time 0 the others play at full volume, at 1 they reach overlayModifier. With a modifier
    // of 0.3, time 0.5 gives 0.65.
    Settings.OverlayVolumeModifier = engine::lerp(1.0f, overlayModifier, t);
    UpdateVolumeSettings();
}

void AudioManager::DisableOverlay() {
    // The overlay player may have died with its scene meanwhile.
    if (AudioSourceComp* p = _currentOverLay.get()) p->disableOverlay = false;
    _currentOverLay.reset();
    // From here on PlayOverlay accepts a new sound.
    _overlayRunning = false;
}

// ---- AudioSourceComp ----

AudioSourceComp::~AudioSourceComp() { FreeTokens(); }

void AudioSourceComp::onRemoved() {
    // A callback that still arrives after removal then only frees the tokens and leaves the source
    // alone.
    callbackDisabled = true;
    FreeTokens();
    OnDestroyEvent();
}

bool AudioSourceComp::isPlaying() const {
    const engine::SoundSource* s = source.get();
    // Pausing counts as playing, which keeps TakePlayer from reusing the player.
    return isPaused || (s != nullptr && s->playing());
}

void AudioSourceComp::ApplySettingsToAudioSource(AudioItem& played, float volume) {
    // Ends the previous use first: fades are cancelled, the source is stopped and a pending stop
    // action runs. For a reused overlay player this starts the restore.
    InternalStop();
    originVolume = volume;
    PreInitialize();
    engine::SoundSource* s = source.get();
    if (s == nullptr) return;
    const float offset = engine::Random::range(-played.RandomPitch, played.RandomPitch);
    // The source already holds the caller's pitch, with 1 as neutral, so the two are added around
    // 1. A caller pitch of 1.2, an item pitch of 0.9 and an offset of 0.05 give 1.15.
    s->pitch = s->pitch - 1.0f + played.Pitch + offset;
    s->loop = played.Loop;
    // Clears the exemption left by an earlier use as overlay.
    disableOverlay = false;
    s->pan = played.Pan2D;
    s->priority = played.Priority;
    if (played.Is3DDistanceOverridden) {
        s->minDistance = played.MinVolumeDistance;
        s->maxDistance = played.MaxVolumeDistance;
    } else {
        s->minDistance = 0.0f;
        s->maxDistance = AudioManager::Instance().Settings.PanDistance;
    }
    s->dopplerLevel = 0.0f;
    UpdateVolume(1.0f);
    setEnabled(false);
    s->reverbMix = 0.0f;
    const AudioManagerSettings& settings = AudioManager::Instance().Settings;
    s->mute = settings.IsAllMuted || (IsMusic(played) ? settings.IsMusicMuted : settings.IsSoundEffectsMuted);
    // The new stamp tells holders of the old one, such as WatchOverlay and the stop calls in the
    // components, that the player has moved on. Without a source the method returns earlier and
    // the stamp stays.
    uuid = AudioManager::Counter();
}

void AudioSourceComp::_InternalPlay() {
    FreeTokens();
    FinishStopAction();
    // An earlier FadeIn may have left another level here. RandomLoop also comes through this
    // method for its next clip, without a new stamp, so one uuid covers the whole loop.
    volumeModifier = 1.0f;
    UpdateVolume(1.0f);
    if (engine::SoundSource* s = source.get()) s->play();
    isPaused = false;
}

void AudioSourceComp::UpdateVolume(float delta) {
    engine::SoundSource* s = source.get();
    if (s == nullptr || item == nullptr) return;
    const AudioManagerSettings& settings = AudioManager::Instance().Settings;
    const float overlay = disableOverlay ? 1.0f : settings.OverlayVolumeModifier;
    const float typeVolume = IsMusic(*item) ? settings.MusicVolume : settings.SoundEffectsVolume;
    // The factors multiply: master 0.5, overlay 1, delta 1, type 0.8, origin 0.5 and modifier 1
    // give 0.2. delta is the passing fade factor and is not stored, so the next call with 1 undoes
    // a fade.
    s->volume = settings.MasterVolume * overlay * delta * typeVolume * originVolume * volumeModifier;
}

void AudioSourceComp::InternalStop() {
    isPaused = false;
    FreeTokens();
    if (engine::SoundSource* s = source.get()) s->stop();
    // An overlay that is stopped starts its restore here, without waiting for WatchOverlay to
    // notice.
    FinishStopAction();
    if (randomLooping) stopRoutine(randomLooping);
}

void AudioSourceComp::InternalStop(float fadeDuration) {
    volumeModifier = 1.0f;
    // The running fade has to be cancelled before its token is overwritten. The new one lowers the
    // volume step by step and then calls the immediate InternalStop through MID_INTERNAL_STOP.
    FreeTokens();
    UpdateVolumeToken =
        CallbackManager::PeriodicCallbackInverse(this, MID_UPDATE_VOLUME, MID_INTERNAL_STOP, fadeDuration, true);
}

void AudioSourceComp::Pause() {
    FreeTokens();
    if (engine::SoundSource* s = source.get()) s->pause();
    // Keeps isPlaying true while the source is silent, so the pool leaves the player to its owner.
    isPaused = true;
}

void AudioSourceComp::Pause(float fadeDuration) {
    volumeModifier = 1.0f;
    FreeTokens();
    UpdateVolumeToken =
        CallbackManager::PeriodicCallbackInverse(this, MID_UPDATE_VOLUME, MID_PAUSE, fadeDuration, true);
}

void AudioSourceComp::Resume() {
    FreeTokens();
    volumeModifier = 1.0f;
    // A faded pause leaves the source turned down, so the volume has to be restored before it
    // resumes.
    UpdateVolume(1.0f);
    if (engine::SoundSource* s = source.get()) s->resume();
    isPaused = false;
}

void AudioSourceComp::Resume(float fadeDuration) {
    FreeTokens();
    volumeModifier = 1.0f;
    if (engine::SoundSource* s = source.get()) s->resume();
    isPaused = false;
    // Silences the source in the same call that resumes it; the callbacks then raise the volume.
    UpdateVolume(0.0f);
    UpdateVolumeToken = CallbackManager::PeriodicCallback(this, MID_UPDATE_VOLUME, fadeDuration, true);
}

void AudioSourceComp::FadeIn(float fadeDuration, float vm) {
    // A pending stop action runs right away, so fading in a current overlay player would start the
    // restore while it still plays.
    FinishStopAction();
    // vm is the level the fade ends at, since the callback time is multiplied by it: with vm 0.5,
    // time 0.5 gives a quarter of the full volume.
    volumeModifier = vm;
    FreeTokens();
    // Silent from the start; the job raises the volume from its first step on.
    UpdateVolume(0.0f);
    UpdateVolumeToken = CallbackManager::PeriodicCallback(this, MID_UPDATE_VOLUME, fadeDuration, true);
}

void AudioSourceComp::FinishStopAction() {
    if (!stopAction) return;
    // Moved out and cleared before the call, so an action that leads back here doesn't run twice,
    // and one that sets a new stop action doesn't lose it.
    std::function<void()> action = std::move(stopAction);
    stopAction = nullptr;
    action();
}

engine::Routine AudioSourceComp::RandomLoop() {
    for (;;) {
        // Checked again for each clip, because the source can go away while the routine waits.
        if (item == nullptr || !source) co_return;
        // Picks at random whatever the item's Mode says, and leaves lastUsedClip untouched.
        source->setClip(item->AudioClips.GetRandom());
        _InternalPlay();
        const double until = world().clock().time() + (source ? source->length() : 0.0f);
        // Waits at least one frame, so a clip of length 0 can't keep the loop spinning within a
        // single frame.
        do {
            co_await engine::NextFrame{};
        } while (world().clock().time() < until);
    }
}

void AudioSourceComp::StartRandomLooping() {
    // Two loops on one source would keep replacing each other's clip.
    if (randomLooping) stopRoutine(randomLooping);
    randomLooping = startRoutine(RandomLoop());
}

void AudioSourceComp::Sync(const AudioSourceComp& other) {
    engine::SoundSource* s = source.get();
    const engine::SoundSource* o = other.source.get();
    if (s != nullptr && o != nullptr) s->copyPosition(*o);
}

void AudioSourceComp::SetTime(float seconds) {
    if (engine::SoundSource* s = source.get()) s->setTime(seconds);
}

void AudioSourceComp::Mute() {
    if (engine::SoundSource* s = source.get()) s->mute = true;
}

void AudioSourceComp::UnMute() {
    engine::SoundSource* s = source.get();
    if (s == nullptr || item == nullptr) return;
    // Looks at the item's type; the unmute methods of the manager deal with the general mute
    // before they call this.
    const bool muted = IsMusic(*item) ? AudioManager::IsMusicMuted() : AudioManager::IsSoundEffectsMuted();
    if (!muted) s->mute = false;
}

void AudioSourceComp::OnCallback(int methodID, float time) {
    if (callbackDisabled) {
        FreeTokens();
        return;
    }
    switch (methodID) {
        case MID_UPDATE_VOLUME:
            // The callback's time serves as the fade factor delta.
            UpdateVolume(time);
            break;
        case MID_INTERNAL_STOP:
            InternalStop();
            break;
        case MID_PAUSE:
            Pause();
            break;
        default:
            break;
    }
}

float AudioSourceComp::volume() const {
    const engine::SoundSource* s = source.get();
    return s != nullptr ? s->volume : 0.0f;
}

void AudioSourceComp::volume(float value) {
    // Applies the master volume only and lasts until the next UpdateVolume. The getter returns the
    // product: setting 0.5 under a master of 0.8 reads back as 0.4.
    if (engine::SoundSource* s = source.get()) s->volume = AudioManager::MasterVolume() * value;
}

engine::AssetRef<engine::SoundClip> AudioSourceComp::clip() const {
    const engine::SoundSource* s = source.get();
    return s != nullptr ? s->clip() : nullptr;
}

void AudioSourceComp::clip(engine::AssetRef<engine::SoundClip> value) {
    if (engine::SoundSource* s = source.get()) s->setClip(std::move(value));
}

float AudioSourceComp::pitch() const {
    const engine::SoundSource* s = source.get();
    // Without a source the neutral pitch is reported, not 0.
    return s != nullptr ? s->pitch : 1.0f;
}

void AudioSourceComp::pitch(float value) {
    if (engine::SoundSource* s = source.get()) s->pitch = value;
}

float AudioSourceComp::panLevel() const {
    const engine::SoundSource* s = source.get();
    return s != nullptr ? s->spatialBlend : 0.0f;
}

void AudioSourceComp::panLevel(float value) {
    if (engine::SoundSource* s = source.get()) s->spatialBlend = value;
}

bool AudioSourceComp::loop() const {
    const engine::SoundSource* s = source.get();
    return s != nullptr && s->loop;
}

void AudioSourceComp::loop(bool value) {
    if (engine::SoundSource* s = source.get()) s->loop = value;
}

bool AudioSourceComp::playOnAwake() const {
    const engine::SoundSource* s = source.get();
    return s != nullptr && s->playOnEnable;
}

void AudioSourceComp::playOnAwake(bool value) {
    if (engine::SoundSource* s = source.get()) s->playOnEnable = value;
}

float AudioSourceComp::length() const {
    const engine::SoundSource* s = source.get();
    return s != nullptr ? s->length() : 0.0f;
}

void AudioSourceComp::DoDestroyOnLoad(bool value) {
    // Works one way: once a player is kept across scene loads, a later true doesn't undo it, and a
    // second false has nothing left to do.
    if (value || !doDestroyOnLoad) return;
    engine::SceneObject& o = sceneObject();
    // A player under a parent is left to share that parent's fate, and doDestroyOnLoad stays true
    // so that a later play without a parent can still keep it.
    if (o.transform().parent() != nullptr) return;
    doDestroyOnLoad = false;
    world().keepAcrossSceneLoads(o);
}

// ---- extension ----

void AudioSourceCompExtension::Stop(const engine::Ref<AudioSourceComp>& comp) {
    // A dead reference is simply ignored, so callers may pass players whose scene is gone.
    if (AudioSourceComp* live = comp.get()) live->InternalStop();
}

void AudioSourceCompExtension::Stop(const engine::Ref<AudioSourceComp>& comp, float fadeDuration) {
    // The player keeps its stamp and any stop action until the fade has run out.
    if (AudioSourceComp* live = comp.get()) live->InternalStop(fadeDuration);
}

}  // namespace bix
