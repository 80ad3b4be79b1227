// The touch controls end to end: build-web/dist played in Debian's headless
// Chromium as a phone in landscape (844 x 390 at 3 device pixels per CSS
// pixel) and as a tablet (1180 x 820 at 2), with real touch events of
// several fingers (DevTools' Input.dispatchTouchEvent). A quick tap on the
// title starts play and its sound; the stick flies the ship; fire held
// fires; stick and fire together do both; each weapon button lights its
// card and itself; mute silences the sound and brings it back; pause
// shows the panel and resumes; turned upright the
// page asks to turn the device back and pauses play; a key or a gamepad
// hides the controls and a touch brings them back; back returns to the
// title; no gesture scrolls or zooms the page. A desktop without touch
// shows no controls. The game's frame is read from its canvas (the CPU
// drawing path) and compared with the pictures of img/, as in e2e.mjs.
// Every wait is for what it checks, never for a fixed time.
//
//   node tests/web/touch.mjs [--dist DIR] [--runs N] [--shots DIR]
//
// --shots DIR also saves screenshots at phone, tablet and desktop sizes
// there, to look at. Exit status 0 when every run passed; a failing run
// keeps its last screenshot and the console in a folder it names.
import assert from "node:assert/strict";
import fs from "node:fs";
import os from "node:os";
import path from "node:path";

import { startBrowser, serveFolder } from "./browser.mjs";
import { lastQuarterSecond, listenToTheGame } from "./hearing.mjs";
import { box, CardX, selectedCard, ShipMaxX, ShipMaxY, ShipMinX, ShipMinY, ShipStartX, ShipStartY } from "./field.mjs";
import { dist, img, option } from "./options.mjs";
import { Image, Shot, findPicture, loadPicture, matchAt, titleDifference } from "./pictures.mjs";

const runs = Number(option("--runs", "1"));
const shots = option("--shots", null);
const Patience = 30000;

const Phone = { width: 844, height: 390, deviceScaleFactor: 3, isMobile: true, hasTouch: true, isLandscape: true };
const Tablet = { width: 1180, height: 820, deviceScaleFactor: 2, isMobile: true, hasTouch: true, isLandscape: true };
const upright = (v) => ({ ...v, width: v.height, height: v.width, isLandscape: false });

const pictures = {
  title: loadPicture(img("Title.png")),
  modes: [1, 2, 3].map((n) => loadPicture(img(`PlayerMode${n}.png`))),
  rapid: loadPicture(img("RapidShot.png")),
  paused: loadPicture(img("Paused.png")),
  result: loadPicture(img("Result.png")),
};
const ship0 = pictures.modes[0];
const Regions = {
  title: [box(0, 20, 1920, 260), box(0, 800, 1920, 260)],
  cards: [box(CardX[0], 981, CardX[2] + 180 - CardX[0], 80)],
  shipAt: (x, y) => [box(x, y, ship0.width, ship0.height)],
  shipArea: [box(ShipMinX, ShipMinY, ShipMaxX - ShipMinX + ship0.width, ShipMaxY - ShipMinY + ship0.height)],
  panel: [box(560, 270, 800, 540)],
};
const isTitle = (shot) => titleDifference(shot, pictures.title) === "";
const panelShown = (shot) => matchAt(shot, pictures.paused, 0, 0) > 0.9;
// The result screen has slid in: play has ended.
const playEnded = async (page) => matchAt(await frame(page, [box(0, 0, 1920, 1080)]), pictures.result, 0, 0) > 0.9;

// Runs in the page before the game. Audio as a phone's browser has it: a
// context starts suspended and resumes only while the page handles the
// event that is a gesture there, a touch's end (not its start), a key or a
// click; headless Chromium would let it play at once.
function phoneAudio() {
  const Real = window.AudioContext;
  const gestures = ["touchend", "keydown", "mousedown", "click"];
  window.AudioContext = class extends Real {
    constructor(...a) {
      super(...a);
      super.suspend();
    }
    resume() {
      const inGesture = window.event && gestures.includes(window.event.type) && window.event.isTrusted;
      return inGesture ? super.resume() : new Promise(() => {});
    }
  };
}

