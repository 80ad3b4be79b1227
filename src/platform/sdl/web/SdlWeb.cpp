// The SDL kit in the browser. The game keeps its own loop, so the page only
// gets its turn while the game waits: every wait hands it over (the loop is
// unwound and resumed around it by ASYNCIFY), and a flip that had no wait
// still yields once, or the page would never show the frame nor pass on
// keys. The WebGL renderer's name decides between GPU and CPU drawing; on
// the CPU, frames go to the canvas as one ImageData, which is cheaper than
// SDL's own path through the window surface.
#include <SDL.h>
#include <emscripten.h>

#include <chrono>
#include <cmath>
#include <string>
#include <vector>

#include "platform/sdl/SdlDecoding.h"
#include "platform/sdl/SdlKitState.h"

namespace {

// The EM_JS bodies are JavaScript, which clang-format would break as C++
// (`!==` becomes `!= =`).
// clang-format off

// The unmasked renderer name of WebGL on a canvas of its own, or "" where
// the browser gives no WebGL. Headless Chromium's is SwiftShader, which
// draws on the CPU.
EM_JS(void, WebGlRendererName, (char* name, int size), {
    var text = "";
    try {
        var gl = document.createElement("canvas").getContext("webgl");
        if (gl) {
            var info = gl.getExtension("WEBGL_debug_renderer_info");
            text = String(gl.getParameter(info ? info.UNMASKED_RENDERER_WEBGL : gl.RENDERER) || "");
            var lose = gl.getExtension("WEBGL_lose_context");
            if (lose)
                lose.loseContext();
        }
    } catch (e) {
    }
    stringToUTF8(text, name, size);
});

// RGBA pixels (width x height) onto the game's canvas, which keeps the
// logical size; the page scales it to the browser window.
EM_JS(void, ShowRgba, (const void* pixels, int width, int height), {
    var canvas = Module["canvas"];
    if (canvas.width !== width || canvas.height !== height) {
        canvas.width = width;
        canvas.height = height;
    }
    var context = Module["lanewardenContext"];
    if (!context || context.canvas !== canvas)
        context = Module["lanewardenContext"] = canvas.getContext("2d", {alpha : false});
    var bytes = new Uint8ClampedArray(HEAPU8.buffer, pixels, width * height * 4);
    context.putImageData(new ImageData(bytes, width, height), 0, 0);
});

// The game's turn ends here and resumes after `ms` milliseconds, or, with
// 0, as soon as the page has handled what is waiting (events, drawing): a
// message to itself, not setTimeout(0), which the browser stretches to 4 ms
// and more when timeouts follow one another, as a game's do.
EM_JS(void, YieldToPage, (double ms), {
    Asyncify.handleSleep(function(wakeUp) {
        if (ms > 0) {
            safeSetTimeout(wakeUp, ms);
            return;
        }
        var channel = Module["lanewardenChannel"];
        if (!channel) {
            channel = Module["lanewardenChannel"] = new MessageChannel();
            channel.port1.onmessage = function() {
                var wake = Module["lanewardenWake"];
                Module["lanewardenWake"] = null;
                callUserCallback(wake);
            };
        }
        Module["lanewardenWake"] = wakeUp;
        channel.port2.postMessage(0);
    });
});

// Each frame's work (from the end of one wait to the start of the next)
// goes to the page, which keeps the figures.
EM_JS(void, ReportFrame, (double workMs, const char* renderer), {
    if (renderer)
        Module["lanewardenRenderer"] = UTF8ToString(renderer);
    if (Module["onFrame"])
        Module["onFrame"](workMs);
});

// clang-format on

using Clock = FramePacer::Clock;

std::vector<Uint32> rgba;
Clock::time_point resumed = Clock::now();
bool workEnded = false;
double workMs = 0.0;
bool yielded = false;
bool firstFlip = true;

void EndWork()
{
    if (workEnded)
        return;
    workMs = std::chrono::duration<double, std::milli>(Clock::now() - resumed).count();
    workEnded = true;
}

}  // namespace

std::string SdlGpuRendererName()
{
    char name[256] = "";
    WebGlRendererName(name, static_cast<int>(sizeof name));
    return name;
}

void SdlWaitUntil(FramePacer::TimePoint deadline)
{
    EndWork();
    const double ms = std::chrono::duration<double, std::milli>(deadline - Clock::now()).count();
    YieldToPage(ms > 0.0 ? std::ceil(ms) : 0.0);
    yielded = true;
}

// The page has one thread: pictures are decoded on it, those a frame
// needs when it needs them, the rest one after each frame.
int SdlDecodeThreads()
{
    return 0;
}

void SdlFlipDone()
{
    EndWork();
    if (!yielded)
        YieldToPage(0.0);
    ReportFrame(workMs, firstFlip ? sdlKit.rendererName.c_str() : nullptr);
    firstFlip = false;
    yielded = false;
    workEnded = false;
    resumed = Clock::now();
}

// The back buffer is XRGB8888; canvases take RGBA bytes: red and blue
// swap places and alpha is set, a loop the compiler turns into SIMD.
bool SdlShowCpuFrame()
{
    const SDL_Surface* back = sdlKit.backSurface;
    const int width = back->w, height = back->h;
    rgba.resize(static_cast<size_t>(width) * static_cast<size_t>(height));
    for (int y = 0; y < height; y++) {
        const auto* from = reinterpret_cast<const Uint32*>(static_cast<const Uint8*>(back->pixels) +
                                                           y * back->pitch);
        Uint32* to = rgba.data() + static_cast<size_t>(y) * static_cast<size_t>(width);
        for (int x = 0; x < width; x++) {
            const Uint32 p = from[x];
            to[x] = 0xFF000000u | (p & 0x0000FF00u) | ((p >> 16) & 0xFFu) | ((p & 0xFFu) << 16);
        }
    }
    ShowRgba(rgba.data(), width, height);
    return true;
}

// The page's display cannot go away under the game, and no signal stops it.
void SdlWatchEnding() {}
