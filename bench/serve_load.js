#!/usr/bin/env node
// ddhost serve under load: the time from a request for the page to a fully drawn page (identity,
// live values, menu and a trend chart with points) on loopback, then the server's CPU and memory
// while four pages receive live values.
//
//   node bench/serve_load.js [DDHOST] [SECONDS]
//
// DDHOST defaults to build/bin/ddhost, SECONDS (how long the four pages stay open) to 60; the
// memory samples show whether the resident size stays flat over the run.
"use strict";
const path = require("node:path");
const fs = require("node:fs");
const os = require("node:os");
const { spawn, execFileSync } = require("node:child_process");

const web = path.join(__dirname, "..", "web");
const { chromium } = require(require.resolve("@playwright/test", { paths: [web] }));

const ddhost = process.argv[2] || path.join(__dirname, "..", "build", "bin", "ddhost");
const seconds = Number(process.argv[3] || 60);
const loads = 10;

function cpuSeconds(pid) {
  const fields = fs.readFileSync(`/proc/${pid}/stat`, "utf8").split(") ")[1].split(" ");
  const ticks = Number(fields[11]) + Number(fields[12]); // utime + stime
  return ticks / 100;
}

function residentKiB(pid) {
  const line = fs.readFileSync(`/proc/${pid}/status`, "utf8").split("\n").find((l) => l.startsWith("VmRSS:"));
  return Number(line.split(/\s+/)[1]);
}

async function main() {
  const dir = fs.mkdtempSync(path.join(os.tmpdir(), "ddhost-bench-"));
  const env = { ...process.env, XDG_STATE_HOME: path.join(dir, "state") };
  const device = `sim://${path.join(dir, "device.json")}`;
  execFileSync(ddhost, ["write", "HMIACCESSCODE=0", "--device", device], { env });
  const server = spawn(ddhost, ["serve", "--listen", "127.0.0.1:0", "--device", device], { env, stdio: ["ignore", "pipe", "inherit"] });
  const url = await new Promise((resolve) => {
    let out = "";
    server.stdout.on("data", (d) => {
      out += d;
      const m = out.match(/http:\/\/\S+/);
      if (m) resolve(m[0]);
    });
  });
  const browser = await chromium.launch({
    executablePath: process.env.CHROMIUM || "/usr/bin/chromium",
    args: ["--no-sandbox", "--disable-gpu", "--disable-dev-shm-usage"],
  });
  try {
    const times = [];
    for (let i = 0; i < loads; i++) {
      const page = await browser.newPage();
      const start = performance.now();
      await page.goto(url);
      await page.waitForSelector('body[data-ready="true"]');
      await page.waitForFunction(() => Number(document.getElementById("trend").dataset.points) >= 1);
      times.push(performance.now() - start);
      await page.close();
    }
    times.sort((a, b) => a - b);
    console.log(`page load to fully drawn (${loads} loads): median ${times[loads >> 1].toFixed(0)} ms, ` +
      `min ${times[0].toFixed(0)} ms, max ${times[loads - 1].toFixed(0)} ms`);

    const pages = [];
    for (let i = 0; i < 4; i++) {
      const page = await browser.newPage();
      await page.goto(url);
      await page.waitForSelector('body[data-ready="true"]');
      pages.push(page);
    }
    const cpu0 = cpuSeconds(server.pid);
    const samples = [];
    const t0 = Date.now();
    while (Date.now() - t0 < seconds * 1000) {
      samples.push(residentKiB(server.pid));
      await new Promise((r) => setTimeout(r, 5000));
    }
    samples.push(residentKiB(server.pid));
    const cpu = cpuSeconds(server.pid) - cpu0;
    const elapsed = (Date.now() - t0) / 1000;
    const points = await Promise.all(pages.map((p) => p.evaluate(() => Number(document.getElementById("trend").dataset.points))));
    console.log(`four pages for ${elapsed.toFixed(0)} s: server CPU ${(100 * cpu / elapsed).toFixed(1)} % of one core, ` +
      `resident ${samples[0]} KiB at start, ${samples[samples.length - 1]} KiB at end ` +
      `(min ${Math.min(...samples)}, max ${Math.max(...samples)}); trend points per page ${points.join(", ")}`);
  } finally {
    await browser.close();
    server.kill("SIGINT");
    await new Promise((r) => server.once("exit", r));
    fs.rmSync(dir, { recursive: true, force: true });
  }
}

main().catch((e) => {
  console.error(e);
  process.exit(1);
});