// Fingers on the touch screen. DevTools takes the whole set of touching
// fingers in each event and works out which went down, moved or lifted.
class Fingers {
  constructor(cdp) {
    this.cdp = cdp;
    this.points = new Map();
  }
  async send(type) {
    const touchPoints = [...this.points.entries()].map(([id, p]) => ({ id, x: p.x, y: p.y, radiusX: 8, radiusY: 8 }));
    await this.cdp.send("Input.dispatchTouchEvent", { type, touchPoints });
  }
  async down(id, x, y) {
    this.points.set(id, { x, y });
    await this.send("touchStart");
  }
  async move(id, x, y) {
    this.points.set(id, { x, y });
    await this.send("touchMove");
  }
  async up(id) {
    this.points.delete(id);
    await this.send(this.points.size ? "touchMove" : "touchEnd");
  }
  // Every finger still down lifts; with none down there is nothing to end
  // (DevTools refuses a touchEnd with no touch begun).
  async liftAll() {
    if (!this.points.size)
      return;
    this.points.clear();
    await this.send("touchEnd");
  }
  // Down and up again at once: quicker than any frame.
  async tap(x, y) {
    await this.down(99, x, y);
    await this.up(99);
  }
}

async function openPage(browser, viewport, query = "?render=cpu") {
  const page = await browser.newPage();
  const log = { lines: [], problems: [] };
  page.on("console", (m) => {
    log.lines.push(`${m.type()}: ${m.text()}`);
    if (m.type() === "error")
      log.problems.push(`console error: ${m.text()}`);
  });
  page.on("pageerror", (e) => log.problems.push(`page error: ${e.message}`));
  page.on("requestfailed", (r) => log.problems.push(`request failed: ${r.url()}`));
  await page.setViewport(viewport);
  await page.evaluateOnNewDocument(phoneAudio);
  await page.evaluateOnNewDocument(listenToTheGame);
  await page.goto(`${server.url}/${query}`);
  return { page, log };
}

// Parts of the game's own frame, read from its canvas, which holds
// exactly the 1920 x 1080 pixels the kit drew; `frame` is the number of
// the game's frame they show. A look may take less than a frame (Chromium
// 156 reads a canvas in about 6 ms), so two looks may show one frame.
async function frame(page, regions) {
  const { parts, shown } = await page.evaluate((regions) => {
    const context = document.getElementById("canvas").getContext("2d");
    const parts = regions.map(({ x, y, width, height }) => {
      const bytes = context.getImageData(x, y, width, height).data;
      let text = "";
      for (let i = 0; i < bytes.length; i += 0x8000)
        text += String.fromCharCode.apply(null, bytes.subarray(i, i + 0x8000));
      return btoa(text);
    });
    return { parts, shown: Module.framesShown };
  }, regions);
  const shot = new Shot(parts.map((b64, i) => new Image({ width: regions[i].width, height: regions[i].height,
    data: Buffer.from(b64, "base64") }, regions[i].x, regions[i].y)));
  shot.frame = shown;
  return shot;
}

async function frameUntil(page, what, regions, ok) {
  const end = Date.now() + Patience;
  for (;;) {
    const shot = await frame(page, regions);
    if (ok(shot))
      return shot;
    if (Date.now() > end)
      throw new Error(`${typeof what === "function" ? what() : what} (waited ${Patience / 1000} s)`);
  }
}

const until = (page, what, fn, arg) =>
  page.waitForFunction(fn, { polling: "raf", timeout: Patience }, arg).catch((e) => {
    throw new Error(`${what}: ${e.message.split("\n")[0]}`);
  });

const framesShown = (page) => page.evaluate(() => Module.framesShown);
const waitFrames = async (page, n) =>
  until(page, `${n} frames`, (want) => Module.framesShown >= want, (await framesShown(page)) + n);

// The centre and radius of a control, in CSS pixels, once it shows: the
// page shows play's controls on its first frame that sees play, which may
// come after the game's frame that shows it, and a hidden control has no
// place (a touch there would land in the corner).
async function control(page, selector) {
  const shown = await until(page, `no ${selector} shown`, (selector) => {
    const e = document.querySelector(selector);
    const r = e.getBoundingClientRect();
    return r.width > 0 && e.offsetParent !== null && getComputedStyle(e).display !== "none" &&
      { x: r.left + r.width / 2, y: r.top + r.height / 2, r: r.width / 2 };
  }, selector);
  return shown.jsonValue();
}
// Which of the page's touch things show: play's controls, the title's
// touch words, or neither (a key was used).
const controlsShown = (want) => {
  const fire = !!document.querySelector(".lw-fire").offsetParent;
  const start = document.querySelector(".lw-w-start");
  const title = !!start && !!start.offsetParent && getComputedStyle(start).display !== "none";
  return want === "play" ? fire && !title : want === "title" ? title && !fire : !title && !fire;
};

