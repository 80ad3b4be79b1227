// Decoding pictures on worker threads. One queue, in the order the pictures
// were loaded until a frame asks for some, which then go first. Workers
// start when the first frame asks (by then every picture is loaded, so the
// ones the frame waits for are decoded first) and end when the queue is
// empty: no thread outlives the decoding. The main thread decodes what it
// waits for too, and takes every finished picture over itself.
#include "platform/sdl/pictures/SdlDecoding.h"

#include <algorithm>
#include <condition_variable>
#include <cstdio>
#include <memory>
#include <mutex>
#include <thread>
#include <utility>

#include "platform/picture/PictureFile.h"
#include "platform/sdl/core/SdlKitState.h"
#include "platform/sdl/pictures/SdlPicturesState.h"
#include "platform/sdl/draw/SdlDrawBackend.h"

namespace {

struct Job {
    int picture = 0;
    std::string file;  // where it was read from, for the line if it fails
    std::vector<unsigned char> bytes;
    const SdlDrawBackend* draw = nullptr;  // its work at decode time, if any
    enum { Queued, Decoding, Done } state = Queued;
    SdlPicture decoded;  // pixels, opaque and runs, or `error`
    std::string error;
};

// No pixel less than fully opaque: such a picture is copied, never blended,
// which gives the same pixels far faster.
bool AllOpaque(const SDL_Surface* argb)
{
    for (int y = 0; y < argb->h; y++) {
        const auto* row = reinterpret_cast<const Uint32*>(static_cast<const Uint8*>(argb->pixels) +
                                                          y * argb->pitch);
        for (int x = 0; x < argb->w; x++)
            if ((row[x] >> 24) != 0xFF)
                return false;
    }
    return true;
}

// The decoded picture as ARGB8888: itself when it is already (a copy of
// the title's backdrop alone costs milliseconds at start-up). RGBA bytes
// (what PNG decoders give) have red and blue swapped here: at 1920 x 1080
// in a release build 0.59 ms against 1.23 ms through SDL's conversion
// (SDL 2.26, one core), which counts at start-up.
SDL_Surface* ToArgb(SDL_Surface* decoded)
{
    if (decoded->format->format == SDL_PIXELFORMAT_ARGB8888)
        return decoded;
    if (decoded->format->format != SDL_PIXELFORMAT_ABGR8888)
        return SDL_ConvertSurfaceFormat(decoded, SDL_PIXELFORMAT_ARGB8888, 0);
    SDL_Surface* argb = SDL_CreateRGBSurfaceWithFormat(0, decoded->w, decoded->h, 32,
                                                       SDL_PIXELFORMAT_ARGB8888);
    if (!argb)
        return nullptr;
    for (int y = 0; y < decoded->h; y++) {
        const auto* from = reinterpret_cast<const Uint32*>(static_cast<const Uint8*>(decoded->pixels) +
                                                           y * decoded->pitch);
        auto* to = reinterpret_cast<Uint32*>(static_cast<Uint8*>(argb->pixels) + y * argb->pitch);
        for (int x = 0; x < decoded->w; x++) {
            to[x] = SdlSwapRedBlue(from[x]);
        }
    }
    return argb;
}

// A job's work, on whichever thread takes it; touches nothing but the job.
void Decode(Job& job)
{
    SDL_Surface* decoded = SdlDecodePng(job.bytes, &job.error);
    job.bytes = {};
    if (!decoded) {
        job.error = "cannot be decoded: " + job.error;
        return;
    }
    SDL_Surface* argb = ToArgb(decoded);
    if (argb != decoded)
        SDL_FreeSurface(decoded);
    if (!argb) {
        job.error = std::string("cannot be converted: ") + SDL_GetError();
        return;
    }
    job.decoded.pixels = argb;
    job.decoded.opaque = AllOpaque(argb);
    if (job.draw && job.draw->pictureDecoded)
        job.draw->pictureDecoded(job.decoded);
}

struct Decoder {
    std::mutex lock;
    std::condition_variable done;            // a job is done, or a worker ended
    std::vector<std::unique_ptr<Job>> jobs;  // in the order they are taken
    std::vector<std::thread> workers;
    int running = 0;  // workers not yet ended
    // SDL shares one format record among all surfaces of a pixel format,
    // made by the first and freed with the last. Made here, before any
    // worker starts, and kept while workers run, they are never made or
    // freed on two threads at once.
    std::vector<SDL_PixelFormat*> formats;

    ~Decoder() { stop(); }

    // A worker: takes queued jobs until there are none.
    void work()
    {
        std::unique_lock<std::mutex> held(lock);
        for (;;) {
            auto next = std::find_if(jobs.begin(), jobs.end(),
                                     [](const auto& job) { return job->state == Job::Queued; });
            if (next == jobs.end())
                break;
            run(**next, held);
        }
        running--;
        done.notify_all();
    }

    // Decodes one queued job with the lock let go meanwhile.
    void run(Job& job, std::unique_lock<std::mutex>& held)
    {
        job.state = Job::Decoding;
        held.unlock();
        Decode(job);
        held.lock();
        job.state = Job::Done;
        done.notify_all();
    }

