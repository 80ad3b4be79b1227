// The page on ordinary hosts, in Debian's three browser engines, from a
// server of the test's own that misbehaves as static hosts do:
// - .wasm sent as application/octet-stream, or with no type: the game
//   starts, compiled from its bytes (and as it comes where the type is
//   right), and "Try again" once it is there after it was missing starts it;
// - no-cache on index.html only, a year's freshness on everything else:
//   after an upload the next visit runs the new build whole, no file of the
//   old one;
// - the page fresh for a day, everything else revalidated (the other way
//   round): after an upload the next visit runs the new build whole (the
//   kept page finds its files gone and starts the new one);
// - Last-Modified only (heuristic freshness, no Cache-Control): a visit
//   after an upload runs one build whole; where it is the old one, the
//   page finds the new one, says so outside the canvas, goes on through a
//   game without switching, and starts the new build on the return to the
//   title; another upload, and U on the notice starts it at once;
// - the service worker, an upload between two visits: the visit after it
//   plays the kept build, says a new one is ready, never switches in play,
//   starts it on the return to the title, whole; another upload, and a tap
//   on the notice starts it at once. Whether the sound still runs after the
//   switch without a new gesture is printed for each engine (Chromium with
//   its desktop autoplay policy).
// Each build is made from build-web/site as the build makes one, marked so
// the page can tell which build's page and script run (tests/web/published.mjs). Every wait is for what it checks.
//
//   node tests/web/hosts.mjs [--dist DIR] [--site DIR] [--engines LIST] [--runs N]
//                            [--checks type,no-cache,page-fresh,last-modified,worker]
import assert from "node:assert/strict";
import crypto from "node:crypto";
import fs from "node:fs";
import http from "node:http";
import os from "node:os";
import path from "node:path";

import { startEngine, types } from "./browser.mjs";
import { dist, option } from "./options.mjs";
import { markedBuild, publishedNames } from "./published.mjs";

const site = path.resolve(option("--site", path.join(dist, "..", "site")));
const engines = option("--engines", "chromium,firefox,webkit").split(",");
const runs = Number(option("--runs", "1"));
const only = option("--checks", "type,no-cache,page-fresh,last-modified,worker").split(",");
const Patience = 90000;
// Chromium now and then begins a returning visit's look for a new worker a
// minute late (tests/web/offline.mjs): the word of a new version may wait
// for it.
const WorkerPatience = 180000;
// Game frames of play the page is watched through for a switch that must
// not come.
const PlayFrames = 180;
const Year = 365 * 24 * 3600;

// --- the server -------------------------------------------------------------

