// A started SDL kit for each test: the 1920 x 1080 window (on Linux in the
// program's own Xvfb, tests/kit/KitXServer.cpp), pictures written as real PNG
// files into a fresh temporary folder, and the back buffer read back.
#pragma once

#include <SDL.h>
#include <SDL_image.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "platform/Kit.h"
#include "platform/sdl/SdlKit.h"

struct Rgb {
    int r, g, b;
};

inline std::ostream& operator<<(std::ostream& out, const Rgb& c)
{
    return out << "(" << c.r << ", " << c.g << ", " << c.b << ")";
}

// Why the window tests cannot run here, "" when they can: set on Linux by
// the program's own X server (KitXServer.cpp) when Xvfb is missing.
inline std::string& KitSkipReason()
{
    static std::string reason;
    return reason;
}

class SdlKitTest : public ::testing::Test {
protected:
    // A fixture that adds to SetUp returns at once when IsSkipped().
    void SetUp() override
    {
        if (!KitSkipReason().empty())
            GTEST_SKIP() << KitSkipReason();
        SetWindowed(true);
        ASSERT_EQ(InitKit(), 0) << SDL_GetError();
        kitStarted = true;
        SetDrawTargetBack();
        ASSERT_EQ(SetScreenMode(1920, 1080, 32, 60), 0);
        SetBlend(BlendNone, 0);
        // One folder, also for a parameterised test ("Name/Case").
        std::string name = ::testing::UnitTest::GetInstance()->current_test_info()->name();
        std::replace(name.begin(), name.end(), '/', '-');
        dir = std::filesystem::temp_directory_path() /
              ("lanewarden-kit-" + std::to_string(SDL_GetTicks64()) + "-" + name);
        std::filesystem::create_directories(dir);
    }

    // Also after a test skipped itself once the kit had started: the kit
    // ends and the test's folder goes.
    void TearDown() override
    {
        if (kitStarted)
            EndKit();
        kitStarted = false;
        if (!dir.empty()) {
            std::error_code error;
            std::filesystem::remove_all(dir, error);
        }
    }

    // Writes a PNG of the given size whose pixel (x, y) is paint(x, y) as
    // 0xAARRGGBB, and returns its path.
    std::string writePng(const std::string& name, int width, int height,
                         const std::function<uint32_t(int, int)>& paint)
    {
        SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_ARGB8888);
        EXPECT_NE(surface, nullptr);
        for (int y = 0; y < height; y++)
            for (int x = 0; x < width; x++)
                static_cast<uint32_t*>(surface->pixels)[y * surface->pitch / 4 + x] = paint(x, y);
        std::string path = (dir / name).string();
        EXPECT_EQ(IMG_SavePNG(surface, path.c_str()), 0) << IMG_GetError();
        SDL_FreeSurface(surface);
        return path;
    }

    // Reads the back buffer; pixel() then answers from this copy.
    void readBack()
    {
        int width = 0, height = 0;
        ASSERT_TRUE(SdlKitReadBackBuffer(&pixels, &width, &height));
        ASSERT_EQ(width, 1920);
        ASSERT_EQ(height, 1080);
    }

    Rgb pixel(int x, int y) const
    {
        const uint32_t p = pixels.at(static_cast<size_t>(y) * 1920 + static_cast<size_t>(x));
        return Rgb{static_cast<int>((p >> 16) & 255), static_cast<int>((p >> 8) & 255),
                   static_cast<int>(p & 255)};
    }

    std::filesystem::path dir;
    bool kitStarted = false;
    std::vector<uint32_t> pixels;
};

// Every channel within `tolerance` of the expected colour.
inline ::testing::AssertionResult Near(const Rgb& got, const Rgb& want, int tolerance = 0)
{
    if (std::abs(got.r - want.r) <= tolerance && std::abs(got.g - want.g) <= tolerance &&
        std::abs(got.b - want.b) <= tolerance)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "got " << got << ", want " << want << " ±" << tolerance;
}

// Pushes a key event as the keyboard would send it.
inline void PushKey(SDL_Scancode scancode, bool down, Uint16 mod = KMOD_NONE)
{
    SDL_Event event{};
    event.type = down ? SDL_KEYDOWN : SDL_KEYUP;
    event.key.state = down ? SDL_PRESSED : SDL_RELEASED;
    event.key.keysym.scancode = scancode;
    event.key.keysym.sym = SDL_GetKeyFromScancode(scancode);
    event.key.keysym.mod = mod;
    SDL_PushEvent(&event);
}

inline void PushWindowEvent(SDL_WindowEventID id)
{
    SDL_Event event{};
    event.type = SDL_WINDOWEVENT;
    event.window.event = static_cast<Uint8>(id);
    SDL_PushEvent(&event);
}

// Shows `count` frames, each with a small box one pixel on from the last.
inline void Flips(int count)
{
    for (int i = 0; i < count; i++) {
        ClearScreen();
        FillBox(i, 0, i + 10, 10, MakeColor(255, 255, 255), true);
        FlipScreen();
        PumpMessages();
    }
}
