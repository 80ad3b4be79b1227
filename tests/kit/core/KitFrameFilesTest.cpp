// Whatever the kit needs to know of the machine it asks at start-up: a
// running frame opens no file. On Linux such questions are files in /sys
// (the core count, say), seen here through fanotify, which names the
// process that opened them (other programs on the machine open them too).
#if defined(__linux__)
#include <sys/fanotify.h>
#include <fcntl.h>
#include <unistd.h>

#include <string>

#include "kit/SdlKitFixture.h"

namespace {

using KitFrameFilesTest = SdlKitTest;

TEST_F(KitFrameFilesTest, FramesOpenNothingInSys)
{
    const int watch = fanotify_init(FAN_CLASS_NOTIF | FAN_NONBLOCK | FAN_CLOEXEC, O_RDONLY);
    if (watch < 0)
        GTEST_SKIP() << "fanotify needs CAP_SYS_ADMIN";
    SdlKitSetPacing(false);
    Flips(5);
    for (const char* folder : {"/sys/devices/system/cpu", "/sys/fs/cgroup"})
        fanotify_mark(watch, FAN_MARK_ADD, FAN_OPEN | FAN_EVENT_ON_CHILD, AT_FDCWD, folder);
    Flips(30);
    std::string opened;
    alignas(fanotify_event_metadata) char events[8192];
    for (ssize_t got; (got = read(watch, events, sizeof events)) > 0;) {
        const auto* event = reinterpret_cast<const fanotify_event_metadata*>(events);
        for (; FAN_EVENT_OK(event, got); event = FAN_EVENT_NEXT(event, got)) {
            if (event->fd < 0)
                continue;
            if (event->pid == getpid()) {
                char name[256];
                const std::string link = "/proc/self/fd/" + std::to_string(event->fd);
                const ssize_t length = readlink(link.c_str(), name, sizeof name);
                opened += " " + (length > 0 ? std::string(name, static_cast<size_t>(length)) : link);
            }
            close(event->fd);
        }
    }
    close(watch);
    SdlKitSetPacing(true);
    EXPECT_EQ(opened, "") << "opened in 30 frames";
}

}  // namespace
#endif
