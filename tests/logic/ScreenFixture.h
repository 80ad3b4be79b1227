// Shared by the title, backdrop and result tests: the pictures' sizes and
// where a picture's copies were drawn in the last frame shown.
#pragma once

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "GameFixture.h"

using Point = std::pair<int, int>;

// Where a layer's two copies are drawn in one frame.
struct LayerAt {
    long frame;  // counted from the test's first frame, 1 up
    const char* file;
    Point first, second;
};

class ScreenTest : public GameTest {
protected:
    void SetUp() override
    {
        GameTest::SetUp();
        // The layers' wrap frames follow from the shipped pictures' sizes.
        useShippedSizes();
    }

    // Top-left corners of the file's draws in the last frame shown, in
    // drawing order.
    std::vector<Point> drawnAt(const std::string& file) const
    {
        std::vector<Point> at;
        for (const DrawCall& d : kit.shownOf(file))
            at.emplace_back(d.x, d.y);
        return at;
    }

    // The files drawn in the last frame shown, in drawing order.
    std::vector<std::string> drawnFiles() const
    {
        std::vector<std::string> files;
        for (const DrawCall& d : kit.shown)
            files.push_back(d.file);
        return files;
    }

    // Runs through the frames of the table in order, checking each.
    void expectLayersAt(std::vector<LayerAt> table)
    {
        std::stable_sort(table.begin(), table.end(),
                         [](const LayerAt& a, const LayerAt& b) { return a.frame < b.frame; });
        for (const LayerAt& c : table) {
            SCOPED_TRACE(std::string(c.file) + " in frame " + std::to_string(c.frame));
            runToFrame(c.frame);
            EXPECT_EQ(drawnAt(c.file), (std::vector<Point>{c.first, c.second}));
        }
    }

    // Frames shown before the first frame the test counts.
    long framesBefore = 0;

    // Runs on, with the keys held now, until the test's `n`th frame has
    // been shown (the first being frame 1).
    void runToFrame(long n)
    {
        ASSERT_GE(framesBefore + n, kit.frames) << "frame " << n << " has already been shown";
        runFrames(framesBefore + n - kit.frames);
    }

    // Play goes on however long the test runs: nothing that ends it
    // survives to the next frame's end test.
    void keepPlayRunning()
    {
        kit.onFlip = [](long) {
            player.life = 3;
            endurance.endurance = 6;
        };
    }

    // Ends play as a last update would: from the next frame on the field
    // stays frozen.
    void endPlay()
    {
        kit.onFlip = nullptr;
        player.life = 0;
    }

    // Into play with no key held; play frames count from 1 from here.
    void enterPlay()
    {
        startPlay();
        kit.releaseAll();
        framesBefore = kit.frames;
    }
};
