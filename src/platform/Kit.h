// The game's only window on the outside world: window, pictures, drawing,
// keys, random numbers and sound. The game (src/app, player, enemy, boss, screen)
// calls nothing else. Two implementations link against these declarations:
// the SDL kit (src/platform/sdl) for the real game and the headless kit
// (src/platform/headless) for tests and tools.
#pragma once

// A loaded picture. Every LoadImage call returns a new, distinct handle,
// even for a file loaded before or one that failed to load, because the
// game tells modes and shot kinds apart by comparing handles.
using ImageHandle = int;

// A colour made by MakeColor, passed on to FillBox.
using KitColor = unsigned int;

// Keyboard codes understood by IsKeyDown (DirectInput numbering).
namespace Key {
constexpr int Esc = 1;
constexpr int Enter = 28;
constexpr int Z = 44;
constexpr int X = 45;
constexpr int C = 46;
constexpr int Space = 57;
constexpr int Up = 200;
constexpr int Left = 203;
constexpr int Right = 205;
constexpr int End = 207;
constexpr int Down = 208;
constexpr int M = 50;  // mutes and unmutes the sound
}  // namespace Key

// Every key the game reads, with the name scripts and messages give it
// (lanewarden-replay's key scripts); each kit binds every one of them.
struct KeyName {
    int code;
    const char* name;
};
inline constexpr KeyName KeyNames[] = {
    {Key::Up, "Up"},       {Key::Down, "Down"}, {Key::Left, "Left"}, {Key::Right, "Right"},
    {Key::Z, "Z"},         {Key::X, "X"},       {Key::C, "C"},       {Key::Space, "Space"},
    {Key::Enter, "Enter"}, {Key::Esc, "Esc"},   {Key::End, "End"},   {Key::M, "M"},
};

// Blend modes for SetBlend.
constexpr int BlendNone = 0;   // draw normally
constexpr int BlendAlpha = 1;  // draw at opacity `param` (clamped to 0..255)

// --- window and frame ---
void SetWindowed(bool windowed);
int InitKit();  // 0 on success
void SetDrawTargetBack();
int SetScreenMode(int width, int height, int colorBits, int refreshRate);
int PumpMessages();  // 0 while the game may go on
void ClearScreen();
int FlipScreen();  // show the frame, pace to 60 per second
void EndKit();

// --- pictures ---
ImageHandle LoadImage(const char* path);
void GetImageSize(ImageHandle image, int* width, int* height);
void DrawImage(int x, int y, ImageHandle image, bool transparent);
// Places picture point (cx, cy) on screen point (x, y), scales and turns
// the picture about that point by `angle` radians.
void DrawImageRotated(int x, int y, int cx, int cy, double scale, double angle, ImageHandle image,
                      bool transparent, bool flipX, bool flipY);
void SetBlend(int mode, int param);

// --- boxes ---
// A colour from its channels, each clamped to 0..255. The same in every
// kit, so it is defined once, here.
constexpr KitColor MakeColor(int red, int green, int blue)
{
    auto channel = [](int v) { return static_cast<KitColor>(v < 0 ? 0 : v > 255 ? 255 : v); };
    return (channel(red) << 16) | (channel(green) << 8) | channel(blue);
}
// Filled (or outlined) rectangle from (x1, y1) up to, not including, (x2, y2).
void FillBox(int x1, int y1, int x2, int y2, KitColor color, bool filled);

// --- input ---
int IsKeyDown(int keyCode);  // non-zero while held
int RandomUpTo(int n);       // 0..n inclusive

// --- pause ---
// Whether the player may pause now: P, or a controller's Start, pauses and
// resumes; the game allows it in play only, so Start still starts a game on
// the title. While paused FlipScreen does not return: no game frame passes,
// the frame shown is dimmed under a panel, and sound pauses; Esc ends the
// pause with Esc held, so play leaves for the title as it would.
void SetPauseAllowed(bool allowed);

// --- sound ---
// Sound only listens: no operation here answers anything the game could
// act on, so play is the same with sound or without. A file that is missing
// or broken, or a machine without an audio device, still gets a handle; it
// plays as silence, and the kit says so once on standard error.
using SoundHandle = int;  // a short effect, held in memory
using MusicHandle = int;  // a piece of music, decoded as it plays
SoundHandle LoadSound(const char* path);
MusicHandle LoadMusic(const char* path);
void PlaySound(SoundHandle sound);  // mixed over whatever else plays
// Starts `music` as soon as no music is fading out, fading it in over
// fadeMs (0: at full volume at once); `loop` plays it again from its start
// at its end, without a gap. Any music still playing at full volume stops.
void PlayMusic(MusicHandle music, bool loop, int fadeMs);
void FadeOutMusic(int fadeMs);   // 0 stops it at once
void SetSoundMuted(bool muted);  // silences effects and music alike
