// The workbench in a real browser against the simulated device: menus, a unit change that the
// live values follow, a refused write, a method through its dialogues, an aborted method, and the
// trend chart growing.
const { test, expect } = require("@playwright/test");
const { startServer } = require("./server");

let server;

test.describe.configure({ mode: "serial" });

test.beforeAll(async () => {
  server = await startServer();
});

test.afterAll(async () => {
  if (server) await server.stop();
});

test.beforeEach(async ({ page }) => {
  await page.goto(server.url);
  await expect(page.locator("body")).toHaveAttribute("data-ready", "true");
});

test("the page shows identity, status and live values", async ({ page }) => {
  await expect(page.locator('#identity dd[data-name="tag"]')).toHaveText("CV80");
  await expect(page.locator("#status li").first()).toBeVisible();
  await expect(page.locator('#live tr[data-name="MEASVARMASSFLOW"] td.unit')).toHaveText("kg/h");
});

test("a unit change is followed by the measured value's unit", async ({ page }) => {
  await page.locator('nav button[data-menu="sysUnitBlock5_Menu"]').click();
  const row = page.locator('#menu form[data-name="SYSUNITMASSFLOW"]');
  await row.locator("select").selectOption({ label: "kg/m" });
  await row.getByRole("button", { name: "Write" }).click();
  await expect(page.locator('#menu form[data-name="SYSUNITMASSFLOW"] .message')).toContainText("written");
  await expect(page.locator('#live tr[data-name="MEASVARMASSFLOW"] td.unit')).toHaveText("kg/m");
  // Back as it was, for the tests after this one.
  const again = page.locator('#menu form[data-name="SYSUNITMASSFLOW"]');
  await again.locator("select").selectOption({ label: "kg/h" });
  await again.getByRole("button", { name: "Write" }).click();
  await expect(page.locator('#live tr[data-name="MEASVARMASSFLOW"] td.unit')).toHaveText("kg/h");
});

test("a refused write shows the reason beside the field", async ({ page }) => {
  await page.locator('nav button[data-menu="sysParaBlock5_Menu"]').click();
  const row = page.locator('#menu form[data-name="SYSPARAFLOWDAMPING"]');
  await row.locator("input").fill("1e9");
  await row.getByRole("button", { name: "Write" }).click();
  await expect(row.locator(".message")).toHaveClass(/error/);
  await expect(row.locator(".message")).toContainText("maximum");
});

test("a method runs through its dialogues", async ({ page }) => {
  await page.locator('nav button[data-method="TrimmCurrOutp1"]').click();
  const dialog = page.locator("#method-dialog");
  await expect(dialog).toHaveAttribute("data-state", "acknowledge");
  await expect(page.locator("#method-text")).toContainText("Loop should be removed");
  await page.locator("#method-ok").click();
  await expect(page.locator("#method-text")).toContainText("Connect reference meter");
  await page.locator("#method-ok").click();
  await expect(dialog).toHaveAttribute("data-state", "prompt");
  await page.locator("#method-answer").fill("4.01");
  await page.locator("#method-ok").click();
  await expect(dialog).toHaveAttribute("data-state", "finished");
  await expect(page.locator("#method-outcome")).toContainText("finished");
  await page.locator("#method-close").click();
  await expect(dialog).not.toBeVisible();
});

test("Abort takes the method's abort path", async ({ page }) => {
  await page.locator('nav button[data-method="TrimmCurrOutp1"]').click();
  await expect(page.locator("#method-text")).toContainText("Loop should be removed");
  await page.locator("#method-ok").click();
  await expect(page.locator("#method-text")).toContainText("Connect reference meter");
  await page.locator("#method-abort").click();
  await expect(page.locator("#method-dialog")).toHaveAttribute("data-state", "aborted");
  await expect(page.locator("#method-shown")).toContainText("Loop may be returned to automatic control");
  await expect(page.locator("#method-outcome")).toContainText("aborted");
});

test("the trend chart gains points", async ({ page }) => {
  const trend = page.locator("#trend");
  await expect(trend.locator("canvas")).toBeVisible();
  await expect.poll(async () => Number(await trend.getAttribute("data-points"))).toBeGreaterThan(2);
  const before = Number(await trend.getAttribute("data-points"));
  await expect.poll(async () => Number(await trend.getAttribute("data-points"))).toBeGreaterThan(before + 2);
  await expect(page.locator(".u-legend")).toContainText("MASS FLOW [kg/h]");
});

test("the language switch renders labels in the chosen language", async ({ page }) => {
  await page.locator("#lang").selectOption("de");
  await expect(page.locator("nav > ul > li > button").first()).toHaveText("Online");
  await expect(page.locator('nav button[data-menu="measVarBlock5_Menu"]')).toHaveText("MESSWERTE");
  await page.locator("#lang").selectOption("en");
  await expect(page.locator('nav button[data-menu="measVarBlock5_Menu"]')).toHaveText("MEASURING VALUES");
});
