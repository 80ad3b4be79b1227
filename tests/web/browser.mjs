// A static server on the loopback address and Debian's headless Chromium,
// for the browser test and benchmark.
import fs from "node:fs";
import http from "node:http";
import os from "node:os";
import path from "node:path";
import puppeteer from "puppeteer-core";

const types = {
  ".html": "text/html; charset=utf-8",
  ".js": "text/javascript",
  ".wasm": "application/wasm",
  ".data": "application/octet-stream",
};

// Serves the files of `folder` (nothing outside it) on 127.0.0.1 at a free
// port; `url` is its address.
export async function serveFolder(folder) {
  const root = path.resolve(folder);
  const server = http.createServer((request, response) => {
    let name = decodeURIComponent(new URL(request.url, "http://localhost").pathname);
    if (name.endsWith("/"))
      name += "index.html";
    const file = path.resolve(root, "." + name);
    if (!file.startsWith(root + path.sep)) {
      response.writeHead(403).end();
      return;
    }
    fs.readFile(file, (error, bytes) => {
      if (error) {
        response.writeHead(404).end();
        return;
      }
      response.writeHead(200, { "Content-Type": types[path.extname(file)] || "application/octet-stream" });
      response.end(bytes);
    });
  });
  await new Promise((ready) => server.listen(0, "127.0.0.1", ready));
  server.url = `http://127.0.0.1:${server.address().port}`;
  return server;
}

// Chromium as Debian installs it, headless, in a profile of its own, kept
// off the network (this machine's closed network would refuse its calls
// home). No GPU: WebGL, if asked for, runs on SwiftShader.
export async function startBrowser() {
  const profile = fs.mkdtempSync(path.join(os.tmpdir(), "lanewarden-chromium-"));
  const browser = await puppeteer.launch({
    executablePath: process.env.CHROMIUM || "/usr/bin/chromium",
    headless: true,
    userDataDir: profile,
    args: ["--no-sandbox", "--disable-gpu", "--disable-quic", "--no-first-run",
           "--disable-background-networking", "--disable-component-update", "--disable-sync",
           "--enable-unsafe-swiftshader", "--window-size=1920,1080"],
  });
  browser.on("disconnected", () => {
    try {
      fs.rmSync(profile, { recursive: true, force: true, maxRetries: 10 });
    } catch {
      // Chromium's last writes may race the removal; /tmp is cleared anyway.
    }
  });
  return browser;
}
