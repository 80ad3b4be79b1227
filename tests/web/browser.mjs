// Static servers on the loopback address and the three browser engines of
// Debian, for the browser test and benchmark: Chromium over its DevTools
// protocol, Firefox ESR over WebDriver BiDi (both through puppeteer-core)
// and WebKitGTK's MiniBrowser through WebKitWebDriver (W3C WebDriver, with
// the small client below). Each engine's pages are driven through one
// interface, so one play-through runs in all three.
import { spawn } from "node:child_process";
import crypto from "node:crypto";
import fs from "node:fs";
import http from "node:http";
import net from "node:net";
import os from "node:os";
import path from "node:path";
import zlib from "node:zlib";
import puppeteer from "puppeteer-core";

import { Image, Shot } from "./pictures.mjs";

export const types = {
  ".html": "text/html; charset=utf-8",
  ".js": "text/javascript",
  ".wasm": "application/wasm",
  ".data": "application/octet-stream",
  ".png": "image/png",
  ".webmanifest": "application/manifest+json",
  ".zip": "application/zip",
};

// Files a gzipping server compresses, as a web server configured for the
// usual types does; PNG and Ogg are compressed already.
const gzipped = new Set([".html", ".js", ".wasm", ".data", ".json", ".wav"]);

// Serves the files of `folder` (nothing outside it) on 127.0.0.1 at a free
// port; `url` is its address. With `inject`, that script runs first in
// every HTML page served, ahead of the page's own (WebDriver has no other
// way to run code before a page's). With `gzip`, the compressible types go
// gzipped to a browser that takes it. Requests that find nothing are kept
// in `missing`. `fault(name)` (name: the path asked for, as "/img/Boss.png")
// can make a request fail on purpose: "missing" (404), "truncated" (the
// first half of the file, sent as if whole), "dropped" (the connection
// closed halfway through the body), "stalled" (half the body, then nothing
// until the browser lets go or the server closes) or "refused" (closed
// before any answer); { bytes } serves those bytes instead; anything else
// serves it.
export async function serveFolder(folder, { inject = "", gzip = false, fault = () => null } = {}) {
  const root = path.resolve(folder);
  const missing = [];
  const compressed = new Map();  // a file's hash -> its gzipped bytes, made once
  const stalled = new Set();  // the sockets of stalled bodies
  const server = http.createServer((request, response) => {
    let name = decodeURIComponent(new URL(request.url, "http://localhost").pathname);
    if (name.endsWith("/"))
      name += "index.html";
    const file = path.resolve(root, "." + name);
    if (!file.startsWith(root + path.sep)) {
      response.writeHead(403).end();
      return;
    }
    const failing = fault(name);
    if (failing === "refused") {
      request.socket.destroy();
      return;
    }
    fs.readFile(file, (error, bytes) => {
      if (error || failing === "missing") {
        missing.push(request.url);
        response.writeHead(404).end();
        return;
      }
      const type = types[path.extname(file)] || "application/octet-stream";
      if (inject && type.startsWith("text/html"))
        bytes = Buffer.from(bytes.toString("utf8").replace(/<head>/i, (head) => `${head}\n<script>${inject}</script>`));
      const headers = { "Content-Type": type };
      if (gzip && gzipped.has(path.extname(file)) && /\bgzip\b/.test(request.headers["accept-encoding"] || "")) {
        const key = crypto.createHash("sha1").update(bytes).digest("hex");
        if (!compressed.has(key))
          compressed.set(key, zlib.gzipSync(bytes, { level: 9 }));
        bytes = compressed.get(key);
        headers["Content-Encoding"] = "gzip";
        headers["Vary"] = "Accept-Encoding";
      }
      if (failing === "truncated")
        bytes = bytes.subarray(0, bytes.length >> 1);
      else if (failing && failing.bytes)
        bytes = failing.bytes;
      headers["Content-Length"] = bytes.length;
      response.writeHead(200, headers);
      if (failing === "dropped") {
        response.write(bytes.subarray(0, bytes.length >> 1), () => request.socket.destroy());
        return;
      }
      if (failing === "stalled") {
        stalled.add(request.socket);
        request.socket.once("close", () => stalled.delete(request.socket));
        response.write(bytes.subarray(0, bytes.length >> 1));
        return;
      }
      response.end(bytes);
    });
  });
  await new Promise((ready) => server.listen(0, "127.0.0.1", ready));
  server.url = `http://127.0.0.1:${server.address().port}`;
  server.missing = missing;
  const close = server.close.bind(server);
  server.close = (...args) => {
    for (const socket of stalled)
      socket.destroy();
    return close(...args);
  };
  return server;
}