const hintShown = () => {
  const hint = document.getElementById("lw-turn");
  const r = hint.getBoundingClientRect();
  return getComputedStyle(hint).display !== "none" && r.width === innerWidth && r.height === innerHeight;
};

async function playByTouch(browser, viewport, run) {
  const { page, log } = await openPage(browser, viewport);
  const cdp = await page.createCDPSession();
  const fingers = new Fingers(cdp);
  const step = (what) => log.lines.push(`-- ${what}`);
  try {
    step("title");
    await frameUntil(page, "no title screen", Regions.title, isTitle);
    await until(page, "the title shows no tap prompt", controlsShown, "title");
    await until(page, "the game's audio did not wait for a gesture",
      () => Module.SDL2 && Module.SDL2.audioContext && Module.SDL2.audioContext.state === "suspended");

    step("a tap starts play and its sound");
    await fingers.tap(viewport.width / 2, viewport.height / 2);
    await frameUntil(page, "a tap did not start play", Regions.shipAt(ShipStartX, ShipStartY),
      (s) => matchAt(s, ship0, ShipStartX, ShipStartY) > 0.9);
    await until(page, "no sound after the first tap", () => Module.SDL2.audioContext.state === "running");
    await until(page, "nothing heard after the first tap", lastQuarterSecond, "loud");
    await until(page, "no play controls", controlsShown, "play");
    await until(page, "weapon 1's button is not lit at the start",
      () => document.querySelector(".lw-weapon1").classList.contains("lw-lit"));

    // Play runs on while the test looks; on a busy machine enemies may end
    // it (the ship or the base lost) before the ship's steps are done. Then
    // they are played again in a fresh game, at most twice.
    const shipSteps = async () => {
      step("the stick flies the ship: right, then down");
      const stick = await control(page, ".lw-stick");
      const push = 0.8 * stick.r;
      let ship = null;
      // The ship at rest: two looks at two of the game's frames agree. A
      // held arrow moves it on every frame, so the same place in two
      // frames means the game has seen the arrow let go; a second look at
      // the same frame says nothing.
      const atRest = async (what, regions, find) => {
        let previous = null;
        await frameUntil(page, what, regions, (s) => {
          if (previous && s.frame === previous.frame)
            return false;
          const now = find(s);
          const same = now && previous && previous.at && now.x === previous.at.x && now.y === previous.at.y;
          previous = { frame: s.frame, at: now };
          return same;
        });
        return previous.at;
      };
      const row = [box(ShipStartX, ShipStartY, ShipMaxX - ShipStartX + ship0.width, ship0.height)];
      const inRow = (s) => findPicture(s, ship0, ShipStartX, ShipStartY, ShipMaxX, ShipStartY, 0.8);
      await fingers.down(1, stick.x, stick.y);
      await fingers.move(1, stick.x + push, stick.y);
      await frameUntil(page, () => `the stick did not fly the ship right (${JSON.stringify(ship)})`, row,
        (s) => (ship = inRow(s)) && ship.x > ShipStartX + 40);
      // Back to the stick's centre: it holds nothing there.
      await fingers.move(1, stick.x, stick.y);
      const movedX = (await atRest("the ship did not stop at the stick's centre", row, inRow)).x;
      await fingers.move(1, stick.x, stick.y + push);
      const column = [box(movedX, ShipStartY, ship0.width, ShipMaxY - ShipStartY + ship0.height)];
      const inColumn = (s) => findPicture(s, ship0, movedX, ShipStartY, movedX, ShipMaxY, 0.8);
      await frameUntil(page, () => `the stick did not fly the ship down (${JSON.stringify(ship)})`, column,
        (s) => (ship = inColumn(s)) && ship.y > ShipStartY + 30);
      await fingers.up(1);
      const rest = await atRest("the ship did not come to rest", column, inColumn);
      const shipX = rest.x, shipY = rest.y;
      assert.ok(await page.evaluate(() => !document.querySelector(".lw-stick").classList.contains("lw-active")),
        "the stick stayed active after the finger lifted");

      step("fire held fires");
      const fire = await control(page, ".lw-fire");
      const shotRow = (y) => [box(shipX + 88, y + 16, 1920 - shipX - 88, pictures.rapid.height)];
      const shotIn = (s, y) => findPicture(s, pictures.rapid, shipX + 88, y + 16, 1920 - pictures.rapid.width, y + 16, 0.9);
      await fingers.down(2, fire.x, fire.y);
      await frameUntil(page, "holding fire fired no shot", shotRow(shipY), (s) => shotIn(s, shipY));
      await fingers.up(2);

      step("stick and fire at once");
      // Up to the top of its area while firing: the shots fired there fly
      // in the ship's row.
      await fingers.down(3, stick.x, stick.y);
      await fingers.move(3, stick.x, stick.y - push);
      await fingers.down(4, fire.x, fire.y);
      const top = [box(shipX, ShipMinY, 1920 - shipX, ship0.height)];
      await frameUntil(page, "stick and fire together did not fly up while firing", top,
        (s) => matchAt(s, ship0, shipX, ShipMinY) > 0.8 && shotIn(s, ShipMinY));
      await fingers.liftAll();

      step("each weapon button lights its card and itself");
      for (const card of [1, 2, 0]) {
        const button = await control(page, `.lw-weapon${card + 1}`);
        await fingers.tap(button.x, button.y);
        await frameUntil(page, `weapon button ${card + 1} did not light card ${card + 1}`,
          Regions.cards.concat(Regions.shipAt(shipX, ShipMinY)),
          (s) => selectedCard(s) === card && matchAt(s, pictures.modes[card], shipX, ShipMinY) > 0.8);
        await until(page, `weapon button ${card + 1} is not lit`,
          (n) => document.querySelector(`.lw-weapon${n}`).classList.contains("lw-lit") &&
                 document.querySelectorAll(".lw-weapon.lw-lit").length === 1, card + 1);
      }
    };
    for (let attempt = 1; ; attempt++) {
      try {
        await shipSteps();
        break;
      } catch (error) {
        await fingers.liftAll();
        if (attempt === 3 || !(await playEnded(page)))
          throw error;
        step(`play ended under the test (${error.message}); again in a fresh game`);
        // The result has slid in: a tap returns to the title.
        await fingers.tap(viewport.width / 2, viewport.height / 2);
        await frameUntil(page, "a tap on the result did not return to the title", Regions.title, isTitle);
        await fingers.tap(viewport.width / 2, viewport.height / 2);
        await frameUntil(page, "a tap did not start play again", Regions.shipAt(ShipStartX, ShipStartY),
          (s) => matchAt(s, ship0, ShipStartX, ShipStartY) > 0.9);
      }
    }
    const fire = await control(page, ".lw-fire");

    step("mute and unmute");
    const mute = await control(page, ".lw-mute");
    const muted = () => document.querySelector(".lw-touch").classList.contains("lw-muted");
    await fingers.tap(mute.x, mute.y);
    await until(page, "the mute button did not silence the sound", lastQuarterSecond, "silent");
    await until(page, "the mute button does not show the sound muted", muted);
    await fingers.tap(mute.x, mute.y);
    await until(page, "the mute button did not bring the sound back", lastQuarterSecond, "loud");
    await until(page, "the mute button still shows the sound muted", () => !document.querySelector(".lw-touch").classList.contains("lw-muted"));

    step("pause and resume");
    const pause = await control(page, ".lw-pause");
    await fingers.tap(pause.x, pause.y);
    await frameUntil(page, "the pause button showed no pause panel", Regions.panel, panelShown);
    await until(page, "the pause button does not show the pause",
      () => document.querySelector(".lw-touch").classList.contains("lw-paused"));
    const pausedAt = await framesShown(page);
    await fingers.tap(pause.x, pause.y);
    await frameUntil(page, "the pause button did not resume", Regions.panel, (s) => !panelShown(s));
    await until(page, "no frames after resuming", (n) => Module.framesShown > n + 2, pausedAt);

    step("upright: the hint, and play pauses");
    await page.setViewport(upright(viewport));
    await until(page, "no hint to turn the device",
      (shown) => eval(shown)() && !document.querySelector(".lw-fire").offsetParent, hintShown.toString());
    await frameUntil(page, "turning upright did not pause play", Regions.panel, panelShown);
    await page.setViewport(viewport);
    await until(page, "the hint stayed after turning back",
      (shown) => !eval(shown)() && !!document.querySelector(".lw-fire").offsetParent, hintShown.toString());
    const resume = await control(page, ".lw-pause");
    await fingers.tap(resume.x, resume.y);
    await frameUntil(page, "the pause button did not resume after turning back", Regions.panel, (s) => !panelShown(s));

    step("a key hides the controls, a touch brings them back");
    await page.keyboard.press("Shift");
    await until(page, "a key press left the controls shown", controlsShown, "none");
    await fingers.tap(fire.x, fire.y);
    await until(page, "a touch did not bring the controls back", controlsShown, "play");
    step("so does a gamepad");
    // A scripted pad with the standard mapping, its A button held.
    await page.evaluate(() => {
      const pad = { id: "test pad", index: 0, connected: true, mapping: "standard", timestamp: performance.now(),
                    axes: [0, 0, 0, 0],
                    buttons: Array.from({ length: 17 }, (_, i) => ({ pressed: i === 0, touched: i === 0, value: i === 0 ? 1 : 0 })) };
      window.testPad = pad;
      navigator.getGamepads = () => [pad];
      const event = new Event("gamepadconnected");
      event.gamepad = pad;
      window.dispatchEvent(event);
    });
    await until(page, "a gamepad's button left the controls shown", controlsShown, "none");
    await page.evaluate(() => {
      testPad.buttons[0] = { pressed: false, touched: false, value: 0 };
      testPad.timestamp = performance.now();
    });
    await fingers.tap(fire.x, fire.y);
    await until(page, "a touch did not bring the controls back after the gamepad", controlsShown, "play");

    step("back returns to the title");
    const back = await control(page, ".lw-back");
    await fingers.tap(back.x, back.y);
    await frameUntil(page, "the back button did not return to the title", Regions.title, isTitle);
    assert.equal(findPicture(await frame(page, Regions.shipArea), ship0, ShipMinX, ShipMinY, ShipMaxX, ShipMaxY, 0.8),
      null, "a ship on the title");
    await until(page, "the title shows no tap prompt after back", controlsShown, "title");

    step("no gesture scrolls or zooms the page");
    const centre = { x: viewport.width / 2, y: viewport.height / 2 };
    await cdp.send("Input.synthesizeScrollGesture", { ...centre, yDistance: -200, xDistance: -100, gestureSourceType: "touch" });
    await cdp.send("Input.synthesizePinchGesture", { ...centre, scaleFactor: 2.5, gestureSourceType: "touch" });
    await cdp.send("Input.synthesizeTapGesture", { ...centre, tapCount: 2, gestureSourceType: "touch" });
    await waitFrames(page, 3);
    const view = await page.evaluate(() => ({ x: scrollX, y: scrollY, scale: visualViewport.scale,
      left: visualViewport.offsetLeft, top: visualViewport.offsetTop,
      selected: String(getSelection()), width: document.documentElement.scrollWidth, height: document.documentElement.scrollHeight }));
    assert.deepEqual(view, { x: 0, y: 0, scale: 1, left: 0, top: 0, selected: "",
      width: viewport.width, height: viewport.height }, "the page moved under a gesture");

    assert.deepEqual(log.problems, [], "the page reported problems");
  } catch (error) {
    const keep = fs.mkdtempSync(path.join(os.tmpdir(), `lanewarden-web-touch-run${run}-`));
    fs.writeFileSync(path.join(keep, "last-screenshot.png"), await page.screenshot({ type: "png" }));
    fs.writeFileSync(path.join(keep, "console.txt"), log.lines.concat(log.problems).join("\n") + "\n");
    error.message += `\n  (last screenshot and console kept in ${keep})`;
    throw error;
  } finally {
    await page.close();
  }
}

