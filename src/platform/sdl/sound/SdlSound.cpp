// The SDL kit's sound through SDL2_mixer: effects decoded into memory and
// mixed on free channels, music decoded as it plays from its file held in
// memory, mute as silence written over the finished mix. No audio device,
// or a file that will not load, is said once on standard error and leaves
// that part silent; a damaged one is said once and plays up to the damage.
// In the browser the files come after the first frame: each sound loads
// once its file is here, and music asked for before then starts then.
// A device lost while the game plays (a sound server gone, a headset
// unplugged) is said once and opened again, now and then, until it opens:
// then the looping music the scene calls for plays again.
#include <SDL.h>
#include <SDL_mixer.h>

#include <atomic>
#include <cstdio>
#include <string>
#include <utility>
#include <vector>

#include "platform/Kit.h"
#include "platform/sdl/core/SdlDataFolder.h"
#include "platform/sdl/core/SdlKitState.h"
#include "platform/sdl/sound/SdlSound.h"
#include "platform/sdl/sound/SdlSoundFile.h"

namespace {

constexpr int MixRate = 44100;
constexpr int MixChannels = 2;
// About 23 ms of sound a buffer: short enough that a cue lands with its
// frame, long enough not to crackle on a busy machine.
constexpr int MixBufferFrames = 1024;
constexpr int EffectChannels = 16;
// Headroom, so a crowd of effects over the music does not clip, with the
// music a few dB under the effects.
constexpr int EffectVolume = MIX_MAX_VOLUME * 5 / 8;
constexpr int MusicVolume = MIX_MAX_VOLUME * 7 / 16;

struct Effect {
    std::string path;
    Mix_Chunk* chunk = nullptr;
    bool toCome = false;  // its file is still to come: it loads then
};

struct Music {
    std::string path;
    Mix_Music* music = nullptr;
    std::vector<unsigned char> bytes;  // the file, which the music is read from
    bool toCome = false;
};

struct SoundState {
    std::vector<Effect> effects;
    std::vector<Music> music;
    bool tried = false;  // the device has been tried since the kit started
    bool open = false;
    // Music asked for before the device opened or while other music fades
    // out; started by the next frame that finds the way clear.
    int pending = -1;
    bool pendingLoop = false;
    int pendingFadeMs = 0;
    SdlLaterFilesWatch laterFiles;
    // The looping music last asked for, played again on a reopened device;
    // -1 when the scene calls for none (or for a sting, heard once only).
    int theme = -1;
    int themeFadeMs = 0;
    SDL_AudioDeviceID device = 0;  // SDL's id of the mixer's device; 0 if unknown
    Uint32 openedAt = 0;           // SDL_GetTicks() when it opened
    bool lost = false;             // the device went away: it is being opened again
    Uint64 retryAt = 0;            // SDL_GetTicks64() of the next try
};

// How often a lost device is tried again.
constexpr Uint64 ReopenEveryMs = 1000;

SoundState sound;
std::atomic<bool> muted{false};

std::string Resolve(const std::string& path)
{
    return SdlDataFile(SdlData::Sounds, path);
}

// Runs on the audio thread after everything has been mixed.
void SilenceWhenMuted(void*, Uint8* stream, int length)
{
    if (muted.load(std::memory_order_relaxed))
        SDL_memset(stream, 0, static_cast<size_t>(length));
}

// After SdlChooseAudioDrivers() on the game's thread.
bool InitAudio()
{
    SdlHushAudioDriver(true);
    const bool ok = SDL_InitSubSystem(SDL_INIT_AUDIO) == 0;
    SdlHushAudioDriver(false);
    return ok;
}

bool OpenMixer()
{
    SdlHushAudioDriver(true);
    // Signed 16-bit whatever the device, so zero bytes are silence.
    const bool ok = Mix_OpenAudioDevice(MixRate, AUDIO_S16SYS, MixChannels, MixBufferFrames, nullptr,
                                        SDL_AUDIO_ALLOW_FREQUENCY_CHANGE | SDL_AUDIO_ALLOW_CHANNELS_CHANGE) ==
                    0;
    SdlHushAudioDriver(false);
    return ok;
}

// SDL_mixer keeps the id of the device it opened to itself; it is the one
// playback device open, so the one SDL reports playing.
SDL_AudioDeviceID MixerDevice()
{
    for (SDL_AudioDeviceID id = 1; id <= 32; id++)
        if (SDL_GetAudioDeviceStatus(id) != SDL_AUDIO_STOPPED)
            return id;
    return 0;
}

// Why not, in `why`, when it does not open.
bool OpenDevice(std::string* why, SDL_AudioDeviceID* device)
{
    if (!InitAudio()) {
        *why = SDL_GetError();
        return false;
    }
    // SDL's dummy driver plays nothing; do not spend the mixing on it.
    const char* driver = SDL_GetCurrentAudioDriver();
    if (driver && SDL_strcmp(driver, "dummy") == 0) {
        *why = "no audio device (SDL audio driver \"dummy\")";
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return false;
    }
    if (!OpenMixer()) {
        *why = Mix_GetError();
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return false;
    }
    *device = MixerDevice();
    Mix_AllocateChannels(EffectChannels);
    Mix_Volume(-1, EffectVolume);
    Mix_VolumeMusic(MusicVolume);
    Mix_SetPostMix(SilenceWhenMuted, nullptr);
    return true;
}

// The loaded sounds of an open device; freed with it.
struct DeviceSounds {
    std::vector<Mix_Chunk*> chunks;
    std::vector<Mix_Music*> music;
    std::vector<std::vector<unsigned char>> musicBytes;  // freed after the music read from them
};

void CloseDevice(DeviceSounds& loaded)
{
    Mix_HaltChannel(-1);
    Mix_HaltMusic();
    for (Mix_Chunk* chunk : loaded.chunks)
        Mix_FreeChunk(chunk);
    for (Mix_Music* music : loaded.music)
        Mix_FreeMusic(music);
    loaded = {};
    Mix_SetPostMix(nullptr, nullptr);
    Mix_CloseAudio();
    Mix_Quit();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

void Say(const std::string& line)
{
    std::fprintf(stderr, "lanewarden: %s\n", line.c_str());
}

// The file read whole and checked, then handed to SDL2_mixer from memory:
// the one line for a file that fails names it and says why, and the game
// never opens a file while it plays.
SDL_RWops* Open(const char* kind, const SoundFile& read, const std::string& file, const std::string& name)
{
    if (!read.error.empty()) {
        Say(SoundLine(kind, name, file, "cannot be loaded: " + read.error));
        return nullptr;
    }
    if (read.bytes.empty()) {
        Say(SoundLine(kind, name, file, "cannot be loaded: it is damaged: " + read.damage));
        return nullptr;
    }
    return SDL_RWFromConstMem(read.bytes.data(), static_cast<int>(read.bytes.size()));
}

// After the decoder took the file: a failure, or the damage it plays up to.
template <typename T>
T* Loaded(T* loaded, const char* kind, const SoundFile& read, const std::string& file,
          const std::string& name)
{
    if (!loaded)
        Say(SoundLine(kind, name, file,
                      "cannot be loaded: " + (read.damage.empty() ? std::string(Mix_GetError())
                                                                  : "it is damaged: " + read.damage)));
    else if (!read.damage.empty())
        Say(SoundLine(kind, name, file, "is damaged: " + read.damage + "; it plays up to there"));
    return loaded;
}

Mix_Chunk* LoadEffect(const std::string& file, const std::string& name)
{
    const SoundFile read = ReadSoundFile(file);
    SDL_RWops* stream = Open("sound", read, file, name);
    return stream ? Loaded(Mix_LoadWAV_RW(stream, 1), "sound", read, file, name) : nullptr;
}

// Reads the file into `bytes` and the music's headers from there; the
// music itself is decoded as it plays.
Mix_Music* OpenMusic(const std::string& file, const std::string& name, std::vector<unsigned char>* bytes)
{
    SoundFile read = ReadSoundFile(file);
    SDL_RWops* stream = Open("music", read, file, name);
    if (!stream)
        return nullptr;
    Mix_Music* music = Loaded(Mix_LoadMUS_RW(stream, 1), "music", read, file, name);
    if (music)
        *bytes = std::move(read.bytes);  // the vector's storage moves with it
    return music;
}

// A sound whose file is still to come is loaded once it is here.
void LoadWhenHere(Effect& effect)
{
    effect.toCome = SdlLaterFile(effect.path) == SdlFileState::ToCome;
    if (!effect.toCome)
        effect.chunk = LoadEffect(Resolve(effect.path), effect.path);
}

void LoadWhenHere(Music& music)
{
    music.toCome = SdlLaterFile(music.path) == SdlFileState::ToCome;
    if (!music.toCome)
        music.music = OpenMusic(Resolve(music.path), music.path, &music.bytes);
}

// A file still to come that has come (or never will): loaded, or said once.
template <typename Sound, typename Load>
void LoadIfCome(Sound& one, const char* kind, Load load)
{
    const SdlFileState state = SdlLaterFile(one.path);
    if (state == SdlFileState::ToCome)
        return;
    one.toCome = false;
    if (state == SdlFileState::GivenUp)
        Say(SoundLine(kind, one.path, Resolve(one.path),
                      "cannot be loaded: it never came from the web server"));
    else
        load(one);
}

void TakeArrivals()
{
    if (!sound.open || !sound.laterFiles.changed())
        return;
    for (Effect& effect : sound.effects)
        if (effect.toCome)
            LoadIfCome(effect, "sound", [](Effect& e) { e.chunk = LoadEffect(Resolve(e.path), e.path); });
    for (Music& music : sound.music)
        if (music.toCome)
            LoadIfCome(music, "music",
                       [](Music& m) { m.music = OpenMusic(Resolve(m.path), m.path, &m.bytes); });
}

bool MusicToCome(int handle)
{
    return handle >= 0 && static_cast<size_t>(handle) < sound.music.size() && sound.music[handle].toCome;
}

void StartMusic(int handle, bool loop, int fadeMs)
{
    if (handle < 0 || static_cast<size_t>(handle) >= sound.music.size())
        return;
    Mix_Music* music = sound.music[handle].music;
    if (!music) {
        Mix_HaltMusic();
        return;
    }
    Mix_FadeInMusic(music, loop ? -1 : 1, fadeMs > 0 ? fadeMs : 0);
}

// SDL_mixer waits inside its play call for a fade-out to finish; the game
// must never wait, so new music waits here instead.
bool MusicFadingOut()
{
    return Mix_PlayingMusic() && Mix_FadingMusic() == MIX_FADING_OUT;
}

// Opening the device can take a while (a tenth of a second where ALSA
// finds no sound card), so it runs beside the game on a thread of its own,
// with the files to load handed over beforehand and the loaded sounds taken
// back when it is done. Opening a lost device again, it first closes the
// old one, whose sounds are handed over too, and says nothing when it
// fails. Where there are no threads (the browser) it runs in the frame
// instead.
struct Opening {
    std::vector<std::string> effectFiles, effectNames;
    std::vector<std::string> musicFiles, musicNames;
    std::vector<Mix_Chunk*> chunks;
    std::vector<Mix_Music*> music;
    std::vector<std::vector<unsigned char>> musicBytes;
    bool again = false;  // a lost device, opened again
    DeviceSounds old;    // the lost device's sounds, when it is still to close
    bool closeOld = false;
    bool open = false;
    SDL_AudioDeviceID device = 0;
    Uint32 openedAt = 0;
    std::atomic<bool> done{false};
    SDL_Thread* thread = nullptr;
    bool running = false;  // started and not yet taken back
};

Opening opening;

int OpenAndLoad(void*)
{
    if (opening.closeOld)
        CloseDevice(opening.old);
    opening.closeOld = false;
    std::string why;
    opening.open = OpenDevice(&why, &opening.device);
    opening.openedAt = SDL_GetTicks();
    if (!opening.open && !opening.again)
        Say("playing without sound: " + why);
    opening.chunks.assign(opening.effectFiles.size(), nullptr);
    opening.music.assign(opening.musicFiles.size(), nullptr);
    opening.musicBytes.assign(opening.musicFiles.size(), {});
    // A file still to come is handed over as "", and loaded when it comes.
    for (size_t i = 0; opening.open && i < opening.effectFiles.size(); i++)
        if (!opening.effectFiles[i].empty())
            opening.chunks[i] = LoadEffect(opening.effectFiles[i], opening.effectNames[i]);
    for (size_t i = 0; opening.open && i < opening.musicFiles.size(); i++)
        if (!opening.musicFiles[i].empty())
            opening.music[i] = OpenMusic(opening.musicFiles[i], opening.musicNames[i],
                                         &opening.musicBytes[i]);
    opening.done.store(true, std::memory_order_release);
    return 0;
}

void StartOpening(bool again)
{
    sound.tried = true;
    opening.again = again;
    SdlChooseAudioDrivers();  // hints are set on the game's thread only
    opening.effectFiles.clear();
    opening.effectNames.clear();
    opening.musicFiles.clear();
    opening.musicNames.clear();
    for (Effect& effect : sound.effects) {
        effect.toCome = SdlLaterFile(effect.path) == SdlFileState::ToCome;
        opening.effectFiles.push_back(effect.toCome ? "" : Resolve(effect.path));
        opening.effectNames.push_back(effect.path);
    }
    for (Music& music : sound.music) {
        music.toCome = SdlLaterFile(music.path) == SdlFileState::ToCome;
        opening.musicFiles.push_back(music.toCome ? "" : Resolve(music.path));
        opening.musicNames.push_back(music.path);
    }
    opening.done.store(false);
    opening.running = true;
    opening.thread = SDL_CreateThread(OpenAndLoad, "lanewarden sound", nullptr);
    if (!opening.thread)
        OpenAndLoad(nullptr);
}

// Takes the opened device and the loaded sounds back, once the opener is
// done (or, with `wait`, after waiting for it).
void FinishOpening(bool wait)
{
    if (!opening.running || (!wait && !opening.done.load(std::memory_order_acquire)))
        return;
    if (opening.thread)
        SDL_WaitThread(opening.thread, nullptr);
    opening.thread = nullptr;
    opening.running = false;
    sound.open = opening.open;
    sound.device = opening.device;
    sound.openedAt = opening.openedAt;
    if (opening.again && !sound.open)
        sound.retryAt = SDL_GetTicks64() + ReopenEveryMs;
    if (!sound.open)
        return;
    sound.lost = false;
    if (opening.again && !wait) {
        const char* driver = SDL_GetCurrentAudioDriver();
        Say(std::string("the audio device is back: sound plays again (SDL audio driver \"") +
            (driver ? driver : "") + "\")");
        // The scene's music again, unless it has asked for other music meanwhile.
        if (sound.pending < 0 && sound.theme >= 0) {
            sound.pending = sound.theme;
            sound.pendingLoop = true;
            sound.pendingFadeMs = sound.themeFadeMs;
        }
    }
    for (size_t i = 0; i < sound.effects.size(); i++) {
        if (i < opening.chunks.size())
            sound.effects[i].chunk = opening.chunks[i];
        else
            LoadWhenHere(sound.effects[i]);
    }
    for (size_t i = 0; i < sound.music.size(); i++) {
        Music& music = sound.music[i];
        if (i < opening.music.size()) {
            music.music = opening.music[i];
            music.bytes = std::move(opening.musicBytes[i]);
        } else {
            LoadWhenHere(music);
        }
    }
    opening.musicBytes.clear();
}

// The device's sounds, handed over for closing with it.
DeviceSounds TakeSounds()
{
    DeviceSounds taken;
    for (Effect& effect : sound.effects) {
        taken.chunks.push_back(effect.chunk);
        effect.chunk = nullptr;
    }
    for (Music& music : sound.music) {
        taken.music.push_back(music.music);
        taken.musicBytes.push_back(std::move(music.bytes));
        music.music = nullptr;
        music.bytes = {};
    }
    return taken;
}

// Whether music asked for now will never be heard: there is no device, and
// none is being opened.
bool NeverHeard()
{
    return sound.tried && !sound.open && !opening.running && !sound.lost;
}

}  // namespace

void SdlSoundDeviceRemoved(const SDL_AudioDeviceEvent& removed)
{
    // SDL gives a reopened device the lost one's id: word of the lost one
    // that comes late is older than the device.
    if (removed.iscapture != 0 || !sound.open || (sound.device != 0 && removed.which != sound.device) ||
        SDL_TICKS_PASSED(sound.openedAt, removed.timestamp + 1))
        return;
    Say("the audio device went away: playing on without sound until it comes back");
    sound.open = false;
    sound.lost = true;
    sound.retryAt = 0;
    // Closed beside the game, which never waits for it, before the first try.
    opening.old = TakeSounds();
    opening.closeOld = true;
    StartOpening(true);
}

void SdlSoundFrame()
{
    if (!sound.tried)
        StartOpening(false);
    FinishOpening(false);
    if (sound.lost && !opening.running && SDL_GetTicks64() >= sound.retryAt)
        StartOpening(true);
    TakeArrivals();
    if (!sound.open || sound.pending < 0 || MusicFadingOut() || MusicToCome(sound.pending))
        return;
    StartMusic(sound.pending, sound.pendingLoop, sound.pendingFadeMs);
    sound.pending = -1;
}

void SdlKitPauseSound(bool paused)
{
    SdlSoundPause(paused);
}

void SdlSoundPause(bool paused)
{
    if (!sound.open)
        return;
    if (paused) {
        Mix_Pause(-1);
        Mix_PauseMusic();
    } else {
        Mix_Resume(-1);
        Mix_ResumeMusic();
    }
}

void SdlSoundEnd()
{
    FinishOpening(true);
    if (sound.open) {
        DeviceSounds loaded = TakeSounds();
        CloseDevice(loaded);
    }
    // Like the pictures, the sounds are the started kit's: a kit started
    // again has them loaded again.
    sound.effects.clear();
    sound.music.clear();
    sound.open = false;
    sound.tried = false;
    sound.pending = -1;
    sound.laterFiles = {};
    sound.theme = -1;
    sound.device = 0;
    sound.lost = false;
}

// --- the kit operations ---

SoundHandle LoadSound(const char* path)
{
    sound.effects.push_back(Effect{path ? path : "", nullptr});
    if (sound.open)
        LoadWhenHere(sound.effects.back());
    return static_cast<SoundHandle>(sound.effects.size() - 1);
}

MusicHandle LoadMusic(const char* path)
{
    sound.music.push_back(Music{path ? path : "", nullptr, {}});
    if (sound.open)
        LoadWhenHere(sound.music.back());
    return static_cast<MusicHandle>(sound.music.size() - 1);
}

void PlaySound(SoundHandle handle)
{
    if (!sound.open || handle < 0 || static_cast<size_t>(handle) >= sound.effects.size())
        return;
    if (Mix_Chunk* chunk = sound.effects[handle].chunk)
        Mix_PlayChannel(-1, chunk, 0);  // every channel busy: this one goes unheard
}

void PlayMusic(MusicHandle handle, bool loop, int fadeMs)
{
    sound.theme = loop ? handle : -1;
    sound.themeFadeMs = fadeMs;
    if (!sound.open || MusicFadingOut() || MusicToCome(handle)) {
        if (NeverHeard())
            return;
        sound.pending = handle;
        sound.pendingLoop = loop;
        sound.pendingFadeMs = fadeMs;
        return;
    }
    sound.pending = -1;
    StartMusic(handle, loop, fadeMs);
}

void FadeOutMusic(int fadeMs)
{
    sound.pending = -1;
    sound.theme = -1;
    if (!sound.open)
        return;
    if (fadeMs > 0 && Mix_PlayingMusic())
        Mix_FadeOutMusic(fadeMs);
    else
        Mix_HaltMusic();
}

bool SdlSoundMuted()
{
    return muted.load(std::memory_order_relaxed);
}

void SetSoundMuted(bool on)
{
    muted.store(on, std::memory_order_relaxed);
}
