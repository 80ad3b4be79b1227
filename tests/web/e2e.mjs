// The browser build end to end: build-web/dist served on the loopback
// address and played, with real key events, in each of Debian's three
// browser engines: Chromium (DevTools protocol), Firefox ESR (WebDriver
// BiDi) and WebKitGTK (W3C WebDriver), and checked in screenshots against
// the pictures of img/.
//
// - Keyboard: the title, Enter starting play with the ship at its start and
//   the sound heard, M muting and unmuting it, P pausing the game and its
//   sound and resuming them, a hidden tab pausing them too with no key left
//   held, held arrows moving it, Space firing, Z / X / C
//   lighting the weapon cards, Esc back to the title, End ending the game
//   (the page says so, with the project's version); no error from the
//   page. The game's and the browser's frame rates and the first frame are
//   printed.
// - German and French keyboards (KeyboardEvent.key against code): Z, X, C
//   and M by the letter printed on the key, Z's US place as weapon 1 too,
//   no key held after Shift, AltGr or a dead key.
// - A scripted gamepad (standard mapping): Start starts, the stick and the
//   D-pad fly, A fires, X / Y / B light the cards, Back returns to the title.
// - Embedded in an iframe of a page on another origin that scrolls: a click
//   gives the game the keyboard, the keypad's Enter starts play, arrows
//   and Space never scroll the host,
//   fullscreen works where the iframe allows it and is not offered where
//   it does not.
// - The title drawn through WebGL, where the engine gives WebGL.
// Every wait is for what it checks, never for a fixed time.
//
//   node tests/web/e2e.mjs [--dist DIR] [--runs N] [--engines chromium,firefox,webkit]
//                          [--checks keyboard,layouts,gamepad,embedded,webgl]
//
// Exit status 0 when every check passed. A failing check keeps its last
// screenshot and the page's console in a folder it names.
import assert from "node:assert/strict";
import fs from "node:fs";
import os from "node:os";
import path from "node:path";

import { serveFolder, servePage, startEngine } from "./browser.mjs";
import { lastQuarterSecond, listenToTheGame } from "./hearing.mjs";
import { dist, img, option } from "./options.mjs";
import { findPicture, loadPicture, matchAt, titleDifference } from "./pictures.mjs";
import { ProjectVersion } from "./version.mjs";

const runs = Number(option("--runs", "1"));
const engines = option("--engines", "chromium,firefox,webkit").split(",");
const only = option("--checks", "keyboard,layouts,gamepad,embedded,webgl").split(",");

// Where the game draws: the ship's start and its area, the weapon cards of
// the bottom strip, the title text.
const ShipStartX = 200, ShipStartY = 508;
const ShipMinX = 50, ShipMaxX = 1000, ShipMinY = 150, ShipMaxY = 866;
const CardX = [671, 864, 1057], CardY = 981, CardWidth = 180, CardHeight = 80;
const TitleTextX = 210, TitleTextY = 300;
// Generous: the waits end as soon as their check holds, and a busy machine
// (or WebKit, drawing in software) may be slow.
const Patience = 60000;
// Game frames the frame rates are measured over, at the start of play.
const MeasuredFrames = 120;

// Engines that give the page no sound to check, and why.
const Soundless = {
  firefox: "headless Firefox has no audio output here",
};

const pictures = {
  title: loadPicture(img("Title.png")),
  titleText: loadPicture(img("TitleText.png")),
  modes: [1, 2, 3].map((n) => loadPicture(img(`PlayerMode${n}.png`))),
  rapid: loadPicture(img("RapidShot.png")),
  paused: loadPicture(img("Paused.png")),
};
// The title text's bright opaque pixels: they show at their own colour
// only once the text has faded in.
const brightText = pictures.titleText.opaque.filter((d) => d.colour[0] + d.colour[1] + d.colour[2] > 450);

function titleTextShown(shot) {
  let hits = 0;
  for (const d of brightText) {
    const c = shot.at(TitleTextX + d.x, TitleTextY + d.y);
    hits += c !== null && Math.abs(c[0] - d.colour[0]) <= 12 && Math.abs(c[1] - d.colour[1]) <= 12 &&
            Math.abs(c[2] - d.colour[2]) <= 12;
  }
  return hits / brightText.length;
}

// The lit weapon card, 0..2, or -1 when none stands out.
function selectedCard(shot) {
  const luma = CardX.map((x) => shot.meanLuma(x + 10, CardY + 10, x + CardWidth - 10, CardY + CardHeight - 10));
  for (let i = 0; i < 3; i++)
    if (luma[i] > 1.8 * luma[(i + 1) % 3] && luma[i] > 1.8 * luma[(i + 2) % 3])
      return i;
  return -1;
}

