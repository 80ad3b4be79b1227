// The page's loading in Chromium, with the server made to fail on purpose
// (serveFolder's faults):
// - what the first frame needs (the code, the title's pictures, the index)
//   missing (404), truncated, or cut off mid-body: a message a player
//   understands, the bar never full and marked failed, "Try again" that
//   works once the fault is gone, the detail on the console, and the
//   message inside the page on a phone too, the project's version in a
//   line of its own clear of it;
// - the page opened from a file: it must be served over http, and how;
// - the game stopping after its first frame: said so, with Try again;
// - the files after the first frame: a connection that breaks off is
//   tried again while the title plays on; a frame that needs a picture
//   still failing waits for it with word why, then goes on and draws it;
//   a picture the server does not have is given up, the player told, and
//   the game goes on; one that comes at another size than the index gave
//   is refused by the kit, and the game goes on;
// - the first screen: nothing but the title's files before the first
//   frame, within the byte budget, and the game never held up for a file
//   before it; over the emulated slow links of tests/web/first-screen.mjs,
//   the loading bar painted before the code could come, the game started
//   before the title's pictures are all in (with gzip), and the first
//   title frame within its limit (the median of three);
// - in Firefox, bodies that break off (the code, the title's pictures, and
//   the later files of a game in an iframe whose portal page moves on): no
//   error of the page.
// Every wait is for what it checks, never for a fixed time.
//
//   node tests/web/loading.mjs [--dist DIR] [--shots DIR] [--only TEXT]
//
// --shots keeps a screenshot of each message at desktop and phone sizes;
// --only runs the checks whose names hold TEXT.
import assert from "node:assert/strict";
import fs from "node:fs";
import path from "node:path";

import { serveFolder, servePage, startBrowser, startFirefox } from "./browser.mjs";
import { FirstScreenGoals, medianFirstScreen } from "./first-screen.mjs";
import { dist, img, option } from "./options.mjs";
import { Image, loadPicture, matchAt, Shot } from "./pictures.mjs";
import { publishedNames } from "./published.mjs";
import { ProjectVersion } from "./version.mjs";

const shots = option("--shots", "");
const only = option("--only", "");
const Patience = 60000;
// Bytes fetched before the first title frame, headers included. The goal,
// the first frame within 1.6 s at 10 Mbit/s and 100 ms round trip from a
// server that does not compress, leaves about 1.3 s of transfer after the
// round trips and the start: about 1.6 MB. The build is not there yet (the
// title's pictures alone are 0.64 MB, the code 1.1 MB of the 1.81 MB), so
// the budget holds it where it is, with a little room, and catches a
// regression; lower it as the code shrinks. Bytes, unlike times, do not
// depend on the machine's load.
const FirstScreenGoal = 1.6e6, FirstScreenBudget = 1.9e6;

const Desktop = { width: 1920, height: 1080 }, Phone = { width: 360, height: 640, isMobile: true, hasTouch: true };
const ShipStartX = 200, ShipStartY = 508;
const ship = loadPicture(img("PlayerMode1.png"));

if (shots)
  fs.mkdirSync(shots, { recursive: true });

// What the page shows of its loading.
const pageState = () => {
  // (A page without some of these, an older one, reads as not showing them.)
  const none = { hidden: true, classList: { contains: () => false }, textContent: "" };
  const loading = document.getElementById("loading"), status = document.getElementById("status");
  const retry = document.getElementById("retry") || none, bar = document.getElementById("bar");
  const notice = document.getElementById("notice") || none;
  const box = status.getBoundingClientRect();
  const version = loading.querySelector(".version") || none;
  const versionBox = version.getBoundingClientRect ? version.getBoundingClientRect() : box;
  const apart = (a, b) => a.bottom <= b.top || b.bottom <= a.top || a.right <= b.left || b.right <= a.left;
  return {
    shown: !loading.hidden,
    held: loading.classList.contains("held"),
    heading: (status.querySelector("strong") || { textContent: "" }).textContent,
    text: status.textContent,
    retry: retry.hidden ? "" : retry.textContent,
    barShown: !bar.hidden,
    barFailed: bar.classList.contains("failed"),
    fill: parseFloat(document.getElementById("fill").style.width) || 0,
    notice: notice.hidden ? "" : notice.textContent,
    frames: window.Module ? Module.framesShown : 0,
    // The message inside the page (nothing wider than the window) and on
    // top (no hint of the touch controls over it).
    fits: box.left >= 0 && box.right <= innerWidth && document.documentElement.scrollWidth <= innerWidth &&
          status.contains(document.elementFromPoint((box.left + box.right) / 2, (box.top + box.bottom) / 2)),
    version: version.textContent,
    // The version line: inside the page, seen, clear of the message and the bar.
    versionFits: versionBox.width > 0 && versionBox.left >= 0 && versionBox.right <= innerWidth &&
                 versionBox.top >= 0 && versionBox.bottom <= innerHeight && apart(versionBox, box) &&
                 (bar.hidden || apart(versionBox, bar.getBoundingClientRect())) &&
                 version.contains(document.elementFromPoint((versionBox.left + versionBox.right) / 2,
                                                            (versionBox.top + versionBox.bottom) / 2)),
  };
};

