// The headless kit: every kit operation without a window. Tests and tools
// drive the real scene loop through it frame by frame. It records what is
// drawn, holds the keys a test sets, answers scripted random numbers and
// reports picture sizes chosen per file (or read from real PNG files by the
// picture reader the SDL kit uses too, so both agree).
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <random>
#include <string>
#include <vector>

#include "platform/Kit.h"

struct DrawCall {
    enum Kind { Image, Rotated, Box };
    Kind kind = Image;
    ImageHandle image = -1;  // -1 for boxes
    std::string file;        // the picture's path as loaded ("" for boxes)
    int x = 0, y = 0;        // top-left, rotated screen point, or first corner
    int cx = 0, cy = 0;      // rotated: picture point placed on (x, y)
    int x2 = 0, y2 = 0;      // box: second corner
    double scale = 1.0, angle = 0.0;
    bool transparent = false;
    bool filled = false;
    KitColor color = 0;
    int blendMode = BlendNone;
    int blendParam = 0;
};

struct HeadlessKit {
    // --- set by the test or tool ---
    // Picture sizes by path (see readSizes); a path not listed is reported
    // as defaultSize.
    std::map<std::string, std::pair<int, int>> sizes;
    std::pair<int, int> defaultSize{64, 64};
    bool keys[256] = {};  // held keys by code
    // Scripted answers for RandomUpTo: answer k is randomScript[k % size]
    // modulo (n + 1). Empty = a fixed-seed generator.
    std::vector<uint32_t> randomScript;
    // Called after every flip, with the number of frames shown so far.
    std::function<void(long)> onFlip;
    // The loop's PumpMessages answers non-zero once this many frames have
    // been shown (or after EndKit). -1 = never.
    long stopAfterFrames = -1;
    // Off, the kit keeps no record of draws or random calls, and so
    // allocates nothing per frame (soaks and tools count allocations).
    bool recordDraws = true;
    bool recordRandomCalls = true;

    // --- recorded ---
    std::vector<std::string> loaded;  // file of each handle, by handle
    std::vector<DrawCall> drawing;    // draws since the last flip
    std::vector<DrawCall> shown;      // draws of the last frame shown
    // One line for each picture readSizes could not use, in the words the
    // SDL kit uses (without a program's name).
    std::vector<std::string> pictureErrors;
    std::vector<int> randomCalls;  // the n of every RandomUpTo call (if recorded)
    long frames = 0;               // frames shown (flips)
    long clears = 0;
    bool initialised = false;
    bool windowed = false;
    bool ended = false;
    bool pauseAllowed = false;  // as the game last set it
    int screenWidth = 0, screenHeight = 0;
    int blendMode = BlendNone, blendParam = 0;
    size_t randomNext = 0;
    std::mt19937 generator{12345};

    // Back to a fresh kit: no pictures, no keys, nothing recorded.
    void reset();
    void hold(int keyCode) { keys[keyCode & 255] = true; }
    void release(int keyCode) { keys[keyCode & 255] = false; }
    void releaseAll();
    // Reads the size of every picture loaded so far, and not yet in `sizes`,
    // from its file in `dir` (which stands in for "img/"), once, so that no
    // reset reads a file. A picture the SDL kit would not load gets 0 x 0,
    // as there, and a line in pictureErrors; their paths are returned.
    std::vector<std::string> readSizes(const std::string& dir);
    // The file a handle was loaded from ("" if unknown).
    const std::string& fileOf(ImageHandle image) const;
    // Draws of the last shown frame that used pictures of this file.
    std::vector<DrawCall> shownOf(const std::string& file) const;
};

extern HeadlessKit headlessKit;
