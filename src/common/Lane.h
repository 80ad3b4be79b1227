// The lane the enemies fly in, as play-field y: the squads and the boss
// turn at its edges and the backdrop's caution stripes cover it. Whole
// pixels, so the float positions compared with it see the same values.
#pragma once

constexpr int LaneTop = 150;
constexpr int LaneBottom = 930;

// Which way a squad instance or the boss moves between the lane's edges.
constexpr int DirDown = 0;  // y grows
constexpr int DirUp = 1;