    // Main thread: the workers that have ended are joined, and new ones
    // started while jobs are queued.
    void keepGoing(std::unique_lock<std::mutex>& held)
    {
        if (running > 0)
            return;
        if (!workers.empty()) {
            held.unlock();
            for (std::thread& worker : workers)
                worker.join();
            held.lock();
            workers.clear();
        }
        const bool queued = std::any_of(jobs.begin(), jobs.end(),
                                        [](const auto& job) { return job->state == Job::Queued; });
        if (!queued)
            return;
        const int count = SdlDecodeThreads();
        if (count > 0 && formats.empty())
            for (Uint32 format : {SDL_PIXELFORMAT_ARGB8888, SDL_PIXELFORMAT_RGBA32, SDL_PIXELFORMAT_RGB24})
                formats.push_back(SDL_AllocFormat(format));
        for (int i = 0; i < count; i++) {
            workers.emplace_back([this] { work(); });
            running++;
        }
    }

    // Main thread: finished pictures into the kit's own, the failed ones
    // named once (their size stays the header's; they draw nothing).
    void takeOver()
    {
        for (auto job = jobs.begin(); job != jobs.end();) {
            if ((*job)->state != Job::Done) {
                ++job;
                continue;
            }
            Job& j = **job;
            SdlPicture& picture = sdlPictures.pictures[static_cast<size_t>(j.picture)];
            if (j.decoded.pixels) {
                picture.pixels = j.decoded.pixels;
                picture.opaque = j.decoded.opaque;
                picture.width = j.decoded.pixels->w;
                picture.height = j.decoded.pixels->h;
                // Work of a way the kit has since left is given back.
                if (j.draw == sdlKit.draw)
                    picture.drawn = j.decoded.drawn;
                else if (j.decoded.drawn)
                    j.draw->freePicture(j.decoded);
                j.decoded.drawn = nullptr;
            } else {
                std::fprintf(stderr, "lanewarden: %s\n",
                             PictureNotLoaded(picture.path, j.file, j.error).c_str());
            }
            job = jobs.erase(job);
        }
    }

    bool pending(int picture)
    {
        return std::any_of(jobs.begin(), jobs.end(),
                           [picture](const auto& job) { return job->picture == picture; });
    }

    void stop()
    {
        std::unique_lock<std::mutex> held(lock);
        for (auto& job : jobs)
            if (job->state == Job::Queued)
                job->state = Job::Done;  // never taken: nothing to take over
        done.wait(held, [this] { return running == 0; });
        held.unlock();
        for (std::thread& worker : workers)
            worker.join();
        workers.clear();
        for (auto& job : jobs) {
            if (job->decoded.drawn)
                job->draw->freePicture(job->decoded);
            SDL_FreeSurface(job->decoded.pixels);
        }
        jobs.clear();
        for (SDL_PixelFormat* format : formats)
            SDL_FreeFormat(format);
        formats.clear();
    }
};

Decoder decoder;

}  // namespace

void SdlDecodeLater(int picture, const std::string& file, std::vector<unsigned char> bytes,
                    const SdlDrawBackend* draw)
{
    auto job = std::make_unique<Job>();
    job->picture = picture;
    job->file = file;
    job->bytes = std::move(bytes);
    job->draw = draw;
    std::lock_guard<std::mutex> held(decoder.lock);
    decoder.jobs.push_back(std::move(job));
}

bool SdlDecodePending(int picture)
{
    std::lock_guard<std::mutex> held(decoder.lock);
    decoder.takeOver();
    return decoder.pending(picture);
}

void SdlDecodeNow(const std::vector<int>& pictures)
{
    std::unique_lock<std::mutex> held(decoder.lock);
    // The pictures asked for move to the front, in the order asked.
    auto& jobs = decoder.jobs;
    auto front = jobs.begin();
    for (int picture : pictures) {
        auto job = std::find_if(front, jobs.end(),
                                [picture](const auto& j) { return j->picture == picture; });
        if (job != jobs.end())
            front = std::rotate(front, job, job + 1);
    }
    decoder.keepGoing(held);
    for (;;) {
        decoder.takeOver();
        const bool waiting = std::any_of(pictures.begin(), pictures.end(),
                                         [](int picture) { return decoder.pending(picture); });
        if (!waiting)
            return;
        auto mine = std::find_if(jobs.begin(), jobs.end(), [&pictures](const auto& job) {
            return job->state == Job::Queued &&
                   std::find(pictures.begin(), pictures.end(), job->picture) != pictures.end();
        });
        if (mine != jobs.end())
            decoder.run(**mine, held);
        else
            decoder.done.wait(held);
    }
}

void SdlDecodeFrame()
{
    std::unique_lock<std::mutex> held(decoder.lock);
    decoder.takeOver();
    if (SdlDecodeThreads() > 0) {
        decoder.keepGoing(held);
        return;
    }
    auto next = std::find_if(decoder.jobs.begin(), decoder.jobs.end(),
                             [](const auto& job) { return job->state == Job::Queued; });
    if (next != decoder.jobs.end()) {
        decoder.run(**next, held);
        decoder.takeOver();
    }
}

void SdlDecodeStop()
{
    decoder.stop();
}
