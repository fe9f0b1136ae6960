/*
 * Drives the audio manager from a play call to the sound it produces, covering the player pool,
 * volume and pitch arithmetic, clip choice, muting, fades, overlays and registry loading. Most
 * tests install a registry of items, play by name, index or item pointer, and then read the engine
 * source behind the returned player. The pool, the volumes and the mute switches are reached
 * through static calls, so one play can affect the next within a test. Game time moves through
 * step(), and each step is worth 0.25 s in the expected values.
 */
#include <gtest/gtest.h>

#include <optional>

#include "engine/core/Random.h"
#include "engine/scene/World.h"
#include "tests/presentation/audio/AudioFixture.h"

namespace bix {
namespace {

using testing::AudioTest;

// Dereferences without a check, so a play that may return none has to be tested for null before
// its result is passed in.
engine::SoundSource& Source(AudioSourceComp* p) { return *p->source; }

TEST_F(AudioTest, ThePoolHoldsTwentyGrowsForATwentyFirstSoundAndRefillsADeadSlotInPlace) {
    AudioItem loop = Item("loop");
    // A looping sound does not end by itself, so each play holds its player until the test stops
    // or destroys it. That is what forces the pool past 20.
    loop.Loop = true;
    AudioManager& am = Registry({loop});
    EXPECT_EQ(AudioManager::AudioSources().size(), 20u);

    for (int i = 0; i < 20; ++i) ASSERT_NE(AudioManager::PlaySound("loop"), nullptr);
    EXPECT_EQ(AudioManager::AudioSources().size(), 20u) << "the 20 players are reused";
    AudioSourceComp* twentyFirst = AudioManager::PlaySound("loop");
    ASSERT_NE(twentyFirst, nullptr);
    EXPECT_EQ(AudioManager::AudioSources().size(), 21u);
    EXPECT_EQ(AudioManager::AudioSources().back().get(), twentyFirst);
    EXPECT_EQ(Busy(), 21);

    // A scene unload destroys pooled players: the next play refills the first dead slot.
    AudioSourceComp* third = AudioManager::AudioSources()[2].get();
    // Slot 2 stays in the list but its reference turns empty, so code that walks the pool has to
    // check each entry before using it.
    world().destroyNow(third->sceneObject());
    AudioManager::MusicVolume(0.5f);  // re-applying volumes passes over the dead slot
    // The other 20 players are still looping, so the dead slot is the only place to reuse. Filling
    // it keeps the size at 21; appending would make it 22 and leave the hole behind.
    AudioSourceComp* refill = am.PlaySound(&am.AudioItems[0]);
    ASSERT_NE(refill, nullptr);
    EXPECT_EQ(AudioManager::AudioSources()[2].get(), refill);
    EXPECT_EQ(AudioManager::AudioSources().size(), 21u);

    // Stopped players are idle again and are taken from the front.
    AudioSourceCompExtension::Stop(AudioManager::AudioSources()[0]);
    // The replayed player stays in slot 0, so the comparison holds whichever side is evaluated
    // first.
    EXPECT_EQ(AudioManager::PlaySound("loop"), AudioManager::AudioSources()[0].get());
}

TEST_F(AudioTest, VolumesAreClampedAndEveryPlayedPlayerFollowsTheRegistryVolumes) {
    AudioItem music = Item("music");
    music.Type = AudioItem::SoundType::Music;
    music.Volume = 0.8f;
    AudioManager& am = Registry({Item("hit"), music});

    struct Case {
        const char* name;
        // Empty means that the caller gives no volume, and the item's own volume is then used.
        std::optional<float> volume;
        float heard;
    };
    const Case cases[] = {
        {"the item's volume", std::nullopt, 1.0f},
        {"a given volume", 0.25f, 0.25f},
        {"above one plays at one", 1.5f, 1.0f},
        {"below zero plays at zero", -0.5f, 0.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The optional matters for overload choice: an optional float as second argument is a
        // volume, while a plain float in the same place is a pitch, as the pitch test uses it.
        AudioSourceComp* p = am.PlaySound(&am.AudioItems[0], c.volume);
        ASSERT_NE(p, nullptr);
        EXPECT_FLOAT_EQ(Source(p).volume, c.heard);
        // Frees the player, so each case starts with an idle pool.
        AudioSourceCompExtension::Stop(p);
    }

    AudioSourceComp* hit = AudioManager::PlaySound("hit");
    AudioSourceComp* song = AudioManager::PlaySound("music");
    EXPECT_FLOAT_EQ(Source(song).volume, 0.8f);
    // The setter clamps instead of refusing: 2.0 is stored as 1.0 and -1.0 as 0.0, and the getter
    // returns the stored value.
    AudioManager::MusicVolume(2.0f);
    EXPECT_FLOAT_EQ(AudioManager::MusicVolume(), 1.0f);
    AudioManager::MusicVolume(-1.0f);
    EXPECT_FLOAT_EQ(AudioManager::MusicVolume(), 0.0f);
    // Both sounds are already playing here, so the three setters have to reach running players and
    // not just later plays.
    AudioManager::MusicVolume(0.5f);
    AudioManager::SoundEffectsVolume(0.25f);
    AudioManager::MasterVolume(0.5f);
    // The heard volume is master times type volume times item volume. The song gets 0.5 * 0.5 *
    // 0.8 = 0.2; the hit, with an item volume of 1, gets 0.5 * 0.25 = 0.125.
    EXPECT_FLOAT_EQ(Source(song).volume, 0.5f * 0.5f * 0.8f);
    EXPECT_FLOAT_EQ(Source(hit).volume, 0.5f * 0.25f);
    // The player's own volume property applies the master volume once.
    hit->volume(0.5f);
    // 0.5 times the master volume of 0.5 gives 0.25. The sound effects volume is not part of this
    // path, or the result would be 0.0625.
    EXPECT_FLOAT_EQ(hit->volume(), 0.25f);
}

TEST_F(AudioTest, PitchIsTheGivenPitchMinusOnePlusTheItemsPitchAndItsRandomOffset) {
    AudioItem item = Item("pitched");
    item.Pitch = 1.1f;
    AudioItem wobbly = Item("wobbly");
    wobbly.RandomPitch = 0.2f;
    AudioManager& am = Registry({item, wobbly});
    // The plain float is a pitch: 1.2 - 1 + 1.1 = 1.3. Without a given pitch the item's 1.1 stands
    // alone, and the form that takes the pitch before the name must agree with the pointer form.
    EXPECT_FLOAT_EQ(Source(am.PlaySound(&am.AudioItems[0], 1.2f)).pitch, 1.3f);
    EXPECT_FLOAT_EQ(Source(am.PlaySound(&am.AudioItems[0])).pitch, 1.1f);
    EXPECT_FLOAT_EQ(Source(AudioManager::PlaySound(1.2f, "pitched")).pitch, 1.3f);

    // The random offset spans [-RandomPitch, +RandomPitch]: the lowest and the highest draw.
    const std::uint32_t lowest[] = {0u};
    const std::uint32_t highest[] = {0xFFFFFFFFu};
    {
        // The scripted word replaces the random source while the scope lives. A draw of zero gives
        // the low end: 1.0 - 0.2 = 0.8.
        engine::ScriptedRandom r(lowest, 1);
        engine::ScopedRandomSource scope(r);
        EXPECT_NEAR(Source(AudioManager::PlaySound("wobbly")).pitch, 0.8f, 1e-4f);
    }
    {
        // The largest word gives the high end: 1.0 + 0.2 = 1.2. The comparison is approximate, so
        // the draw need not land exactly on the bound.
        engine::ScriptedRandom r(highest, 1);
        engine::ScopedRandomSource scope(r);
        EXPECT_NEAR(Source(AudioManager::PlaySound("wobbly")).pitch, 1.2f, 1e-4f);
    }
}

TEST_F(AudioTest, CollectionsPickTheirClipByModeAndAGivenIndexWins) {
    struct Case {
        const char* name;
        AudioItem::PlayMode mode;
        bool collection;
        // Clip indices of four plays in a row. With three clips the fourth play shows how the mode
        // wraps round.
        std::vector<int> expected;
    };
    // Anti-repeat traced with a source that always draws 1: the first play takes 1, the second
    // draws 1 again and moves on to 2, the third may take 1 because 2 was the last, and the fourth
    // moves on to 2 again.
    const Case cases[] = {
        {"sequential", AudioItem::PlayMode::Sequential, true, {0, 1, 2, 0}},
        {"reverse", AudioItem::PlayMode::Reverse, true, {2, 1, 0, 2}},
        // The scripted source draws the same index every time: anti-repeat steps past it.
        {"random anti-repeat", AudioItem::PlayMode::RandomAntiRepeat, true, {1, 2, 1, 2}},
        {"random may repeat", AudioItem::PlayMode::Random, true, {1, 1, 1, 1}},
        {"not a collection", AudioItem::PlayMode::Sequential, false, {0, 0, 0, 0}},
    };
    const std::uint32_t middle[] = {1u};  // index 1 of 3
    engine::ScriptedRandom random(middle, 1);
    // The scope spans all cases, so the random modes draw the same word on every play and their
    // results are fixed.
    engine::ScopedRandomSource scope(random);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        AudioItem item = Item("set", 3);
        item.Mode = c.mode;
        item.IsCollection = c.collection;
        AudioManager& am = Registry({item});
        // Refers to the registry's own item, so the clip pointers can be compared directly with
        // what the player reports.
        const auto& clips = am.AudioItems[0].AudioClips.clips;
        std::vector<int> played;
        for (int i = 0; i < 4; ++i) {
            AudioSourceComp* p = AudioManager::PlaySound("set");
            ASSERT_NE(p, nullptr);
            // Turns the clip pointer back into its index. A clip that is not in the list would
            // give 3, which no expected row contains.
            played.push_back(static_cast<int>(std::find(clips.begin(), clips.end(), p->clip()) - clips.begin()));
        }
        EXPECT_EQ(played, c.expected);
        // The first argument is the item index, the second the clip index. A collection obeys it
        // in each mode; an item that is not a collection ignores it and plays clip 0.
        AudioSourceComp* chosen = AudioManager::PlaySound(0, std::optional<int>(2));
        ASSERT_NE(chosen, nullptr);
        EXPECT_EQ(chosen->clip(), clips[c.collection ? 2 : 0]);
        // The players of this case are still busy with its clips, so the pool is dropped before
        // the next registry is installed.
        AudioManager::ClearCaches();
    }
}

TEST_F(AudioTest, APlayThatCannotHaveASoundTakesNoPlayerAndReturnsNone) {
    AudioManager& am = Registry({Item("set", 3), Item("single")});
    // Reading the counter also advances it by one. A second read of exactly one more therefore
    // proves that none of the failed plays in between took a stamp.
    const int before = AudioManager::Counter();
    EXPECT_EQ(AudioManager::PlaySound("missing"), nullptr);
    EXPECT_EQ(AudioManager::PlaySound("missing", 0.5f, Vector3{1, 2, 3}), nullptr);
    // Two items are registered, so 2 is the first index past the end and -1 lies just before the
    // start.
    EXPECT_EQ(AudioManager::PlaySound(2), nullptr);
    EXPECT_EQ(AudioManager::PlaySound(-1), nullptr);
    // The cast selects the item pointer overload, since a bare null could match others.
    EXPECT_EQ(am.PlaySound(static_cast<AudioItem*>(nullptr)), nullptr);
    EXPECT_EQ(AudioManager::PlaySound(0, std::optional<int>(3)), nullptr) << "clip index past the end";
    EXPECT_EQ(AudioManager::PlaySound(0, std::optional<int>(-1)), nullptr);
    EXPECT_EQ(AudioManager::PlayOverlay("missing", 0.5f), nullptr);
    EXPECT_EQ(Busy(), 0);
    EXPECT_EQ(AudioManager::Counter(), before + 1) << "no play stamp was used";
    // A single sound ignores the index and plays its one clip.
    EXPECT_NE(AudioManager::PlaySound(1, std::optional<int>(5)), nullptr);

    EXPECT_FALSE(AudioManager::GetAudioItemIs3D("missing"));
    // An unknown name answers -1, which cannot be mistaken for the length of a real clip.
    EXPECT_FLOAT_EQ(AudioManager::GetAudioItemLength("missing"), -1.0f);
    EXPECT_FLOAT_EQ(AudioManager::GetAudioItemLength("single"), 10.0f);
}

TEST_F(AudioTest, PlacementFollowsParentAndPositionAndA3DItem) {
    AudioItem spatial = Item("spatial");
    spatial.Is3D = true;
    AudioManager& am = Registry({Item("flat"), spatial});
    engine::SceneObject& holder = world().create("Holder");
    // Away from the origin, so a parented player at (10, 0, 0) can be told from one that was
    // merely reset to zero.
    holder.transform().setPosition({10, 0, 0});

    AudioSourceComp* flat = AudioManager::PlaySound("flat");
    EXPECT_EQ(flat->transform().position(), (Vector3{0, 0, 0}));
    EXPECT_FLOAT_EQ(Source(flat).spatialBlend, 0.0f);
    AudioSourceComp* placed = AudioManager::PlaySound("flat", Vector3{1, 2, 0});
    EXPECT_EQ(placed->transform().position(), (Vector3{1, 2, 0}));
    AudioSourceComp* parented = AudioManager::PlaySound("flat", &holder.transform());
    EXPECT_EQ(parented->transform().parent(), &holder.transform());
    EXPECT_EQ(parented->transform().position(), (Vector3{10, 0, 0}));
    EXPECT_FLOAT_EQ(Source(parented).spatialBlend, 1.0f) << "a parent makes the sound 3D";
    AudioSourceComp* threeD = AudioManager::PlaySound("spatial");
    EXPECT_FLOAT_EQ(Source(threeD).spatialBlend, 1.0f);
    // A 3D sound takes its range from the registry settings and not from the item.
    EXPECT_FLOAT_EQ(Source(threeD).maxDistance, am.Settings.PanDistance);
    EXPECT_TRUE(AudioManager::GetAudioItemIs3D("spatial"));

    // A reused player leaves its old parent.
    AudioSourceCompExtension::Stop(parented);
    AudioSourceCompExtension::Stop(flat);
    AudioSourceComp* again = AudioManager::PlaySound("flat");
    EXPECT_EQ(again->transform().parent(), nullptr);
}

TEST_F(AudioTest, MuteSwitchesActOnTheirSoundType) {
    AudioItem music = Item("music");
    music.Type = AudioItem::SoundType::Music;
    Registry({Item("hit"), music});
    AudioSourceComp* song = AudioManager::PlaySound("music");
    AudioSourceComp* hit = AudioManager::PlaySound("hit");

    AudioManager::MuteMusic();
    EXPECT_TRUE(Source(song).mute);
    EXPECT_FALSE(Source(hit).mute);
    // A player reused for a sound effect while only music is muted plays audibly.
    AudioSourceCompExtension::Stop(song);
    AudioSourceComp* reused = AudioManager::PlaySound("hit");
    // The song was the first play, so it owns slot 0 and is the first idle player found. Its mute
    // flag was set as music and has to be worked out again for the new sound type.
    EXPECT_EQ(reused, song);
    EXPECT_FALSE(Source(reused).mute);
    EXPECT_TRUE(Source(AudioManager::PlaySound("music")).mute) << "a new music play starts muted";

    // This switch lies on top of the two type switches. Lifting a type switch while it is on
    // changes nothing audible, and lifting it brings back whatever the type switches say.
    AudioManager::MuteEverything();
    EXPECT_TRUE(Source(hit).mute);
    AudioManager::UnMuteSoundEffects();
    EXPECT_TRUE(Source(hit).mute) << "everything stays muted";
    AudioManager::UnMuteEverything();
    EXPECT_FALSE(Source(hit).mute);
    // Slot 2 holds the second music play: slot 0 went to the reused player and slot 1 to the first
    // hit.
    EXPECT_TRUE(Source(AudioManager::AudioSources()[2].get()).mute) << "music is still muted";
    AudioManager::UnMuteMusic();
    EXPECT_FALSE(Source(AudioManager::AudioSources()[2].get()).mute);
}

TEST_F(AudioTest, FadesRunOnUnscaledTimeAndAFadedStopEndsTheSound) {
    Registry({Item("hit")});
    // Scaled time stands still from here on, so any progress of a fade must come from unscaled
    // time.
    clock().setScale(0.0f);
    AudioSourceComp* p = AudioManager::PlaySound("hit");
    p->FadeIn(1.0f, 1.0f);
    EXPECT_FLOAT_EQ(Source(p).volume, 0.0f);
    std::vector<float> heard;
    for (int i = 0; i < 4; ++i) {
        step();
        heard.push_back(Source(p).volume);
    }
    // Quarters are exact in floating point, which is why the whole list can be compared for
    // equality.
    EXPECT_EQ(heard, (std::vector<float>{0.25f, 0.5f, 0.75f, 1.0f}));

    bool stopped = false;
    p->stopAction = [&] { stopped = true; };
    // A stop with a fade of 0.5 s takes two steps. The player must count as playing until the fade
    // is over, or the pool could hand it out while it is still audible.
    p->InternalStop(0.5f);
    step();
    EXPECT_FLOAT_EQ(Source(p).volume, 0.5f);
    EXPECT_TRUE(p->isPlaying());
    step();
    EXPECT_FALSE(p->isPlaying());
    EXPECT_TRUE(stopped);
    EXPECT_FALSE(p->stopAction) << "a stop action runs once";

    // A faded pause keeps the player busy; a resume fades back in.
    AudioSourceComp* q = AudioManager::PlaySound("hit");
    // The fade of 0.25 s fits into one step, so the player is fully paused when it is checked.
    q->Pause(0.25f);
    step();
    EXPECT_TRUE(q->isPaused);
    EXPECT_TRUE(q->isPlaying());
    // Two steps of 0.25 s cover the 0.5 s resume: volume 0.5 after the first and 1.0 after the
    // second.
    q->Resume(0.5f);
    step();
    EXPECT_FLOAT_EQ(Source(q).volume, 0.5f);
    step();
    EXPECT_FLOAT_EQ(Source(q).volume, 1.0f);
    EXPECT_TRUE(Source(q).playing());
}

TEST_F(AudioTest, AFadeThatOutlivesItsPlayerEndsQuietly) {
    Registry({Item("hit")});
    AudioSourceComp* p = AudioManager::PlaySound("hit");
    // Long enough to be still running after one step, so the player is destroyed in the middle of
    // its fade.
    p->FadeIn(2.0f, 1.0f);
    step();
    world().destroyNow(p->sceneObject());
    step(10);  // the job was cancelled with its player; ASan reports a late call
    // Destroying a player empties its slot but does not shrink the pool.
    EXPECT_EQ(AudioManager::AudioSources()[0].get(), nullptr);
}

TEST_F(AudioTest, AnOverlayDucksTheOtherSoundsAndRestoresThemOnceItEnds) {
    AudioItem music = Item("music");
    music.Loop = true;
    music.Type = AudioItem::SoundType::Music;
    // One clip of 0.5 s, so the overlay lasts two steps.
    Registry({music, Item("jingle", 1, 0.5f)});
    AudioSourceComp* song = AudioManager::PlaySound("music");

    // The second argument is the level the other sounds sink to. The song goes from 1.0 to 0.2 in
    // 0.5 s, which puts it at 1.0 - 0.8 / 2 = 0.6 after one step.
    AudioSourceComp* jingle = AudioManager::PlayOverlay("jingle", 0.2f);
    ASSERT_NE(jingle, nullptr);
    EXPECT_EQ(AudioManager::CurrentOverLay(), jingle);
    EXPECT_EQ(AudioManager::PlayOverlay("jingle", 0.2f), nullptr) << "one overlay at a time";
    step();
    EXPECT_NEAR(Source(song).volume, 0.6f, 1e-5f) << "half way down after 0.25 s";
    EXPECT_FLOAT_EQ(Source(jingle).volume, 1.0f) << "the overlay is not ducked";
    step();
    EXPECT_NEAR(Source(song).volume, 0.2f, 1e-5f);
    step(2);  // the jingle's 0.5 s ends; the restore begins
    step(3);
    EXPECT_FLOAT_EQ(Source(song).volume, 1.0f);
    EXPECT_EQ(AudioManager::CurrentOverLay(), nullptr);
    // The player goes back to the pool, so its overlay mark has to be cleared or its next sound
    // would still be treated as an overlay.
    EXPECT_FALSE(jingle->disableOverlay);

    // An overlay whose player dies with its scene still restores the others.
    AudioSourceComp* second = AudioManager::PlayOverlay("jingle", 0.5f);
    ASSERT_NE(second, nullptr);
    step();
    world().destroyNow(second->sceneObject());
    // Six steps are 1.5 s, enough for the overlay to be noticed as gone and for the volume to come
    // back.
    step(6);
    EXPECT_EQ(AudioManager::CurrentOverLay(), nullptr);
    EXPECT_FLOAT_EQ(AudioManager::Instance().Settings.OverlayVolumeModifier, 1.0f);
    // A new overlay is accepted, so the rule of one at a time was released although the previous
    // overlay never reached its end.
    EXPECT_NE(AudioManager::PlayOverlay("jingle", 0.5f), nullptr);
}

TEST_F(AudioTest, RandomLoopingPlaysAnotherClipEachTimeOneEnds) {
    // Two clips of 0.5 s each, so every step(2) below lands on the end of one clip and the start
    // of the next.
    AudioItem set = Item("set", 2, 0.5f);
    Registry({set});
    const std::uint32_t words[] = {0u, 0xFFFFFFFFu};  // clip 0, then clip 1, ...
    engine::ScriptedRandom random(words, 2);
    engine::ScopedRandomSource scope(random);
    AudioSourceComp* p = AudioManager::PlaySound("set");
    const auto& clips = AudioManager::Instance().AudioItems[0].AudioClips.clips;
    p->StartRandomLooping();
    EXPECT_EQ(p->clip(), clips[0]);
    step(2);
    EXPECT_EQ(p->clip(), clips[1]);
    EXPECT_TRUE(Source(p).playing());
    step(2);
    EXPECT_EQ(p->clip(), clips[0]);
    p->InternalStop();
    EXPECT_FALSE(p->randomLooping);
    // Twice the length of a clip: a looping job that survived the stop would have started another
    // clip by now.
    step(4);
    EXPECT_FALSE(Source(p).playing());
}

TEST_F(AudioTest, APlayIsHeardInThePulledOutputAtItsVolume) {
    AudioItem item = Item("tone");
    item.Volume = 0.5f;
    Registry({item});
    AudioManager::PlaySound("tone");
    step();
    const std::vector<std::int16_t>& block = backend().pulledAudio().lastBlock();
    ASSERT_FALSE(block.empty());
    // The same kind of tone at full volume gives 10000, so an item volume of 0.5 gives 5000. The
    // first and the last sample are checked to show that the level holds across the block.
    EXPECT_NEAR(block[0], 5000, 1);
    EXPECT_NEAR(block[block.size() - 1], 5000, 1);
}

TEST_F(AudioTest, TheRegistryIsAJsonAssetAndADamagedOneLeavesAnEmptyRegistry) {
    // 441 frames of two channels, which is 0.01 s at the mix rate; the length check below relies
    // on it.
    std::vector<std::int16_t> samples(2 * 441, 1000);
    writeResource("Sounds/Hit.wav", engine::testing::wavFile(engine::kMixRate, 2, samples));
    // Both files must be written before the first Instance() call, because that call loads the
    // registry. The clip is named without its extension.
    writeResource("AudioManager.rec.json", R"({"kind": "record", "fields": {
        "AudioItems": [{"Name": "hit", "ID": 7, "Pitch": 1.5, "Type": 1,
                        "AudioClips": {"clips": [{"asset": "Sounds/Hit"}]}}],
        "Settings": {"MusicVolume": 0.5, "OverlayVolumeModifier": 0.1, "PanDistance": 20}}})");
    AudioManager& am = AudioManager::Instance();
    ASSERT_EQ(am.AudioItems.size(), 1u);
    EXPECT_EQ(am.AudioItems[0].ID, 7);
    EXPECT_EQ(am.AudioItems[0].Type, AudioItem::SoundType::Music);
    EXPECT_FLOAT_EQ(am.Settings.MusicVolume, 0.5f);
    // The stored 0.1 is ignored on purpose: a ducking level saved in the asset would keep all
    // sounds quiet with no overlay running to restore them.
    EXPECT_FLOAT_EQ(am.Settings.OverlayVolumeModifier, 1.0f) << "reset at the first load";
    EXPECT_NEAR(AudioManager::GetAudioItemLength("hit"), 0.01f, 1e-4f);
    EXPECT_FLOAT_EQ(Source(AudioManager::PlaySound("hit")).pitch, 1.5f);
    EXPECT_EQ(&AudioManager::Instance(), &am);
}