// Serves `server.root` on 127.0.0.1 the way `server.host` says:
// - wasmType: the Content-Type of .wasm (null: none at all);
// - cache: "no-cache-page" (index.html revalidated by its ETag, every other
//   file fresh for a year), "page-fresh" (index.html fresh for a day, every
//   other file revalidated by its ETag) or "last-modified" (Last-Modified only, each
//   root's files dated `server.dated.get(root)`, If-Modified-Since
//   answered);
// - noWorker: the page finds no service worker (a script ahead of its own);
// - missing: a path that finds nothing (404) while it is set.
// Every request is logged with the root that answered it.
async function hostServer(root, host) {
  const server = http.createServer((request, response) => {
    let name = decodeURIComponent(new URL(request.url, "http://localhost").pathname);
    if (name.endsWith("/"))
      name += "index.html";
    const file = path.resolve(server.root, "." + name);
    server.log.push({ name, root: server.root });
    if (server.missing === name || !file.startsWith(server.root + path.sep) || !fs.existsSync(file)) {
      response.writeHead(404).end();
      return;
    }
    let bytes = fs.readFileSync(file);
    const ext = path.extname(file);
    const headers = {};
    const type = ext === ".wasm" ? server.host.wasmType : types[ext] || (ext === ".json" ? "application/json" : "application/octet-stream");
    if (type)
      headers["Content-Type"] = type;
    if (ext === ".html" && server.host.noWorker)
      bytes = Buffer.from(bytes.toString("utf8").replace("<head>", "<head>\n<script>delete Navigator.prototype.serviceWorker;</script>"));
    if (server.host.cache === "no-cache-page" || server.host.cache === "page-fresh") {
      const tag = `"${crypto.createHash("sha1").update(bytes).digest("hex")}"`;
      headers.ETag = tag;
      const page = ext === ".html";
      if (server.host.cache === "no-cache-page")
        headers["Cache-Control"] = page ? "no-cache" : `public, max-age=${Year}`;
      else
        headers["Cache-Control"] = page ? "max-age=86400" : "no-cache";
      if (request.headers["if-none-match"] === tag) {
        response.writeHead(304, headers).end();
        return;
      }
    } else if (server.host.cache === "last-modified") {
      const dated = server.dated.get(server.root);
      headers["Last-Modified"] = dated.toUTCString();
      const since = Date.parse(request.headers["if-modified-since"] || "");
      if (since >= Math.floor(dated.getTime() / 1000) * 1000) {
        response.writeHead(304, headers).end();
        return;
      }
    }
    headers["Content-Length"] = bytes.length;
    response.writeHead(200, headers).end(bytes);
  });
  server.root = path.resolve(root);
  server.host = host;
  server.log = [];
  server.dated = new Map();
  server.missing = null;
  await new Promise((ready) => server.listen(0, "127.0.0.1", ready));
  server.url = `http://127.0.0.1:${server.address().port}`;
  return server;
}

// --- builds -----------------------------------------------------------------

// Build `mark` in temp/mark, made from the plain files as the build makes
// one, its page and code marked: its folder and the names of its files.
async function build(temp, mark) {
  const folder = path.join(temp, mark);
  await markedBuild(site, folder, mark);
  return { mark, folder, names: new Set(publishedNames(folder).values()) };
}

// --- pages --------------------------------------------------------------------

// What the page shows and runs, read in the page.
const pageState = () => {
  const meta = (name) => (document.querySelector(`meta[name="${name}"]`) || {}).content || "";
  const update = document.getElementById("update");
  const game = window.Module || {};
  const box = update && !update.hidden ? update.getBoundingClientRect() : null;
  return {
    page: meta("lanewarden-mark"),
    script: self.lanewardenScriptMark || "",
    born: performance.timeOrigin,
    frames: game.framesShown || 0,
    title: !!(game.framesShown && (game.lanewardenShown || []).some((d) => d.path === "img/TitleText.png")),
    notice: box ? update.textContent : "",
    noticeAt: box ? { x: box.left + box.width / 2, y: box.top + box.height / 2 } : null,
    failed: (document.querySelector("#status strong") || {}).textContent || "",
    said: (document.getElementById("status") || {}).textContent || "",
    retry: document.getElementById("retry") && !document.getElementById("retry").hidden,
    compiled: game.lanewardenCompiled || "",
    sound: game.SDL2 && game.SDL2.audioContext ? game.SDL2.audioContext.state : "",
    files: performance.getEntriesByType("resource").map((e) => e.name).filter((n) => /^https?:/.test(n))
      .map((n) => decodeURIComponent(new URL(n).pathname.slice(1))),
  };
};

// Resolves once `ok(state)` holds; a page loading anew is read anew.
async function until(driver, what, ok, ms = Patience) {
  const end = Date.now() + ms;
  let state = null, problem = "";
  for (;;) {
    try {
      state = await driver.evaluate(pageState);
      if (ok(state))
        return state;
    } catch (error) {
      problem = error.message;
    }
    if (Date.now() > end)
      throw new Error(`${what}: waited ${ms / 1000} s; the page shows ${JSON.stringify({ ...state, files: undefined })}` +
                      (problem ? `; last problem: ${problem}` : ""));
    await new Promise((later) => setTimeout(later, 50));
  }
}