// The parts of the page each check looks at.
const box = (x, y, width, height) => ({ x, y, width, height });
const ship0 = pictures.modes[0];
const Regions = {
  title: [box(0, 20, 1920, 260), box(0, 800, 1920, 260),
          box(TitleTextX, TitleTextY, pictures.titleText.width, pictures.titleText.height)],
  shipArea: [box(ShipMinX, ShipMinY, ShipMaxX - ShipMinX + ship0.width, ShipMaxY - ShipMinY + ship0.height)],
  cards: [box(CardX[0], CardY, CardX[2] + CardWidth - CardX[0], CardHeight)],
  shipAt: (x, y) => [box(x, y, ship0.width, ship0.height)],
  shipRow: (x, y) => [box(x, y, ShipMaxX - x + ship0.width, ship0.height)],
  shipColumn: (x, y) => [box(x, y, ship0.width, ShipMaxY - y + ship0.height)],
  panel: [box(560, 270, 800, 540)],
};

const findShip = (shot, mode = 0) => findPicture(shot, pictures.modes[mode], ShipMinX, ShipMinY, ShipMaxX, ShipMaxY, 0.8);
const isTitle = (shot) => titleDifference(shot, pictures.title) === "";

// Runs in the page ahead of the game (the test server puts it there, as
// WebDriver can run nothing earlier): what the test reads back from any
// engine, whether or not its protocol has a console.
function testHooks() {
  // Errors the page meets, and what it prints.
  const problems = window.lanewardenProblems = [];
  const lines = window.lanewardenConsole = [];
  window.addEventListener("error", (e) => {
    const where = e.target && e.target !== window ? ` (loading ${e.target.src || e.target.href})` : "";
    problems.push(`page error: ${e.message || "resource failed"}${where}`);
  }, true);
  window.addEventListener("unhandledrejection", (e) => {
    problems.push(`unhandled rejection: ${e.reason && e.reason.stack || e.reason}`);
  });
  for (const kind of ["log", "warn", "error"]) {
    const original = console[kind];
    console[kind] = function (...parts) {
      const text = parts.map(String).join(" ");
      lines.push(`${kind}: ${text}`);
      if (kind === "error")
        problems.push(`console error: ${text}`);
      return original.apply(this, parts);
    };
  }

  // A blur the test keeps from the game, so that only a hidden tab can
  // pause it.
  window.addEventListener("blur", (e) => window.lanewardenNoBlur && e.stopImmediatePropagation(), true);

  // Frames the browser offers to paint: one per animation frame.
  window.lanewardenPainted = 0;
  const tick = () => {
    window.lanewardenPainted++;
    requestAnimationFrame(tick);
  };
  requestAnimationFrame(tick);

  // A scripted gamepad of the standard mapping, absent until connected.
  const pad = {
    id: "Scripted pad (STANDARD GAMEPAD)", index: 0, connected: true, mapping: "standard",
    timestamp: 0, axes: [0, 0, 0, 0],
    buttons: Array.from({ length: 17 }, () => ({ pressed: false, touched: false, value: 0 })),
  };
  let connected = false;
  const pads = () => (connected ? [pad, null, null, null] : [null, null, null, null]);
  try {
    Object.defineProperty(Navigator.prototype, "getGamepads", { value: pads, configurable: true, writable: true });
    window.lanewardenPad = {
      connect() {
        connected = true;
        pad.timestamp = performance.now();
        const event = new Event("gamepadconnected");
        Object.defineProperty(event, "gamepad", { value: pad });
        window.dispatchEvent(event);
      },
      button(index, down) {
        pad.buttons[index] = { pressed: down, touched: down, value: down ? 1 : 0 };
        pad.timestamp = performance.now();
      },
      axis(index, value) {
        pad.axes[index] = value;
        pad.timestamp = performance.now();
      },
    };
  } catch (error) {
    window.lanewardenPadRefused = String(error);
  }
}

// The game's keys, held and let go through the keyboard or the scripted
// gamepad. Names are the game's.
const Keyboard = {
  Enter: "Enter", Esc: "Escape", Left: "ArrowLeft", Right: "ArrowRight", Up: "ArrowUp", Down: "ArrowDown",
  Space: " ", Z: "z", X: "x", C: "c", M: "m", P: "p", End: "End",
};
const keyboard = (driver, keys = Keyboard) => ({
  name: "keyboard",
  down: (key) => driver.keyDown(keys[key]),
  up: (key) => driver.keyUp(keys[key]),
});
// Standard mapping: buttons 0 A, 1 B, 2 X, 3 Y, 8 Back, 9 Start, 12..15
// the D-pad; axes 0 and 1 the left stick. Right is held with the stick,
// Down with the D-pad, so both fly.
const Pad = {
  Enter: { button: 9 }, Esc: { button: 8 }, Space: { button: 0 }, Z: { button: 2 }, X: { button: 3 },
  C: { button: 1 }, Down: { button: 13 }, Up: { button: 12 }, Left: { axis: 0, value: -1 }, Right: { axis: 0, value: 1 },
};
const gamepad = (driver) => {
  const set = (key, down) => {
    const p = Pad[key];
    return p.button !== undefined
      ? driver.evaluate((b, d) => window.lanewardenPad.button(b, d), p.button, down)
      : driver.evaluate((a, v) => window.lanewardenPad.axis(a, v), p.axis, down ? p.value : 0);
  };
  return { name: "gamepad", down: (key) => set(key, true), up: (key) => set(key, false) };
};