TEST_F(AudioTest, ADamagedRegistryIsLoggedAndAnEmptyOneIsUsed) {
    // The text breaks off inside the item array, so it cannot be parsed. The manager has to stay
    // usable: the log names the file, and plays return none.
    writeResource("AudioManager.rec.json", R"({"kind": "record", "fields": {"AudioItems": [)");
    EXPECT_TRUE(AudioManager::Instance().AudioItems.empty());
    EXPECT_TRUE(log().contains("AudioManager.rec.json"));
    EXPECT_EQ(AudioManager::PlaySound("hit"), nullptr);
}

TEST_F(AudioTest, NamedHandlesForwardToTheNameForms) {
    AudioItem set = Item("bix_food_emit", 3);
    Registry({set, Item("gameplay_music")});
    EXPECT_NE(AudioManagerGenerated::gameplay_music.Play(), nullptr);
    AudioSourceComp* at = AudioManagerGenerated::bix_food_emit.Play(Vector3{3, 4, 0});
    EXPECT_EQ(at->transform().position(), (Vector3{3, 4, 0}));
    engine::SceneObject& holder = world().create("Holder");
    // The clip index comes first, the parent second.
    AudioSourceComp* chosen = AudioManagerGenerated::bix_food_emit.PlayAt(1, &holder.transform());
    EXPECT_EQ(chosen->clip(), AudioManager::Instance().AudioItems[0].AudioClips.clips[1]);
    EXPECT_FLOAT_EQ(Source(AudioManagerGenerated::bix_food_emit.PlayWithVolume(0.3f)).volume, 0.3f);
    EXPECT_EQ(AudioManagerGenerated::bix_food_pickup.Play(), nullptr) << "not in this registry";
}

