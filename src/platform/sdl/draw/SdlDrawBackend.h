// One way of drawing the SDL kit's frames, chosen once when the window
// opens from the named list in SdlRendererProbe.cpp: the GPU through SDL's
// renderer (gpu/), or the kit's own drawing on the CPU (cpu/). The rest of
// the kit draws, shows and paces only through these, and never asks which
// one runs, so another way of drawing is one more folder and one more row
// in the list.
#pragma once

#include <SDL.h>

#include <string>

struct SdlPicture;

struct SdlDrawBackend {
    // Its name in the list ("gpu", "cpu").
    const char* name;
    // Its drawing is done by the time present returns (the CPU's), so a
    // frame costs what its own work took, and a page slow to give
    // animation frames is not counted against it. Otherwise (a GPU that
    // draws after the page hands the frame over) a frame costs at least
    // the time since the frame before.
    bool drawsWithinWork = false;
    // With the window made: the renderer or the window's surface, and
    // sdlDraw.rendererName. `gpuName` is the OpenGL renderer the probe read
    // ("" when it read none). False: this way cannot draw here.
    bool (*open)(const std::string& gpuName);
    // Gives back what open and makeBackBuffer made, also after either
    // failed.
    void (*close)();
    // The back buffer at the logical size, black.
    bool (*makeBackBuffer)();
    // On the decoding thread, just decoded: work that is best done there
    // (none when null). Touches nothing but the picture.
    void (*pictureDecoded)(SdlPicture& decoded);
    // A decoded picture readied for drawing; false if it cannot be drawn.
    bool (*makePictureReady)(SdlPicture& picture);
    // Gives back what makePictureReady made, before the pixels go.
    void (*freePicture)(SdlPicture& picture);
    // Before the kit moves to another way: the picture's pixels again,
    // where this way kept only its own data of them (the GPU's texture);
    // false if they cannot be had.
    bool (*takePixelsBack)(SdlPicture& picture);

    // Drawing into the back buffer. Opacity is 1..255.
    void (*clear)();
    void (*drawImage)(SdlPicture& picture, int x, int y, bool transparent, int opacity);
    void (*drawTurned)(SdlPicture& picture, int x, int y, int cx, int cy, double scale, double angle,
                       bool transparent, bool flipX, bool flipY, int opacity);
    void (*fillBox)(const SDL_Rect& box, Uint32 rgb, int opacity, bool filled);
    // Draws go to the back buffer from here (the game's SetDrawTargetBack).
    void (*targetBack)();

    // The back buffer into the window, letterboxed.
    void (*present)();
    // The back buffer as ARGB8888 at the logical size, rows packed.
    bool (*readBack)(Uint32* argb);
    // Draws still queued reach the back buffer before the window's
    // messages change anything.
    void (*flush)();
    // The window's size changed (SDL replaces its surface at next use).
    void (*windowResized)();
    // Presents wait for the display's vsync, or not; true when they now do.
    bool (*setVsync)(bool on);
};

// What the way of drawing that opened says of itself: SDL's renderer (and
// the GPU's name), and the probe's figures where it timed the ways.
struct SdlDrawState {
    std::string rendererName;
    std::string drawingTimes;
};
extern SdlDrawState sdlDraw;

// The way of drawing the rule gives (SdlProbeDrawing), opened with the
// window, or the next in the list that opens; false when none does.
bool SdlOpenDrawing(const std::string& first, const std::string& gpuName);

// Which way to draw, by its name in the list of SdlRendererProbe.cpp: the
// one LANEWARDEN_DRAW names, the forced one (SDL_RENDER_DRIVER: "software"
// the CPU, any other the GPU), or by the rule below; the OpenGL
// renderer's name in `glName` when it was asked. SdlOpenDrawing then opens it, or the next that opens.
const char* SdlProbeDrawing(std::string* glName);
// The rule it follows: SdlCpuDrawsBetter (SdlKit.h).

// What the probe finds differs between platforms (SdlDrawProbe_*.cpp,
// SdlGpuDevice_*.cpp).
std::string SdlGpuRendererName();  // the GPU's renderer name; "" with no GPU drawing
// No device a GPU driver reaches its GPU through (Linux's /dev nodes):
// OpenGL could only be a software rasteriser, not worth asking.
bool SdlNoGpuDevice();
// A frame's time on each way of drawing, where they can be timed: false
// where they are not (the renderer's name decides).
bool SdlTimeDrawingWays(double* gpuMs, double* cpuMs);

// Where the platform weighs the ways by what frames cost in play (the
// browser; desktops keep the probe's choice): each flip's frame, its work
// from the end of the last flip's wait to its own present and the time
// since the frame before, goes to DrawingJudge.h, and the kit moves to the
// other way when it says so (SdlRendererProbe.cpp). A pause starts the
// judgement anew.
bool SdlJudgesDrawingInPlay();
void SdlDrawingFrameBegins(bool afterPause);
void SdlDrawingFrameShown(bool inPlay);
// Before a way opens on a window another way drew in (the browser: a
// canvas that had a WebGL context can never give a 2D one, and the other
// way round, so the page's canvas is replaced by a fresh one).
void SdlFreshCanvas();
