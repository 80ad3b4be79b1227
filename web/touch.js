// Touch controls for phones and tablets, drawn by the page over the game: a
// stick on the left that appears under the thumb, fire and the three
// weapons on the right, pause, back (Esc) and mute (M) in the top-left
// corner; on the title a tap starts play, on the result a tap returns to
// the title. Fingers become the game's own keys through the
// kit (lanewarden_touch_key), so play is the same as on a keyboard. The
// game's pictures name its keys ("Press Enter", "ARROWS move"); over those
// hints the page lays touch words, where the kit says the last frame drew
// them (Module.lanewardenShown) and whether its pause panel shows. The
// controls rest where they cover no hint and none of the game's bottom
// and top strips' text. Controls and words hide when a key or a gamepad is
// used and come back on the next touch; in portrait a hint asks to turn
// the device.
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
  // In the game's 1920 x 1080 frame: the lane between its top and bottom
  // strips, and the text of the strips (the play field's frame), which no
  // control covers: the name, the waves' bar, the key hints; the endurance
  // gauge, the lives, the weapon cards, the key hints and the base's line.
  var Lane = [0, 150, 1920, 780];
  var StripText = [
    [44, 52, 430, 78], [575, 60, 770, 72], [1612, 58, 268, 58],
    [17, 944, 114, 124], [130, 950, 174, 84], [669, 950, 570, 113], [1444, 971, 430, 92],
  ];

  // Touch words over the key hints of the game's pictures, by the picture
  // they lie on; `at` is the hint's box in the picture, `shape` the look of
  // what covers it (what the picture has under the hint), `html` the words.
  // The icons are the touch buttons' own.
  var Icon = {
    pause: '<rect x="6" y="5" width="4" height="14" rx="1"/><rect x="14" y="5" width="4" height="14" rx="1"/>',
    resume: '<path d="M7 4.5v15l12-7.5z"/>',
    home: '<path d="M3 11.5L12 4l9 7.5M6 10v9.5h4.5v-5h3v5H18V10" fill="none" stroke="currentColor" ' +
          'stroke-width="2.4" stroke-linejoin="round" stroke-linecap="round"/>',
    sound: '<path d="M3 9.5h4l5-4.5v14l-5-4.5H3z"/><path d="M15.5 9a4.5 4.5 0 010 6M18 6.5a8 8 0 010 11" ' +
           'fill="none" stroke="currentColor" stroke-width="2" stroke-linecap="round"/>',
    full: '<path d="M2 8V2h6M16 2h6v6M22 16v6h-6M8 22H2v-6" fill="none" stroke="currentColor" stroke-width="2.6"/>',
  };
  var icon = function (name) { return '<svg class="lw-icon" viewBox="0 0 24 24" aria-hidden="true">' + Icon[name] + "</svg>"; };
  var key = function (text) { return "<b>" + text + "</b>"; };
  // The fullscreen words only where the page can go fullscreen.
  var full = function (words) { return '<span class="lw-if-full">' + words + "</span>"; };
  var Words = {
    "img/TitleText.png": [
      { at: [470, 244, 560, 124], shape: "lw-w-start",
        html: '<span class="lw-hazard">Tap</span> to start' },
      { at: [149, 381, 1202, 84], shape: "lw-w-keys",
        html: "<div>" + key("Left thumb") + " move &nbsp;·&nbsp; " + key("Z / X / C") + " weapon &nbsp;·&nbsp; " +
              key("Right thumb") + " fire</div><div>" + key(icon("pause")) + " pause &nbsp;·&nbsp; " +
              key(icon("home")) + " to title" + full(" &nbsp;·&nbsp; " + key(icon("full")) + " fullscreen") + "</div>" },
    ],
    "img/MapFrame.png": [
      { at: [1600, 56, 280, 62], shape: "lw-w-strip lw-w-top",
        html: "<div>" + key(icon("pause")) + " · pause" + '<span class="lw-gap"></span>' + key(icon("home")) +
              " · title</div><div>" + full(key(icon("full")) + " · full screen") + "</div>" },
      { at: [1540, 968, 340, 28], shape: "lw-w-strip lw-w-bottom",
        html: "<div>" + key("STICK") + " move &nbsp;·&nbsp; " + key("FIRE") + " fire</div>" },
    ],
    "img/Result.png": [
      { at: [300, 912, 540, 56], shape: "lw-w-result",
        html: '<span class="lw-hazard">Tap</span> to return to the title' },
    ],
  };
  // The kit's own pause panel, over the whole frame.
  var PanelWords = [
    { at: [698, 460, 132, 68], shape: "lw-w-cap", html: icon("resume") },
    { at: [698, 552, 132, 68], shape: "lw-w-cap", html: icon("home") },
    { at: [660, 684, 600, 84], shape: "lw-w-panel",
      html: "<div>" + key(icon("sound")) + " sound on or off" + full(" &nbsp;·&nbsp; " + key(icon("full")) + " fullscreen") +
            "</div>" },
  ];
  // Pictures that veil what was drawn before them, and how darkly: the
  // result's and the pause panel's.
  var Veils = { "img/Result.png": 0.5, panel: 0.6 };
  window.Module = window.Module || {};
  window.Module.lanewardenWatch = Object.keys(Words);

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