// The page of build `b` runs, whole: its page and its script, every file
// it fetched one of that build's (by name, which the content gives).
function runsWhole(state, b) {
  assert.equal(state.failed, "", `the page failed: ${state.said}`);
  assert.equal(state.page, b.mark, `the page is not build ${b.mark}'s`);
  assert.equal(state.script, b.mark, `build ${b.mark}'s page runs build ${state.script || "(unmarked)"}'s script`);
  // (A page that found a new build has looked at that build's index.)
  const foreign = state.files.filter((name) => !b.names.has(name) && name !== "" &&
                                     !(state.notice && /^lanewarden-files\.[0-9a-f]{8}\.json$/.test(name)));
  assert.deepEqual(foreign, [], `build ${b.mark}'s page fetched files that are not its build's`);
}

const runsAny = (state, builds) => builds.find((b) => state.page === b.mark);

async function visit(engine, server) {
  const driver = await engine.newPage();
  await driver.goto(`${server.url}/`);
  return driver;
}

// On the title of some build, with the later files all come.
const settledTitle = (s) => s.frames > 0 && s.title && s.failed === "";

// The notice says a new version is ready; a game played through it does
// not switch; the return to the title does, to `next`, whole. Resolves to
// the new page's state.
async function switchAtTitle(driver, next, notes, label) {
  const told = await until(driver, "no word of the new version", (s) => s.notice !== "", WorkerPatience);
  assert.match(told.notice, /new version is ready/);
  // Keys held until the game has seen them: it reads them once a frame.
  await driver.keyDown("Enter");
  const inPlay = await until(driver, "Enter did not start play", (s) => s.frames > 0 && !s.title);
  await driver.keyUp("Enter");
  const played = await until(driver, `${PlayFrames} frames of play`, (s) => s.frames >= inPlay.frames + PlayFrames || s.born !== told.born);
  assert.equal(played.born, told.born, `the page loaded anew in the middle of a game: ${JSON.stringify({ ...played, files: undefined })}`);
  assert.ok(!played.title, "play left for the title by itself");
  await driver.keyDown("Escape");
  const after = await until(driver, "the return to the title did not start the new version",
                            (s) => s.born !== told.born && s.frames > 0 && s.page === next.mark);
  await driver.keyUp("Escape");
  runsWhole(after, next);
  notes.push(`${label}: the new version said outside the canvas ("${told.notice}"), ${PlayFrames} frames of play ` +
             `without a switch, switched on the return to the title; the sound after it: ${
               (await until(driver, "no sound context", (s) => s.sound !== "")).sound}`);
  return after;
}

// The notice taken at once (a tap, or `key`) starts `next`.
async function switchAtOnce(driver, next, { key = null } = {}) {
  const told = await until(driver, "no word of the new version", (s) => s.notice !== "" && s.noticeAt, WorkerPatience);
  if (key)
    await driver.press(key);
  else
    await driver.click(told.noticeAt.x, told.noticeAt.y);
  const after = await until(driver, `${key || "a tap"} on the notice did not start the new version`,
                            (s) => s.born !== told.born && s.frames > 0 && s.page === next.mark);
  runsWhole(after, next);
}

// --- the checks -------------------------------------------------------------------

