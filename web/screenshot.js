#!/usr/bin/env node
// Takes the README's picture of the workbench: node web/screenshot.js [DDHOST] writes
// docs/workbench.png after half a minute of live values.
"use strict";
const path = require("node:path");
const { chromium } = require("@playwright/test");
const { startServer } = require("./tests/server");

(async () => {
  process.env.DDHOST_EXE = process.argv[2] || process.env.DDHOST_EXE || path.join(__dirname, "..", "build", "bin", "ddhost");
  const server = await startServer();
  const browser = await chromium.launch({
    executablePath: process.env.CHROMIUM || "/usr/bin/chromium",
    args: ["--no-sandbox", "--disable-gpu"],
  });
  try {
    const page = await browser.newPage({ viewport: { width: 1400, height: 1050 } });
    await page.goto(server.url);
    await page.waitForSelector('body[data-ready="true"]');
    await page.locator('nav button[data-menu="sysUnitBlock5_Menu"]').click();
    await page.waitForSelector('#menu form[data-name="SYSUNITMASSFLOW"]');
    await page.waitForFunction(() => Number(document.getElementById("trend").dataset.points) >= 90, null, { timeout: 120_000 });
    await page.evaluate(() => window.scrollTo(0, 0));
    await page.screenshot({ path: path.join(__dirname, "..", "docs", "workbench.png") });
  } finally {
    await browser.close();
    await server.stop();
  }
})().catch((e) => {
  console.error(e);
  process.exit(1);
});
