// The browser build end to end: build-web/dist served on the loopback
// address, played in Debian's headless Chromium through the DevTools
// protocol with real key events, and checked in screenshots against the
// pictures of img/: the title, Enter starting play with the ship at its
// start and the sound heard, M muting and unmuting it, P pausing the game
// and its sound and resuming them, held arrows moving
// it, Space firing, Z / X / C lighting the weapon
// cards, Esc back to the title, End ending the game; no error on the
// console. Then the title once more, drawn through WebGL. Every wait is for
// what it checks, never for a fixed time.
//
//   node tests/web/e2e.mjs [--dist DIR] [--runs N] [--keep DIR]
//
// Exit status 0 when every run passed. A failing run keeps its last
// screenshot and the page's console in a folder it names.
import assert from "node:assert/strict";
import fs from "node:fs";
import os from "node:os";
import path from "node:path";
import { fileURLToPath } from "node:url";

import { startBrowser, serveFolder } from "./browser.mjs";
import { Image, Shot, findPicture, loadPicture, matchAt, titleDifference } from "./pictures.mjs";

const here = path.dirname(fileURLToPath(import.meta.url));
const repo = path.resolve(here, "../..");
const args = process.argv.slice(2);
const option = (name, fallback) => {
  const i = args.indexOf(name);
  return i >= 0 ? args[i + 1] : fallback;
};
const dist = path.resolve(option("--dist", path.join(repo, "build-web/dist")));
const runs = Number(option("--runs", "1"));
const img = (name) => path.join(repo, "img", name);

// Where the game draws: the ship's start and its area, the weapon cards of
// the bottom strip, the title text.
const ShipStartX = 200, ShipStartY = 508;
const ShipMinX = 50, ShipMaxX = 1000, ShipMinY = 150, ShipMaxY = 866;
const CardX = [671, 864, 1057], CardY = 981, CardWidth = 180, CardHeight = 80;
const TitleTextX = 210, TitleTextY = 300;
// Generous: the waits end as soon as their check holds, and a busy machine
// may be slow to start the page.
const Patience = 30000;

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
    hits += Math.abs(c[0] - d.colour[0]) <= 12 && Math.abs(c[1] - d.colour[1]) <= 12 &&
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
  whole: [box(0, 0, 1920, 1080)],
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

// Runs in the page before the game: SDL fills a ScriptProcessorNode's
// output block by block; each block's peak is kept, so the test hears what
// the page sends to the speakers.
function listenToTheGame() {
  window.lanewardenHeard = { blocks: [], rate: 0 };
  const create = AudioContext.prototype.createScriptProcessor;
  AudioContext.prototype.createScriptProcessor = function (...args) {
    const node = create.apply(this, args);
    const heard = window.lanewardenHeard;
    heard.rate = this.sampleRate;
    let handler = null;
    Object.defineProperty(node, "onaudioprocess", {
      get: () => handler,
      set: (fill) => {
        handler = (event) => {
          fill.call(node, event);
          let peak = 0;
          for (let c = 0; c < event.outputBuffer.numberOfChannels; c++)
            for (const v of event.outputBuffer.getChannelData(c))
              peak = Math.max(peak, Math.abs(v));
          heard.blocks.push({ frames: event.outputBuffer.length, peak });
          if (heard.blocks.length > 400)
            heard.blocks.splice(0, 200);
        };
        node.addEventListener("audioprocess", handler);
      },
    });
    return node;
  };
}

// In the page: whether the output's last quarter second is loud (some
// block over a tenth of full scale) or silent (every block zero).
function lastQuarterSecond(want) {
  const heard = window.lanewardenHeard;
  let frames = 0, loud = false, silent = true;
  for (let i = heard.blocks.length - 1; i >= 0 && frames < heard.rate / 4; i--) {
    frames += heard.blocks[i].frames;
    loud ||= heard.blocks[i].peak > 0.1;
    silent &&= heard.blocks[i].peak === 0;
  }
  return frames >= heard.rate / 4 && (want === "loud" ? loud : silent);
}