TEST_F(AudioTest, PoolUpkeepDropsDeadPlayersInOrderAndClearingForgetsThePool) {
    Registry({Item("hit")});
    // A copy of the references, not of the players. It keeps the old order for comparison after
    // the pool itself has shrunk.
    std::vector<engine::Ref<AudioSourceComp>> before = AudioManager::AudioSources();
    world().destroyNow(before[0]->sceneObject());
    world().destroyNow(before[5]->sceneObject());
    AudioManager::MuteEverything();  // removes the missing players first
    std::vector<engine::Ref<AudioSourceComp>>& pool = AudioManager::AudioSources();
    ASSERT_EQ(pool.size(), 18u);
    EXPECT_EQ(pool[0].get(), before[1].get());
    // Two entries before it were removed, slots 0 and 5, so the old slot 6 moves down to 4, while
    // the old slot 1 moves down by one to 0.
    EXPECT_EQ(pool[4].get(), before[6].get());
    EXPECT_TRUE(pool[0]->source->mute);

    // Only the manager's references are dropped. The next access builds 20 new players, and the
    // old ones live on as scene objects.
    AudioManager::ClearCaches();
    EXPECT_EQ(AudioManager::AudioSources().size(), 20u) << "a new pool of new players";
    EXPECT_NE(AudioManager::AudioSources()[0].get(), before[1].get());
    EXPECT_TRUE(before[1]) << "the old players stay in their scene";
}