// Serves one page, `html`, at every path.
export async function servePage(html) {
  const server = http.createServer((request, response) => {
    response.writeHead(200, { "Content-Type": types[".html"] }).end(html);
  });
  await new Promise((ready) => server.listen(0, "127.0.0.1", ready));
  server.url = `http://127.0.0.1:${server.address().port}`;
  return server;
}

// Chromium as Debian installs it, headless, in a profile of its own, kept
// off the network (this machine's closed network would refuse its calls
// home). No GPU: WebGL, if asked for, runs on SwiftShader. `args` go to
// Chromium's command line too.
export async function startBrowser({ args = [] } = {}) {
  const profile = fs.mkdtempSync(path.join(os.tmpdir(), "lanewarden-chromium-"));
  const browser = await puppeteer.launch({
    executablePath: process.env.CHROMIUM || "/usr/bin/chromium",
    headless: true,
    userDataDir: profile,
    args: ["--no-sandbox", "--disable-gpu", "--disable-quic", "--no-first-run",
           "--disable-background-networking", "--disable-component-update", "--disable-sync",
           "--enable-unsafe-swiftshader", "--window-size=1920,1080", ...args],
  });
  // The profile goes once Chromium has ended: it writes on after the
  // protocol has let go, so a removal on disconnection left it behind.
  const chromium = browser.process();
  const ended = new Promise((done) => {
    if (chromium.exitCode !== null || chromium.signalCode !== null)
      done();
    chromium.once("exit", done);
  });
  const close = browser.close.bind(browser);
  browser.close = async () => {
    await close();
    await ended;
    fs.rmSync(profile, { recursive: true, force: true, maxRetries: 10 });
  };
  return browser;
}

// Firefox ESR as Debian installs it, headless, over WebDriver BiDi;
// puppeteer makes and removes its profile.
export async function startFirefox({ prefs = {} } = {}) {
  return puppeteer.launch({
    browser: "firefox",
    executablePath: process.env.FIREFOX || "/usr/bin/firefox-esr",
    headless: true,
    extraPrefsFirefox: {
      // No calls home, no first-run pages.
      "app.update.enabled": false,
      "browser.shell.checkDefaultBrowser": false,
      "datareporting.policy.dataSubmissionEnabled": false,
      "toolkit.telemetry.enabled": false,
      "network.captive-portal-service.enabled": false,
      ...prefs,
    },
  });
}

// Keys by the names the play-through uses, as each protocol wants them.
// Puppeteer's "Enter" reaches Firefox over BiDi as the keypad's Enter (the
// WebDriver key U+E007); U+E006 is the main Enter key.
const WebDriverKeys = {
  Enter: "\uE006", KeypadEnter: "\uE007", Escape: "\uE00C", End: "\uE010", ArrowLeft: "\uE012", ArrowUp: "\uE013",
  ArrowRight: "\uE014", ArrowDown: "\uE015", F11: "\uE03B", Tab: "\uE004",
};

// In the page: waits until `check(arg)` holds (polling on timers, which run
// also where frames do not), or `ms` have passed. Resolves to what the
// check last returned.
const waitInPage = `(source, arg, ms) => new Promise((done) => {
  const check = new Function("return (" + source + ")")();
  const end = performance.now() + ms;
  const poll = () => {
    let value;
    try { value = check(arg); } catch (error) { value = false; }
    if (value || performance.now() > end) done(value === undefined ? null : value);
    else setTimeout(poll, 8);
  };
  poll();
})`;