async function wrongType(engine, temp, notes) {
  const a = await build(temp, "A"), b = await build(temp, "B");
  const server = await hostServer(a.folder, {});
  try {
    for (const [type, how] of [["application/octet-stream", "bytes"], [null, "bytes"], ["application/wasm", "stream"]]) {
      server.host = { wasmType: type };
      const driver = await visit(engine, server);
      try {
        const state = await until(driver, `no title with .wasm sent as ${type || "no type"}`, settledTitle);
        runsWhole(state, a);
        assert.match(state.compiled, how === "bytes" ? /^from its bytes/ : /^as it came$/,
                     `.wasm sent as ${type || "no type"} was compiled ${state.compiled}`);
        notes.push(`.wasm sent as ${type || "no type"}: started, compiled ${state.compiled}`);
      } finally {
        await driver.close();
      }
    }
    // The code missing, then there and Try again, with the wrong type
    // (another build: a cache has none of its files).
    server.root = b.folder;
    server.host = { wasmType: "application/octet-stream" };
    server.missing = `/${[...b.names].find((n) => n.endsWith(".wasm"))}`;
    const driver = await visit(engine, server);
    try {
      const failed = await until(driver, "no word of the missing file", (s) => s.retry && s.failed !== "");
      assert.match(failed.said, /missing on this website/);
      server.missing = null;
      const button = await driver.evaluate(() => {
        const r = document.getElementById("retry").getBoundingClientRect();
        return { x: r.left + r.width / 2, y: r.top + r.height / 2 };
      });
      await driver.click(button.x, button.y);
      const state = await until(driver, "Try again did not start the game", (s) => s.born !== failed.born && settledTitle(s));
      runsWhole(state, b);
      const asked = server.log.filter((r) => r.name.endsWith(".wasm") && r.root === b.folder).length;
      notes.push(`Try again, once the .wasm (sent as application/octet-stream) missing before was there, started the game (${asked} requests for it)`);
    } finally {
      await driver.close();
    }
  } finally {
    server.close();
  }
}

// An upload between two visits to a host that revalidates the page only.
async function noCachePage(engine, temp, notes) {
  const a = await build(temp, "A"), b = await build(temp, "B");
  const server = await hostServer(a.folder, { wasmType: "application/wasm", cache: "no-cache-page", noWorker: true });
  try {
    let driver = await visit(engine, server);
    runsWhole(await until(driver, "no title of the first build", settledTitle), a);
    await driver.close();
    server.root = b.folder;
    server.log.length = 0;
    driver = await visit(engine, server);
    try {
      const state = await until(driver, "no title after the upload", settledTitle);
      runsWhole(state, b);
      const fresh = server.log.filter((r) => r.root === b.folder).length;
      notes.push(`no-cache page, a year for the rest: the visit after the upload ran the new build whole (${fresh} requests reached the server)`);
    } finally {
      await driver.close();
    }
  } finally {
    server.close();
  }
}

// An upload between two visits to a host that keeps the page fresh for a
// day and has every other file revalidated.
async function pageFresh(engine, temp, notes) {
  const a = await build(temp, "A"), b = await build(temp, "B");
  const server = await hostServer(a.folder, { wasmType: "application/wasm", cache: "page-fresh", noWorker: true });
  try {
    let driver = await visit(engine, server);
    runsWhole(await until(driver, "no title of the first build", settledTitle), a);
    await driver.close();
    server.root = b.folder;
    server.log.length = 0;
    driver = await visit(engine, server);
    try {
      const state = await until(driver, "no title of the new build after the upload", (s) => settledTitle(s) && s.page === b.mark);
      runsWhole(state, b);
      const pages = server.log.filter((r) => r.name === "/index.html").length;
      notes.push(`the page fresh for a day, the rest revalidated: the visit after the upload ran the new build whole ` +
                 `(the page asked for ${pages} times${server.log.some((r) => r.name.startsWith("/lanewarden-files.") && !b.names.has(r.name.slice(1))) ? ", the kept page's files gone first" : ""})`);
    } finally {
      await driver.close();
    }
  } finally {
    server.close();
  }
}

// An upload between two visits to a host that sends Last-Modified only.
async function lastModifiedOnly(engine, temp, notes) {
  const a = await build(temp, "A"), b = await build(temp, "B"), c = await build(temp, "C");
  const server = await hostServer(a.folder, { wasmType: "application/wasm", cache: "last-modified", noWorker: true });
  const now = Date.now();
  server.dated.set(a.folder, new Date(now - 30 * 24 * 3600e3));
  server.dated.set(b.folder, new Date(now - 60e3));
  server.dated.set(c.folder, new Date(now - 30e3));
  try {
    let driver = await visit(engine, server);
    runsWhole(await until(driver, "no title of the first build", settledTitle), a);
    await driver.close();
    server.root = b.folder;
    driver = await visit(engine, server);
    try {
      const state = await until(driver, "no title after the upload", settledTitle);
      const running = runsAny(state, [a, b]);
      assert.ok(running, `the page after the upload is neither build's: ${state.page}`);
      runsWhole(state, running);
      if (running === a)
        await switchAtTitle(driver, b, notes, "Last-Modified only, the old page kept by the cache");
      else
        notes.push("Last-Modified only: the visit after the upload revalidated the page and ran the new build whole");
      // Another upload, and a visit that finds it: U on the notice starts
      // it at once.
      server.root = c.folder;
      await driver.close();
      driver = await visit(engine, server);
      const next = await until(driver, "no title after the second upload", settledTitle);
      if (next.page === b.mark) {
        await switchAtOnce(driver, c, { key: "u" });
        notes.push("Last-Modified only: U on the notice started the next upload at once");
      } else {
        runsWhole(next, c);
      }
    } finally {
      await driver.close();
    }
  } finally {
    server.close();
  }
}