TEST_F(AudioTest, PlayersSeekCopyAnotherPositionAndPauseInPlace) {
    Registry({Item("long", 1, 10.0f)});
    AudioSourceComp* a = AudioManager::PlaySound("long");
    AudioSourceComp* b = AudioManager::PlaySound("long");
    a->SetTime(2.5f);
    // Copies the position of a onto b, so both stand at 2.5 s.
    b->Sync(*a);
    EXPECT_FLOAT_EQ(b->source->time(), 2.5f);
    a->Pause();
    EXPECT_TRUE(a->isPlaying()) << "a paused player is not handed out";
    EXPECT_NE(AudioManager::PlaySound("long"), a);
    // Half a second passes; a player that still ran would now stand at 3.0 s.
    step(2);
    EXPECT_FLOAT_EQ(a->source->time(), 2.5f);
    a->Resume();
    EXPECT_TRUE(a->source->playing());
    EXPECT_FALSE(a->isPaused);
}

TEST_F(AudioTest, ClipsAnswerOutsideTheirRangeWithNone) {
    Clips clips;
    EXPECT_EQ(clips.GetRandom(), nullptr);
    EXPECT_EQ(clips.Item(0), nullptr);
    clips.clips = {Clip(1.0f), Clip(2.0f)};
    const auto first = clips.clips[0];
    EXPECT_EQ(clips.Item(2), nullptr);
    EXPECT_EQ(clips.Item(-1), nullptr);
    clips.Swap(0, 1);
    EXPECT_EQ(clips.Item(1), first);
    // Index 2 is one past the end, and the swap must leave both entries alone instead of moving
    // just one.
    clips.Swap(0, 2);  // outside: nothing moves
    EXPECT_EQ(clips.Item(1), first);
}

}  // namespace
}  // namespace bix