// Checks on a page that shows the game: screenshots until a check holds,
// keys held until what they do shows, waits for game and painted frames.
function checks(driver) {
  const c = {
    shot: (regions) => driver.screenshot(regions),
    // Screenshots of `regions` until `ok` holds for one; fails with `what`
    // otherwise.
    async shootUntil(what, regions, ok, ms = Patience) {
      const end = Date.now() + ms;
      for (;;) {
        const shot = await driver.screenshot(regions);
        if (ok(shot))
          return shot;
        if (Date.now() > end)
          throw new Error(`${typeof what === "function" ? what() : what} (waited ${ms / 1000} s)`);
      }
    },
    // Holds a key until what it should do shows: the game reads held keys
    // once a frame, and a busy machine may show it frames later.
    async holdUntil(input, key, what, regions, ok) {
      await input.down(key);
      try {
        return await c.shootUntil(what, regions, ok);
      } finally {
        await input.up(key);
      }
    },
    frames: () => driver.evaluate(() => [Module.framesShown, window.lanewardenPainted]),
    // Waits until the game has shown its `n`th frame, however slowly a
    // loaded engine shows them: it fails only when no frame comes for as
    // long as the patience.
    async gameFrameReached(n) {
      for (let [at] = await c.frames(); at < n;) {
        await driver.waitFor(`no game frame past ${at}`, (past) => Module.framesShown > past, at, Patience);
        [at] = await c.frames();
      }
    },
    // Waits until the game has shown `n` more frames than `from`.
    gameFrames: (from, n) => driver.waitFor(`no game frame past ${from + n}`, (to) => Module.framesShown >= to, from + n, Patience),
    // Waits until the browser has painted `n` more frames: what a
    // screenshot shows is then no older than that.
    async painted(n) {
      const from = await driver.evaluate(() => window.lanewardenPainted);
      await driver.waitFor(`the browser painted no frame past ${from + n}`,
        (to) => window.lanewardenPainted >= to, from + n, Patience);
    },
    // Holds a key across `frames` frames of the game: arrows move the ship
    // by a set step each frame it sees them held.
    async holdFrames(input, key, frames) {
      const [from] = await c.frames();
      await input.down(key);
      try {
        await c.gameFrames(from, frames);
      } finally {
        await input.up(key);
      }
    },
  };
  return c;
}

// The title's text fades in over its first frames (TitleFadeFrames in
// src/screen/Title.h).
const TitleFadeFrames = 128;

// Title shown with its text faded in; the first-frame line printed. The
// fade is waited for by the game's frames: a loaded engine may show them
// at a few a second.
async function seeTitle(driver) {
  const c = checks(driver);
  await c.shootUntil("no title screen", Regions.title, isTitle);
  const [titleAt] = await c.frames();
  await c.gameFrameReached(titleAt + TitleFadeFrames);
  await c.shootUntil("the title text never showed in full", Regions.title,
    (s) => isTitle(s) && titleTextShown(s) > 0.95);
  const lines = await driver.evaluate(() => window.lanewardenConsole);
  const firstFrame = lines.find((l) => l.includes("first frame"));
  assert.ok(firstFrame, "the page printed no first-frame figure");
  return firstFrame.replace(/^\w+: (lanewarden: )?/, "");
}

// Enter (or Start): play, the ship at its start with weapon 1 lit. Then
// the game's and the browser's frame rates over the first frames of play.
async function startPlay(driver, input) {
  const c = checks(driver);
  await c.holdUntil(input, "Enter", `no ship at its start after Enter (${input.name})`,
    Regions.shipAt(ShipStartX, ShipStartY), (s) => matchAt(s, pictures.modes[0], ShipStartX, ShipStartY) > 0.9);
  await c.shootUntil("weapon 1 is not the lit card at the start", Regions.cards, (s) => selectedCard(s) === 0);
  const started = Date.now();
  const [game0, painted0] = await c.frames();
  await c.gameFrames(game0, MeasuredFrames);
  const [game1, painted1] = await c.frames();
  const seconds = (Date.now() - started) / 1000;
  return { game: (game1 - game0) / seconds, painted: (painted1 - painted0) / seconds };
}

