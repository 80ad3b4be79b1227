// Which way the kit draws: through SDL's renderer on a real GPU, or on the
// CPU itself where the only OpenGL is a software rasteriser.
#include <SDL.h>

#include <algorithm>
#include <cctype>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "platform/sdl/core/SdlKitState.h"
#include "platform/sdl/draw/DrawingJudge.h"
#include "platform/sdl/draw/SdlDrawBackend.h"
#include "platform/sdl/pictures/SdlPicturesState.h"

namespace {

// Mesa's llvmpipe and friends draw on the CPU, many times slower at this
// size than the kit drawing on the CPU itself.
bool IsSoftwareRasteriser(std::string name)
{
    std::transform(name.begin(), name.end(), name.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    for (const char* soft : {"llvmpipe", "softpipe", "swrast", "software rasterizer", "swiftshader"})
        if (name.find(soft) != std::string::npos)
            return true;
    return false;
}

}  // namespace

bool SdlCpuDrawsBetter(const std::string& glName, const SdlDrawingTimes* timed)
{
    if (glName.empty() || IsSoftwareRasteriser(glName))
        return true;
    return timed && timed->cpuMs <= timed->gpuMs;
}

SdlDrawState sdlDraw;

// The ways of drawing, each a folder of draw/ with its table, by name and
// best first: one that cannot open here falls back to those after it.
extern const SdlDrawBackend sdlGpuBackend;
extern const SdlDrawBackend sdlCpuBackend;

namespace {

const SdlDrawBackend* const DrawBackends[] = {&sdlGpuBackend, &sdlCpuBackend};
constexpr int Ways = sizeof DrawBackends / sizeof DrawBackends[0];
static_assert(Ways <= DrawingJudge::MaxWays, "the judge weighs every way of the list");

// Where the kit stands on its way of drawing once play runs.
DrawingJudge judge;
std::string openedFor;  // the probe's GPU name, to open the GPU again
using Clock = std::chrono::steady_clock;
Clock::time_point frameBegan, lastShown;
// Ways made slow on purpose, for the test of moving
// (LANEWARDEN_SLOW_DRAWING=cpu:40 or cpu:40,gpu:200): each frame drawn on
// one takes that many ms longer.
double slowMs[Ways] = {};

int WayIndex(const SdlDrawBackend* backend)
{
    for (int i = 0; i < Ways; i++)
        if (DrawBackends[i] == backend)
            return i;
    return 0;
}

void ReadSlowWays()
{
    for (double& ms : slowMs)
        ms = 0;
    const char* given = SDL_getenv("LANEWARDEN_SLOW_DRAWING");
    const std::string slow = given ? given : "";
    for (size_t at = 0; at < slow.size();) {
        size_t end = slow.find(',', at);
        if (end == std::string::npos)
            end = slow.size();
        const std::string item = slow.substr(at, end - at);
        const size_t colon = item.find(':');
        for (int i = 0; i < Ways && colon != std::string::npos; i++)
            if (item.compare(0, colon, DrawBackends[i]->name) == 0)
                slowMs[i] = std::atof(item.c_str() + colon + 1);
        at = end + 1;
    }
}

// Moves the kit's drawing to `to`: every picture readied for it anew, and
// the frame on screen carried over into its back buffer, so the next
// pause's panel still lies over the same frame. False (and the old way
// back, as it was) when `to` cannot open here.
bool MoveDrawing(const SdlDrawBackend* to)
{
    const SdlDrawBackend* from = sdlKit.draw;
    const int width = sdlKit.logicalWidth, height = sdlKit.logicalHeight;
    SDL_Surface* frame = SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_ARGB8888);
    if (!frame || !from->readBack(static_cast<Uint32*>(frame->pixels))) {
        SDL_FreeSurface(frame);
        return false;
    }
    for (SdlPicture& picture : sdlPictures.pictures) {
        if (!from->takePixelsBack(picture)) {
            SDL_FreeSurface(frame);
            return false;
        }
    }
    for (SdlPicture& picture : sdlPictures.pictures) {
        from->freePicture(picture);
        picture.ready = false;
    }
    from->close();
    SdlFreshCanvas();
    const SdlDrawBackend* opened = to;
    if (!to->open(openedFor) || !to->makeBackBuffer()) {
        to->close();
        SdlFreshCanvas();
        opened = from;
        if (!from->open(openedFor) || !from->makeBackBuffer()) {
            SDL_FreeSurface(frame);
            return false;
        }
    }
    sdlKit.draw = opened;
    SdlPicture shown;
    shown.pixels = frame;
    shown.width = width;
    shown.height = height;
    shown.opaque = true;
    if (opened->makePictureReady(shown)) {
        opened->drawImage(shown, 0, 0, false, 255);
        opened->present();
    }
    opened->freePicture(shown);
    SDL_FreeSurface(shown.pixels);
    SdlMakePicturesReady();
    return opened == to;
}

}  // namespace

