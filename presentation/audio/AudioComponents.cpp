/*
 * Starts and stops pooled sounds on behalf of scene objects. A component looks up its item in the
 * AudioManager registry, asks it for a player and keeps that player together with its uuid.
 * Because the pool hands finished players on to other sounds, a later stop first compares the
 * stored uuid with the player's current one. The listener mover stands apart: it creates a
 * listener as a child object and places it again in each late frame.
 */
#include "presentation/audio/AudioComponents.h"

#include "engine/audio/SoundListener.h"
#include "engine/core/Log.h"
#include "engine/scene/World.h"

namespace bix {

namespace {
// A player still busy with the play of that stamp.
bool StillPlays(const engine::Ref<AudioSourceComp>& player, int uuid) {
    // ApplySettingsToAudioSource gives the player a new uuid for a new play, so a match means that
    // no other sound has taken it since. It doesn't prove that the sound is still audible.
    const AudioSourceComp* p = player.get();
    return p != nullptr && p->uuid == uuid;
}
}  // namespace

// ---- AudioManagerPlayer ----

void AudioManagerPlayer::Play() {
    AudioManager& am = AudioManager::Instance();
    AudioItem* item = nullptr;
    for (AudioItem& candidate : am.AudioItems)
        if (candidate.ID == AudioId) item = &candidate;
    if (item == nullptr) return;
    AudioSourceComp* player = am.PlaySound(item, item->Is3D ? &cachedTransform() : nullptr);
    // A failed play stores null here and leaves the old uuid standing; StillPlays rejects the null
    // player first, so the stale stamp does no harm.
    SourceComponent = player;
    if (player != nullptr) playerUUID = player->uuid;
}

void AudioManagerPlayer::Stop() {
    if (StillPlays(SourceComponent, playerUUID)) AudioSourceCompExtension::Stop(SourceComponent);
}

void AudioManagerPlayer::Log(const std::string& methodName) {
    std::string name;
    for (const AudioItem& item : AudioManager::Instance().AudioItems)
        if (item.ID == AudioId) {
            name = item.Name;
            break;
        }
    engine::Log::info(methodName + " " + name, &sceneObject());
}

void AudioManagerPlayer::onSwitchOn() {
    if (PlayMode == AudioManagerPlayerPlayMode::OnEnable) Play();
}

void AudioManagerPlayer::onSwitchOff() {
    // A sound started in OnTrigger mode runs on after the object is switched off.
    if (PlayMode == AudioManagerPlayerPlayMode::OnEnable) Stop();
}

// ---- AnimationAudioManagerPlayer ----

void RuntimeSound::Stop() const {
    if (StillPlays(SourceComponent, PlayerUUID)) AudioSourceCompExtension::Stop(SourceComponent);
}

void AnimationAudioManagerPlayer::PlaySound(const std::string& name) {
    AudioManager& am = AudioManager::Instance();
    AudioItem* item = nullptr;
    for (AudioItem& candidate : am.AudioItems)
        if (candidate.Name == name) {
            item = &candidate;
            break;
        }
    if (item == nullptr) return;
    engine::Transform* parent = nullptr;
    if (item->Is3D) {
        parent = &cachedTransform();
        // The first entry with the sound's name decides. If its transform is gone, the sound falls
        // back to this object's own transform.
        for (const bix::AnimationSoundParents& attach : AnimationSoundParents)
            if (attach.Name == name) {
                if (engine::Transform* t = attach.AttachedTransform.get()) parent = t;
                break;
            }
    }
    AudioSourceComp* player = am.PlaySound(item, parent);
    if (player == nullptr) return;
    // Entries whose player has moved on are dropped, so the list stays as long as the sounds
    // that may still be stopped.
    std::erase_if(runtimeSounds, [](const RuntimeSound& s) {
        const AudioSourceComp* p = s.SourceComponent.get();
        return p == nullptr || p->uuid != s.PlayerUUID || !p->isPlaying();
    });
    runtimeSounds.push_back({player->uuid, player});
}

void AnimationAudioManagerPlayer::Stop() {
    // The entries stay in the list; the next successful PlaySound drops those that have ended or
    // whose player has moved on.
    for (const RuntimeSound& sound : runtimeSounds) sound.Stop();
}

// ---- SoundEntry ----

AudioItem* SoundEntry::Item() const {
    std::vector<AudioItem>& items = AudioManager::Instance().AudioItems;
    // AudioId is a position in the list here, whereas AudioManagerPlayer compares it with the
    // items' ID.
    if (AudioId < 0 || AudioId >= static_cast<std::int32_t>(items.size())) return nullptr;
    return &items[static_cast<std::size_t>(AudioId)];
}

AudioSourceComp* SoundEntry::Play(engine::Transform* parent) {
    AudioManager& am = AudioManager::Instance();
    AudioItem* item = Item();
    AudioSourceComp* player = nullptr;
    if (UseGlobalSettings) {
        player = item != nullptr ? am.PlaySound(item, item->Is3D ? parent : nullptr) : nullptr;
    } else if (Pan == AudioPan::Force3D) {
        // Without a parent a forced 3D sound has nowhere to sit: nothing plays.
        if (parent == nullptr) return nullptr;
        player = am.PlaySound(item, parent);
        // Must follow PlaySound, which sets the blend from the parent and the item's Is3D and
        // would overwrite it.
        if (player != nullptr) player->panLevel(1.0f);
    } else {
        // Auto lands here as well as Force2D, so without global settings both play flat and ignore
        // the parent.
        player = am.PlaySound(item, static_cast<engine::Transform*>(nullptr));
        if (player != nullptr) player->panLevel(0.0f);
    }
    m_AudioSourceComp = player;
    _uuid = player != nullptr ? player->uuid : -1;
    return player;
}

AudioSourceComp* SoundEntry::PlayWithFade(engine::Transform* parent, float fadeDuration) {
    AudioSourceComp* player = Play(parent);
    // Play has already set full volume; FadeIn drops it to zero at once and raises it from there.
    // A duration of zero or less keeps the full volume.
    if (fadeDuration > 0.0f && player != nullptr) player->FadeIn(fadeDuration, 1.0f);
    return player;
}

void SoundEntry::Stop() {
    if (StillPlays(m_AudioSourceComp, _uuid)) AudioSourceCompExtension::Stop(m_AudioSourceComp);
}

// ---- AudioListenerMover ----

void AudioListenerMover::TarnAwake() {
    engine::SceneObject& listener = world().create("AudioListener", &cachedTransform());
    listener.add<engine::SoundListener>();
    listener.transform().setRotation(engine::Quat::identity());
    audioListenerTransform = &listener.transform();
    go = &listener;
    // Places the listener at once, so it doesn't wait at its creation position for the first late
    // frame.
    onLateFrame();
}

void AudioListenerMover::onLateFrame() {
    engine::Transform* t = audioListenerTransform.get();
    if (t == nullptr) return;
    engine::Vec3 p = cachedTransform().position();
    p.z = 0.0f;
    t->setPosition(p);
}

void AudioListenerMover::Enable() {
    if (engine::SceneObject* o = go.get()) o->setActive(true);
}

void AudioListenerMover::Disable() {
    if (engine::SceneObject* o = go.get()) o->setActive(false);
}

}  // namespace bix