// Where the game's pictures name its keys, in its 1920 x 1080 frame (the
// title text drawn at 210, 300), and the text of the play field's strips:
// the test's own record of the pictures, not the page's.
const KeyHints = {
  title: [box(692, 558, 539, 100), box(359, 681, 1202, 84)],  // "Press Enter", "End"; the keys' box
  play: [box(1621, 65, 250, 45), box(1557, 975, 314, 15)],    // "P · pause ... F11"; "ARROWS move · SPACE fire"
  pause: [box(699, 461, 130, 64), box(699, 553, 130, 64), box(677, 692, 566, 68)],  // the P and Esc caps; the lines below
  result: [box(332, 925, 478, 26)],                                                 // "Press Esc to return to the title"
};
const StripText = [
  box(52, 62, 411, 62), box(577, 64, 766, 66), box(1621, 65, 250, 45),              // name, waves' bar, hints
  box(19, 946, 110, 120), box(132, 952, 170, 80), box(671, 952, 566, 109),          // gauge, lives, weapon cards
  box(1557, 975, 314, 53), box(1447, 1046, 424, 15),                                 // hints, the base's line
];
const Sizes = [
  ["phone 844x390", Phone],
  ["phone 667x375", { ...Phone, width: 667, height: 375, deviceScaleFactor: 2 }],
  ["tablet 1180x820", Tablet],
  ["tablet 1366x1024", { ...Tablet, width: 1366, height: 1024 }],
];

