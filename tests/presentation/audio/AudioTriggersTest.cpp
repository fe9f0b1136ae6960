/*
 * Checks the code that turns game events into sounds: entity systems, components on scene objects,
 * sound entries and a listener that follows the camera. A test installs a small registry, sets up
 * entities or components, runs the system or event, and then looks up which pooled players are
 * busy with which item. Pooled players are reused, so a component may hold one that has since gone
 * to another sound; several tests stop and replay a player to check that such a sound is left
 * alone.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <optional>

#include "engine/audio/AudioWorld.h"
#include "engine/scene/TypeCatalog.h"
#include "presentation/audio/AudioComponents.h"
#include "presentation/audio/AudioSystems.h"
#include "tests/presentation/audio/AudioFixture.h"

namespace bix {
namespace {

// Adds entity contexts, sound database set-up and lookups of busy players to the audio fixture.
class AudioTriggersTest : public testing::AudioTest {
protected:
    Contexts contexts;
    // Must stay below contexts: members are initialised in the order of declaration, and this one
    // is taken from it.
    GameContext& game = contexts.game();

    void TearDown() override {
        // The databases are static instances that would otherwise carry their rows into the next
        // test.
        SpawnSoundDatabase::ResetForTests();
        DeathSoundDatabase::ResetForTests();
        AudioTest::TearDown();
    }
    template <class Table>
    static void Install(std::vector<std::pair<int, int>> rows) {
        auto table = std::make_shared<Table>();
        for (auto [object, audio] : rows) {
            auto entry = Table::EntryType::CreateNew(object);
            entry.AudioID = audio;
            table->Entries.push_back(entry);
        }
        Table::AssignInstance(table);
    }
    static void Run(IExecuteSystem& system) { system.Execute(); }
    // With global settings off, the entry's own pan counts; with them on, the item decides.
    static SoundEntry Entry(int audioId, AudioPan pan, bool global = false) {
        SoundEntry entry;
        entry.AudioId = audioId;
        entry.Pan = pan;
        entry.UseGlobalSettings = global;
        return entry;
    }
    // The players busy with the item of that name.
    static std::vector<AudioSourceComp*> Playing(std::string_view name) {
        // The result follows pool order, so in a fresh pool the first play comes first. Dead slots
        // and idle players are skipped, and an idle player may still remember its last item, which
        // is why isPlaying() is asked as well as the name.
        std::vector<AudioSourceComp*> out;
        for (const auto& r : AudioManager::AudioSources())
            if (r && r->isPlaying() && r->item != nullptr && r->item->Name == name) out.push_back(r.get());
        return out;
    }
    GameEntity* Player(float health, float maxHealth) {
        GameEntity* p = game.CreateEntity();
        p->isPlayer(true);
        p->AddHealth(health);
        p->AddMaxHealth(maxHealth);
        return p;
    }
};

TEST_F(AudioTriggersTest, AnEntityThatGainsItsIdentifierPlaysItsSpawnSoundWhereItIs) {
    Registry({Item("first"), Item("spawn")});
    // The spawn table's audio ID is an index into the registry: 1 means the second item, and 9
    // lies past the end of two items.
    Install<SpawnSoundDatabase>({{5, 1}, {6, 9}});
    PlaySpawnSoundSystem system(contexts);

    GameEntity* placed = game.CreateEntity();
    placed->AddPosition({4, 2, 0});
    placed->AddID(5);
    // Has no position, so its sound is placed at the origin.
    game.CreateEntity()->AddID(5);
    game.CreateEntity()->AddID(6);  // its sound lies outside the registry
    game.CreateEntity()->AddID(7);  // no record
    Run(system);
    const auto players = Playing("spawn");
    ASSERT_EQ(players.size(), 2u);
    // Counts all busy players, so it also shows that the two entities without a usable sound took
    // none.
    EXPECT_EQ(Busy(), 2);
    EXPECT_EQ(players[0]->transform().position(), (Vector3{4, 2, 0}));
    EXPECT_EQ(players[1]->transform().position(), (Vector3{0, 0, 0}));
}

TEST_F(AudioTriggersTest, FoodSoundsHigherTheFullerThePlayer) {
    struct Case {
        const char* name;
        std::optional<std::pair<float, float>> player;  // health, max health
        float bonus;
    };
    // The bonus is the health ratio, held between 0 and 1, times 0.172: 5 of 10 gives 0.086, and
    // 25 of 10 counts as full. A maximum of zero gives no bonus instead of a division by zero.
    const Case cases[] = {
        {"no player", std::nullopt, 0.0f},
        {"empty", std::pair{0.0f, 10.0f}, 0.0f},
        {"half", std::pair{5.0f, 10.0f}, 0.086f},
        {"full", std::pair{10.0f, 10.0f}, 0.172f},
        {"above full", std::pair{25.0f, 10.0f}, 0.172f},
        {"below empty", std::pair{-5.0f, 10.0f}, 0.0f},
        {"no health to fill", std::pair{5.0f, 0.0f}, 0.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // New contexts for each case, so the player entity of the case before is not found.
        Contexts local;
        if (c.player) {
            GameEntity* p = local.game().CreateEntity();
            p->isPlayer(true);
            p->AddHealth(c.player->first);
            p->AddMaxHealth(c.player->second);
        }
        EXPECT_NEAR(PlayDeathSoundSystem::FoodPitchBonus(local.game()), c.bonus, 1e-6f);
    }
}

TEST_F(AudioTriggersTest, DeathSoundsMatchTheItemIdAndAreHeardOncePerEntity) {
    AudioItem other = Item("other");
    // Here the IDs differ from the positions in the registry, so matching by index would fail:
    // death sounds are looked up by item ID, unlike spawn sounds.
    other.ID = 3;
    AudioItem death = Item("death");
    death.ID = 8;
    AudioItem high = Item("high");
    high.ID = 9;
    // Given as a pitch and added again by the play: 1.1 - 1 + 1.1 = 1.2.
    high.Pitch = 1.1f;
    Registry({other, death, high});
    Install<DeathSoundDatabase>({{20, 8}, {21, 9}, {22, 99}});
    PlayDeathSoundSystem system(contexts);
    // Half health, which makes the food bonus 0.086.
    Player(5.0f, 10.0f);

    GameEntity* food = game.CreateEntity();
    food->AddID(20);
    food->AddHeal(1.0f);
    food->AddPosition({1, 1, 0});
    food->isDead(true);
    food->AddBitten({});  // dead and bitten in one frame: one sound
    GameEntity* enemy = game.CreateEntity();
    enemy->AddID(20);
    // Bitten but not dead: a bite alone is enough for a sound.
    enemy->AddBitten({});
    GameEntity* pitched = game.CreateEntity();
    pitched->AddID(21);
    pitched->isDead(true);
    GameEntity* unknown = game.CreateEntity();
    unknown->AddID(22);  // its AudioID matches no item
    unknown->isDead(true);
    Run(system);

    const auto deaths = Playing("death");
    ASSERT_EQ(deaths.size(), 2u);
    EXPECT_NEAR(deaths[0]->pitch(), 1.086f, 1e-5f) << "food at half health";
    EXPECT_EQ(deaths[0]->transform().position(), (Vector3{1, 1, 0}));
    EXPECT_FLOAT_EQ(deaths[1]->pitch(), 1.0f) << "no bonus without Heal";
    ASSERT_EQ(Playing("high").size(), 1u);
    // The item's pitch is applied twice: once as the given pitch, once by the play.
    EXPECT_FLOAT_EQ(Playing("high")[0]->pitch(), 1.2f);
    // Two death sounds and one high one. The entity with the unmatched audio ID took no player.
    EXPECT_EQ(Busy(), 3);
}

TEST_F(AudioTriggersTest, ADeadFoodDropperEmitsWhereItWasHit) {
    Registry({Item("bix_food_emit")});
    PlayFoodSpawnSoundSystem system(contexts);
    GameEntity* hit = game.CreateEntity();
    hit->AddDroppable(0, 1, 1, 1, {});
    hit->AddPosition({1, 0, 0});
    // With both a position and a collision point the sound goes to the collision point; the next
    // entity has just a position and falls back to it.
    hit->AddCollisionPoint({2, 3, 0});
    hit->isDead(true);
    GameEntity* plain = game.CreateEntity();
    plain->AddDroppable(0, 1, 1, 1, {});
    plain->AddPosition({5, 0, 0});
    plain->isDead(true);
    GameEntity* notDropper = game.CreateEntity();
    notDropper->AddPosition({7, 0, 0});
    // Dead but without droppable data, so it must stay silent.
    notDropper->isDead(true);
    Run(system);
    const auto emits = Playing("bix_food_emit");
    ASSERT_EQ(emits.size(), 2u);
    EXPECT_EQ(emits[0]->transform().position(), (Vector3{2, 3, 0}));
    EXPECT_EQ(emits[1]->transform().position(), (Vector3{5, 0, 0}));
}

TEST_F(AudioTriggersTest, SavedVolumesReachTheRegistryAndThePlayingSounds) {
    AudioItem music = Item("music");
    music.Type = AudioItem::SoundType::Music;
    music.Loop = true;
    Registry({music, Item("hit")});
    PlayerPrefsEntity* musicPrefs = contexts.playerPrefs().CreateEntity();
    musicPrefs->AddMusicVolume(0.8f);
    PlayerPrefsEntity* soundPrefs = contexts.playerPrefs().CreateEntity();
    soundPrefs->AddSoundVolume(0.6f);
    MusicChangedSystem musicSystem(contexts);
    SoundChangedSystem soundSystem(contexts);
    // The saved values exist before the systems do, so Initialize has to push them to the registry
    // without waiting for a change.
    musicSystem.Initialize();
    soundSystem.Initialize();
    EXPECT_FLOAT_EQ(AudioManager::MusicVolume(), 0.8f);
    EXPECT_FLOAT_EQ(AudioManager::SoundEffectsVolume(), 0.6f);

    AudioSourceComp* song = AudioManager::PlaySound("music");
    AudioSourceComp* hit = AudioManager::PlaySound("hit");
    musicPrefs->ReplaceMusicVolume(0.3f);
    // Above the range on purpose: the registry clamps it to 1.0, and the playing sound follows the
    // clamped value.
    soundPrefs->ReplaceSoundVolume(1.7f);
    Run(musicSystem);
    Run(soundSystem);
    EXPECT_FLOAT_EQ(AudioManager::MusicVolume(), 0.3f);
    // Master and item volume are both 1, so the player's volume equals the music volume.
    EXPECT_FLOAT_EQ(song->volume(), 0.3f);
    EXPECT_FLOAT_EQ(AudioManager::SoundEffectsVolume(), 1.0f);
    EXPECT_FLOAT_EQ(hit->volume(), 1.0f);
}

TEST_F(AudioTriggersTest, TheMusicStartsOnceAndReenteringTheGameDoesNotRestartIt) {
    AudioItem music = Item("gameplay_music");
    music.Loop = true;
    music.DontDestroyOnLoad = true;
    Registry({music});
    InitializeMusicSystem system;
    system.Initialize();
    const auto first = Playing("gameplay_music");
    ASSERT_EQ(first.size(), 1u);
    EXPECT_EQ(&first[0]->sceneObject().scene(), &world().persistentScene()) << "it survives scene loads";
    // Identifies this one play, so a sound that continued can be told from one that was stopped
    // and started again.
    const int uuid = first[0]->uuid;
    step(3);
    system.Initialize();  // the game systems are switched on again
    ASSERT_EQ(Playing("gameplay_music").size(), 1u);
    EXPECT_EQ(Playing("gameplay_music")[0]->uuid, uuid);
    EXPECT_TRUE(system.isInitialized);
}

TEST_F(AudioTriggersTest, AnEnablePlayerStopsOnlyItsOwnSoundWhenDisabled) {
    AudioItem first = Item("first");
    // Two items share the ID to show which one wins: playing takes the last match, while the log
    // line names the first.
    first.ID = 4;
    AudioItem last = Item("last");
    last.ID = 4;
    last.Is3D = true;
    Registry({first, last, Item("other")});

    engine::SceneObject& o = world().create("Speaker");
    o.transform().setPosition({3, 0, 0});
    auto& player = o.add<AudioManagerPlayer>();
    player.AudioId = 4;
    // The ID was set after the component was added, so switching it off and on runs the enable
    // step with the ID in place.
    player.setEnabled(false);
    player.setEnabled(true);  // OnEnable: plays the last item with that ID, under its transform
    ASSERT_EQ(Playing("last").size(), 1u);
    AudioSourceComp* own = player.SourceComponent.get();
    EXPECT_EQ(own->transform().parent(), &o.transform());
    player.setEnabled(false);
    EXPECT_FALSE(own->isPlaying());

    player.setEnabled(true);
    own = player.SourceComponent.get();
    // Sets up the reuse: once stopped, the player is idle and goes to the next sound, while the
    // component still refers to it.
    AudioSourceCompExtension::Stop(own);
    AudioSourceComp* taken = AudioManager::PlaySound("other");
    ASSERT_EQ(taken, own) << "the idle player went to another sound";
    player.setEnabled(false);
    EXPECT_TRUE(taken->isPlaying()) << "another caller's sound is left alone";

    // Changed while the component is disabled, so the next enable already sees the trigger mode.
    player.PlayMode = AudioManagerPlayerPlayMode::OnTrigger;
    player.setEnabled(true);
    EXPECT_EQ(Playing("last").size(), 0u) << "trigger mode does not play on enable";
    static_cast<ITriggerable&>(player).OnTrigger();
    EXPECT_EQ(Playing("last").size(), 1u);
    player.Log("Play");
    EXPECT_TRUE(log().contains("Play first")) << "the log names the first item with the ID";
}

TEST_F(AudioTriggersTest, AnimationEventsPlayNamedSoundsOnTheirAttachPoint) {
    AudioItem step3d = Item("step");
    step3d.Is3D = true;
    Registry({step3d, Item("shout")});
    engine::SceneObject& body = world().create("Body");
    engine::SceneObject& foot = world().create("Foot", &body.transform());
    foot.transform().setLocalPosition({0, -1, 0});
    auto& animation = body.add<AnimationAudioManagerPlayer>();
    // Ties a sound name to the transform it should play on. The other sound has no such entry.
    animation.AnimationSoundParents.push_back({"step", &foot.transform()});

    // Clip events call the named operation on the behaviours of the animated object.
    const engine::TypeCatalog& catalog = world().catalog();
    for (const char* name : {"step", "shout", "nothing"}) {
        engine::CallArguments args;
        args.stringValue = name;
        // The call reaches one behaviour for each name, even for one the registry does not know;
        // an unknown sound still counts as delivered.
        EXPECT_EQ(catalog.callNamed(body, "PlaySound", args), 1) << name;
    }
    ASSERT_EQ(Playing("step").size(), 1u);
    EXPECT_EQ(Playing("step")[0]->transform().parent(), &foot.transform());
    ASSERT_EQ(Playing("shout").size(), 1u);
    EXPECT_EQ(Playing("shout")[0]->transform().parent(), nullptr) << "2D sounds take no parent";
    // The unknown name is not recorded, which leaves two sounds.
    EXPECT_EQ(animation.runtimeSounds.size(), 2u);

    AudioSourceComp* shout = Playing("shout")[0];
    AudioSourceCompExtension::Stop(shout);
    // The same item on the same player, but a different play. Comparing item names or player
    // references would not notice the change, so the component has to recognise the play itself.
    ASSERT_EQ(AudioManager::PlaySound("shout"), shout);
    body.setActive(false);  // switching the component off stops its sounds
    EXPECT_TRUE(Playing("step").empty());
    EXPECT_TRUE(shout->isPlaying()) << "a player that moved on is left alone";
}

TEST_F(AudioTriggersTest, ASoundEntryReturnsNoneWhenNothingPlaysAndStopsOnlyItsOwnSound) {
    AudioItem spatial = Item("spatial");
    spatial.Is3D = true;
    Registry({Item("flat"), spatial});
    engine::SceneObject& holder = world().create("Holder");

    // Item 0 is flat, so a pan level of 1 can come only from the entry.
    SoundEntry forced = Entry(0, AudioPan::Force3D);
    AudioSourceComp* placed = forced.Play(&holder.transform());
    ASSERT_NE(placed, nullptr);
    EXPECT_FLOAT_EQ(placed->panLevel(), 1.0f);
    // The failed play must return none and leave the stored player alone. Fading whatever the
    // entry still held would pull the earlier sound down to zero.
    EXPECT_EQ(forced.PlayWithFade(nullptr, 1.0f), nullptr) << "a forced 3D sound needs a parent";
    EXPECT_FLOAT_EQ(placed->volume(), 1.0f) << "the earlier sound is not faded in again";
    EXPECT_EQ(forced.m_AudioSourceComp.get(), placed);

    // The reverse case: the item is 3D, but the entry forces it flat, so it also loses the parent.
    SoundEntry flat = Entry(1, AudioPan::Force2D);
    AudioSourceComp* p = flat.Play(&holder.transform());
    EXPECT_EQ(p->transform().parent(), nullptr);
    EXPECT_FLOAT_EQ(p->panLevel(), 0.0f);
    // Global settings override the forced 2D, and the 3D item is parented again.
    SoundEntry global = Entry(1, AudioPan::Force2D, true);
    EXPECT_EQ(global.Play(&holder.transform())->transform().parent(), &holder.transform());

    AudioSourceCompExtension::Stop(p);
    AudioSourceComp* other = AudioManager::PlaySound("flat");
    ASSERT_EQ(other, p);
    flat.Stop();
    EXPECT_TRUE(other->isPlaying()) << "the entry's player plays someone else's sound now";

    SoundEntry faded = Entry(0, AudioPan::Auto);
    AudioSourceComp* f = faded.PlayWithFade(nullptr, 1.0f);
    EXPECT_FLOAT_EQ(f->volume(), 0.0f);
    // Half of the 1 s fade, so the stop below comes while the fade is still running and has to end
    // the sound at once.
    step(2);
    EXPECT_FLOAT_EQ(f->volume(), 0.5f);
    faded.Stop();
    EXPECT_FALSE(f->isPlaying());
    EXPECT_EQ(Entry(7, AudioPan::Auto).Play(nullptr), nullptr);
}

TEST_F(AudioTriggersTest, ShotSoundPlaysTheItemAtItsIndex) {
    Registry({Item("a"), Item("shot")});
    engine::SceneObject& o = world().create("Hunter");
    auto& shot = o.add<ShotSound>();
    shot.AudioID = 1;
    shot.Play();
    EXPECT_EQ(Playing("shot").size(), 1u);
    shot.AudioID = 5;
    shot.Play();
    // Index 5 is outside the registry, so the count stays at the one shot already playing.
    EXPECT_EQ(Busy(), 1);
}

TEST_F(AudioTriggersTest, TheListenerFollowsTheCameraAtDepthZeroAndCanBeSwitchedOff) {
    // The fixture's own listener goes: the mover's is the only one.
    world().destroyNow(*ears);
    Registry({Item("tone")});
    engine::SceneObject& camera = world().create("Camera");
    camera.transform().setPose({2, 3, -10}, engine::Quat::euler(0, 30, 0));
    // Adding the component already creates the listener object as a child of the camera.
    auto& mover = camera.add<AudioListenerMover>();
    ASSERT_TRUE(mover.go);
    EXPECT_EQ(mover.go->name(), "AudioListener");
    EXPECT_EQ(mover.audioListenerTransform->parent(), &camera.transform());
    EXPECT_NE(mover.go->find<engine::SoundListener>(), nullptr);
    // The listener takes x and y from the camera, but its world depth is 0 although the camera
    // stands at -10.
    EXPECT_EQ(mover.audioListenerTransform->position(), (Vector3{2, 3, 0}));
    camera.transform().setPosition({6, 1, -10});
    // The position is corrected during the step; moving the camera alone would carry the child
    // along to depth -10.
    step();
    EXPECT_EQ(mover.audioListenerTransform->position(), (Vector3{6, 1, 0}));
    const engine::Quat facing = mover.audioListenerTransform->rotation();
    // The absolute value is used because a quaternion and its negative describe the same rotation;
    // a w of 1 or -1 means no rotation at all.
    EXPECT_NEAR(std::abs(facing.w), 1.0f, 1e-5f) << "the listener faces the world's way, not the camera's";

    AudioManager::PlaySound("tone");
    step();
    EXPECT_NEAR(backend().pulledAudio().lastBlock()[0], 10000, 1);
    mover.Disable();
    step();
    // The tone is still playing at this point, so the silence comes from the missing listener, and
    // enabling it brings the same sound back.
    EXPECT_EQ(backend().pulledAudio().lastBlock()[0], 0) << "no listener: silence";
    mover.Enable();
    step();
    EXPECT_NEAR(backend().pulledAudio().lastBlock()[0], 10000, 1);
}

}  // namespace
}  // namespace bix
