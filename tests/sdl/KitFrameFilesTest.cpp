// Whatever the kit needs to know of the machine it asks at start-up: a
// running frame opens no file. On Linux such questions are files in /sys
// (the core count, say), seen here through inotify.
#if defined(__linux__)
#include <sys/inotify.h>
#include <unistd.h>

#include <string>

#include "sdl/SdlKitFixture.h"

namespace {

using KitFrameFilesTest = SdlKitTest;

void Flips(int count)
{
    for (int i = 0; i < count; i++) {
        ClearScreen();
        FillBox(i, 0, i + 10, 10, MakeColor(255, 255, 255), true);
        FlipScreen();
        PumpMessages();
    }
}

TEST_F(KitFrameFilesTest, FramesOpenNothingInSys)
{
    SdlKitSetPacing(false);
    Flips(5);
    const int watch = inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
    ASSERT_GE(watch, 0);
    for (const char* folder : {"/sys/devices/system/cpu", "/sys/fs/cgroup"})
        inotify_add_watch(watch, folder, IN_OPEN);
    Flips(30);
    alignas(inotify_event) char events[4096];
    const ssize_t got = read(watch, events, sizeof events);
    std::string opened;
    for (ssize_t at = 0; at < got;) {
        const auto* event = reinterpret_cast<const inotify_event*>(events + at);
        opened += std::string(" ") + (event->len ? event->name : "(the folder)");
        at += static_cast<ssize_t>(sizeof(inotify_event) + event->len);
    }
    close(watch);
    SdlKitSetPacing(true);
    EXPECT_LE(got, 0) << "opened in 30 frames:" << opened;
}

}  // namespace
#endif
