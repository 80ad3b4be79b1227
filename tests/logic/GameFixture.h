// Drives the real start-up and scene loop through the headless kit, one
// shown frame at a time.
#pragma once

#include <gtest/gtest.h>

#include <initializer_list>

#include "app/Game.h"
#include "platform/headless/HeadlessKit.h"

class GameTest : public ::testing::Test {
protected:
    HeadlessKit& kit = headlessKit;

    void SetUp() override
    {
        kit.reset();
        scene = SceneInit;
        StartUpGlobals();
    }

    // The scene loop on the global records, until the kit stops it.
    void loop()
    {
        SceneLoopGlobals();
    }

    // Runs the loop until `count` more frames have been shown (or the kit
    // has ended); SceneInit iterations show nothing and run through.
    void runFrames(long count)
    {
        kit.stopAfterFrames = kit.frames + count;
        loop();
    }

    // One shown frame with exactly these keys held.
    void frame(std::initializer_list<int> keys = {})
    {
        kit.releaseAll();
        for (int k : keys)
            kit.hold(k);
        runFrames(1);
    }

    // Picture sizes read from the PNG files the game ships with. A test may
    // still choose a size for one file in kit.sizes.
    void useShippedSizes() { kit.readSizes(LANEWARDEN_SOURCE_DIR "/img"); }

    // From a fresh start: the first title frame, then Enter into play.
    void startPlay()
    {
        frame({Key::Enter});
        ASSERT_EQ(scene, ScenePlay);
    }
};