// In the page: what covers each of `hints` (canvas boxes) on the page, and
// which controls in sight overlap any of `avoid`. A hint is covered when
// touch words in full sight hold its whole box and are what the page shows
// on top at its centre.
function coverage(hints, avoid) {
  const canvas = document.getElementById("canvas").getBoundingClientRect();
  const scale = canvas.width / 1920;
  const onPage = (b) => ({ left: canvas.left + b.x * scale, top: canvas.top + b.y * scale,
                           right: canvas.left + (b.x + b.width) * scale, bottom: canvas.top + (b.y + b.height) * scale });
  const inSight = (e) => {
    for (let at = e; at; at = at.parentElement) {
      const style = getComputedStyle(at);
      if (style.display === "none" || style.visibility === "hidden" || Number(style.opacity) < 0.99)
        return false;
    }
    return true;
  };
  const words = [...document.querySelectorAll(".lw-word")].filter(inSight);
  const uncovered = hints.filter((hint) => {
    const h = onPage(hint);
    const holder = words.find((e) => {
      const r = e.getBoundingClientRect();
      return r.left <= h.left + 0.5 && r.top <= h.top + 0.5 && r.right >= h.right - 0.5 && r.bottom >= h.bottom - 0.5;
    });
    if (!holder)
      return true;
    // What a finger would meet there, were the words not see-through to
    // touches: the words, not the canvas or anything over them.
    const layers = [...document.querySelectorAll(".lw-words, .lw-word, .lw-word *")];
    layers.forEach((e) => { e.style.pointerEvents = "auto"; });
    const top = document.elementFromPoint((h.left + h.right) / 2, (h.top + h.bottom) / 2);
    layers.forEach((e) => { e.style.pointerEvents = ""; });
    return !top || top.closest(".lw-word") !== holder;
  }).map((b) => [b.x, b.y, b.width, b.height].join(","));
  // Controls faint or dimmed (in a pause) still cover what is under them.
  const controls = [...document.querySelectorAll(".lw-stick, .lw-button, #fullscreen")]
    .filter((e) => e.offsetParent !== null && e.getBoundingClientRect().width > 0);
  const overlaps = [];
  for (const e of controls) {
    const r = e.getBoundingClientRect();
    const x = r.left + r.width / 2, y = r.top + r.height / 2, radius = r.width / 2;
    for (const b of avoid) {
      const a = onPage(b);
      const dx = Math.max(a.left - x, 0, x - a.right), dy = Math.max(a.top - y, 0, y - a.bottom);
      if (Math.hypot(dx, dy) < radius)
        overlaps.push(`${e.className || e.id} over ${[b.x, b.y, b.width, b.height].join(",")}`);
    }
  }
  return { uncovered, overlaps };
}