// An upload between two visits, the service worker keeping the build.
async function withWorker(engine, temp, notes) {
  const a = await build(temp, "A"), b = await build(temp, "B"), c = await build(temp, "C");
  const server = await hostServer(a.folder, { wasmType: "application/wasm" });
  try {
    let driver = await visit(engine, server);
    const first = await until(driver, "no title of the first build", (s) => settledTitle(s) && s.sound !== "");
    runsWhole(first, a);
    notes.push(`the sound on the first visit before any gesture: ${first.sound}`);
    const hasWorker = await driver.evaluate(() => "serviceWorker" in navigator);
    if (hasWorker)
      await driver.evaluate(() => navigator.serviceWorker.ready.then(() => true));
    await driver.close();
    server.root = b.folder;
    driver = await visit(engine, server);
    try {
      const state = await until(driver, "no title after the upload", settledTitle);
      runsWhole(state, hasWorker ? a : runsAny(state, [a, b]) || a);
      if (state.page === a.mark)
        await switchAtTitle(driver, b, notes, hasWorker ? "service worker, upload between visits" : "no service worker in this engine, upload between visits");
      else
        notes.push("no service worker: the visit after the upload ran the new build whole");
      server.root = c.folder;
      await driver.close();
      driver = await visit(engine, server);
      const next = await until(driver, "no title after the second upload", settledTitle);
      if (next.page === b.mark) {
        await switchAtOnce(driver, c);
        notes.push("a tap on the notice started the next upload at once");
      } else {
        runsWhole(next, c);
      }
    } finally {
      await driver.close();
    }
  } finally {
    server.close();
  }
}

const checks = [
  ["type", ".wasm of another type, Try again", wrongType],
  ["no-cache", "no-cache on the page only", noCachePage],
  ["page-fresh", "the page fresh for a day, the rest revalidated", pageFresh],
  ["last-modified", "Last-Modified only", lastModifiedOnly],
  ["worker", "an upload with the service worker", withWorker],
];

let failed = 0;
for (let run = 1; run <= runs; run++) {
  for (const name of engines) {
    for (const [key, what, check] of checks) {
      if (!only.includes(key))
        continue;
      // A browser of its own for each check: no cache or worker of another.
      const engine = await startEngine(name, key === "worker" ? { autoplay: "desktop" } : {});
      const temp = fs.mkdtempSync(path.join(os.tmpdir(), "lanewarden-web-hosts-"));
      const notes = [];
      const started = Date.now();
      try {
        await check(engine, temp, notes);
        console.log(`ok - ${name}: ${what} (run ${run}) in ${((Date.now() - started) / 1000).toFixed(1)} s` +
                    notes.map((n) => `\n  # ${n}`).join(""));
      } catch (error) {
        failed++;
        console.log(`not ok - ${name}: ${what} (run ${run}): ${error.stack}` + notes.map((n) => `\n  # ${n}`).join(""));
      } finally {
        await engine.close().catch(() => {});
        fs.rmSync(temp, { recursive: true, force: true });
      }
    }
  }
}
console.log(failed ? `${failed} checks failed` : "every check passed");
process.exit(failed ? 1 : 0);