/* Touch words, in the game's own frame: a 1920 x 1080 box over the canvas,
   scaled with it; each covers a key hint in the look of what lies under it
   (the game's palette and fonts, DejaVu Sans where the device has it). */
.lw-words { position: fixed; pointer-events: none; overflow: hidden; z-index: 4; display: none; }
html.lw-touch-on .lw-words { display: block; }
.lw-frame { position: absolute; left: 0; top: 0; width: 1920px; height: 1080px; transform-origin: 0 0; }
.lw-word { position: absolute; box-sizing: border-box; display: none; flex-direction: column;
           align-items: center; justify-content: center; overflow: hidden; white-space: nowrap;
           font-family: "DejaVu Sans", system-ui, sans-serif; color: #8b9acb; }
.lw-word.lw-on { display: flex; }
.lw-word b { color: #e8f0ff; }
.lw-hazard { color: #ffc21a; font-weight: bold; }
.lw-icon { width: 1em; height: 1em; fill: currentColor; vertical-align: -0.12em; }
html.lw-no-fullscreen .lw-if-full { display: none; }
.lw-veil { position: absolute; left: 0; top: 0; bottom: 0; background: #02040c; }
.lw-condensed { font-family: "DejaVu Sans Condensed", "DejaVu Sans", system-ui, sans-serif;
                font-stretch: condensed; font-weight: bold; }
/* The title's "Press Enter to start" and "End to quit", on the moving sky:
   one plate, the game's panel with its rim, the words as its own. */
.lw-w-start { border-radius: 62px; border: 3px solid rgba(84, 227, 255, 0.55);
              background: linear-gradient(#18224a, #0a1028); color: #e8f0ff; font-size: 54px; font-weight: bold;
              text-shadow: 0 0 10px rgba(2, 4, 12, 0.9); box-shadow: 0 0 18px rgba(84, 227, 255, 0.25); }
.lw-w-keys { border-radius: 14px; border: 2px solid #2f3f7a; background: #04060f; font-size: 26px; line-height: 34px; }
.lw-w-keys, .lw-w-strip { font-family: "DejaVu Sans Condensed", "DejaVu Sans", system-ui, sans-serif; font-stretch: condensed; }
.lw-w-strip { font-size: 20px; font-weight: bold; letter-spacing: 2px; align-items: flex-end; padding-right: 8px; }
.lw-w-strip .lw-text { text-align: right; }
.lw-w-top { line-height: 30px; justify-content: flex-start; padding-top: 6px;
            background: linear-gradient(rgb(15, 23, 53), rgb(21, 30, 67)); }
.lw-w-bottom { line-height: 24px; background: linear-gradient(rgb(20, 29, 65), rgb(18, 26, 59)); }
.lw-gap { display: inline-block; width: 28px; }
.lw-w-result { font-size: 32px; background: linear-gradient(rgb(12, 18, 44), rgb(11, 17, 42)); }
.lw-w-cap { border-radius: 10px; border: 2px solid #54e3ff; background: #03050f; color: #ffc21a; font-size: 40px; }
.lw-w-panel { font-size: 26px; background: linear-gradient(rgb(13, 20, 48), rgb(11, 17, 43)); }

/* On a touch device the page's fullscreen button stays in sight, faint,
   a round one in the top-right corner as pause is in the top-left. */
html.lw-touch-on #fullscreen { opacity: 0.7; font-size: 0; gap: 0; padding: 0; justify-content: center;
  top: var(--lw-full-top); left: var(--lw-full-left); right: auto;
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
  [stick, fire].concat(weapons, [pause, back, mute]).forEach(function (e) { layer.appendChild(e); });
  var turn = element("div", "lw-turn",
    svg('<rect x="17" y="6" width="30" height="52" rx="5" fill="none" stroke="currentColor" stroke-width="3"/>' +
        '<path d="M27 51h10" stroke="currentColor" stroke-width="3" stroke-linecap="round"/>', "0 0 64 64") +
    "<p>Turn your device sideways to play</p>");
  turn.id = "lw-turn";
  document.body.appendChild(layer);
  document.body.appendChild(turn);

  // The words, one element each, over the canvas.
  var wordsLayer = element("div", "lw-words"), frameBox = element("div", "lw-frame");
  wordsLayer.id = "lw-words";
  wordsLayer.setAttribute("aria-hidden", "true");
  wordsLayer.appendChild(frameBox);
  var words = [];
  function addWords(picture, list) {
    list.forEach(function (w) {
      var e = element("div", "lw-word " + w.shape, '<div class="lw-text">' + w.html + "</div>");
      e.dataset.picture = picture;
      e.style.width = w.at[2] + "px";
      e.style.height = w.at[3] + "px";
      var veil = element("i", "lw-veil");
      e.appendChild(veil);
      frameBox.appendChild(e);
      words.push({ picture: picture, at: w.at, element: e, text: e.firstChild, veil: veil });
    });
  }
  Object.keys(Words).forEach(function (picture) { addWords(picture, Words[picture]); });
  addWords("panel", PanelWords);
  document.body.insertBefore(wordsLayer, layer);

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

  // --- the words over the key hints ---

  // Where the last frame shown drew each watched picture, in drawing
  // order, and the pause panel over them all; each word follows its
  // picture, faded as it is, under the veils of what came after it.
  var panelShown = false, resultIn = false, wordsSeen = -1, watchAsked = false;
  function placeWords() {
    if (!watchAsked && game._lanewarden_watch_pictures) {
      watchAsked = true;
      game._lanewarden_watch_pictures();
    }
    var seen = (game.lanewardenShownChanges || 0) * 2 + (panelShown ? 1 : 0);
    if (seen === wordsSeen)
      return;
    wordsSeen = seen;
    var drawn = (game.lanewardenShown || []).slice();
    if (panelShown)
      drawn.push({ path: "panel", x: 0, y: 0, opacity: 255 });
    resultIn = drawn.some(function (d) { return d.path === "img/Result.png" && d.x >= 0; });
    words.forEach(function (w) {
      var at = -1;
      drawn.forEach(function (d, i) {
        if (d.path === w.picture)
          at = i;
      });
      w.element.classList.toggle("lw-on", at >= 0);
      if (at < 0)
        return;
      var d = drawn[at], left = d.x + w.at[0], top = d.y + w.at[1];
      w.element.style.left = left + "px";
      w.element.style.top = top + "px";
      // Faded as the picture is; what hides the key hint under it a little
      // ahead, so that hint never shows through the fading words.
      var fade = d.opacity / 255, cover = Math.min(1, 8 * fade);
      w.element.style.opacity = String(cover);
      w.text.style.opacity = String(fade / cover);
      // What is drawn after the picture and veils it: the width it covers
      // from the word's left (a veil comes in from the left, as the
      // result does) and how darkly, veils over veils.
      var light = 1, covered = 0;
      drawn.slice(at + 1).forEach(function (later) {
        var dark = Veils[later.path];
        if (!dark)
          return;
        var right = later.x + 1920 - left;
        if (right <= 0 || later.x >= left + w.at[2])
          return;
        light *= 1 - dark;
        covered = Math.max(covered, Math.min(w.at[2], right));
      });
      w.veil.style.opacity = String(1 - light);
      w.veil.style.width = covered + "px";
    });
  }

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

  // Every word's box as the game draws its picture (the title text at
  // its place, the others over the whole frame): no control covers them.
  var wordBoxes = words.map(function (w) {
    var at = w.picture === "img/TitleText.png" ? [210, 300] : [0, 0];
    return [w.at[0] + at[0], w.at[1] + at[1], w.at[2], w.at[3]];
  });

  // Whether a round control at (x, y) of radius r stays in `room` and off
  // the boxes and the controls placed before it, by `gap`.
  function fits(x, y, r, room, boxes, placed, gap) {
    if (x - r < room[0] || y - r < room[1] || x + r > room[2] || y + r > room[3])
      return false;
    var reach = (r + gap) * (r + gap);
    for (var i = 0; i < boxes.length; i++) {
      var b = boxes[i];
      var dx = Math.max(b[0] - x, 0, x - b[0] - b[2]), dy = Math.max(b[1] - y, 0, y - b[1] - b[3]);
      if (dx * dx + dy * dy < reach)
        return false;
    }
    for (var j = 0; j < placed.length; j++) {
      var p = placed[j];
      if (Math.hypot(p.x - x, p.y - y) < p.r + r + gap)
        return false;
    }
    return true;
  }

  // The place for a group of round controls nearest its anchor: each of
  // `variants` a set of shapes (offsets from the group's origin and
  // radii) with a cost of its own (smaller buttons, a less usual
  // arrangement); the lane they would cover costs too, so a control rests
  // beside the frame or over an empty part of its strips where it can.
  function settle(variants, anchor, room, boxes, placed, gap, lane, step) {
    var best = null;
    variants.forEach(function (variant) {
      for (var y = room[1]; y <= room[3]; y += step)
        for (var x = room[0]; x <= room[2]; x += step) {
          var cost = Math.hypot(x - anchor[0], y - anchor[1]) + variant.cost;
          if (best && cost >= best.cost)
            continue;
          var ok = true;
          for (var i = 0; ok && i < variant.shapes.length; i++) {
            var s = variant.shapes[i], sx = x + s.dx, sy = y + s.dy;
            ok = fits(sx, sy, s.r, room, boxes, placed, gap);
            if (ok) {
              var over = Math.max(0, Math.min(sx + s.r, lane[0] + lane[2]) - Math.max(sx - s.r, lane[0])) *
                         Math.max(0, Math.min(sy + s.r, lane[1] + lane[3]) - Math.max(sy - s.r, lane[1]));
              cost += over / s.r;
            }
          }
          if (ok && (!best || cost < best.cost))
            best = { cost: cost, at: variant.shapes.map(function (s) { return { x: x + s.dx, y: y + s.dy, r: s.r }; }) };
        }
    });
    if (!best)
      return null;
    best.at.forEach(function (c) { placed.push(c); });
    return best.at;
  }

  // Radii from `high` down to `low`, each smaller one costing `per` a pixel.
  function radii(high, low, per) {
    var list = [];
    for (var r = high; r > low; r -= Math.max(2, (high - low) / 4))
      list.push({ r: r, cost: (high - r) * per });
    list.push({ r: low, cost: (high - low) * per });
    return list;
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
    // The game's frame on the page, as the page's style letterboxes it.
    var frameWidth = Math.min(w, h * 16 / 9), frameHeight = Math.min(h, w * 9 / 16);
    var frameLeft = (w - frameWidth) / 2, frameTop = (h - frameHeight) / 2, scale = frameWidth / 1920;
    wordsLayer.style.left = frameLeft + "px";
    wordsLayer.style.top = frameTop + "px";
    wordsLayer.style.width = frameWidth + "px";
    wordsLayer.style.height = frameHeight + "px";
    frameBox.style.transform = "scale(" + scale + ")";
    var onPage = function (b) {
      return [frameLeft + b[0] * scale, frameTop + b[1] * scale, b[2] * scale, b[3] * scale];
    };
    var strips = StripText.map(onPage), everywhere = strips.concat(wordBoxes.map(onPage));
    var lane = onPage(Lane), gap = Math.max(2, m / 5), step = Math.max(2, Math.round(short / 100));
    var room = [left + m / 3, top + m / 3, w - right - m / 3, h - bottom - m / 3];
    var placed = [], one = function (r, cost) { return { shapes: [{ dx: 0, dy: 0, r: r }], cost: cost || 0 }; };

    // The fullscreen button in the top-right corner, off every word.
    var s = size.small;
    var full = settle([one(s)], [w - right - m - s, top + m + s], room, everywhere, placed, gap, lane, step);
    if (full) {
      root.style.setProperty("--lw-full-left", full[0].x - s + "px");
      root.style.setProperty("--lw-full-top", full[0].y - s + "px");
    }
    // Fire in the bottom-right corner, in the right half, which fires
    // wherever no other button is.
    var right0 = [w / 2, room[1], room[2], room[3]];
    var f = settle(radii(size.fire, 36, 3).map(function (v) { return one(v.r, v.cost); }),
                   [w - right - m - size.fire, h - bottom - m - size.fire], right0, strips, placed, gap, lane, step);
    f = f ? f[0] : { x: w - right - m - size.fire, y: h - bottom - m - size.fire, r: size.fire };
    place(fire, f.x, f.y, f.r);
    layer.style.setProperty("--lw-fire", f.r + "px");
    // Z, X and C beside fire, in keyboard order: on an arc above and left
    // of it, else up the side, else along the bottom.
    var variants = [];
    radii(size.weapon, 24, 2).forEach(function (v) {
      var r = v.r, g = Math.max(6, r * 0.35), d = f.r + r * 1.35, near = f.r + g + r, pitch = 2 * r + g;
      variants.push({ cost: v.cost, shapes: [0, 1, 2].map(function (i) {
        var a = Math.PI - i * Math.PI / 4;
        return { dx: d * Math.cos(a), dy: -d * Math.sin(a), r: r };
      }) });
      variants.push({ cost: v.cost + 4, shapes: [0, 1, 2].map(function (i) {
        return { dx: 0, dy: -(near + (2 - i) * pitch), r: r };
      }) });
      variants.push({ cost: v.cost + 8, shapes: [0, 1, 2].map(function (i) {
        return { dx: -(near + (2 - i) * pitch), dy: 0, r: r };
      }) });
    });
    var z = settle(variants, [f.x, f.y], room, strips, placed, gap, lane, step);
    weapons.forEach(function (b, i) {
      var c = z ? z[i] : { x: f.x - (i + 1) * 2.4 * size.weapon, y: f.y, r: size.weapon };
      place(b, c.x, c.y, c.r);
      b.style.setProperty("--lw-weapon", c.r + "px");
    });
    // The stick rests in the bottom-left corner, in the left half, or
    // where it covers least of the lane (on a tablet, between the lives
    // and the weapon cards).
    var left0 = [room[0], room[1], w / 2, room[3]];
    var k = settle(radii(size.stick, 54, 2).map(function (v) { return one(v.r, v.cost); }),
                   [left + m + size.stick, h - bottom - m - size.stick], left0, strips, placed, gap, lane, step);
    k = k ? k[0] : { x: left + m + size.stick, y: h - bottom - m - size.stick, r: size.stick };
    size.stick = k.r;
    size.restX = k.x;
    size.restY = k.y;
    place(stick, k.x, k.y, k.r);
    // Pause, back and mute from the top-left corner: down the side where
    // there is room, else along the top.
    variants = [];
    radii(size.small, 18, 2).forEach(function (v) {
      var r = v.r, pitch = 2 * r + 1.5 * m;
      variants.push({ cost: v.cost, shapes: [0, 1, 2].map(function (i) { return { dx: 0, dy: i * pitch, r: r }; }) });
      variants.push({ cost: v.cost + 4, shapes: [0, 1, 2].map(function (i) { return { dx: i * pitch, dy: 0, r: r }; }) });
    });
    var c = settle(variants, [left + m + s, top + m + s], room, strips, placed, gap, lane, step);
    [pause, back, mute].forEach(function (b, i) {
      var at = c ? c[i] : { x: left + m + s + i * (2 * s + 1.5 * m), y: top + m + s, r: s };
      place(b, at.x, at.y, at.r);
    });
    size.small = c ? c[0].r : s;
    root.style.setProperty("--lw-small", s + "px");
    root.style.setProperty("--lw-margin", m + "px");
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
    panelShown = (state & Flag.Panel) !== 0;
    placeWords();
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
    // The result, once in, goes back to the title as its words say; while
    // it slides in a tap does nothing.
    if (!inPlay && resultIn)
      return { role: "key", key: Key.Esc };
    if (!inPlay && game.lanewardenShown && game.lanewardenShown.some(function (d) { return d.path === "img/Result.png"; }))
      return { role: "none" };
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

  // The words move with the frame that shows them, in the same paint.
  var onFrame = game.onFrame;
  game.onFrame = function (workMs) {
    if (onFrame)
      onFrame(workMs);
    if (touchDevice && ready())
      placeWords();
  };

  window.addEventListener("resize", layout);
  window.addEventListener("orientationchange", layout);
  layout();
  if (window.matchMedia && window.matchMedia("(pointer: coarse)").matches) {
    becomeTouchDevice();
    show(true);
  }
})();
