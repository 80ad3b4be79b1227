// Drives the real start-up and scene loop through the headless kit, one
// shown frame at a time.
#pragma once

#include <gtest/gtest.h>

#include <cctype>
#include <initializer_list>
#include <ostream>
#include <string>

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
    void loop() { SceneLoopGlobals(); }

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

// The test name of a parameterised case: its description (or its kind's)
// with every run of other characters than letters and digits made one
// underscore, or its number where it has no description.
template <class Case>
std::string CaseName(const ::testing::TestParamInfo<Case>& info)
{
    const char* description = nullptr;
    if constexpr (requires { info.param.name; })
        description = info.param.name;
    else if constexpr (requires { info.param.kind.name; })
        description = info.param.kind.name;
    if (description) {
        std::string name;
        for (const char* at = description; *at; at++) {
            if (std::isalnum(static_cast<unsigned char>(*at)))
                name += *at;
            else if (!name.empty() && name.back() != '_')
                name += '_';
        }
        while (!name.empty() && name.back() == '_')
            name.pop_back();
        return name;
    }
    return "case" + std::to_string(info.index);
}

// gtest prints a failing case by its description rather than its bytes.
// The tables of cases live in each test file's unnamed namespace, which is
// this one, so the printer finds these by the case's type.
namespace {
template <class Case>
requires requires(const Case& c)
{
    c.name;
}
void PrintTo(const Case& c, std::ostream* out)
{
    *out << c.name;
}

template <class Case>
requires(
    requires(const Case& c) { c.kind.name; } &&
    !requires(const Case& c) { c.name; }) void PrintTo(const Case& c, std::ostream* out)
{
    *out << c.kind.name;
}
}  // namespace
