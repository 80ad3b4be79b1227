// Which way the kit draws: the renderer's name rules out software
// rasterisers, and where both ways were timed the faster draws, whatever
// the name claims.
#include <gtest/gtest.h>

#include <string>

#include "kit/SdlKitFixture.h"
#include "platform/Kit.h"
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

// LANEWARDEN_DRAW runs any way of the list by its name, which is how a way
// of drawing's own tests run it; a name the list lacks leaves the usual
// choice. On Xvfb the GPU is Mesa's llvmpipe, so the usual choice draws on
// the CPU and only the name can bring the GPU's way.
TEST(RendererChoiceTest, EachWayOfTheListRunsByItsName)
{
    if (!KitSkipReason().empty())
        GTEST_SKIP() << KitSkipReason();
    struct Case {
        const char* named;
        bool software;  // the CPU's way ("software", "software, shown through ...")
    };
    const Case cases[] = {{"cpu", true}, {"GPU", false}, {"vulkan", true}};
    for (const Case& c : cases) {
        SDL_setenv("LANEWARDEN_DRAW", c.named, 1);
        SetWindowed(true);
        ASSERT_EQ(InitKit(), 0) << SDL_GetError();
        const std::string renderer = SdlKitRendererName();
        EndKit();
        EXPECT_EQ(renderer.rfind("software", 0) == 0, c.software) << c.named << ": " << renderer;
    }
    SDL_setenv("LANEWARDEN_DRAW", "", 1);
}

}  // namespace