// The one interface the play-through drives a page by. `frame` names the
// iframe (a CSS selector in the top page) that holds the game, or null when
// the game is the page. Screenshot regions are in the game's CSS pixels;
// `offset` is where the game sits in the viewport.
class Driver {
  constructor(engine) {
    this.engine = engine;
    this.frame = null;
    this.offset = { x: 0, y: 0 };
  }
  // Evaluates `fn(...args)` in the game's document.
  async evaluate(fn, ...args) {
    return this.evaluateIn(this.frame, fn, ...args);
  }
  async evaluateTop(fn, ...args) {
    return this.evaluateIn(null, fn, ...args);
  }
  // Resolves once `fn(arg)` is truthy in the game's document, to its value;
  // throws `what` if it is not within `ms`.
  async waitFor(what, fn, arg = null, ms = 30000) {
    const value = await this.evaluateIn(this.frame, waitInPage, fn.toString(), arg, ms);
    if (!value)
      throw new Error(`${typeof what === "function" ? what() : what} (waited ${ms / 1000} s)`);
    return value;
  }
  async press(key) {
    await this.keyDown(key);
    await this.keyUp(key);
  }
  async screenshot(regions) {
    const images = [];
    for (const r of regions) {
      const clip = { x: r.x + this.offset.x, y: r.y + this.offset.y, width: r.width, height: r.height };
      images.push(Image.fromPng(await this.shootClip(clip), r.x, r.y));
    }
    return new Shot(images);
  }
}

class PuppeteerDriver extends Driver {
  constructor(engine, page) {
    super(engine);
    this.page = page;
    this.logged = [];
    page.on("pageerror", (e) => this.logged.push(`page error: ${e.message}`));
  }
  async goto(url, { width = 1920, height = 1080 } = {}) {
    await this.page.setViewport({ width, height, deviceScaleFactor: 1 });
    await this.page.goto(url);
  }
  async context(frame) {
    if (!frame)
      return this.page;
    const element = await this.page.waitForSelector(frame);
    return element.contentFrame();
  }
  async evaluateIn(frame, fn, ...args) {
    const context = await this.context(frame);
    return typeof fn === "string" ? context.evaluate(`(${fn})(...${JSON.stringify(args)})`)
                                  : context.evaluate(fn, ...args);
  }
  key(name) {
    if (this.engine.name === "firefox" && WebDriverKeys[name] && name.endsWith("Enter"))
      return WebDriverKeys[name];
    return name === "KeypadEnter" ? "NumpadEnter" : name;
  }
  async keyDown(key) {
    await this.page.keyboard.down(this.key(key));
  }
  async keyUp(key) {
    await this.page.keyboard.up(this.key(key));
  }
  async click(x, y) {
    await this.page.mouse.click(x, y);
  }
  async shootClip(clip) {
    return Buffer.from(await this.page.screenshot({ type: "png", clip }));
  }
  async shootWhole() {
    return Buffer.from(await this.page.screenshot({ type: "png" }));
  }
  // Runs `during` while another tab of the same browser is in front.
  async hideBehindAnotherTab(during) {
    const other = await this.page.browser().newPage();
    try {
      await other.bringToFront();
      await during();
    } finally {
      await this.page.bringToFront();
      await other.close();
    }
  }
  async close() {
    await this.page.close();
  }
}

// A W3C WebDriver session over HTTP: just the commands the test needs.
class WebDriverSession {
  async command(method, route, body) {
    const response = await fetch(`${this.url}${route}`, {
      method,
      headers: { "Content-Type": "application/json" },
      body: body === undefined ? undefined : JSON.stringify(body),
    });
    const { value } = await response.json();
    if (!response.ok)
      throw new Error(`WebDriver ${method} ${route}: ${value.error}: ${value.message}`);
    return value;
  }
  async start(driverUrl, capabilities) {
    this.url = driverUrl;
    const { sessionId, capabilities: given } = await this.command("POST", "/session",
                                                                 { capabilities: { alwaysMatch: capabilities } });
    this.url = `${driverUrl}/session/${sessionId}`;
    return given;
  }
}

const ElementKey = "element-6066-11e4-a4a6-4e5c5e6e6b6f";