bool SdlOpenDrawing(const std::string& first, const std::string& gpuName)
{
    bool reached = false;
    openedFor = gpuName;
    ReadSlowWays();
    for (const SdlDrawBackend* backend : DrawBackends) {
        reached = reached || first == backend->name;
        if (reached && backend->open(gpuName)) {
            // A fallback has nothing left to weigh itself against.
            if (first != backend->name)
                judge.fixed = true;
            sdlKit.draw = backend;
            judge.current = WayIndex(backend);
            judge.interrupt();
            return true;
        }
    }
    return false;
}

void SdlDrawingFrameBegins(bool afterPause)
{
    frameBegan = Clock::now();
    if (afterPause) {
        judge.interrupt();
        lastShown = {};
    }
}

void SdlDrawingFrameShown(bool inPlay)
{
    if (const double slow = slowMs[WayIndex(sdlKit.draw)]; slow > 0) {
        const auto until = Clock::now() + std::chrono::microseconds(static_cast<long long>(slow * 1000));
        while (Clock::now() < until) {
        }
    }
    const auto now = Clock::now();
    const double workMs = std::chrono::duration<double, std::milli>(now - frameBegan).count();
    const bool first = lastShown == Clock::time_point{};
    const double intervalMs = std::chrono::duration<double, std::milli>(now - lastShown).count();
    lastShown = now;
    if (first)
        return;
    if (judge.fixed)
        return;
    if (!inPlay) {
        judge.interrupt();
        return;
    }
    const int to = judge.frame(workMs, intervalMs);
    const int from = judge.current;
    if (to < 0) {
        if (judge.fixed) {
            std::printf("lanewarden: drawing kept on %s: %.1f ms a frame", DrawBackends[from]->name,
                        judge.measured[from]);
            for (int way = 0; way < Ways; way++)
                if (way != from && judge.measured[way] >= 0)
                    std::printf(", against %.1f ms on %s", judge.measured[way], DrawBackends[way]->name);
            std::printf("\n");
            std::fflush(stdout);
        }
        return;
    }
    const bool moved = MoveDrawing(DrawBackends[to]);
    judge.moved(moved ? to : from);
    std::printf("lanewarden: drawing %s %s: %.1f ms a frame on %s over a second of play (now %s)\n",
                moved ? "moved to" : "could not move to", DrawBackends[to]->name, judge.measured[from],
                DrawBackends[from]->name, sdlDraw.rendererName.c_str());
    std::fflush(stdout);
}

const char* SdlProbeDrawing(std::string* glName)
{
    // A real GPU where there is one. Where the only OpenGL runs on the CPU
    // (llvmpipe and the like), the kit's own CPU drawing, several times
    // faster at this size. SDL_RENDER_DRIVER=software or another SDL
    // renderer name chooses by hand.
    glName->clear();
    sdlDraw.drawingTimes.clear();
    judge = DrawingJudge{};
    judge.ways = Ways;
    for (int way = 0; way < Ways; way++)
        judge.byWork[way] = DrawBackends[way]->drawsWithinWork;
    // Where the platform keeps one way for a whole run, or the player
    // chose, the choice stays.
    judge.fixed = !SdlJudgesDrawingInPlay();
    // LANEWARDEN_DRAW names a way of the list itself: how each way's own
    // tests run it, whatever this machine would choose.
    if (const char* named = SDL_getenv("LANEWARDEN_DRAW"); named && *named) {
        for (const SdlDrawBackend* way : DrawBackends)
            if (SDL_strcasecmp(named, way->name) == 0) {
                judge.fixed = true;
                return way->name;
            }
        std::fprintf(stderr, "lanewarden: LANEWARDEN_DRAW=%s is no way of drawing here; choosing as usual\n",
                     named);
    }
    const char* forced = SDL_GetHint(SDL_HINT_RENDER_DRIVER);
    if (forced && *forced) {
        judge.fixed = true;
        return SDL_strcasecmp(forced, "software") == 0 ? sdlCpuBackend.name : sdlGpuBackend.name;
    }
    *glName = SdlGpuRendererName();
    SdlDrawingTimes times{};
    // Timing is needless where the name already tells software.
    if (SdlCpuDrawsBetter(*glName, nullptr) || !SdlTimeDrawingWays(&times.gpuMs, &times.cpuMs))
        return SdlCpuDrawsBetter(*glName, nullptr) ? sdlCpuBackend.name : sdlGpuBackend.name;
    char figures[96];
    std::snprintf(figures, sizeof figures, "a frame took %.1f ms on the GPU, %.1f ms on the CPU", times.gpuMs,
                  times.cpuMs);
    sdlDraw.drawingTimes = figures;
    judge.guessed[WayIndex(&sdlGpuBackend)] = times.gpuMs;
    judge.guessed[WayIndex(&sdlCpuBackend)] = times.cpuMs;
    return SdlCpuDrawsBetter(*glName, &times) ? sdlCpuBackend.name : sdlGpuBackend.name;
}
