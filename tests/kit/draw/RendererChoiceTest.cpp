// Which way the kit draws: the renderer's name rules out software
// rasterisers, and where both ways were timed the faster draws, whatever
// the name claims.
#include <gtest/gtest.h>

#include <string>

#include "platform/sdl/SdlKit.h"

namespace {

TEST(RendererChoiceTest, TheNameIsAHintAndTheTimingDecides)
{
    struct Case {
        const char* name;
        bool timed;
        SdlDrawingTimes times;
        bool cpu;
    };
    const Case cases[] = {
        {"", false, {}, true},  // no GPU drawing at all
        {"llvmpipe (LLVM 15.0.6, 256 bits)", false, {}, true},
        {"Google SwiftShader", false, {}, true},
        {"ANGLE (Google, Vulkan 1.3.0 (SwiftShader Device (Subzero)), SwiftShader driver)", false, {}, true},
        {"NVIDIA GeForce RTX 3060/PCIe/SSE2", false, {}, false},  // a desktop's name is trusted
        // A browser drawing WebGL in software under a GPU's name.
        {"Apple GPU", true, {210.0, 4.5}, true},
        {"Apple GPU", true, {1.2, 4.5}, false},
        {"Apple GPU", true, {4.5, 4.5}, true},  // a tie: the CPU path has no GPU to lose
        // Software is software, however fast it was timed.
        {"llvmpipe (LLVM 15.0.6, 256 bits)", true, {1.0, 9.0}, true},
    };
    for (const Case& c : cases)
        EXPECT_EQ(SdlCpuDrawsBetter(c.name, c.timed ? &c.times : nullptr), c.cpu)
            << c.name << (c.timed ? " timed" : "");
}

}  // namespace