// Right, then Down, move the ship; once let go it rests. Then Space
// fires, and Z / X / C light their cards. Returns the ship's place.
// `steady` runs after every key let go (the host page's scroll check).
async function flyFireAndChoose(driver, input, steady = async () => {}) {
  const c = checks(driver);
  // The game runs on while the test looks, so each look is kept small:
  // the ship is sought along its row, then along its column. Let go, the
  // ship comes to rest: once the browser has painted frames since, two
  // shots in a row agree (a screenshot may show a frame from before).
  const rest = async (what, regions, find, moved) => {
    await c.painted(3);
    let previous = null, now = null;
    await c.shootUntil(() => `${what} (last seen at ${JSON.stringify(now)})`, regions, (s) => {
      const last = previous;
      previous = now = find(s);
      return now && last && now.x === last.x && now.y === last.y && moved(now);
    });
    return now;
  };
  await c.holdFrames(input, "Right", 20);
  await steady();
  const moved = await rest(`Right did not move the ship right (${input.name})`, Regions.shipRow(ShipStartX, ShipStartY),
    (s) => findPicture(s, ship0, ShipStartX, ShipStartY, ShipMaxX, ShipStartY, 0.8), (at) => at.x > ShipStartX + 40);
  await c.holdFrames(input, "Down", 20);
  await steady();
  const { x: shipX, y: shipY } = await rest(`Down did not move the ship down (${input.name})`,
    Regions.shipColumn(moved.x, ShipStartY), (s) => findPicture(s, ship0, moved.x, ShipStartY, moved.x, ShipMaxY, 0.8),
    (at) => at.y > ShipStartY + 30);

  // Space fires: rapid shots leave the nose and fly along the ship's row.
  const shotRow = [box(shipX + 88, shipY + 16, 1920 - shipX - 88, pictures.rapid.height)];
  const shotInRow = (s) => findPicture(s, pictures.rapid, shipX + 88, shipY + 16, 1920 - pictures.rapid.width, shipY + 16, 0.9);
  assert.equal(shotInRow(await c.shot(shotRow)), null, "a shot before Space");
  await c.holdUntil(input, "Space", `Space fired no shot (${input.name})`, shotRow, (s) => shotInRow(s) !== null);
  await steady();

  // X, C, Z: the card lights up and the ship shows the mode.
  for (const [key, card] of [["X", 1], ["C", 2], ["Z", 0]])
    await c.holdUntil(input, key, `${key} did not light card ${card + 1} (${input.name})`,
      Regions.cards.concat(Regions.shipAt(shipX, shipY)),
      (s) => selectedCard(s) === card && matchAt(s, pictures.modes[card], shipX, shipY) > 0.8);
  return { shipX, shipY };
}

// Esc (or Back): back to the title, with no ship.
async function backToTitle(driver, input) {
  const c = checks(driver);
  await c.holdUntil(input, "Esc", `Esc did not return to the title (${input.name})`, Regions.title, isTitle);
  await c.painted(3);
  assert.equal(findShip(await c.shot(Regions.shipArea)), null, "a ship on the title");
}

// M mutes and unmutes; P pauses the game and its sound, P again resumes.
// Where the engine gives no sound, only the frames are checked, and the
// output says so.
async function soundAndPause(driver, input, engine, notes) {
  const c = checks(driver);
  const soundless = Soundless[engine.name];
  if (soundless)
    notes.push(`sound not checked (M, and the pause's silence): ${soundless}`);
  // The browser lets a page sound once a key has been pressed: the play
  // theme is heard. M held until the output falls silent, then again
  // until it is heard once more.
  const heard = (want, what) => driver.waitFor(what, lastQuarterSecond, want, Patience);
  if (!soundless) {
    await heard("loud", "no sound after Enter");
    for (const want of ["silent", "loud"]) {
      await input.down("M");
      try {
        await heard(want, `M did not make the sound ${want}`);
      } finally {
        await input.up("M");
      }
      // Two frames with M up: the next press is a new one.
      const [from] = await c.frames();
      await c.gameFrames(from, 2);
    }
  }

  // P pauses: the panel shows, no game frame passes and the sound stops
  // while the page paints on; P again and play goes on, with its music.
  const panelShown = (s) => matchAt(s, pictures.paused, 0, 0) > 0.9;
  await input.down("P");
  await input.up("P");
  await c.shootUntil("P showed no pause panel", Regions.panel, panelShown);
  const [pausedAt] = await c.frames();
  if (!soundless)
    await heard("silent", "sound went on while paused");
  await c.painted(10);
  const [still] = await c.frames();
  assert.equal(still, pausedAt, "game frames passed while paused");
  await input.down("P");
  await input.up("P");
  await c.shootUntil("P again did not resume", Regions.panel, (s) => !panelShown(s));
  await c.gameFrames(pausedAt, 3);
  if (!soundless)
    await heard("loud", "no sound after the pause");
}

