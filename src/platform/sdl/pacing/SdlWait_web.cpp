// Waiting in the browser. The game keeps its own loop, so the page only
// gets its turn while the game waits (the loop is unwound and resumed
// around each wait by ASYNCIFY). After each frame the game waits for the
// browser's next animation frame, so every engine paints every frame it
// draws; the tick rules (TickPacer) keep the game at its own rate on a
// faster display, and at one game frame a paint where paints come slower.
#include "platform/sdl/pacing/SdlWait_web.h"

#include <SDL.h>
#include <emscripten.h>

#include <chrono>
#include <cmath>

#include "platform/sdl/core/SdlKitState.h"
#include "platform/sdl/draw/SdlDrawBackend.h"
#include "platform/sdl/pacing/SdlPacingState.h"

namespace {

// The EM_JS bodies are JavaScript, which clang-format would break as C++
// (`!==` becomes `!= =`).
// clang-format off

// The game's turn ends here and resumes at the browser's next animation
// frame, just before it paints, with that frame's time (ms); or with -1
// when the tab is hidden or shown first (a hidden tab gets no animation
// frames, and the kit must see it go to pause the game), or, with
// `timeoutMs` > 0, once that long has passed.
EM_JS(double, WaitForDisplayTick, (double timeoutMs), {
    return Asyncify.handleSleep(function(wakeUp) {
        var frame = 0, timer = 0;
        var wake = function(time) {
            cancelAnimationFrame(frame);
            clearTimeout(timer);
            document.removeEventListener("visibilitychange", changed);
            callUserCallback(function() { wakeUp(time); });
        };
        // SDL's own listener came first, so the change is in its queue.
        var changed = function() { wake(-1); };
        frame = requestAnimationFrame(wake);
        document.addEventListener("visibilitychange", changed);
        if (timeoutMs > 0)
            timer = setTimeout(changed, timeoutMs);
    });
});

// Each game frame's work (from the end of one wait to the start of the
// next) goes to the page once the frame is on the canvas; the page keeps
// the figures.
EM_JS(void, ReportFrame, (double workMs, const char* renderer, const char* drawingTimes), {
    if (renderer) {
        Module["lanewardenRenderer"] = UTF8ToString(renderer);
        Module["lanewardenDrawingTimes"] = UTF8ToString(drawingTimes);
    }
    if (Module["onFrame"])
        Module["onFrame"](workMs);
});

// clang-format on

using Clock = FramePacer::Clock;

Clock::time_point resumed = Clock::now();
bool firstFrame = true;

// A display tick's time (the page's clock, in ms) as a time point; the tick
// rules compare ticks only with one another.
FramePacer::TimePoint TickTime(double ms)
{
    return FramePacer::TimePoint(std::chrono::nanoseconds(std::llround(ms * 1e6)));
}

}  // namespace

// WAITS: the one wait of the browser build, which every other wait goes
// through (cmake/Web.cmake names it to ASYNCIFY).
double SdlDisplayTick(double timeoutMs)
{
    return WaitForDisplayTick(timeoutMs);
}

// The frame just drawn is on the canvas: the browser paints it when this
// display tick's turn ends. The game waits for the next tick that the tick
// rules give a game frame; ticks that give none paint the same frame again.
// No tick runs more than one, so every game frame is painted.
void SdlWaitForNextFrame()
{
    const double workMs = std::chrono::duration<double, std::milli>(Clock::now() - resumed).count();
    ReportFrame(workMs, firstFrame ? sdlDraw.rendererName.c_str() : nullptr, sdlDraw.drawingTimes.c_str());
    firstFrame = false;
    for (;;) {
        const double tick = WaitForDisplayTick(0.0);
        if (tick < 0.0) {
            // Hidden or shown: the flip pauses once it sees which.
            SdlPumpEvents();
            if (SdlPaused())
                break;
            continue;
        }
        if (!sdlPacing.on || sdlPacing.ticks.framesAt(TickTime(tick)) > 0)
            break;
    }
    resumed = Clock::now();
}

// The pause waits for the display's ticks as play does, so the panel is
// painted at once; a hidden tab gets none, and looks again every `ms`.
bool SdlWaitEvent(SDL_Event* event, int ms)
{
    const auto end = Clock::now() + std::chrono::milliseconds(ms);
    for (;;) {
        if (SDL_PollEvent(event))
            return true;
        const auto left = std::chrono::duration<double, std::milli>(end - Clock::now()).count();
        if (left <= 0.0)
            return false;
        WaitForDisplayTick(left);
    }
}
