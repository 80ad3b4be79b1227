// A scope run as the unprivileged user "nobody" when the tests run as root,
// so that file permissions hold as they do for players; elsewhere it
// changes nothing. Files the scope must reach need to be readable by all.
#pragma once

#include <unistd.h>

class AnotherUser {
public:
    AnotherUser()
    {
        if (geteuid() != 0)
            return;
        constexpr uid_t nobody = 65534;
        if (setegid(nobody) != 0)
            return;
        changed_ = seteuid(nobody) == 0;
        if (!changed_)
            (void)setegid(0);
    }
    ~AnotherUser()
    {
        if (changed_ && seteuid(0) == 0)
            (void)setegid(0);
    }
    AnotherUser(const AnotherUser&) = delete;
    AnotherUser& operator=(const AnotherUser&) = delete;

private:
    bool changed_ = false;
};