// Another tab in front hides this one: the game pauses with its sound, as
// it does when the window loses focus on the desktop, and Space, held as
// the tab went (its release never reaches the page), is not held when it
// comes back: no shot leaves the ship's nose after. The page's blur is kept
// from the game meanwhile, as where a browser hides a tab without one, so
// only its being hidden can pause it. Engines whose driver cannot put
// another tab in front say so.
async function hiddenTab(driver, input, engine, notes) {
  if (!driver.hideBehindAnotherTab) {
    notes.push("hidden tab not checked: its driver cannot put another tab in front");
    return;
  }
  const c = checks(driver);
  const soundless = Soundless[engine.name];
  if (soundless)
    notes.push(`hidden tab's silence not checked: ${soundless}`);
  const heard = (want, what) => driver.waitFor(what, lastQuarterSecond, want, Patience);
  const noseRow = [box(ShipStartX + 88, ShipStartY + 16, 400, pictures.rapid.height)];
  const shotAtNose = (s) => findPicture(s, pictures.rapid, ShipStartX + 88, ShipStartY + 16,
                                        ShipStartX + 488 - pictures.rapid.width, ShipStartY + 16, 0.9);
  await input.down("Space");
  await c.shootUntil("Space fired no shot", noseRow, (s) => shotAtNose(s) !== null);
  await driver.evaluate(() => (window.lanewardenNoBlur = true));
  let hiddenAt = 0;
  try {
    await driver.hideBehindAnotherTab(async () => {
      await driver.waitFor("the tab was not hidden", () => document.hidden);
      [hiddenAt] = await c.frames();
      if (!soundless)
        await heard("silent", "sound went on in a hidden tab");
      const [still] = await c.frames();
      assert.ok(still <= hiddenAt + 1, "game frames passed in a hidden tab");
    });
  } finally {
    await driver.evaluate(() => (window.lanewardenNoBlur = false));
  }
  if (!soundless)
    await heard("loud", "no sound once the tab was shown again");
  const [shownAt] = await c.frames();
  await c.gameFrames(shownAt, 60);
  assert.equal(shotAtNose(await c.shot(noseRow)), null, "Space stayed held after the tab came back");
  await input.up("Space");
}

// The browser suspends the page's sound (a call, another app taking the
// speakers): the page resumes it with no key pressed, and the game is heard
// again from then on.
async function suspendedSound(driver, engine, notes) {
  const soundless = Soundless[engine.name];
  if (soundless) {
    notes.push(`suspended sound not checked: ${soundless}`);
    return;
  }
  await driver.evaluate(() => {
    window.lanewardenSuspended = false;
    Module.SDL2.audioContext.suspend().then(() => (window.lanewardenSuspended = true));
  });
  await driver.waitFor("the sound was not suspended", () => window.lanewardenSuspended);
  await driver.waitFor("the page did not resume its suspended sound",
                       () => Module.SDL2.audioContext.state === "running", null, Patience);
  // Only what is heard from here on counts.
  await driver.evaluate(() => (window.lanewardenHeard.blocks = []));
  await driver.waitFor("no sound after the suspended sound resumed", lastQuarterSecond, "loud", Patience);
}

// Problems the page reported, the server's missing files, the protocol's
// own page errors.
async function problemsOf(driver, server) {
  const inPage = await driver.evaluate(() => window.lanewardenProblems);
  return inPage.concat(driver.logged, server.missing.map((url) => `not found: ${url}`));
}

// Key events as a German (QWERTZ) or French (AZERTY) keyboard delivers
// them: KeyboardEvent.key is the letter printed on the key, code its US
// place. Each game key names [key, code, modifiers].
const Layouts = {
  de: { Enter: ["Enter", "Enter"], Esc: ["Escape", "Escape"], Z: ["z", "KeyY"], X: ["x", "KeyX"], C: ["c", "KeyC"], M: ["m", "KeyM"],
        ZPlace: ["y", "KeyZ"], ShiftZ: ["Z", "KeyY", { shiftKey: true }], Shift: ["Shift", "ShiftLeft"],
        AltGrZ: ["\u2190", "KeyY", { modifierAltGraph: true }], AltGr: ["AltGraph", "AltRight"],
        Dead: ["Dead", "Backquote"] },
  fr: { Enter: ["Enter", "Enter"], Esc: ["Escape", "Escape"], Z: ["z", "KeyW"], X: ["x", "KeyX"], C: ["c", "KeyC"], M: ["m", "Semicolon"],
        ZPlace: ["w", "KeyZ"], MPlace: [",", "KeyM"] },
};
const layoutKeys = (driver, layout) => {
  const send = (type, [key, code, modifiers = {}]) => driver.evaluate((type, key, code, modifiers) => {
    const target = document.activeElement || document.body;
    target.dispatchEvent(new KeyboardEvent(type, { key, code, bubbles: true, cancelable: true, ...modifiers }));
  }, type, key, code, modifiers);
  return {
    name: `${layout} keyboard`,
    down: (key) => send("keydown", Layouts[layout][key]),
    up: (key) => send("keyup", Layouts[layout][key]),
  };
};

