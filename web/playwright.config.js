// Browser tests of ddhost serve in Debian's chromium (Playwright downloads no browser of its own).
// ctest runs them with DDHOST_EXE set; results and failure screenshots go to DDHOST_WEB_OUT.
const { defineConfig } = require("@playwright/test");

const out = process.env.DDHOST_WEB_OUT || "test-results";

module.exports = defineConfig({
  testDir: "tests",
  outputDir: out,
  timeout: 60_000,
  expect: { timeout: 10_000 },
  workers: 1,
  reporter: [["list"]],
  use: {
    browserName: "chromium",
    headless: true,
    viewport: { width: 1280, height: 900 },
    screenshot: "only-on-failure",
    launchOptions: {
      executablePath: process.env.CHROMIUM || "/usr/bin/chromium",
      args: ["--no-sandbox", "--disable-gpu", "--disable-dev-shm-usage"],
    },
  },
});