// The touch words over the key hints of the title, play and the pause
// panel at a phone's or a tablet's size, no control over a hint or the
// strips' text, a key bringing the key hints back and a touch the words;
// upright, only the hint to turn the device. Each failure is kept, so
// one run tells all that is wrong.
async function hintsAtSize(browser, name, viewport) {
  const { page, log } = await openPage(browser, viewport);
  const fingers = new Fingers(await page.createCDPSession());
  const failures = [];
  const check = async (what, hints, avoid) => {
    const { uncovered, overlaps } = await page.evaluate(coverage, hints, avoid);
    if (uncovered.length)
      failures.push(`${what}: no touch words over the key hints at ${uncovered.join(" and ")}`);
    if (overlaps.length)
      failures.push(`${what}: ${overlaps.join("; ")}`);
  };
  // The words of a screen in full sight (the title's fade done), or a
  // failure once the wait is over.
  const settled = async (what, selector) => {
    try {
      await until(page, `${what}: no touch words`, (selector) =>
        [...document.querySelectorAll(selector)].some((e) => e.offsetParent && getComputedStyle(e).opacity === "1"), selector);
    } catch (error) {
      failures.push(error.message);
    }
  };
  const wordsShown = () => [...document.querySelectorAll(".lw-word")].some((e) => e.offsetParent !== null);
  try {
    await frameUntil(page, "no title screen", Regions.title, isTitle);
    // The title's text has faded in after 128 frames.
    await until(page, "the title did not fade in", () => Module.framesShown > 130);
    await settled("title", ".lw-w-start");
    await check("title", KeyHints.title, KeyHints.title);

    await fingers.tap(viewport.width / 2, viewport.height / 2);
    await frameUntil(page, "a tap did not start play", Regions.shipAt(ShipStartX, ShipStartY),
      (s) => matchAt(s, ship0, ShipStartX, ShipStartY) > 0.9);
    await until(page, "no play controls", controlsShown, "play");
    // The controls at once, the words later: the pause holds play, which
    // enemies could otherwise end while the test waits.
    await check("play", [], StripText);

    const pauseButton = await control(page, ".lw-pause");
    await fingers.tap(pauseButton.x, pauseButton.y);
    await frameUntil(page, "the pause button showed no pause panel", Regions.panel, panelShown);
    await settled("pause", ".lw-w-cap");
    await check("pause", KeyHints.pause, StripText.concat(KeyHints.pause));

    // A keyboard's player, on a device with both: the key hints, as drawn;
    // the next touch (resuming) brings the words back.
    await page.keyboard.press("Shift");
    try {
      await until(page, "a key left touch words over the key hints", (shown) => !eval(shown)(), wordsShown.toString());
    } catch (error) {
      failures.push(error.message);
    }
    await fingers.tap(pauseButton.x, pauseButton.y);
    await frameUntil(page, "the pause button did not resume after a key", Regions.panel, (s) => !panelShown(s));
    await settled("play, touched after a key", ".lw-w-top");
    await check("play, touched after a key", KeyHints.play, StripText);

    // Upright the page asks to turn the device, over everything.
    await page.setViewport(upright(viewport));
    await until(page, "no hint to turn the device", (shown) => eval(shown)(), hintShown.toString());
    const upShown = await page.evaluate(() => [...document.querySelectorAll(".lw-stick, .lw-button")]
      .filter((e) => e.offsetParent !== null).map((e) => e.className));
    if (upShown.length)
      failures.push(`upright: controls over the hint to turn the device: ${upShown.join(", ")}`);
    if (log.problems.length)
      failures.push(`the page reported problems: ${log.problems.join("; ")}`);
  } catch (error) {
    failures.push(error.message);
  }
  if (failures.length) {
    const keep = fs.mkdtempSync(path.join(os.tmpdir(), `lanewarden-web-touch-hints-`));
    fs.writeFileSync(path.join(keep, "last-screenshot.png"), await page.screenshot({ type: "png" }));
    fs.writeFileSync(path.join(keep, "console.txt"), log.lines.concat(log.problems).join("\n") + "\n");
    failures.push(`(last screenshot and console kept in ${keep})`);
  }
  await page.close();
  return failures;
}