class WebDriverDriver extends Driver {
  constructor(engine, session) {
    super(engine);
    this.session = session;
    this.logged = [];
  }
  async goto(url, { width = 1920, height = 1080 } = {}) {
    const s = this.session;
    await s.command("POST", "/frame", { id: null });
    // The window's chrome (MiniBrowser's toolbar) comes on top of the
    // viewport asked for.
    const [outerWidth, outerHeight] = await this.evaluateTop(() => [window.outerWidth - window.innerWidth,
                                                                    window.outerHeight - window.innerHeight]);
    await s.command("POST", "/window/rect", { x: 0, y: 0, width: width + outerWidth, height: height + outerHeight });
    await s.command("POST", "/url", { url });
    this.inFrame = null;
  }
  async enter(frame) {
    if (frame === this.inFrame)
      return;
    await this.session.command("POST", "/frame", { id: null });
    if (frame) {
      const element = await this.session.command("POST", "/element", { using: "css selector", value: frame });
      await this.session.command("POST", "/frame", { id: element });
    }
    this.inFrame = frame;
  }
  // Runs as an async script, so a promise's value comes back too.
  async evaluateIn(frame, fn, ...args) {
    await this.enter(frame);
    const r = await this.session.command("POST", "/execute/async", {
      script: `const done = arguments[arguments.length - 1];
               new Promise((run) => run((${fn.toString()}).apply(null, Array.from(arguments).slice(0, -1))))
                 .then((v) => done({ v }), (e) => done({ e: String(e && e.stack || e) }));`,
      args,
    });
    if (r && "e" in r)
      throw new Error(`in the page: ${r.e}`);
    return r ? r.v : r;
  }
  async keys(actions) {
    await this.session.command("POST", "/actions", { actions: [{ type: "key", id: "keyboard", actions }] });
  }
  async keyDown(key) {
    await this.keys([{ type: "keyDown", value: WebDriverKeys[key] || key }]);
  }
  async keyUp(key) {
    await this.keys([{ type: "keyUp", value: WebDriverKeys[key] || key }]);
  }
  async click(x, y) {
    await this.session.command("POST", "/actions", {
      actions: [{ type: "pointer", id: "mouse", parameters: { pointerType: "mouse" }, actions: [
        { type: "pointerMove", x: Math.round(x), y: Math.round(y), origin: "viewport" },
        { type: "pointerDown", button: 0 }, { type: "pointerUp", button: 0 }] }],
    });
  }
  async shootWhole() {
    return Buffer.from(await this.session.command("GET", "/screenshot"), "base64");
  }
  // WebDriver shoots the whole viewport (at the top level): one shot
  // serves every region.
  async screenshot() {
    return new Shot([Image.fromPng(await this.shootWhole(), -this.offset.x, -this.offset.y)]);
  }
  // The browser stays for the next page.
  async close() {
    await this.session.command("DELETE", "/actions").catch(() => {});
    await this.enter(null).catch(() => {});
    await this.session.command("POST", "/url", { url: "about:blank" }).catch(() => {});
  }
}

// A free port on the loopback address, for a driver that must be told one.
async function freePort() {
  const probe = net.createServer();
  await new Promise((ready) => probe.listen(0, "127.0.0.1", ready));
  const { port } = probe.address();
  await new Promise((closed) => probe.close(closed));
  return port;
}

// A virtual X display of our own: Xvfb picks a free display number
// (-displayfd) and writes it once it takes clients.
async function startXvfb(stops) {
  const xvfb = spawn("Xvfb", ["-displayfd", "3", "-screen", "0", "2560x1440x24", "-nolisten", "tcp", "-noreset"],
                     { stdio: ["ignore", "ignore", "pipe", "pipe"] });
  stops.push(() => xvfb.kill());
  return new Promise((resolve, reject) => {
    let number = "", said = "";
    xvfb.stderr.on("data", (chunk) => { said += chunk; });
    xvfb.stdio[3].on("data", (chunk) => {
      number += chunk;
      if (number.includes("\n"))
        resolve(`:${number.trim()}`);
    });
    xvfb.on("exit", (code) => reject(new Error(`Xvfb ended (${code}) before it took clients:\n${said}`)));
    xvfb.on("error", reject);
  });
}

// Waits until the WebDriver server at `url` answers its status.
async function driverReady(url, child, ms = 30000) {
  const end = Date.now() + ms;
  for (;;) {
    try {
      if ((await fetch(`${url}/status`)).ok)
        return;
    } catch {
      // Not listening yet.
    }
    if (child.exitCode !== null || Date.now() > end)
      throw new Error(`WebKitWebDriver did not answer at ${url}`);
    await new Promise((later) => setTimeout(later, 20));
  }
}

