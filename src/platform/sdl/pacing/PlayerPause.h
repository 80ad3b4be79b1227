// The player's own pause, apart from SDL: P, or a controller's Start,
// pauses play and resumes it; Esc leaves it for the title. The game says
// when pausing is allowed (in play only), so Start still starts a game on
// the title. The kit feeds the keys in and does the waiting, so the rules
// can be tested without a window.
#pragma once

struct PlayerPause {
    bool allowed = false;  // the game is in play
    bool on = false;       // paused by the player
    // Presses of the mute key while paused: handed to the game as one
    // press in the first frame after, when their number is odd, so the
    // game's own mute sees them as it sees any other.
    int mutePresses = 0;

    void allow(bool inPlay)
    {
        allowed = inPlay;
        if (!inPlay)
            on = false;
    }
    // P or Start went down.
    void pauseKey()
    {
        if (allowed)
            on = !on;
    }
    // Esc (or the controller's Back) went down: the game sees it held and
    // goes to the title.
    void leaveKey() { on = false; }
    void muteKey()
    {
        if (on)
            mutePresses += 1;
    }
    // On resuming: whether the game is to see the mute key pressed once.
    bool takeMutePress()
    {
        const bool odd = mutePresses % 2 == 1;
        mutePresses = 0;
        return odd;
    }
};