// On each layout the letters go by what is printed on the keys, the key in
// Z's US place picks weapon 1 too, M mutes where it is printed, and no key
// stays held around Shift, AltGr or a dead key.
async function playOnLayouts(driver, server) {
  await driver.goto(`${server.url}/`);
  await seeTitle(driver);
  const c = checks(driver);
  const muted = () => driver.evaluate(() => (Module._lanewarden_touch_state() & Module.lanewardenTouch.flags.Muted) !== 0);
  for (const layout of Object.keys(Layouts)) {
    const input = layoutKeys(driver, layout);
    // Each layout in a game of its own: a game left alone ends within half
    // a minute of play, and a slow engine's screenshots can take longer
    // than that for both layouts.
    if (layout !== "de")
      await backToTitle(driver, input);
    await startPlay(driver, input);
    const card = (key, n) => c.holdUntil(input, key, `${key} did not light card ${n + 1} (${input.name})`, Regions.cards,
      (s) => selectedCard(s) === n);
    for (const [key, n] of [["X", 1], ["Z", 0], ["C", 2], ["ZPlace", 0]])
      await card(key, n);
    for (const key of Layouts[layout].MPlace ? ["M", "MPlace"] : ["M"]) {
      const before = await muted();
      await input.down(key);
      try {
        await driver.waitFor(`${key} did not mute or unmute (${input.name})`,
          (want) => ((Module._lanewarden_touch_state() & Module.lanewardenTouch.flags.Muted) !== 0) === want, !before, Patience);
      } finally {
        await input.up(key);
      }
      // The game mutes on M going down: it sees it let go first.
      const [from] = await c.frames();
      await c.gameFrames(from, 2);
    }
    if (layout !== "de")
      continue;
    // Shift, AltGr or a dead key around the letter: let go in either order,
    // nothing stays held.
    await input.down("X");
    await input.down("Shift");
    await c.shootUntil(`X did not light card 2 (${input.name})`, Regions.cards, (s) => selectedCard(s) === 1);
    await input.up("Shift");
    await input.up("X");
    for (const [modifier, key] of [["Shift", "ShiftZ"], ["AltGr", "AltGrZ"], ["Dead", "Z"]]) {
      await input.down(modifier);
      if (modifier === "Dead")
        await input.up(modifier);
      await card(key, 0);
      await input.up(modifier);
      await card("C", 2);
    }
    // Nothing held: once C is let go its card stays lit.
    const [from] = await c.frames();
    await c.gameFrames(from, 10);
    await c.painted(3);
    assert.equal(selectedCard(await c.shot(Regions.cards)), 2, `a key stayed held (${input.name})`);
  }
  assert.deepEqual(await problemsOf(driver, server), [], "the page reported problems");
}

// The keyboard play-through, top-level. Returns the figures.
async function playByKeyboard(driver, engine, server, notes) {
  await driver.goto(`${server.url}/`);
  const firstFrame = await seeTitle(driver);
  const input = keyboard(driver);
  const rates = await startPlay(driver, input);
  await soundAndPause(driver, input, engine, notes);
  await hiddenTab(driver, input, engine, notes);
  await suspendedSound(driver, engine, notes);
  await flyFireAndChoose(driver, input);
  await backToTitle(driver, input);
  // End on the title ends the game; the page says so.
  await input.down("End");
  try {
    await driver.waitFor("End did not end the game", () => getComputedStyle(document.getElementById("ended")).display !== "none");
  } finally {
    await input.up("End");
  }
  // The ended panel names the build's version, inside the page.
  const version = await driver.evaluate(() => {
    const line = document.querySelector("#ended .version"), box = line.getBoundingClientRect();
    return { text: line.textContent, inside: box.width > 0 && box.left >= 0 && box.right <= innerWidth &&
                                             box.top >= 0 && box.bottom <= innerHeight };
  });
  assert.deepEqual(version, { text: `version ${ProjectVersion}`, inside: true }, "the ended panel's version line");
  assert.deepEqual(await problemsOf(driver, server), [], "the page reported problems");
  return { firstFrame, ...rates };
}

// The scripted gamepad: connected once the title shows, it plays as the
// keyboard does.
async function playByGamepad(driver, engine, server) {
  await driver.goto(`${server.url}/`);
  await seeTitle(driver);
  const refused = await driver.evaluate(() => window.lanewardenPadRefused || "");
  if (refused)
    return `the scripted gamepad could not be installed: ${refused}`;
  await driver.evaluate(() => window.lanewardenPad.connect());
  const input = gamepad(driver);
  await startPlay(driver, input);
  await flyFireAndChoose(driver, input);
  await backToTitle(driver, input);
  assert.deepEqual(await problemsOf(driver, server), [], "the page reported problems");
  return "";
}

// A game portal's page on another origin: a header, the game in an iframe,
// and more page below, so it scrolls. `allow` is the iframe's allow list.
const HostHeader = 60;
const hostPage = (game, allow) => `<!doctype html>
<html lang="en"><head><meta charset="utf-8"><title>A game portal</title>
<style>body { margin: 0; font: 16px sans-serif; background: #dde; }
header { height: ${HostHeader}px; display: flex; align-items: center; gap: 12px; padding: 0 12px; box-sizing: border-box; }
iframe { display: block; border: 0; width: 1920px; height: 1080px; }
.more { height: 3000px; padding: 12px; }</style></head>
<body><header><b>Portal</b><input id="search" placeholder="Search games"></header>
<iframe id="game" src="${game}" ${allow ? `allow="${allow}"` : ""}></iframe>
<div class="more">More games below.</div></body></html>`;