// A window manager on `display`, resolved once it runs: without one, no
// window has the keyboard focus, and a page in WebKitGTK never learns that
// it has it (so an iframe's game would take a click for a focus it never
// gets).
async function startWindowManager(env, stops) {
  const wm = spawn("openbox", ["--startup", "echo window-manager-ready"], { stdio: ["ignore", "pipe", "pipe"], env });
  stops.push(() => wm.kill());
  return new Promise((resolve, reject) => {
    let said = "";
    const look = (chunk) => {
      said += chunk;
      if (said.includes("window-manager-ready"))
        resolve();
    };
    wm.stdout.on("data", look);
    wm.stderr.on("data", look);
    wm.on("exit", (code) => reject(new Error(`openbox ended (${code}) before it ran:\n${said}`)));
    wm.on("error", reject);
  });
}

// WebKitGTK's MiniBrowser, driven by WebKitWebDriver. It has no headless
// mode: it draws into an X display, our own Xvfb with a window manager
// unless WEBKIT_DISPLAY names one (which should have one too). One browser
// serves every page of a run.
async function startWebKitEngine({ autoplay = "allow" } = {}) {
  // Caches and settings (WebKit's, Mesa's shader cache, openbox's log) go
  // into a home of the run's own.
  const home = fs.mkdtempSync(path.join(os.tmpdir(), "lanewarden-webkit-"));
  const stops = [() => fs.rmSync(home, { recursive: true, force: true, maxRetries: 10 })];
  const stopAll = () => {
    for (const stop of stops.reverse())
      stop();
  };
  try {
    const env = { ...process.env, XDG_CACHE_HOME: `${home}/cache`, XDG_CONFIG_HOME: `${home}/config`,
                  XDG_DATA_HOME: `${home}/data` };
    env.DISPLAY = process.env.WEBKIT_DISPLAY;
    if (!env.DISPLAY) {
      env.DISPLAY = await startXvfb(stops);
      await startWindowManager(env, stops);
    }
    const port = await freePort();
    const driver = spawn(process.env.WEBKIT_WEBDRIVER || "/usr/bin/WebKitWebDriver", [`--port=${port}`],
                         { stdio: ["ignore", "ignore", "ignore"], env });
    const driverEnded = new Promise((done) => driver.once("exit", done));
    stops.push(() => driver.kill());
    const url = `http://127.0.0.1:${port}`;
    await driverReady(url, driver);
    const session = new WebDriverSession();
    const capabilities = await session.start(url, {
      "webkitgtk:browserOptions": {
        binary: process.env.MINIBROWSER || "/usr/lib/x86_64-linux-gnu/webkit2gtk-4.1/MiniBrowser",
        args: ["--automation", `--autoplay-policy=${autoplay}`],
      },
    });
    await session.command("POST", "/timeouts", { script: 180000, pageLoad: 120000 });
    const engine = {
      name: "webkit",
      version: `WebKitGTK ${capabilities.browserVersion}`,
      async newPage() {
        return new WebDriverDriver(engine, session);
      },
      async close() {
        await session.command("DELETE", "").catch(() => {});
        driver.kill();
        await driverEnded;
        stopAll();
      },
    };
    return engine;
  } catch (error) {
    stopAll();
    throw error;
  }
}

// Each engine's autoplay policy as a desktop browser ships it: sound only
// after the player's gesture.
const DesktopAutoplay = {
  chromium: { args: ["--autoplay-policy=document-user-activation-required"] },
  firefox: { prefs: { "media.autoplay.default": 1, "media.autoplay.blocking_policy": 0 } },
  webkit: { autoplay: "allow-without-sound" },
};

// An engine: its name and version, and new pages on it, each a Driver.
// With `autoplay: "desktop"` its pages may sound only after a gesture, as
// a desktop browser has it (else they may at once).
export async function startEngine(name, { autoplay = "" } = {}) {
  const options = autoplay === "desktop" ? DesktopAutoplay[name] : {};
  if (name === "webkit")
    return startWebKitEngine(options);
  if (name !== "chromium" && name !== "firefox")
    throw new Error(`no engine named ${name}`);
  const browser = name === "chromium" ? await startBrowser(options) : await startFirefox(options);
  const engine = {
    name,
    version: await browser.version(),
    async newPage() {
      return new PuppeteerDriver(engine, await browser.newPage());
    },
    async close() {
      await browser.close();
    },
  };
  return engine;
}