// A page of its own, its console kept. The page finds no service worker (as
// over plain http on the Internet): these checks are of the network, and a
// worker kept by an earlier check would answer for the server's faults
// (tests/web/offline.mjs tests the worker).
async function openPage(browser, url, size) {
  const page = await browser.newPage();
  await page.evaluateOnNewDocument(() => {
    delete Navigator.prototype.serviceWorker;
  });
  page.consoleLines = [];
  page.on("console", (m) => page.consoleLines.push(m.text()));
  page.on("pageerror", (e) => page.consoleLines.push(`page error: ${e.message}`));
  await page.setViewport({ deviceScaleFactor: 1, ...size });
  await page.goto(url, { waitUntil: "domcontentloaded" });
  return page;
}

// Resolves once `check(state)` holds for the page's state; throws with
// the last state if it does not within Patience.
// Looks every 50 ms; a page loading again (Try again) is looked at anew.
async function until(page, what, check) {
  const end = Date.now() + Patience;
  let state;
  for (;;) {
    try {
      state = await page.evaluate(pageState);
      if (check(state))
        return state;
    } catch (error) {
      if (!/context was destroyed|navigat/i.test(error.message))
        throw error;
    }
    if (Date.now() > end)
      throw new Error(`${what}: waited ${Patience / 1000} s; the page shows ${JSON.stringify(state)}`);
    await new Promise((later) => setTimeout(later, 50));
  }
}

async function untilServer(what, check) {
  const end = Date.now() + Patience;
  while (!check()) {
    if (Date.now() > end)
      throw new Error(`${what}: waited ${Patience / 1000} s`);
    await new Promise((later) => setTimeout(later, 20));
  }
}

async function untilConsole(page, what, pattern) {
  await untilServer(`${what}; the console: ${page.consoleLines.join(" | ")}`,
                    () => page.consoleLines.some((l) => pattern.test(l)));
}

async function shoot(page, name) {
  if (shots)
    await page.screenshot({ path: path.join(shots, `${name}.png`) });
}

// A server over dist/ whose faults a test sets and clears, counting the
// requests for each path.
async function faultyServer() {
  const faults = new Map(), asked = new Map();
  const server = await serveFolder(dist, {
    fault: (name) => {
      asked.set(name, (asked.get(name) || 0) + 1);
      const fault = faults.get(name);
      return typeof fault === "function" ? fault(asked.get(name)) : fault;
    },
  });
  server.faults = faults;
  server.asked = asked;
  return server;
}

// Each file's address by its plain name (the build names them by their
// content), and the files after the first frame, as the build's index
// lists them.
const names = fs.existsSync(dist) ? publishedNames(dist) : new Map();
const at = (plain) => `/${names.get(plain) || plain}`;
const indexFile = path.join(dist, at("lanewarden-files.json"));
const laterFiles = fs.existsSync(indexFile)
  ? JSON.parse(fs.readFileSync(indexFile, "utf8")).later.map((f) => `/${f.url || f.path}`) : [];
const failures = [];
async function check(name, run) {
  if (only && !name.includes(only))
    return;
  try {
    await run();
    console.log(`ok: ${name}`);
  } catch (error) {
    failures.push(name);
    console.log(`FAILED: ${name}\n  ${error.stack.replace(/\n/g, "\n  ")}`);
  }
}