// Play left alone ends (the enemies reach the base); on the result the
// touch words replace "Press Esc", and a tap returns to the title, as Esc
// does (play's back button is gone once play has ended).
async function resultByTouch(browser, viewport) {
  const { page, log } = await openPage(browser, viewport);
  const fingers = new Fingers(await page.createCDPSession());
  try {
    await frameUntil(page, "no title screen", Regions.title, isTitle);
    await fingers.tap(viewport.width / 2, viewport.height / 2);
    await until(page, "no play controls", controlsShown, "play");
    // Left alone, play ends once enough enemies have passed the base; the
    // result slides in over a second.
    const end = Date.now() + 10 * Patience;
    while (!(await playEnded(page)))
      if (Date.now() > end)
        throw new Error(`play left alone did not end (waited ${10 * Patience / 1000} s)`);
    // Both checked, whatever the first finds.
    let words = "";
    try {
      await until(page, "no touch words on the result",
        () => [...document.querySelectorAll(".lw-w-result")].some((e) => e.offsetParent && getComputedStyle(e).opacity === "1"));
      const { uncovered } = await page.evaluate(coverage, KeyHints.result, []);
      if (uncovered.length)
        words = `no touch words over the result's key hint at ${uncovered.join(" and ")}`;
    } catch (error) {
      words = error.message;
    }
    await fingers.tap(viewport.width / 2, viewport.height / 2);
    await frameUntil(page, "a tap on the result did not return to the title", Regions.title, isTitle);
    assert.equal(words, "");
    assert.deepEqual(log.problems, [], "the page reported problems");
  } finally {
    await page.close();
  }
}

// A desktop with a mouse and no touch: no controls over the game.
async function desktopShowsNone(browser) {
  const { page, log } = await openPage(browser, { width: 1920, height: 1080, deviceScaleFactor: 1 });
  try {
    await frameUntil(page, "no title screen", Regions.title, isTitle);
    await waitFrames(page, 2);
    assert.equal(await page.evaluate(() => document.documentElement.classList.contains("lw-touch-on")), false,
      "touch controls on a desktop");
    assert.equal(await page.evaluate(controlsShown, "none"), true, "touch controls on a desktop");
    assert.deepEqual(log.problems, [], "the page reported problems");
  } finally {
    await page.close();
  }
}

