/*
 * Loading stores just the path and gives its place in the effects or music list as the handle, so
 * handles count from 0 in each list and stay good until reset empties both. Playing, fading and
 * muting each build a SoundCall, which Record stamps with the kit's frame count and appends to
 * headlessSound.calls. The switch for recording is headlessKit.recordDraws, shared with the
 * picture side.
 */
#include "platform/headless/HeadlessSound.h"

#include "platform/headless/HeadlessKit.h"

HeadlessSound headlessSound;

namespace {

const std::string& FileOf(const std::vector<std::string>& files, int handle)
{
    // Static, so the reference returned for an unknown handle outlives the call.
    static const std::string none;
    return handle >= 0 && static_cast<size_t>(handle) < files.size() ? files[handle] : none;
}

void Record(SoundCall call)
{
    if (!headlessKit.recordDraws)
        return;
    call.frame = headlessKit.frames;
    headlessSound.calls.push_back(std::move(call));
}

}  // namespace

void HeadlessSound::reset()
{
    *this = HeadlessSound{};
}

std::vector<std::string> HeadlessSound::effectsSince(size_t from) const
{
    std::vector<std::string> files;
    for (size_t i = from; i < calls.size(); i++)
        if (calls[i].kind == SoundCall::Effect)
            files.push_back(calls[i].file);
    return files;
}

SoundHandle LoadSound(const char* path)
{
    headlessSound.effects.emplace_back(path ? path : "");
    return static_cast<SoundHandle>(headlessSound.effects.size() - 1);
}

MusicHandle LoadMusic(const char* path)
{
    headlessSound.music.emplace_back(path ? path : "");
    return static_cast<MusicHandle>(headlessSound.music.size() - 1);
}

void PlaySound(SoundHandle sound)
{
    headlessSound.effectsPlayed += 1;
    SoundCall call;
    call.kind = SoundCall::Effect;
    // Looked up only when Record will keep the call, since copying the path may allocate.
    if (headlessKit.recordDraws)
        call.file = FileOf(headlessSound.effects, sound);
    Record(std::move(call));
}

void PlayMusic(MusicHandle music, bool loop, int fadeMs)
{
    SoundCall call;
    call.kind = SoundCall::Music;
    if (headlessKit.recordDraws)
        call.file = FileOf(headlessSound.music, music);
    call.loop = loop;
    call.fadeMs = fadeMs;
    Record(std::move(call));
}

void FadeOutMusic(int fadeMs)
{
    SoundCall call;
    call.kind = SoundCall::FadeOut;
    call.fadeMs = fadeMs;
    Record(std::move(call));
}

void SetSoundMuted(bool muted)
{
    // Kept up to date even when the call itself is not recorded.
    headlessSound.muted = muted;
    SoundCall call;
    call.kind = SoundCall::Mute;
    call.muted = muted;
    Record(std::move(call));
}
