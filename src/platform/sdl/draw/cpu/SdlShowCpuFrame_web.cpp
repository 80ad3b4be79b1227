// The CPU path's frame in the browser: onto the canvas as one ImageData,
// which is cheaper than SDL's own path through the window surface.
#include <SDL.h>
#include <emscripten.h>

#include <vector>

#include "platform/sdl/core/SdlKitState.h"
#include "platform/sdl/draw/cpu/SdlCpuDraw.h"
#include "platform/sdl/pictures/SdlDecoding.h"

namespace {

// The EM_JS bodies are JavaScript, which clang-format would break as C++
// (`!==` becomes `!= =`).
// clang-format off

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

// clang-format on

std::vector<Uint32> rgba;

}  // namespace

// The back buffer is XRGB8888; canvases take RGBA bytes: red and blue
// swap places and alpha is set, a loop the compiler turns into SIMD.
bool SdlShowCpuFrame()
{
    const SDL_Surface* back = sdlCpu.back;
    const int width = back->w, height = back->h;
    rgba.resize(static_cast<size_t>(width) * static_cast<size_t>(height));
    for (int y = 0; y < height; y++) {
        const auto* from = reinterpret_cast<const Uint32*>(static_cast<const Uint8*>(back->pixels) +
                                                           y * back->pitch);
        Uint32* to = rgba.data() + static_cast<size_t>(y) * static_cast<size_t>(width);
        for (int x = 0; x < width; x++) {
            to[x] = 0xFF000000u | SdlSwapRedBlue(from[x]);
        }
    }
    ShowRgba(rgba.data(), width, height);
    return true;
}