// In the game's document: asks for fullscreen through the page's own
// button, by a real click, and resolves to what the document reports.
async function fullscreenByButton(driver) {
  await driver.evaluate(() => {
    window.lanewardenFullscreen = "";
    document.addEventListener("fullscreenchange", () => { window.lanewardenFullscreen = document.fullscreenElement ? "on" : "off"; });
    document.addEventListener("fullscreenerror", () => { window.lanewardenFullscreen = "refused"; });
  });
  const button = await driver.evaluate(() => {
    const r = document.getElementById("fullscreen").getBoundingClientRect();
    return { x: r.x + r.width / 2, y: r.y + r.height / 2, shown: getComputedStyle(document.getElementById("fullscreen")).display !== "none" };
  });
  assert.ok(button.shown, "no fullscreen button where the iframe allows fullscreen");
  await driver.click(driver.offset.x + button.x, driver.offset.y + button.y);
  const result = await driver.waitFor("the fullscreen button did nothing", () => window.lanewardenFullscreen);
  if (result === "on") {
    await driver.evaluate(() => document.exitFullscreen());
    await driver.waitFor("fullscreen did not end", () => window.lanewardenFullscreen === "off");
  }
  return result;
}

// Whether this engine gives a page fullscreen at all, top-level: where it
// does not (a headless browser without a window), the iframe cannot either.
async function fullscreenAtAll(driver, server) {
  await driver.goto(`${server.url}/`);
  await driver.waitFor("the page never showed a frame", () => Module.framesShown > 0);
  return fullscreenByButton(driver);
}

// The game embedded: a click gives it the keyboard; it plays; the host
// never scrolls; fullscreen from inside the iframe where allowed.
async function playEmbedded(driver, engine, server, notes) {
  const allowing = await servePage(hostPage(`${server.url}/`, "fullscreen; gamepad; autoplay"));
  const refusing = await servePage(hostPage(`${server.url}/`, ""));
  try {
    const topLevel = await fullscreenAtAll(driver, server);
    await driver.goto(`${allowing.url}/`, { width: 1920, height: HostHeader + 1080 + 60 });
    driver.frame = "#game";
    driver.offset = { x: 0, y: HostHeader };
    await seeTitle(driver);
    // The host page has the keyboard until the game is clicked.
    await driver.evaluateTop(() => document.getElementById("search").focus());
    await driver.click(960, HostHeader + 700);
    // Here the keypad's Enter starts play, as the main one does.
    const input = keyboard(driver, { ...Keyboard, Enter: "KeypadEnter" });
    const unscrolled = async () => {
      const at = await driver.evaluateTop(() => [window.scrollX, window.scrollY,
                                                 document.scrollingElement.scrollHeight > window.innerHeight]);
      assert.deepEqual(at, [0, 0, true], "the host page scrolled (x, y, scrollable)");
    };
    await startPlay(driver, input);
    await flyFireAndChoose(driver, input, unscrolled);
    await backToTitle(driver, input);
    await unscrolled();
    const inFrame = await fullscreenByButton(driver);
    if (topLevel === "on")
      assert.equal(inFrame, "on", "fullscreen refused inside an iframe that allows it");
    else
      notes.push(`fullscreen not checked: ${engine.name} refuses it even to a top-level page here (${topLevel})`);
    assert.deepEqual(await problemsOf(driver, server), [], "the page reported problems");

    // Where the iframe does not allow fullscreen, the page offers none.
    await driver.goto(`${refusing.url}/`, { width: 1920, height: HostHeader + 1080 + 60 });
    await driver.waitFor("the page never showed a frame", () => window.Module && Module.framesShown > 0);
    const offered = await driver.evaluate(() => [document.fullscreenEnabled,
                                                 getComputedStyle(document.getElementById("fullscreen")).display]);
    assert.deepEqual(offered, [false, "none"], "fullscreen offered (enabled, button display) where the iframe does not allow it");
    return topLevel;
  } finally {
    driver.frame = null;
    driver.offset = { x: 0, y: 0 };
    allowing.close();
    refusing.close();
  }
}

