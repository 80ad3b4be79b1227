// The SDL kit in the browser. The game keeps its own loop, so the page only
// gets its turn while the game waits (the loop is unwound and resumed
// around each wait by ASYNCIFY). After each frame the game waits for the
// browser's next animation frame, so every engine paints every frame it
// draws; the tick rules (TickPacer) keep the game at its own rate whatever
// the display's. The drawing path is chosen by timing both ways at start;
// on the CPU, frames go to the canvas as one ImageData, which is cheaper
// than SDL's own path through the window surface.
#include <SDL.h>
#include <emscripten.h>

#include <algorithm>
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

// How long a frame at the game's size takes on each way of drawing, on
// canvases of their own: WebGL drawing a full-screen picture and 40
// blended sprites, as SDL's renderer would, and a 2D canvas taking a whole
// frame as the CPU path hands it over; each read back a pixel, so the
// drawing is done. The median of three frames after one to warm up; WebGL
// stops after one once it is plainly the slower (software WebGL can take a
// tenth of a second a frame). 0 where WebGL gives no context.
EM_JS(int, TimeDrawingWays, (int width, int height, double* gpuMs, double* cpuMs), {
    var median = function(times) { times.sort(function(a, b) { return a - b; }); return times[1]; };
    var pixel = new Uint8Array(4);
    var cpu = [];
    var canvas2d = document.createElement("canvas");
    canvas2d.width = width;
    canvas2d.height = height;
    var context = canvas2d.getContext("2d", {alpha : false});
    var frame = new ImageData(new Uint8ClampedArray(width * height * 4), width, height);
    for (var i = 0; i < 4; i++) {
        var start = performance.now();
        context.putImageData(frame, 0, 0);
        context.getImageData(0, 0, 1, 1);
        if (i > 0)
            cpu.push(performance.now() - start);
    }
    HEAPF64[cpuMs >> 3] = median(cpu);
    var gl = null;
    try {
        var canvas = document.createElement("canvas");
        canvas.width = width;
        canvas.height = height;
        gl = canvas.getContext("webgl", {alpha : false, antialias : false, depth : false, stencil : false});
    } catch (e) {
    }
    if (!gl)
        return 0;
    var shader = function(type, text) {
        var s = gl.createShader(type);
        gl.shaderSource(s, text);
        gl.compileShader(s);
        return s;
    };
    var program = gl.createProgram();
    gl.attachShader(program, shader(gl.VERTEX_SHADER,
        "attribute vec2 p; uniform vec4 box; varying vec2 t;" +
        "void main() { t = p; gl_Position = vec4(box.xy + p * box.zw, 0.0, 1.0); }"));
    gl.attachShader(program, shader(gl.FRAGMENT_SHADER,
        "precision mediump float; varying vec2 t; uniform sampler2D s;" +
        "void main() { gl_FragColor = texture2D(s, t); }"));
    gl.linkProgram(program);
    gl.useProgram(program);
    var box = gl.getUniformLocation(program, "box");
    gl.bindBuffer(gl.ARRAY_BUFFER, gl.createBuffer());
    gl.bufferData(gl.ARRAY_BUFFER, new Float32Array([0, 0, 1, 0, 0, 1, 1, 1]), gl.STATIC_DRAW);
    gl.enableVertexAttribArray(0);
    gl.vertexAttribPointer(0, 2, gl.FLOAT, false, 0, 0);
    var side = 256, texels = new Uint8Array(side * side * 4);
    for (var j = 0; j < texels.length; j++)
        texels[j] = (j * 7) & 255;
    gl.bindTexture(gl.TEXTURE_2D, gl.createTexture());
    gl.texParameteri(gl.TEXTURE_2D, gl.TEXTURE_MIN_FILTER, gl.LINEAR);
    gl.texParameteri(gl.TEXTURE_2D, gl.TEXTURE_WRAP_S, gl.CLAMP_TO_EDGE);
    gl.texParameteri(gl.TEXTURE_2D, gl.TEXTURE_WRAP_T, gl.CLAMP_TO_EDGE);
    gl.texImage2D(gl.TEXTURE_2D, 0, gl.RGBA, side, side, 0, gl.RGBA, gl.UNSIGNED_BYTE, texels);
    gl.blendFunc(gl.SRC_ALPHA, gl.ONE_MINUS_SRC_ALPHA);
    // The first frame, one sprite, only readies the shaders and the picture.
    var gpu = [], took = 0;
    for (var n = 0; n < 4; n++) {
        var begin = performance.now();
        if (n > 0) {
            gl.disable(gl.BLEND);
            gl.uniform4f(box, -1, -1, 2, 2);
            gl.drawArrays(gl.TRIANGLE_STRIP, 0, 4);
            gl.enable(gl.BLEND);
        }
        for (var k = 0; k < (n > 0 ? 40 : 1); k++) {
            gl.uniform4f(box, -1 + (k % 8) * 0.25, -1 + Math.floor(k / 8) * 0.4, side * 2 / width, side * 2 / height);
            gl.drawArrays(gl.TRIANGLE_STRIP, 0, 4);
        }
        gl.readPixels(0, 0, 1, 1, gl.RGBA, gl.UNSIGNED_BYTE, pixel);
        took = performance.now() - begin;
        if (n > 0)
            gpu.push(took);
        if (n > 0 && took > 4 * HEAPF64[cpuMs >> 3] + 20)
            break;
    }
    var lose = gl.getExtension("WEBGL_lose_context");
    if (lose)
        lose.loseContext();
    HEAPF64[gpuMs >> 3] = gpu.length === 3 ? median(gpu) : took;
    return 1;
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

// The files the page fetches after the first frame (web/index.html keeps
// them in the Map Module.lanewardenLater by the path the game gives): 1 still to
// come, 2 given up, 0 here or not one of them; a picture's size is the
// build's index's.
EM_JS(int, LaterFileState, (const char* path, int* width, int* height), {
    var later = Module["lanewardenLater"];
    var file = later && later.get(UTF8ToString(path));
    if (!file)
        return 0;
    if (width) {
        HEAP32[width >> 2] = file.width | 0;
        HEAP32[height >> 2] = file.height | 0;
    }
    return file.state === "coming" ? 1 : file.state === "gone" ? 2 : 0;
});

// Counts the files that arrived or were given up.
EM_JS(unsigned, LaterFileChanges, (), { return Module["lanewardenLaterChanges"] >>> 0; });

// The game is held up for these files (one path a line), or no longer
// (null): the page fetches them first and says so if it takes a while.
EM_JS(void, HeldUpFor, (const char* paths), {
    if (Module["onHeldUp"])
        Module["onHeldUp"](paths ? UTF8ToString(paths).split("\n") : null);
});

// The letter each key last gave going down (KeyboardEvent.key, lower
// case; 0 for a key that gave none, such as a dead key), by SDL's scancode
// for its place (KeyboardEvent.code). SDL's own keycode here comes from
// the deprecated keyCode, which a synthetic or a phone's event leaves 0.
// Only these keys print letters on any layout.
EM_JS(void, WatchKeyLetters, (), {
    if (Module["lanewardenKeyLetters"])
        return;
    var letters = Module["lanewardenKeyLetters"] = {};
    var places = {Minus: 45, Equal: 46, BracketLeft: 47, BracketRight: 48, Backslash: 49, Semicolon: 51,
                  Quote: 52, Backquote: 53, Comma: 54, Period: 55, Slash: 56, IntlBackslash: 100};
    function place(code) {
        if (/^Key[A-Z]$/.test(code))
            return 4 + code.charCodeAt(3) - 65;
        if (/^Digit[0-9]$/.test(code))
            return code === "Digit0" ? 39 : 30 + code.charCodeAt(5) - 49;
        return places[code] || 0;
    }
    // AltGr, Ctrl or Alt give other characters: the key keeps the letter
    // it gave last without them. Not every engine tells AltGr's state.
    var altGraph = false;
    function modified(e) {
        return altGraph || e.ctrlKey || e.altKey || e.metaKey ||
               (e.getModifierState && e.getModifierState("AltGraph"));
    }
    window.addEventListener("keyup", function (e) {
        if (e.key === "AltGraph")
            altGraph = false;
    }, true);
    window.addEventListener("blur", function () { altGraph = false; }, true);
    window.addEventListener("keydown", function (e) {
        if (e.key === "AltGraph")
            altGraph = true;
        var at = place(e.code);
        if (at && !modified(e))
            letters[at] = typeof e.key === "string" && Array.from(e.key).length === 1
                ? e.key.toLowerCase().codePointAt(0) : 0;
    }, true);
});

EM_JS(int, KeyLetter, (int scancode), {
    var letters = Module["lanewardenKeyLetters"];
    return letters && scancode in letters ? letters[scancode] : -1;
});

// clang-format on

using Clock = FramePacer::Clock;

std::vector<Uint32> rgba;
Clock::time_point resumed = Clock::now();
bool firstFrame = true;
int framesDueNow = 0;  // game frames still to run at this display tick

// A display tick's time (the page's clock, in ms) as a time point; the tick
// rules compare ticks only with one another.
FramePacer::TimePoint TickTime(double ms)
{
    return FramePacer::TimePoint(std::chrono::nanoseconds(std::llround(ms * 1e6)));
}

}  // namespace

std::string SdlGpuRendererName()
{
    char name[256] = "";
    WebGlRendererName(name, static_cast<int>(sizeof name));
    return name;
}

bool SdlTimeDrawingWays(double* gpuMs, double* cpuMs)
{
    return TimeDrawingWays(sdlKit.logicalWidth, sdlKit.logicalHeight, gpuMs, cpuMs) != 0;
}

// SDL would yield to the page after each GPU frame with a timer, on top of
// the kit's own wait for the display; its timer-based sleeps are not used
// here (the pause waits for the display too).
void SdlPlatformStart()
{
    SDL_SetHint(SDL_HINT_EMSCRIPTEN_ASYNCIFY, "0");
    WatchKeyLetters();
}

SDL_Keycode SdlKeyLetter(const SDL_KeyboardEvent& key)
{
    const int letter = KeyLetter(key.keysym.scancode);
    return letter >= 0 ? letter : key.keysym.sym;
}

// The page has one thread: pictures are decoded on it, those a frame
// needs when it needs them, the rest one after each frame.
int SdlDecodeThreads()
{
    return 0;
}

// The frame just drawn is on the canvas: the browser paints it when this
// display tick's turn ends. The game waits for the next tick that the tick
// rules give a game frame; ticks that give none paint the same frame again.
// Where a tick gives more than one (a display slower than the game, or a
// stall to make up), the frames after the first run at once, and only the
// last is painted.
void SdlWaitForNextFrame()
{
    const double workMs = std::chrono::duration<double, std::milli>(Clock::now() - resumed).count();
    ReportFrame(workMs, firstFrame ? sdlKit.rendererName.c_str() : nullptr, sdlKit.drawingTimes.c_str());
    firstFrame = false;
    if (framesDueNow > 0 && sdlKit.pacing) {
        framesDueNow--;
    } else {
        for (;;) {
            const double tick = WaitForDisplayTick(0.0);
            if (tick < 0.0) {
                // Hidden or shown: the flip pauses once it sees which.
                SdlPumpEvents();
                if (SdlPaused())
                    break;
                continue;
            }
            const int frames = sdlKit.pacing ? sdlKit.ticks.framesAt(TickTime(tick)) : 1;
            if (frames > 0) {
                framesDueNow = frames - 1;
                break;
            }
        }
    }
    resumed = Clock::now();
}

SdlFileState SdlLaterFile(const std::string& path, int* width, int* height)
{
    switch (LaterFileState(path.c_str(), width, height)) {
    case 1:
        return SdlFileState::ToCome;
    case 2:
        return SdlFileState::GivenUp;
    default:
        return SdlFileState::Here;
    }
}

unsigned SdlLaterFilesChanged()
{
    return LaterFileChanges();
}

// WAITS: a frame that draws a picture whose file is still to come waits
// here (from SdlDrawHeld), through WaitForDisplayTick like every other wait,
// so the page gets its turn and fetches it. A hidden tab gets no display
// ticks: it looks again every 100 ms.
void SdlWaitForLaterFiles(const std::vector<std::string>& paths)
{
    const auto toCome = [&paths] {
        return std::any_of(paths.begin(), paths.end(), [](const std::string& path) {
            return LaterFileState(path.c_str(), nullptr, nullptr) == 1;
        });
    };
    if (!toCome())
        return;
    std::string list;
    for (const std::string& path : paths)
        list += (list.empty() ? "" : "\n") + path;
    HeldUpFor(list.c_str());
    while (toCome())
        WaitForDisplayTick(100.0);
    HeldUpFor(nullptr);
}

// The pause waits for the display's ticks as play does, so the panel is
// painted at once; a hidden tab gets none, and looks again every `ms`.
// The browser has one audio driver, and it says nothing.
void SdlChooseAudioDrivers() {}
void SdlHushAudioDriver(bool) {}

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

// The page's tab shows the page's own icon.
void SdlSetWindowIcon() {}

std::string SdlMissingDisplayLibrary()
{
    return "";
}