// Screenshots to look at: the title, play, play with a thumb on the stick
// and one on fire, the pause, the hint upright, at phone, tablet and
// desktop sizes.
async function takeShots(browser, folder) {
  fs.mkdirSync(folder, { recursive: true });
  const sizes = [
    ["phone-844x390", Phone],
    ["phone-667x375", { ...Phone, width: 667, height: 375, deviceScaleFactor: 2 }],
    ["tablet-1180x820", Tablet],
    ["tablet-1366x1024", { ...Tablet, width: 1366, height: 1024 }],
    ["desktop-touch-1920x1080", { width: 1920, height: 1080, deviceScaleFactor: 1, hasTouch: true }],
    ["desktop-2560x1440", { width: 2560, height: 1440, deviceScaleFactor: 1 }],
  ];
  for (const [name, viewport] of sizes) {
    const { page } = await openPage(browser, viewport);
    const fingers = new Fingers(await page.createCDPSession());
    try {
      await frameUntil(page, "no title screen", Regions.title, isTitle);
      // The title's text faded in.
      await until(page, "the title did not fade in", () => Module.framesShown > 130);
      await page.screenshot({ path: path.join(folder, `${name}-title.png`) });
      if (!viewport.hasTouch)
        continue;
      await fingers.tap(viewport.width / 2, viewport.height / 2);
      await until(page, "no play controls", controlsShown, "play");
      await waitFrames(page, 90);
      await page.screenshot({ path: path.join(folder, `${name}-play.png`) });
      const stick = await control(page, ".lw-stick"), fire = await control(page, ".lw-fire");
      await fingers.down(1, stick.x + 10, stick.y - 10);
      await fingers.move(1, stick.x + 10 + 0.6 * stick.r, stick.y - 10 - 0.6 * stick.r);
      await fingers.down(2, fire.x, fire.y);
      await waitFrames(page, 30);
      await page.screenshot({ path: path.join(folder, `${name}-thumbs.png`) });
      await fingers.liftAll();
      const pauseButton = await control(page, ".lw-pause");
      await fingers.tap(pauseButton.x, pauseButton.y);
      await frameUntil(page, "no pause panel", Regions.panel, panelShown);
      await until(page, "no pause words", () => !!document.querySelector(".lw-w-cap").offsetParent);
      await page.screenshot({ path: path.join(folder, `${name}-pause.png`) });
      await fingers.tap(pauseButton.x, pauseButton.y);
      if (viewport.isMobile) {
        await page.setViewport(upright(viewport));
        await until(page, "no hint", (shown) => eval(shown)(), hintShown.toString());
        await page.screenshot({ path: path.join(folder, `${name}-upright.png`) });
      }
    } finally {
      await page.close();
    }
  }
}

const server = await serveFolder(dist);
const browser = await startBrowser();
let failed = 0;
try {
  for (let run = 1; run <= runs; run++) {
    for (const [name, viewport] of [["phone", Phone], ["tablet", Tablet]]) {
      const started = Date.now();
      try {
        await playByTouch(browser, viewport, run);
        console.log(`ok ${run} - ${name} ${viewport.width}x${viewport.height}: played by touch in ` +
                    `${((Date.now() - started) / 1000).toFixed(1)} s`);
      } catch (error) {
        failed++;
        console.log(`not ok ${run} - ${name}: ${error.message}`);
      }
    }
  }
  for (let run = 1; run <= runs; run++) {
    for (const [name, viewport] of Sizes) {
      const failures = await hintsAtSize(browser, name, viewport);
      if (failures.length) {
        failed++;
        console.log(`not ok ${run} - ${name}: ${failures.join("\n  ")}`);
      } else {
        console.log(`ok ${run} - ${name}: touch words over the key hints of title, play and pause, no control over them`);
      }
    }
  }
  try {
    const started = Date.now();
    await resultByTouch(browser, Phone);
    console.log(`ok - the result by touch, in ${((Date.now() - started) / 1000).toFixed(1)} s`);
  } catch (error) {
    failed++;
    console.log(`not ok - the result by touch: ${error.message}`);
  }
  try {
    await desktopShowsNone(browser);
    console.log("ok - no touch controls on a desktop");
  } catch (error) {
    failed++;
    console.log(`not ok - desktop: ${error.message}`);
  }
  if (shots) {
    await takeShots(browser, shots);
    console.log(`screenshots in ${shots}`);
  }
} finally {
  await browser.close();
  server.close();
}
console.log(failed ? `${failed} checks failed` : `all ${runs} touch runs passed`);
process.exit(failed ? 1 : 0);