// Forced onto WebGL, the page still shows the title, drawn by SDL's
// renderer, with no error. Says why not where the engine gives no WebGL.
//
// WebKitGTK (2.50) now and then runs the game's WebAssembly wrong while a
// WebGL context is live: a trap in whatever loop ran (a PNG or Ogg
// decoder, a sample conversion), about one page in a hundred here, one in
// ten with an unoptimised build; never in Chromium or Firefox, never on the
// CPU path, and not once in 72 pages with WebKit's baseline wasm compiler
// switched off (JSC_useBBQJIT=false), against 20 in 159 with it on. The page must then tell the player it stopped;
// the check says so and takes one fresh page. A second trap fails it.
async function titleOnWebGl(driver, server, engineName) {
  const once = async () => {
    await driver.goto(`${server.url}/?render=gpu`);
    const webgl = await driver.evaluate(() => !!document.createElement("canvas").getContext("webgl"));
    if (!webgl)
      return { why: "the engine gives this page no WebGL here" };
    await driver.waitFor("the page never showed a frame", () => Module.framesShown > 0);
    await checks(driver).shootUntil("no title on WebGL", [{ x: 0, y: 0, width: 1920, height: 1080 }], isTitle);
    assert.match(await driver.evaluate(() => Module.lanewardenRenderer), /^opengles2/);
    assert.deepEqual(await problemsOf(driver, server), [], "the page reported problems");
    return {};
  };
  try {
    return await once();
  } catch (error) {
    if (engineName !== "webkit")
      throw error;
    // Only an engine's trap that the page told the player about.
    const problems = await problemsOf(driver, server).catch(() => []);
    const heading = await driver.evaluate(() => {
      const strong = document.querySelector("#status strong");
      return strong ? strong.textContent : "";
    }).catch(() => "");
    // The trap itself, and the page's own line saying it stopped.
    const traps = problems.some((p) => /RuntimeError/.test(p)) &&
      problems.every((p) => /RuntimeError|lanewarden: (stopped|could not start): /.test(p));
    if (!traps || !/^LANEWARDEN (has stopped|could not start)\.$/.test(heading))
      throw error;
    server.missing.length = 0;
    driver.logged.length = 0;
    await once();
    const trap = problems.find((p) => /RuntimeError/.test(p));
    return { note: `WebKitGTK's WebAssembly trapped on WebGL (${trap}); the page said "${heading}"; a fresh page passed` };
  }
}

// Runs one check on a fresh page; a failure keeps the page's last
// screenshot and console. Resolves to the check's value, or throws.
async function onPage(engine, server, what, check) {
  const driver = await engine.newPage();
  server.missing.length = 0;
  try {
    return await check(driver);
  } catch (error) {
    const keep = fs.mkdtempSync(path.join(os.tmpdir(), `lanewarden-web-e2e-${engine.name}-`));
    try {
      fs.writeFileSync(path.join(keep, "last-screenshot.png"), await driver.shootWhole());
      const said = await driver.evaluate(() => (window.lanewardenConsole || []).concat(window.lanewardenProblems || []));
      fs.writeFileSync(path.join(keep, "console.txt"), said.concat(driver.logged).join("\n") + "\n");
    } catch (keeping) {
      fs.writeFileSync(path.join(keep, "console.txt"), `(could not keep the page: ${keeping.message})\n`);
    }
    error.message = `${what}: ${error.message}\n  (last screenshot and console kept in ${keep})`;
    throw error;
  } finally {
    await driver.close().catch(() => {});
  }
}

const server = await serveFolder(dist, { inject: `(${testHooks})(); (${listenToTheGame})();` });
let failed = 0;
const figures = [];
try {
  for (const name of engines) {
    const engineStarted = Date.now();
    let engine;
    try {
      engine = await startEngine(name);
    } catch (error) {
      failed++;
      console.log(`not ok - ${name} did not start: ${error.message}`);
      continue;
    }
    const report = (ok, text) => {
      if (!ok)
        failed++;
      console.log(`${ok ? "ok" : "not ok"} - ${name}: ${text}`);
    };
    const step = async (kind, what, check, describe) => {
      if (!only.includes(kind))
        return;
      const started = Date.now();
      try {
        const value = await onPage(engine, server, what, check);
        report(true, `${what} in ${((Date.now() - started) / 1000).toFixed(1)} s${describe ? describe(value) : ""}`);
      } catch (error) {
        report(false, error.message);
      }
    };
    try {
      console.log(`# ${name}: ${engine.version}`);
      for (let run = 1; run <= runs; run++) {
        const notes = [];
        await step("keyboard", `played by keyboard (run ${run})`, (d) => playByKeyboard(d, engine, server, notes), (f) => {
          figures.push({ engine: name, ...f });
          return `; ${f.firstFrame}; in play ${f.game.toFixed(1)} game frames/s, ${f.painted.toFixed(1)} painted/s` +
                 notes.map((n) => `\n  # ${n}`).join("");
        });
      }
      await step("layouts", "played on German and French keyboards", (d) => playOnLayouts(d, server));
      await step("gamepad", "played by a scripted gamepad", (d) => playByGamepad(d, engine, server),
        (why) => (why ? `\n  # gamepad not checked: ${why}` : ""));
      const notes = [];
      await step("embedded", "played embedded in another origin's iframe", (d) => playEmbedded(d, engine, server, notes),
        () => notes.map((n) => `\n  # ${n}`).join(""));
      await step("webgl", "the title on WebGL", (d) => titleOnWebGl(d, server, name),
        ({ why, note }) => (why ? `\n  # WebGL not checked: ${why}` : note ? `\n  # ${note}` : ""));
    } finally {
      await engine.close().catch(() => {});
      console.log(`# ${name}: ${((Date.now() - engineStarted) / 1000).toFixed(1)} s in all`);
    }
  }
} finally {
  server.close();
}
console.log(failed ? `${failed} checks failed` : `every check passed in ${engines.join(", ")}`);
process.exit(failed ? 1 : 0);