// What the first frame needs, failing in each way the network fails; the
// message names the file as the website has it.
const quoted = (file) => file.slice(1).replace(/[.]/g, "\\.");
const StartFaults = [
  ["lanewarden.wasm", "missing", (f) => `missing on this website \\(${quoted(f)}\\)`],
  ["lanewarden-title.data", "missing", (f) => `missing on this website \\(${quoted(f)}\\)`],
  ["lanewarden-files.json", "missing", (f) => `missing on this website \\(${quoted(f)}\\)`],
  ["lanewarden.wasm", "truncated", (f) => `arrived damaged \\(${quoted(f)}\\)`],
  ["lanewarden-title.data", "truncated", (f) => `arrived damaged \\(${quoted(f)}\\)`],
  ["lanewarden.wasm", "dropped", () => "connection dropped"],
  ["lanewarden.js", "dropped", () => "connection dropped"],
  ["lanewarden-title.data", "refused", () => "connection dropped"],
].map(([plain, fault, says]) => ({ file: at(plain), fault, says: new RegExp(says(at(plain))) }));

const browser = await startBrowser();
const server = await faultyServer();
try {
  for (const { file, fault, says } of StartFaults) {
    for (const [sizeName, size] of [["desktop", Desktop], ["phone", Phone]]) {
      await check(`${file} ${fault}, at ${sizeName} size: the player told why`, async () => {
        server.faults.clear();
        server.faults.set(file, fault);
        const page = await openPage(browser, `${server.url}/`, size);
        try {
          const state = await until(page, "no message", (s) => s.heading !== "");
          assert.equal(state.heading, "LANEWARDEN could not start.");
          assert.match(state.text, says);
          assert.equal(state.retry, "Try again");
          assert.ok(state.barShown && state.barFailed, "the bar is not shown as failed");
          assert.ok(state.fill < 100, `the bar shows ${state.fill}% for a download that failed`);
          assert.ok(state.fits, "the message runs off the page");
          assert.equal(state.version, `version ${ProjectVersion}`);
          assert.ok(state.versionFits, "the version line is off the page, hidden or in the message's way");
          assert.ok(page.consoleLines.some((l) => l.startsWith("lanewarden: could not start: ") && l.includes(file.slice(1))),
                    `no detail on the console: ${page.consoleLines.join(" | ")}`);
          await shoot(page, `start-${fault}-${file.slice(1)}-${sizeName}`);
          if (sizeName === "desktop" && fault === "dropped" && file === at("lanewarden.wasm")) {
            // Once the fault is gone, trying again starts the game.
            server.faults.clear();
            await page.click("#retry");
            await until(page, "Try again did not start the game", (s) => s.frames > 0 && !s.shown);
          }
        } finally {
          await page.close();
        }
      });
    }
  }
  server.faults.clear();

  for (const [sizeName, size] of [["desktop", Desktop], ["phone", Phone]]) {
    await check(`opened from a file, at ${sizeName} size: served over http, and how`, async () => {
      const page = await openPage(browser, `file://${dist}/index.html`, size);
      try {
        const state = await until(page, "no message", (s) => s.heading !== "");
        assert.equal(state.heading, "LANEWARDEN could not start.");
        assert.match(state.text, /opened as a file/);
        assert.match(state.text, /scripts\/build\/web\.sh --serve/);
        assert.equal(state.retry, "", "Try again cannot help a page opened from a file");
        assert.ok(!state.barShown, "an empty bar for nothing to load");
        assert.ok(state.fits, "the message runs off the page");
        assert.equal(state.version, `version ${ProjectVersion}`);
        assert.ok(state.versionFits, "the version line is off the page, hidden or in the message's way");
        await shoot(page, `start-file-${sizeName}`);
      } finally {
        await page.close();
      }
    });
  }

  // How the game's code can fail after its first frame: the runtime's own
  // stop, and a trap (here a free of memory the game does not have) in a
  // browser callback or a promise, which the runtime does not catch.
  const stops = [
    ["the runtime stopping it", () => setTimeout(() => abort("made to stop by the test"), 0),
     /made to stop by the test/],
    ["a trap in a callback", () => setTimeout(() => Module._free(0x7ffffff0), 0), /bounds/i],
    ["a trap in a promise", () => { Promise.resolve().then(() => Module._free(0x7ffffff0)); }, /bounds/i],
  ];
  for (const [how, stop, detail] of stops) {
    await check(`the game stopping after its first frame (${how}): the player told, Try again`, async () => {
      server.faults.clear();
      const page = await openPage(browser, `${server.url}/`, Desktop);
      try {
        await until(page, "no first frame", (s) => s.frames > 0);
        await page.evaluate(stop);
        const state = await until(page, "no message", (s) => s.heading !== "");
        assert.equal(state.heading, "LANEWARDEN has stopped.");
        assert.equal(state.retry, "Try again");
        assert.ok(state.fits, "the message runs off the page, or is hidden");
        const said = page.consoleLines.find((l) => l.startsWith("lanewarden: stopped: "));
        assert.match(said || "(nothing said)", detail, "no detail on the console");
        if (how === stops[0][0])
          await shoot(page, "stopped-desktop");
      } finally {
        await page.close();
      }
    });
  }

  await check("later files cut off mid-body: each tried again while the title plays on", async () => {
    server.faults.clear();
    server.asked.clear();
    for (const file of laterFiles)
      server.faults.set(file, (nth) => (nth === 1 ? "dropped" : null));
    assert.ok(laterFiles.length > 0, "the build lists no files after the first frame");
    const page = await openPage(browser, `${server.url}/`, Desktop);
    try {
      const first = await until(page, "no first frame", (s) => s.frames > 0);
      await page.waitForFunction(() => [...Module.lanewardenLater.values()].every((f) => f.state === "here"),
                                 { timeout: Patience, polling: 100 });
      const state = await page.evaluate(pageState);
      assert.ok(state.frames > first.frames, "the title stood still");
      assert.ok(!state.shown, "the page showed a wait over the title");
      assert.ok(!page.consoleLines.some((l) => /the game waits for/.test(l)), "the title waited for a file");
      for (const file of laterFiles)
        assert.equal(server.asked.get(file), 2, `${file} asked for ${server.asked.get(file)} times`);
    } finally {
      await page.close();
    }
  });

  await check("a frame that needs a picture whose download keeps failing: waits with word why, then draws it", async () => {
    server.faults.clear();
    server.asked.clear();
    const needed = at("img/PlayerMode1.png");
    let cutOff = true;
    server.faults.set(needed, () => (cutOff ? "dropped" : null));
    const page = await openPage(browser, `${server.url}/`, Desktop);
    try {
      await until(page, "no first frame", (s) => s.frames > 0);
      // Enter held until the game is seen to wait (a press quicker than a
      // frame would go unseen).
      await page.keyboard.down("Enter");
      const held = await until(page, "no word of the wait", (s) => s.shown && s.held && s.retry === "Try now");
      await page.keyboard.up("Enter");
      assert.equal(held.heading, "The connection dropped.");
      assert.match(held.text, /goes on as soon as .* trying again in \d+ s/);
      await shoot(page, "held-desktop");
      // A phone's size (puppeteer would load the page again to make it a
      // touch device too).
      await page.setViewport({ deviceScaleFactor: 1, width: Phone.width, height: Phone.height });
      await shoot(page, "held-phone");
      const onPhone = await page.evaluate(pageState);
      assert.ok(onPhone.fits, `the message runs off a phone's page, or is hidden: ${JSON.stringify(onPhone)}`);
      await page.setViewport({ deviceScaleFactor: 1, ...Desktop });
      // Tried again: it fails again, and the game still waits.
      const tries = server.asked.get(needed);
      await untilServer("the picture was not tried again", () => server.asked.get(needed) > tries);
      await until(page, "no word of the wait after trying again", (s) => s.retry === "Try now");
      assert.equal((await page.evaluate(pageState)).frames, held.frames, "a frame was shown without its picture");
      // The connection back, and "Try now" pressed (while it is offered).
      cutOff = false;
      await page.evaluate(() => {
        const retry = document.getElementById("retry");
        if (!retry.hidden)
          retry.click();
      });
      await until(page, "the game did not go on", (s) => !s.shown && s.frames > held.frames);
      const clip = { x: ShipStartX, y: ShipStartY, width: ship.width, height: ship.height };
      const shot = new Shot([Image.fromPng(Buffer.from(await page.screenshot({ type: "png", clip })), clip.x, clip.y)]);
      assert.ok(matchAt(shot, ship, ShipStartX, ShipStartY) > 0.9, "the ship is not drawn at its start");
    } finally {
      await page.close();
    }
  });

  await check("a picture the server does not have: given up, the player told, the game goes on", async () => {
    server.faults.clear();
    server.faults.set(at("img/PlayerMode1.png"), "missing");
    const page = await openPage(browser, `${server.url}/`, Desktop);
    try {
      await until(page, "no first frame", (s) => s.frames > 0);
      await page.keyboard.down("Enter");
      const told = await until(page, "no notice", (s) => s.notice !== "");
      await page.keyboard.up("Enter");
      assert.match(told.notice, /missing on this website \(img\/PlayerMode1\.png\)\. The game goes on without it/);
      await until(page, "the game did not go on", (s) => !s.shown && s.frames > told.frames);
      assert.ok(page.consoleLines.some((l) => /picture "img\/PlayerMode1\.png".* not loaded: it never came/.test(l)),
                "the kit did not say which picture it goes on without");
      await shoot(page, "notice-desktop");
      await page.setViewport({ deviceScaleFactor: 1, width: Phone.width, height: Phone.height });
      await shoot(page, "notice-phone");
    } finally {
      await page.close();
    }
  });
  server.faults.clear();

  await check("a picture that comes at another size than the index gave: not drawn, said, the game goes on", async () => {
    server.faults.clear();
    const index = JSON.parse(fs.readFileSync(indexFile, "utf8"));
    const entry = index.later.find((f) => f.path === "img/PlayerMode1.png");
    entry.width += 1;
    server.faults.set(at("lanewarden-files.json"), { bytes: Buffer.from(JSON.stringify(index)) });
    const page = await openPage(browser, `${server.url}/`, Desktop);
    try {
      await until(page, "no first frame", (s) => s.frames > 0);
      await page.keyboard.down("Enter");
      await untilConsole(page, "the kit did not refuse the picture",
                         new RegExp(`picture "img/PlayerMode1\\.png".* not loaded: it came as ${entry.width - 1} x ${entry.height}, ` +
                                    `not the ${entry.width} x ${entry.height} of the build's index`));
      await page.keyboard.up("Enter");
      const now = await page.evaluate(pageState);
      await until(page, "the game did not go on", (s) => !s.shown && s.frames > now.frames);
    } finally {
      await page.close();
    }
  });
  server.faults.clear();

  await check("the first screen: the title's files only, within the budget, never held up", async () => {
    const page = await openPage(browser, `${server.url}/`, Desktop);
    try {
      await until(page, "no first frame", (s) => s.frames > 0);
      const files = await page.evaluate(() =>
        [...performance.getEntriesByType("navigation"), ...performance.getEntriesByType("resource")]
          .filter((e) => e.startTime <= Module.firstFrameMs && e.transferSize > 0)
          .map((e) => ({ name: new URL(e.name).pathname, bytes: e.transferSize })));
      const first = page.consoleLines.findIndex((l) => /first frame/.test(l));
      const waited = page.consoleLines.findIndex((l) => /the game waits for/.test(l));
      assert.ok(waited < 0 || waited > first, `the first frame waited for a file: ${page.consoleLines[waited]}`);
      const early = files.filter((f) => f.name.startsWith("/img/") || f.name.startsWith("/sound/"));
      assert.deepEqual(early, [], "later files fetched before the first frame");
      const bytes = files.reduce((sum, f) => sum + f.bytes, 0);
      console.log(`  ${(bytes / 1e6).toFixed(2)} MB before the first frame (budget ${(FirstScreenBudget / 1e6).toFixed(2)} MB,` +
                  ` goal ${(FirstScreenGoal / 1e6).toFixed(2)} MB): ` +
                  files.map((f) => `${f.name.slice(1) || "index.html"} ${(f.bytes / 1e3).toFixed(0)} kB`).join(", "));
      assert.ok(bytes <= FirstScreenBudget, `${bytes} bytes before the first frame, over the budget of ${FirstScreenBudget}`);
    } finally {
      await page.close();
    }
  });

  for (const goal of FirstScreenGoals) {
    const name = `${goal.link.name}, ${goal.gzip ? "gzip" : "no compression"}`;
    await check(`the first screen at ${name}: the first frame within ${goal.limitMs} ms` +
                `${goal.link.rttMs >= 300 ? ", the bar at once" : ""}`, async () => {
      const plain = await serveFolder(dist, { gzip: goal.gzip });
      try {
        const run = await medianFirstScreen(browser, `${plain.url}/`, goal.link, 3);
        console.log(`  first title frame ${run.firstFrameMs} ms after navigation (${run.times.join(", ")} ms;` +
                    ` goal ${goal.ms} ms${run.firstFrameMs <= goal.ms ? ", met" : ""}), first paint` +
                    ` ${run.firstPaintMs.toFixed(0)} ms, ${(run.bytes / 1e3).toFixed(0)} kB before the frame`);
        // Painted from the page's own bytes: before a round trip more could
        // have brought anything else (on the link whose round trip is long
        // beside a busy machine's delay in painting, 0.1 to 0.17 s on two
        // loaded cores).
        if (goal.link.rttMs >= 300)
          assert.ok(run.paintLagMs <= goal.link.rttMs,
                  `the page first painted ${run.paintLagMs.toFixed(0)} ms after its own bytes were in, at best`);
        // Compressed, the code comes well before the title's pictures: the
        // game starts then, and decodes each picture as it comes.
        if (goal.gzip)
          assert.ok(run.startedMs < run.titleMs,
                    `the game started at ${run.startedMs} ms, the title's pictures all in at ${run.titleMs.toFixed(0)} ms`);
        assert.ok(run.firstFrameMs <= goal.limitMs, `the first title frame came after ${run.firstFrameMs} ms`);
      } finally {
        plain.close();
      }
    });
  }
} finally {
  await browser.close();
}

