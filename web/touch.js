// Touch controls for phones and tablets, drawn by the page over the game: a
// stick on the left that appears under the thumb, fire and the three
// weapons on the right, pause, back (Esc) and mute (M) in the top-left
// corner; on the title a tap starts play. Fingers become the game's own keys through the
// kit (lanewarden_touch_key), so play is the same as on a keyboard. The
// controls hide when a key or a gamepad is used and come back on the next
// touch; in portrait a hint asks to turn the device.
(function () {
  "use strict";

  // The game's key codes by name (Key.Enter), and the bits of
  // lanewarden_touch_state above the keys' (Flag.InPlay), as the kit
  // publishes them once it starts (Module.lanewardenTouch).
  var Key = {}, Flag = {};
  var Weapons = [
    { name: "Z", letter: "Z" },
    { name: "X", letter: "X" },
    { name: "C", letter: "C" },
  ];
  // The stick holds nothing near its centre, and an arrow once the thumb
  // is more than 22.5 degrees off the other axis: eight directions.
  var DeadZone = 0.22, Diagonal = Math.sin(Math.PI / 8);
  // The game's bottom strip, in its 1920 x 1080 frame: where it starts, the
  // right end of the lives, the left end of the weapon cards.
  var StripTop = 940, LivesRight = 310, CardsLeft = 660;

  // Translucent, over the game's frame, in the colours of its own cards.
  // No gesture scrolls, zooms or selects.
  var style = document.createElement("style");
  style.textContent = `
html, body, #canvas {
  touch-action: none;
  overscroll-behavior: none;
  -webkit-user-select: none;
  user-select: none;
  -webkit-touch-callout: none;
  -webkit-tap-highlight-color: transparent;
  -webkit-text-size-adjust: 100%;
  text-size-adjust: 100%;
}

.lw-insets {
  position: fixed; visibility: hidden; pointer-events: none;
  padding: env(safe-area-inset-top, 0) env(safe-area-inset-right, 0)
           env(safe-area-inset-bottom, 0) env(safe-area-inset-left, 0);
}

.lw-touch { position: fixed; inset: 0; pointer-events: none; display: none; z-index: 5;
            font-family: "DejaVu Sans", system-ui, sans-serif; color: rgba(235, 244, 255, 0.9); }
html.lw-touch-on .lw-touch.lw-running { display: block; }
.lw-touch .lw-play { display: none; }
.lw-touch.lw-in-play .lw-play { display: flex; }
.lw-touch.lw-in-play .lw-start { display: none; }

.lw-button, .lw-stick {
  position: absolute; box-sizing: border-box; border-radius: 50%;
  align-items: center; justify-content: center; flex-direction: column;
  border: 2px solid rgba(170, 225, 255, 0.42);
  background: rgba(12, 20, 44, 0.26);
  box-shadow: 0 0 0 1px rgba(0, 0, 0, 0.25);
  transition: background-color 0.08s, border-color 0.08s, transform 0.08s, opacity 0.2s;
}
.lw-button svg { width: 46%; height: 46%; fill: currentColor; }
.lw-button.lw-pressed { transform: scale(0.92); background: rgba(170, 225, 255, 0.3); }

/* The stick rests faint in its corner; under a thumb it brightens. */
.lw-stick { opacity: 0.6; border-width: 1.5px;
             background: radial-gradient(circle, rgba(12, 20, 44, 0.08) 45%, rgba(120, 200, 255, 0.14) 100%); }
.lw-stick.lw-active { opacity: 1; transition: none; }
.lw-stick-arrows { position: absolute; inset: 4%; }
.lw-stick-arrows svg { width: 100%; height: 100%; fill: rgba(170, 225, 255, 0.55); }
.lw-knob { position: absolute; left: 25%; top: 25%; width: 50%; height: 50%; box-sizing: border-box;
           border-radius: 50%; border: 2px solid rgba(200, 238, 255, 0.6);
           background: rgba(150, 215, 255, 0.3); }

.lw-fire { border-color: rgba(255, 140, 110, 0.6); background: rgba(70, 18, 14, 0.42); }
.lw-fire svg { width: 52%; height: 52%; color: rgba(255, 205, 190, 0.85); fill: rgba(255, 205, 190, 0.85); }
.lw-fire span { font-size: calc(var(--lw-fire) * 0.24); font-weight: bold; letter-spacing: 0.08em;
                margin-top: 2%; }
.lw-fire.lw-pressed { background: rgba(255, 90, 60, 0.42); border-color: rgba(255, 170, 140, 0.9); }

.lw-weapon { --lw-colour: 63, 220, 255; border-color: rgba(var(--lw-colour), 0.5);
             background: rgba(12, 20, 44, 0.42); }
.lw-weapon2 { --lw-colour: 255, 79, 216; }
.lw-weapon3 { --lw-colour: 255, 166, 64; }
.lw-weapon b { font-size: calc(var(--lw-weapon) * 0.8); line-height: 1; color: rgba(var(--lw-colour), 0.85); }
/* The weapon the game has taken, as its card in the bottom strip shows. */
.lw-weapon.lw-lit { border-color: rgba(var(--lw-colour), 0.95); background: rgba(var(--lw-colour), 0.3);
                    box-shadow: 0 0 12px rgba(var(--lw-colour), 0.55); }
.lw-weapon.lw-lit b { color: #fff; }
.lw-weapon.lw-pressed { background: rgba(var(--lw-colour), 0.45); }

.lw-small { opacity: 0.85; background: rgba(12, 20, 44, 0.5); }
.lw-pause svg:last-child, .lw-paused .lw-pause svg:first-child { display: none; }
.lw-paused .lw-pause svg:last-child { display: block; }
.lw-paused .lw-pause { opacity: 1; border-color: rgba(200, 238, 255, 0.9); }
.lw-mute svg:last-child, .lw-muted .lw-mute svg:first-child { display: none; }
.lw-muted .lw-mute svg:last-child { display: block; }
/* In a pause only pause, back and mute do anything. */
.lw-paused .lw-stick, .lw-paused .lw-fire, .lw-paused .lw-weapon { opacity: 0.3; }

.lw-start { position: absolute; left: 50%; transform: translate(-50%, -50%); padding: 0.35em 1.1em;
            border-radius: 2em; background: rgba(12, 20, 44, 0.55); border: 1px solid rgba(127, 227, 255, 0.5);
            color: #fff; font-weight: bold; letter-spacing: 0.06em; white-space: nowrap;
            animation: lw-breathe 1.6s ease-in-out infinite alternate; }
@keyframes lw-breathe { from { opacity: 0.55; } to { opacity: 1; } }

/* On a touch device the page's fullscreen button stays in sight, faint,
   a round one in the top-right corner as pause is in the top-left. */
html.lw-touch-on #fullscreen { opacity: 0.7; font-size: 0; gap: 0; padding: 0; justify-content: center;
  top: calc(var(--lw-margin) + env(safe-area-inset-top, 0px));
  right: calc(var(--lw-margin) + env(safe-area-inset-right, 0px));
  width: calc(2 * var(--lw-small)); height: calc(2 * var(--lw-small)); border-radius: 50%;
  border: 2px solid rgba(170, 225, 255, 0.42); background: rgba(12, 20, 44, 0.26); }
html.lw-touch-on #fullscreen svg { width: 40%; height: 40%; }
html.lw-no-fullscreen #fullscreen { display: none; }

.lw-turn { position: fixed; inset: 0; z-index: 10; display: none; flex-direction: column;
           align-items: center; justify-content: center; gap: 18px; padding: 24px; text-align: center;
           background: rgba(2, 4, 14, 0.92); color: #c8d0f0; font: 20px/1.4 "DejaVu Sans", system-ui, sans-serif; }
.lw-turn svg { width: 96px; height: 96px; color: #7fe3ff; animation: lw-turn 2.4s ease-in-out infinite; }
.lw-turn p { margin: 0; max-width: 12em; }
@keyframes lw-turn { 0%, 25% { transform: rotate(0); } 55%, 100% { transform: rotate(-90deg); } }
@media (orientation: portrait) {
  html.lw-touch-device .lw-turn { display: flex; }
  html.lw-touch-device .lw-touch { display: none !important; }
}
`;
  document.head.appendChild(style);

  var root = document.documentElement;
  var svg = function (body, box) {
    return '<svg viewBox="' + (box || "0 0 24 24") + '" aria-hidden="true">' + body + "</svg>";
  };

  function element(tag, className, html) {
    var e = document.createElement(tag);
    e.className = className;
    if (html)
      e.innerHTML = html;
    return e;
  }

  var layer = element("div", "lw-touch");
  layer.id = "lw-touch";
  layer.setAttribute("aria-hidden", "true");
  var stick = element("div", "lw-stick lw-play", '<div class="lw-stick-arrows">' +
    svg('<path d="M12 1.5l2.6 3H9.4zM12 22.5l2.6-3H9.4zM1.5 12l3-2.6v5.2zM22.5 12l-3-2.6v5.2z"/>') + "</div>");
  var knob = element("div", "lw-knob");
  stick.appendChild(knob);
  var fire = element("div", "lw-button lw-fire lw-play",
    svg('<circle cx="12" cy="12" r="6.5" fill="none" stroke="currentColor" stroke-width="1.6"/>' +
        '<path d="M12 1.5v6M12 16.5v6M1.5 12h6M16.5 12h6" stroke="currentColor" stroke-width="1.6"/>' +
        '<circle cx="12" cy="12" r="2"/>') + "<span>FIRE</span>");
  var weapons = Weapons.map(function (w, i) {
    var b = element("div", "lw-button lw-weapon lw-weapon" + (i + 1) + " lw-play",
      "<b>" + w.letter + "</b>");
    return b;
  });
  var pause = element("div", "lw-button lw-small lw-pause lw-play",
    svg('<rect x="6" y="5" width="4" height="14" rx="1"/><rect x="14" y="5" width="4" height="14" rx="1"/>') +
    svg('<path d="M7 4.5v15l12-7.5z"/>'));
  var back = element("div", "lw-button lw-small lw-back lw-play",
    svg('<path d="M3 11.5L12 4l9 7.5M6 10v9.5h4.5v-5h3v5H18V10" fill="none" stroke="currentColor" ' +
        'stroke-width="2" stroke-linejoin="round" stroke-linecap="round"/>'));
  // Sound on (a speaker) or muted (crossed out): the game's M.
  var speaker = '<path d="M3 9.5h4l5-4.5v14l-5-4.5H3z"/>';
  var mute = element("div", "lw-button lw-small lw-mute lw-play",
    svg(speaker + '<path d="M15.5 9a4.5 4.5 0 010 6M18 6.5a8 8 0 010 11" fill="none" stroke="currentColor" ' +
        'stroke-width="2" stroke-linecap="round"/>') +
    svg(speaker + '<path d="M15.5 9.5l5 5M20.5 9.5l-5 5" stroke="currentColor" stroke-width="2" ' +
        'stroke-linecap="round"/>'));
  var start = element("div", "lw-start", "Tap to start");
  [stick, fire].concat(weapons, [pause, back, mute, start]).forEach(function (e) { layer.appendChild(e); });
  var turn = element("div", "lw-turn",
    svg('<rect x="17" y="6" width="30" height="52" rx="5" fill="none" stroke="currentColor" stroke-width="3"/>' +
        '<path d="M27 51h10" stroke="currentColor" stroke-width="3" stroke-linecap="round"/>', "0 0 64 64") +
    "<p>Turn your device sideways to play</p>");
  turn.id = "lw-turn";
  document.body.appendChild(layer);
  document.body.appendChild(turn);

  // --- the kit ---

  var game = window.Module;
  function ready() {
    if (!(game && game.calledRun && game._lanewarden_touch_state && game.lanewardenTouch))
      return false;
    if (Key.Enter === undefined) {
      Object.assign(Key, game.lanewardenTouch.keys);
      Object.assign(Flag, game.lanewardenTouch.flags);
    }
    return true;
  }
  function sendKey(code, down) {
    if (ready())
      game._lanewarden_touch_key(code, down ? 1 : 0);
  }
  var weaponBits = null;

  // --- layout: sizes for thumbs, from the short side of the window ---

  var size = {};
  var clamp = function (v, low, high) { return Math.max(low, Math.min(high, v)); };
  var insets = element("div", "lw-insets");
  document.body.appendChild(insets);

  function place(e, x, y, r) {
    e.style.left = (x - r) + "px";
    e.style.top = (y - r) + "px";
    e.style.width = e.style.height = 2 * r + "px";
  }

  function layout() {
    var w = window.innerWidth, h = window.innerHeight, short = Math.min(w, h);
    var pad = getComputedStyle(insets);
    var left = parseFloat(pad.paddingLeft) || 0, right = parseFloat(pad.paddingRight) || 0;
    var top = parseFloat(pad.paddingTop) || 0, bottom = parseFloat(pad.paddingBottom) || 0;
    var m = clamp(short * 0.03, 8, 22);
    size = {
      width: w,
      height: h,
      stick: clamp(short * 0.15, 54, 84),
      fire: clamp(short * 0.1, 36, 58),
      weapon: clamp(short * 0.066, 24, 38),
      small: clamp(short * 0.055, 21, 28),
    };
    // The stick rests in the bottom-left corner; where the frame leaves a
    // band below it deep enough (a tablet), between the game's lives and
    // its weapon cards instead, so both stay in sight.
    var frameWidth = Math.min(w, h * 16 / 9), frameHeight = Math.min(h, w * 9 / 16);
    var frameLeft = (w - frameWidth) / 2, scale = frameWidth / 1920;
    var band = h - bottom - ((h - frameHeight) / 2 + StripTop * scale);
    var gapLeft = frameLeft + LivesRight * scale, gapRight = frameLeft + CardsLeft * scale;
    if (band >= 1.6 * size.stick && gapRight - gapLeft >= 2 * size.stick + m) {
      size.restX = (gapLeft + gapRight) / 2;
      size.restY = h - bottom - m / 2 - size.stick;
    } else {
      size.restX = left + m + size.stick;
      size.restY = h - bottom - m - size.stick;
    }
    place(stick, size.restX, size.restY, size.stick);
    var fx = w - right - m - size.fire, fy = h - bottom - m - size.fire;
    place(fire, fx, fy, size.fire);
    // Z, X and C on an arc above and left of fire, in keyboard order.
    var d = size.fire + size.weapon * 1.35;
    weapons.forEach(function (b, i) {
      var a = Math.PI - i * Math.PI / 4;
      place(b, fx + d * Math.cos(a), fy - d * Math.sin(a), size.weapon);
    });
    // Pause and back in the top-left corner: down the side bar where the
    // frame leaves one wide enough, else along the top.
    var bar = frameLeft - left, gap = 2 * size.small + 1.5 * m;
    var down = bar >= 2 * size.small + m;
    place(pause, left + m + size.small, top + m + size.small, size.small);
    place(back, left + m + size.small + (down ? 0 : gap), top + m + size.small + (down ? gap : 0), size.small);
    place(mute, left + m + size.small + (down ? 0 : 2 * gap), top + m + size.small + (down ? 2 * gap : 0), size.small);
    root.style.setProperty("--lw-small", size.small + "px");
    root.style.setProperty("--lw-margin", m + "px");
    layer.style.setProperty("--lw-weapon", size.weapon + "px");
    layer.style.setProperty("--lw-fire", size.fire + "px");
    // The prompt sits on the game's frame, under the title's own words.
    start.style.top = ((h - frameHeight) / 2 + frameHeight * 0.88) + "px";
    start.style.fontSize = clamp(frameHeight * 0.045, 14, 30) + "px";
  }

  // --- showing and hiding ---

  var touchDevice = false, shown = false, inPlay = false, paused = false, running = false, litWeapon = 0;
  var turnedAway = false, pausedForTurn = false;

  function portrait() {
    return window.innerHeight > window.innerWidth;
  }

  function becomeTouchDevice() {
    if (touchDevice)
      return;
    touchDevice = true;
    root.classList.add("lw-touch-device");
    requestAnimationFrame(tick);
  }

  function show(on) {
    if (on === shown)
      return;
    shown = on;
    root.classList.toggle("lw-touch-on", on);
    if (!on)
      releaseAll();
  }

  function setScene(play) {
    if (play === inPlay)
      return;
    inPlay = play;
    layer.classList.toggle("lw-in-play", play);
    // Fingers on play's controls let go when play ends; the one that
    // tapped the title keeps Enter until it lifts.
    Object.keys(fingers).forEach(function (id) {
      if (fingers[id].role !== "enter")
        release(id);
    });
  }

  // Once a frame while on a touch device: what the game is doing, the
  // weapon it took, a gamepad in use, the device turned.
  function tick() {
    requestAnimationFrame(tick);
    if (!ready())
      return;
    var state = game._lanewarden_touch_state();
    var nowRunning = (state & Flag.Running) !== 0;
    if (nowRunning !== running) {
      running = nowRunning;
      layer.classList.toggle("lw-running", running);
    }
    if (!weaponBits)
      weaponBits = Weapons.map(function (w) { return 1 << game._lanewarden_key_bit(Key[w.name]); });
    setScene((state & Flag.InPlay) !== 0);
    if (state & Flag.PlayBegan)
      litWeapon = 0;
    // Several in one frame: the last the game tests wins, as in the game.
    weaponBits.forEach(function (bit, i) {
      if (state & bit)
        litWeapon = i;
    });
    weapons.forEach(function (b, i) { b.classList.toggle("lw-lit", i === litWeapon); });
    paused = (state & Flag.Paused) !== 0;
    layer.classList.toggle("lw-paused", paused);
    layer.classList.toggle("lw-muted", (state & Flag.Muted) !== 0);
    if (shown && gamepadInUse())
      show(false);
    // Turned upright in play: paused, so nothing is lost while the player
    // turns the device back.
    var upright = portrait();
    if (upright !== turnedAway) {
      turnedAway = upright;
      if (upright)
        releaseAll();
      pausedForTurn = false;
    }
    if (upright && inPlay && !paused && !pausedForTurn) {
      game._lanewarden_touch_pause();
      pausedForTurn = true;
    }
  }

  var gamepadSeen = false;
  window.addEventListener("gamepadconnected", function () { gamepadSeen = true; });
  function gamepadInUse() {
    if (!gamepadSeen || !navigator.getGamepads)
      return false;
    var pads = navigator.getGamepads() || [];
    for (var i = 0; i < pads.length; i++) {
      var pad = pads[i];
      if (!pad)
        continue;
      for (var b = 0; b < pad.buttons.length; b++)
        if (pad.buttons[b].pressed)
          return true;
      // Only the standard mapping says which axes rest at 0.
      for (var a = 0; pad.mapping === "standard" && a < Math.min(4, pad.axes.length); a++)
        if (Math.abs(pad.axes[a]) > 0.5)
          return true;
    }
    return false;
  }

  // A key (not one the page sends itself) hides the controls.
  window.addEventListener("keydown", function () { show(false); }, true);

  // --- fingers ---

  var fingers = {};  // by touch identifier: { role, key, x0, y0 }
  var stickFinger = null, fireCount = 0, arrows = {};

  function setArrows(want) {
    [Key.Up, Key.Down, Key.Left, Key.Right].forEach(function (k) {
      var on = !!want[k];
      if (on !== !!arrows[k])
        sendKey(k, on);
    });
    arrows = want;
  }

  function moveStick(finger, x, y) {
    var r = size.stick;
    var dx = x - finger.x0, dy = y - finger.y0, dist = Math.hypot(dx, dy);
    // Past the rim the stick follows the thumb, so turning back is quick.
    if (dist > r) {
      finger.x0 += dx * (1 - r / dist);
      finger.y0 += dy * (1 - r / dist);
      dx = x - finger.x0;
      dy = y - finger.y0;
      dist = r;
    }
    place(stick, finger.x0, finger.y0, r);
    knob.style.transform = "translate(" + dx + "px, " + dy + "px)";
    var want = {};
    if (dist > DeadZone * r) {
      if (Math.abs(dx) > dist * Diagonal)
        want[dx < 0 ? Key.Left : Key.Right] = true;
      if (Math.abs(dy) > dist * Diagonal)
        want[dy < 0 ? Key.Up : Key.Down] = true;
    }
    setArrows(want);
  }

  function within(e, x, y, slack) {
    var box = e.getBoundingClientRect();
    var r = box.width / 2 + slack;
    return Math.hypot(x - (box.left + box.width / 2), y - (box.top + box.height / 2)) <= r;
  }

  // What a new finger at (x, y) does.
  function roleAt(x, y) {
    if (!inPlay)
      return { role: "enter", key: Key.Enter };
    var slack = Math.min(16, size.small * 0.4);
    if (within(pause, x, y, slack))
      return { role: "pause" };
    if (within(back, x, y, slack))
      return { role: "key", key: Key.Esc, button: back };
    if (within(mute, x, y, slack))
      return { role: "key", key: Key.M, button: mute };
    for (var i = 0; i < weapons.length; i++)
      if (within(weapons[i], x, y, Math.min(12, size.weapon * 0.3)))
        return { role: "key", key: Key[Weapons[i].name], button: weapons[i] };
    if (x < size.width / 2)
      return stickFinger === null ? { role: "stick" } : { role: "none" };
    return { role: "fire" };
  }

  function press(id, x, y) {
    var finger = roleAt(x, y);
    fingers[id] = finger;
    if (finger.role === "enter" || finger.role === "key") {
      sendKey(finger.key, true);
      if (finger.button)
        finger.button.classList.add("lw-pressed");
    } else if (finger.role === "pause") {
      game._lanewarden_touch_pause();
      pause.classList.add("lw-pressed");
    } else if (finger.role === "fire") {
      if (fireCount++ === 0)
        sendKey(Key.Space, true);
      fire.classList.add("lw-pressed");
    } else if (finger.role === "stick") {
      stickFinger = id;
      finger.x0 = x;
      finger.y0 = y;
      stick.classList.add("lw-active");
      moveStick(finger, x, y);
    }
  }

  function release(id) {
    var finger = fingers[id];
    if (!finger)
      return;
    delete fingers[id];
    if (finger.role === "enter" || finger.role === "key") {
      sendKey(finger.key, false);
      if (finger.button)
        finger.button.classList.remove("lw-pressed");
    } else if (finger.role === "pause") {
      pause.classList.remove("lw-pressed");
    } else if (finger.role === "fire") {
      if (--fireCount === 0) {
        sendKey(Key.Space, false);
        fire.classList.remove("lw-pressed");
      }
    } else if (finger.role === "stick") {
      stickFinger = null;
      setArrows({});
      stick.classList.remove("lw-active");
      knob.style.transform = "";
      place(stick, size.restX, size.restY, size.stick);
    }
  }

  function releaseAll() {
    Object.keys(fingers).forEach(release);
  }

  // The page's own buttons (fullscreen, play again) take taps as usual.
  function pageButton(target) {
    return target instanceof Element && target.closest("button, a, input") !== null;
  }

  // The browser lets a page sound only after a gesture: a tap, whose end
  // is the gesture in most browsers (its start in some).
  function resumeSound() {
    var sdl = game && game.SDL2, context = sdl && sdl.audioContext;
    if (context && context.state !== "running" && context.resume)
      context.resume().catch(function () {});
  }

  function onTouch(e) {
    resumeSound();
    if (pageButton(e.target))
      return;
    // No scrolling, zooming, selecting or the mouse events a tap makes.
    e.preventDefault();
    becomeTouchDevice();
    if (e.type === "touchstart")
      show(true);
    var touches = e.changedTouches;
    for (var i = 0; i < touches.length; i++) {
      var t = touches[i], id = String(t.identifier);
      if (e.type === "touchstart") {
        release(id);
        if (running && !turnedAway)
          press(id, t.clientX, t.clientY);
      } else if (e.type === "touchmove") {
        if (id === stickFinger)
          moveStick(fingers[id], t.clientX, t.clientY);
      } else {
        release(id);
      }
    }
  }

  var active = { capture: true, passive: false };
  ["touchstart", "touchmove", "touchend", "touchcancel"].forEach(function (type) {
    document.addEventListener(type, onTouch, active);
  });
  // Safari's pinch, its double-tap zoom, the long-press menu and selection;
  // a desktop's mouse keeps its menu.
  ["gesturestart", "gesturechange", "dblclick", "contextmenu", "selectstart"].forEach(function (type) {
    document.addEventListener(type, function (e) {
      if (touchDevice && !pageButton(e.target))
        e.preventDefault();
    }, active);
  });
  // A lost page (another app, the tab hidden) lifts every finger.
  window.addEventListener("blur", releaseAll);
  document.addEventListener("visibilitychange", function () {
    if (document.hidden)
      releaseAll();
  });

  // The fullscreen button only where the browser can do it (not on an
  // iPhone); fullscreen on a phone holds it sideways, as the game is.
  if (!document.fullscreenEnabled)
    root.classList.add("lw-no-fullscreen");
  document.addEventListener("fullscreenchange", function () {
    if (touchDevice && document.fullscreenElement && screen.orientation && screen.orientation.lock)
      screen.orientation.lock("landscape").catch(function () {});
  });

  window.addEventListener("resize", layout);
  window.addEventListener("orientationchange", layout);
  layout();
  if (window.matchMedia && window.matchMedia("(pointer: coarse)").matches) {
    becomeTouchDevice();
    show(true);
  }
})();