async function playOnce(browser, url, run) {
  const page = await browser.newPage();
  const consoleLines = [];
  const problems = [];
  page.on("console", (m) => {
    consoleLines.push(`${m.type()}: ${m.text()}`);
    if (m.type() === "error")
      problems.push(`console error: ${m.text()}`);
  });
  page.on("pageerror", (e) => problems.push(`page error: ${e.message}`));
  page.on("requestfailed", (r) => problems.push(`request failed: ${r.url()}`));
  await page.setViewport({ width: 1920, height: 1080, deviceScaleFactor: 1 });
  await page.evaluateOnNewDocument(listenToTheGame);

  const screenshot = async (regions) => {
    const images = [];
    for (const clip of regions)
      images.push(Image.fromPng(await page.screenshot({ type: "png", optimizeForSpeed: true, clip }), clip.x, clip.y));
    return new Shot(images);
  };
  // Screenshots of `regions` until `ok` holds for one; fails with `what`
  // otherwise.
  const shootUntil = async (what, regions, ok, ms = Patience) => {
    const end = Date.now() + ms;
    for (;;) {
      const shot = await screenshot(regions);
      if (ok(shot))
        return shot;
      if (Date.now() > end)
        throw new Error(`${typeof what === "function" ? what() : what} (waited ${ms / 1000} s)`);
    }
  };
  // Holds a key until what it should do shows: the game reads held keys
  // once a frame, and a busy machine may show it frames later.
  const holdUntil = async (key, what, regions, ok) => {
    await page.keyboard.down(key);
    try {
      return await shootUntil(what, regions, ok);
    } finally {
      await page.keyboard.up(key);
    }
  };

  // Holds a key across `frames` frames of the game: arrows move the ship
  // by a set step each frame it sees them held.
  const holdFrames = async (key, frames) => {
    const from = await page.evaluate(() => Module.framesShown);
    await page.keyboard.down(key);
    try {
      await page.waitForFunction((n) => Module.framesShown >= n, { polling: 5, timeout: Patience }, from + frames);
    } finally {
      await page.keyboard.up(key);
    }
  };

  try {
    await page.goto(url);
    // The title, its text fading in over the scrolling back layer.
    await shootUntil("no title screen", Regions.title, isTitle);
    await shootUntil("the title text never showed in full", Regions.title,
      (s) => isTitle(s) && titleTextShown(s) > 0.95);
    const firstFrame = consoleLines.find((l) => l.includes("first frame"));
    assert.ok(firstFrame, "the page printed no first-frame figure");

    // Enter: play, the ship at its start with weapon 1 lit.
    await holdUntil("Enter", "no ship at its start after Enter", Regions.shipAt(ShipStartX, ShipStartY),
      (s) => matchAt(s, pictures.modes[0], ShipStartX, ShipStartY) > 0.9);
    await shootUntil("weapon 1 is not the lit card at the start", Regions.cards, (s) => selectedCard(s) === 0);

    // The browser lets a page sound once a key has been pressed: the play
    // theme is heard. M held until the output falls silent, then again
    // until it is heard once more.
    const heard = (want) => page.waitForFunction(lastQuarterSecond, { polling: 20, timeout: Patience }, want);
    await heard("loud").catch(() => { throw new Error("no sound after Enter"); });
    for (const want of ["silent", "loud"]) {
      await page.keyboard.down("m");
      try {
        await heard(want).catch(() => { throw new Error(`M did not make the sound ${want}`); });
      } finally {
        await page.keyboard.up("m");
      }
      // Two frames with M up: the next press is a new one.
      const from = await page.evaluate(() => Module.framesShown);
      await page.waitForFunction((n) => Module.framesShown >= n, { polling: 5, timeout: Patience }, from + 2);
    }

    // P pauses: the panel shows, no game frame passes and the sound stops
    // while the page paints on; P again and play goes on, with its music.
    const panelShown = (s) => matchAt(s, pictures.paused, 0, 0) > 0.9;
    await page.keyboard.press("p");
    await shootUntil("P showed no pause panel", Regions.panel, panelShown);
    const pausedAt = await page.evaluate(() => Module.framesShown);
    await heard("silent").catch(() => { throw new Error("sound went on while paused"); });
    assert.equal(await page.evaluate(() => Module.framesShown), pausedAt, "game frames passed while paused");
    await page.keyboard.press("p");
    await shootUntil("P again did not resume", Regions.panel, (s) => !panelShown(s));
    await page.waitForFunction((n) => Module.framesShown > n + 2, { polling: 5, timeout: Patience }, pausedAt);
    await heard("loud").catch(() => { throw new Error("no sound after the pause"); });

    // Held arrows move it: right, then down.
    let ship = null;
    // The game runs on while the test looks, so each look is kept small:
    // the ship is sought along its row, then along its column.
    await holdFrames("ArrowRight", 20);
    const row = Regions.shipRow(ShipStartX, ShipStartY);
    await shootUntil("Right did not move the ship right", row,
      (s) => (ship = findPicture(s, ship0, ShipStartX, ShipStartY, ShipMaxX, ShipStartY, 0.8)) !== null &&
             ship.x > ShipStartX + 40);
    const movedX = ship.x;
    await holdFrames("ArrowDown", 20);
    const column = Regions.shipColumn(movedX, ShipStartY);
    const inColumn = (s) => findPicture(s, ship0, movedX, ShipStartY, movedX, ShipMaxY, 0.8);
    await shootUntil("Down did not move the ship down", column,
      (s) => (ship = inColumn(s)) !== null && ship.y > ShipStartY + 30);
    // Released, the ship comes to rest; two shots in a row agree.
    let previous = null;
    await shootUntil(() => `the ship did not come to rest (last seen at ${JSON.stringify(previous)}, moved down to ${JSON.stringify(ship)})`, column, (s) => {
      const now = inColumn(s);
      const same = now && previous && now.x === previous.x && now.y === previous.y;
      previous = now;
      return same;
    });
    const shipX = previous.x, shipY = previous.y;

    // Space fires: rapid shots leave the nose and fly along the ship's row.
    const shotRow = [box(shipX + 88, shipY + 16, 1920 - shipX - 88, pictures.rapid.height)];
    const shotInRow = (s) => findPicture(s, pictures.rapid, shipX + 88, shipY + 16, 1920 - pictures.rapid.width, shipY + 16, 0.9);
    assert.equal(shotInRow(await screenshot(shotRow)), null, "a shot before Space");
    await holdUntil(" ", "Space fired no shot", shotRow, (s) => shotInRow(s) !== null);

    // X, C, Z: the card lights up and the ship shows the mode.
    for (const [key, card] of [["x", 1], ["c", 2], ["z", 0]])
      await holdUntil(key, `${key.toUpperCase()} did not light card ${card + 1}`,
        Regions.cards.concat(Regions.shipAt(shipX, shipY)),
        (s) => selectedCard(s) === card && matchAt(s, pictures.modes[card], shipX, shipY) > 0.8);

    // Esc: back to the title, with no ship.
    await holdUntil("Escape", "Esc did not return to the title", Regions.title, isTitle);
    assert.equal(findShip(await screenshot(Regions.shipArea)), null, "a ship on the title");

    // End on the title ends the game; the page says so.
    await page.keyboard.down("End");
    await page.waitForSelector("#ended", { visible: true, timeout: Patience });
    await page.keyboard.up("End");

    assert.deepEqual(problems, [], "the page reported problems");
    return firstFrame;
  } catch (error) {
    const keep = fs.mkdtempSync(path.join(os.tmpdir(), `lanewarden-web-e2e-run${run}-`));
    fs.writeFileSync(path.join(keep, "last-screenshot.png"), await page.screenshot({ type: "png" }));
    fs.writeFileSync(path.join(keep, "console.txt"), consoleLines.concat(problems).join("\n") + "\n");
    error.message += `\n  (last screenshot and console kept in ${keep})`;
    throw error;
  } finally {
    await page.close();
  }
}