// Bodies that break off, in Firefox: a player's connection, or the page
// left while files still come (a portal's page with the game in an iframe
// moving on). The page says what it says in Chromium and reports no error
// of its own. (Firefox reports a stream that errors as an error of the
// page whenever the page has handed it back to the browser in a Response,
// whatever the page does about it.)
const firefox = await startFirefox();
const pageErrors = (page) => page.consoleLines.filter((l) => l.startsWith("page error: "));
try {
  for (const file of [at("lanewarden.wasm"), at("lanewarden-title.data")]) {
    await check(`in Firefox, ${file} cut off mid-body: the player told, no page error`, async () => {
      server.faults.clear();
      server.faults.set(file, "dropped");
      const page = await openPage(firefox, `${server.url}/`, Desktop);
      try {
        const state = await until(page, "no message", (s) => s.heading !== "");
        assert.equal(state.heading, "LANEWARDEN could not start.");
        assert.match(state.text, /connection dropped/);
        assert.deepEqual(pageErrors(page), [], "the page reported errors");
      } finally {
        await page.close();
      }
    });
  }

  await check("in Firefox, a portal's page left while the game's later files still come: no page error", async () => {
    server.faults.clear();
    server.asked.clear();
    for (const file of laterFiles)
      server.faults.set(file, "stalled");
    const portal = await servePage(`<!doctype html><title>A game portal</title>
<iframe src="${server.url}/" style="width: 960px; height: 540px; border: 0"></iframe>`);
    const page = await openPage(firefox, `${portal.url}/`, Desktop);
    try {
      // After the first frame, two files at a time: both held mid-body.
      await untilServer("no later file asked for", () => laterFiles.filter((f) => server.asked.get(f)).length >= 2);
      await page.goto(`${portal.url}/elsewhere`);
      // The page hears of each body broken off, and says so.
      await untilConsole(page, "the page did not hear of its downloads broken off", /did not come \(dropped/);
      assert.deepEqual(pageErrors(page), [], "the page reported errors");
    } finally {
      await page.close();
      portal.close();
    }
  });
} finally {
  await firefox.close();
  server.close();
}

if (failures.length) {
  console.log(`${failures.length} loading check(s) failed: ${failures.join("; ")}`);
  process.exit(1);
}