// Forced onto WebGL (SwiftShader here, slow but complete), the page still
// shows the title, drawn by SDL's renderer, with no error.
async function titleOnWebGl(browser, url) {
  const page = await browser.newPage();
  const problems = [];
  page.on("console", (m) => m.type() === "error" && problems.push(`console error: ${m.text()}`));
  page.on("pageerror", (e) => problems.push(`page error: ${e.message}`));
  await page.setViewport({ width: 1920, height: 1080, deviceScaleFactor: 1 });
  try {
    await page.goto(url);
    await page.waitForFunction(() => Module.framesShown > 0, { polling: 50, timeout: Patience });
    const end = Date.now() + Patience;
    let difference = "";
    do {
      const whole = await page.screenshot({ type: "png", optimizeForSpeed: true });
      difference = titleDifference(new Shot([Image.fromPng(whole)]), pictures.title);
    } while (difference && Date.now() < end);
    assert.equal(difference, "", "no title on WebGL");
    assert.match(await page.evaluate(() => Module.lanewardenRenderer), /^opengles2/);
    assert.deepEqual(problems, [], "the page reported problems");
  } finally {
    await page.close();
  }
}

const server = await serveFolder(dist);
const browser = await startBrowser();
let failed = 0;
try {
  for (let run = 1; run <= runs; run++) {
    const started = Date.now();
    try {
      const firstFrame = await playOnce(browser, `${server.url}/`, run);
      console.log(`ok ${run} - played through in ${((Date.now() - started) / 1000).toFixed(1)} s; ${firstFrame.replace(/^\w+: /, "")}`);
    } catch (error) {
      failed++;
      console.log(`not ok ${run} - ${error.message}`);
    }
  }
  try {
    await titleOnWebGl(browser, `${server.url}/?render=gpu`);
    console.log("ok - the title on WebGL");
  } catch (error) {
    failed++;
    console.log(`not ok - ${error.message}`);
  }
} finally {
  await browser.close();
  server.close();
}
console.log(failed ? `${failed} checks failed` : `all ${runs} runs and the WebGL title passed`);
process.exit(failed ? 1 : 0);
