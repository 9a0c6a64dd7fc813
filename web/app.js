// The ddhost web workbench: every request carries the access token from the page's address, sent
// as a header (the event stream, which cannot send headers, has it in its address).
"use strict";

const token = document.querySelector('meta[name="ddhost-token"]').content;

const state = {
  lang: localStorage.getItem("ddhost-lang") || "en",
  menu: "root_menu",
  path: [],
  events: null,
  chart: null,
  series: [], // names of the trend's variables, in chart order
  labels: [],
  data: [[]],
  paused: false,
  zoomed: false,
  span: 60,
  method: null,
  dialogueSeq: 0,
};

const $ = (id) => document.getElementById(id);

function el(tag, props = {}, ...children) {
  const node = document.createElement(tag);
  for (const [key, value] of Object.entries(props)) {
    if (key === "class") node.className = value;
    else if (key === "dataset") Object.assign(node.dataset, value);
    else if (key.startsWith("on")) node.addEventListener(key.slice(2), value);
    else if (value !== undefined && value !== null && value !== false) node.setAttribute(key, value === true ? "" : value);
  }
  for (const child of children.flat()) {
    if (child === null || child === undefined) continue;
    node.append(child instanceof Node ? child : document.createTextNode(String(child)));
  }
  return node;
}

async function api(path, options = {}) {
  const url = new URL(path, location.origin);
  url.searchParams.set("lang", state.lang);
  const init = { method: options.method || "GET", headers: { "X-Ddhost-Token": token } };
  if (options.body !== undefined) {
    init.method = options.method || "POST";
    init.headers["Content-Type"] = "application/json";
    init.body = typeof options.body === "string" ? options.body : JSON.stringify(options.body);
  }
  const response = await fetch(url, init);
  let body = {};
  try {
    body = await response.json();
  } catch {
    body = { error: `the server answered ${response.status} without a body` };
  }
  return { status: response.status, ok: response.ok, body };
}

// ------------------------------------------------------------------------------------------
// Identity and status

async function loadOverview() {
  const { ok, body } = await api("/api/overview");
  if (!ok) return;
  $("device").textContent = body.offline ? "offline configuration" : `device: ${body.device}`;
  const list = $("identity");
  list.replaceChildren();
  for (const item of body.identity) {
    list.append(el("dt", { title: item.name }, item.label), el("dd", { "data-name": item.name }, item.value));
  }
  showStatus(body.status);
}

function showStatus(bits) {
  const list = $("status");
  list.replaceChildren();
  if (!bits || bits.length === 0) {
    list.append(el("li", { class: "ok" }, "no status bit set"));
    return;
  }
  for (const bit of bits) {
    list.append(el("li", { class: bit.severity, title: bit.bit },
      el("strong", {}, bit.bit), bit.text ? ` — ${bit.text}` : ""));
  }
}

// ------------------------------------------------------------------------------------------
// Live values and the trend chart

function chartSize() {
  const width = Math.max(300, $("trend").clientWidth || 600);
  return { width, height: 280 };
}

function buildChart(values) {
  if (state.chart) state.chart.destroy();
  state.series = values.map((v) => v.name);
  state.labels = values.map((v) => `${v.label}${v.unit ? ` [${v.unit}]` : ""}`);
  if (state.data.length !== values.length + 1) state.data = [[], ...values.map(() => [])];
  const palette = ["#1f77b4", "#d62728", "#2ca02c", "#9467bd", "#ff7f0e", "#17becf", "#8c564b", "#e377c2"];
  const units = [...new Set(values.map((v) => v.unit || ""))];
  const scales = { x: { time: true } };
  units.forEach((u) => { scales[`u:${u}`] = { auto: true }; });
  const axes = [{}];
  // The first two units get an axis each (left and right); the legend names every series' unit.
  units.slice(0, 2).forEach((u, i) => {
    axes.push({ scale: `u:${u}`, side: i === 0 ? 3 : 1, label: u, grid: { show: i === 0 }, size: 70 });
  });
  const options = {
    ...chartSize(),
    scales,
    axes,
    cursor: { drag: { x: true, y: false } },
    series: [{ label: "time" }, ...values.map((v, i) => ({
      label: state.labels[i],
      scale: `u:${v.unit || ""}`,
      stroke: palette[i % palette.length],
      // Each unit has a scale of its own; two curves at a time stay readable, the legend shows
      // the others on a click.
      show: i < 2,
      width: 1.5,
      value: (self, raw) => (raw === null || raw === undefined ? "—" : `${raw.toPrecision(7)} ${v.unit || ""}`),
    }))],
    hooks: {
      setSelect: [(u) => { if (u.select.width > 0) state.zoomed = true; }],
    },
  };
  state.chart = new uPlot(options, state.data, $("trend"));
  state.chart.over.addEventListener("dblclick", () => { state.zoomed = false; redraw(true); });
}

function trimData() {
  const xs = state.data[0];
  const oldest = Date.now() / 1000 - 900; // keep the longest span offered
  let cut = 0;
  while (cut < xs.length && xs[cut] < oldest) cut++;
  if (cut > 0) state.data = state.data.map((column) => column.slice(cut));
}

function redraw(resetScales) {
  if (!state.chart) return;
  const xs = state.data[0];
  $("trend").dataset.points = String(xs.length);
  if (state.paused) return;
  state.chart.setData(state.data, false);
  if (!state.zoomed || resetScales) {
    const last = xs.length ? xs[xs.length - 1] : Date.now() / 1000;
    state.chart.setScale("x", { min: last - state.span, max: last });
  }
}

function onValues(live) {
  if (live.error) {
    $("live-note").textContent = `live values: ${live.error}`;
    return;
  }
  $("live-note").textContent = live.failed ? `not read: ${live.failed}` : "";
  $("live-title").textContent = live.title || "Measured values";
  const body = $("live").tBodies[0];
  body.replaceChildren();
  for (const v of live.values) {
    body.append(el("tr", { "data-name": v.name },
      el("th", {}, v.label),
      el("td", { class: "value" }, v.valid ? (v.text ?? "—") : "not valid"),
      el("td", { class: "unit" }, v.unit || "")));
  }
  showStatus(live.status);
  const labels = live.values.map((v) => `${v.label}${v.unit ? ` [${v.unit}]` : ""}`);
  const names = live.values.map((v) => v.name);
  if (!state.chart || names.join() !== state.series.join() || labels.join() !== state.labels.join()) {
    buildChart(live.values);
  }
  state.data[0].push(live.t / 1000);
  live.values.forEach((v, i) => state.data[i + 1].push(v.value));
  trimData();
  redraw(false);
  $("trend-info").textContent = `${state.data[0].length} points${state.paused ? ", paused" : ""}`;
}

function connectEvents() {
  if (state.events) state.events.close();
  const url = `/api/events?token=${encodeURIComponent(token)}&lang=${encodeURIComponent(state.lang)}`;
  const events = new EventSource(url);
  state.events = events;
  events.addEventListener("open", () => { $("link").textContent = "live"; $("link").className = "badge ok"; });
  events.addEventListener("error", () => { $("link").textContent = "reconnecting"; $("link").className = "badge warning"; });
  events.addEventListener("values", (e) => onValues(JSON.parse(e.data)));
  events.addEventListener("method", (e) => onMethod(JSON.parse(e.data)));
  events.addEventListener("frame", (e) => onFrame(JSON.parse(e.data)));
}

// ------------------------------------------------------------------------------------------
// Menus

async function loadTree() {
  const { ok, body } = await api("/api/tree");
  const nav = $("tree");
  nav.replaceChildren();
  if (!ok) {
    nav.append(el("p", { class: "error" }, body.error));
    return;
  }
  const branch = (node, trail) => {
    const here = [...trail, node];
    const item = el("li", {},
      node.kind === "method"
        ? el("button", { type: "button", class: "link method", "data-method": node.name, onclick: () => runMethod(node.name, node.label) }, `${node.label} …`)
        : el("button", { type: "button", class: "link", "data-menu": node.name, onclick: () => openMenu(node.name, here.map((n) => n.label)) }, node.label));
    if (node.entries) item.append(el("ul", {}, node.entries.map((child) => branch(child, here))));
    return item;
  };
  nav.append(el("ul", {}, branch(body, [])));
  if (body.methods && body.methods.length) {
    nav.append(el("h3", {}, "Methods"),
      el("ul", { class: "methods" }, body.methods.map((m) =>
        el("li", {}, el("button", { type: "button", class: "link method", "data-method": m.name, title: m.name, onclick: () => runMethod(m.name, m.label) }, `${m.label} …`)))));
  }
  state.rootMenu = body.name;
  if (state.menu === "root_menu") state.menu = body.name;
}

async function openMenu(name, trail) {
  state.menu = name;
  state.path = trail || state.path;
  await loadMenu();
  $("menu-card").scrollIntoView({ block: "nearest" });
}

async function loadMenu() {
  const box = $("menu");
  box.setAttribute("aria-busy", "true");
  const { ok, body } = await api(`/api/menu?name=${encodeURIComponent(state.menu)}`);
  box.replaceChildren();
  box.removeAttribute("aria-busy");
  if (!ok) {
    box.append(el("p", { class: "error" }, body.error));
    return;
  }
  $("menu-title").textContent = body.label;
  $("breadcrumbs").textContent = state.path.join(" › ");
  box.append(renderEntries(body.entries || [], body.failed || {}));
  box.dataset.menu = body.name;
}

function renderEntries(entries, failed) {
  const table = el("div", { class: "entries" });
  for (const entry of entries) {
    if (entry.kind === "menu") {
      if (entry.entries) {
        table.append(el("fieldset", { class: "group", "data-menu": entry.name },
          el("legend", {}, el("button", { type: "button", class: "link", onclick: () => openMenu(entry.name, [...state.path, entry.label]) }, entry.label)),
          renderEntries(entry.entries, failed)));
      } else {
        table.append(el("div", { class: "row" },
          el("button", { type: "button", class: "link", "data-menu": entry.name, onclick: () => openMenu(entry.name, [...state.path, entry.label]) }, `${entry.label} ›`)));
      }
    } else if (entry.kind === "method") {
      table.append(el("div", { class: "row" },
        el("button", { type: "button", class: "method", "data-method": entry.name, onclick: () => runMethod(entry.name, entry.label) }, `${entry.label} …`)));
    } else if (entry.kind === "variable") {
      table.append(variableRow(entry, failed[entry.name]));
    }
  }
  return table;
}

function variableRow(v, failure) {
  const marks = [];
  if (v.read_only) marks.push(el("span", { class: "mark", title: "read only" }, "read-only"));
  if (!v.valid) marks.push(el("span", { class: "mark invalid", title: "not valid in the device's current configuration" }, "invalid"));
  const message = el("span", { class: "message", role: "status" });
  let field = null;
  const editable = !v.read_only && v.valid && v.type && v.type !== "bits";
  if (editable) {
    if (v.type === "enum") {
      field = el("select", { name: v.name },
        v.options.map((o) => el("option", { value: String(o.value), selected: o.value === v.code }, o.text)));
    } else if (v.type === "date") {
      field = el("input", { type: "date", name: v.name, value: v.edit || "" });
    } else if (v.type === "text") {
      field = el("input", { type: v.secret ? "password" : "text", name: v.name, value: v.edit ?? "", maxlength: v.length, size: Math.min(v.length || 20, 32), autocomplete: "off" });
    } else {
      const hint = [v.min !== undefined ? `min ${v.min}` : null, v.max !== undefined ? `max ${v.max}` : null, v.format ? `format ${v.format}` : null].filter(Boolean).join(", ");
      field = el("input", { type: v.secret ? "password" : "text", inputmode: "decimal", name: v.name, value: v.edit ?? "", title: hint, placeholder: hint, autocomplete: "off" });
    }
  }
  const shown = failure ? el("span", { class: "error" }, `not read: ${failure}`)
    : !v.valid ? el("span", { class: "muted" }, "—")
    : el("span", { class: "value" }, v.text ?? "");
  const row = el("form", { class: "row variable", "data-name": v.name, onsubmit: (e) => { e.preventDefault(); writeValue(v, field, message); } },
    el("label", { class: "label", title: v.help || v.name }, v.label),
    el("span", { class: "current" }, shown, v.unit ? el("span", { class: "unit" }, ` ${v.unit}`) : null),
    field ? el("span", { class: "editor" }, field, el("button", { type: "submit" }, "Write")) : el("span", {}),
    el("span", { class: "marks" }, marks),
    message);
  if (v.help) row.title = v.help;
  return row;
}

async function confirmDialog(text) {
  $("confirm-text").textContent = text;
  const dialog = $("confirm-dialog");
  dialog.returnValue = "";
  dialog.showModal();
  return new Promise((resolve) => dialog.addEventListener("close", () => resolve(dialog.returnValue === "yes"), { once: true }));
}

async function writeValue(v, field, message) {
  message.textContent = "writing…";
  message.className = "message";
  const values = [{ name: v.name, value: field.value }];
  let reply = await api("/api/write", { body: { values } });
  if (reply.status === 409 && reply.body.confirm) {
    if (!(await confirmDialog(reply.body.error))) {
      message.textContent = "not confirmed; nothing was sent";
      message.className = "message error";
      return;
    }
    reply = await api("/api/write", { body: { values, confirm: true } });
  }
  if (!reply.ok) {
    message.textContent = reply.body.error;
    message.className = "message error";
    return;
  }
  const changed = reply.body.changed.filter((n) => n !== v.name);
  await loadMenu();
  const row = document.querySelector(`#menu form[data-name="${CSS.escape(v.name)}"] .message`);
  if (row) {
    row.textContent = `written${changed.length ? `; also changed: ${changed.join(", ")}` : ""}`;
    row.className = "message ok";
  }
}

// ------------------------------------------------------------------------------------------
// Methods

async function runMethod(name, label) {
  state.method = { name, label };
  state.dialogueSeq = 0;
  $("method-title").textContent = label || name;
  renderMethod({ running: true, method: name, dialogue: null, shown: [], outcome: null });
  $("method-dialog").showModal();
  const reply = await api("/api/method/start", { body: { name } });
  if (!reply.ok) {
    renderMethod({ running: false, method: name, shown: [], outcome: { result: "failed", message: reply.body.error } });
    return;
  }
  renderMethod(reply.body);
}

function onMethod(m) {
  if (!state.method || m.method !== state.method.name) return;
  renderMethod(m);
}

// Replies and events may arrive in either order: only a newer state than the one shown counts.
function newer(m) {
  if (m.version === undefined) return true;
  if (m.version < (state.methodVersion || 0)) return false;
  state.methodVersion = m.version;
  return true;
}

function renderMethod(m) {
  if (!newer(m)) return;
  const d = m.dialogue;
  $("method-text").textContent = d ? d.text : m.running ? (m.abort_requested ? "aborting…" : "running…") : "";
  $("method-description").textContent = d && d.description ? d.description : "";
  const input = $("method-input");
  const seq = d ? d.seq : 0;
  if (seq !== state.dialogueSeq) {
    input.replaceChildren();
    if (d && d.kind === "prompt") {
      input.append(el("input", { id: "method-answer", type: d.secret ? "password" : "text", autocomplete: "off", "aria-label": d.description || "answer" }));
    } else if (d && d.kind === "select") {
      input.append(el("select", { id: "method-answer", "aria-label": d.description || "choice" },
        d.options.map((o) => el("option", { value: o.value }, o.text))));
    }
    state.dialogueSeq = seq;
    const answer = $("method-answer");
    if (answer) answer.focus();
  }
  if (!d) input.replaceChildren();
  $("method-shown").replaceChildren(...(m.shown || []).map((t) => el("li", {}, t)));
  const outcome = $("method-outcome");
  outcome.textContent = m.outcome ? m.outcome.message : "";
  outcome.className = m.outcome ? (m.outcome.result === "finished" ? "ok" : "error") : "";
  $("method-dialog").dataset.state = m.outcome ? m.outcome.result : d ? d.kind : "running";
  $("method-ok").hidden = !d;
  $("method-abort").hidden = !m.running;
  $("method-close").hidden = m.running;
}

$("method-form").addEventListener("submit", async (e) => {
  e.preventDefault();
  const answer = $("method-answer");
  const seq = state.dialogueSeq;
  if (!seq) return;
  $("method-ok").hidden = true;
  await api("/api/method/answer", { body: { seq, answer: answer ? answer.value : "" } });
});
$("method-abort").addEventListener("click", () => api("/api/method/abort", { body: {} }));
$("method-close").addEventListener("click", async () => {
  $("method-dialog").close();
  state.method = null;
  await loadMenu();
});
$("method-dialog").addEventListener("cancel", (e) => {
  // Escape asks to abort a running method; the dialogue stays until the method ended.
  if (!$("method-abort").hidden) {
    e.preventDefault();
    api("/api/method/abort", { body: {} });
  }
});

// ------------------------------------------------------------------------------------------
// Configuration

$("save-config").addEventListener("click", async () => {
  const result = $("config-result");
  result.textContent = "reading the configuration from the device…";
  const { ok, body } = await api("/api/configuration");
  if (!ok) {
    result.replaceChildren(el("p", { class: "error" }, body.error));
    return;
  }
  const blob = new Blob([JSON.stringify(body, null, 2) + "\n"], { type: "application/json" });
  const link = el("a", { href: URL.createObjectURL(blob), download: "configuration.json" });
  document.body.append(link);
  link.click();
  link.remove();
  result.replaceChildren(el("p", { class: "ok" }, "configuration saved"));
});

$("restore-file").addEventListener("change", async (e) => {
  const file = e.target.files[0];
  e.target.value = "";
  if (!file) return;
  const text = await file.text();
  const result = $("config-result");
  result.textContent = "checking the file against the device…";
  const { ok, body } = await api("/api/configuration/plan", { body: text });
  if (!ok) {
    result.replaceChildren(el("p", { class: "error" }, body.error));
    return;
  }
  const rows = body.values.map((v) => el("tr", { class: v.action },
    el("td", {}, v.action), el("td", {}, v.name), el("td", {}, v.value), el("td", {}, v.device ?? "—"), el("td", {}, v.reason)));
  const parts = [
    el("h3", {}, `Plan for ${file.name} (dry run: nothing was written)`),
    ...body.problems.map((p) => el("p", { class: "error" }, p)),
    ...body.notes.map((n) => el("p", { class: "muted" }, `note: ${n}`)),
    el("table", { class: "plan" }, el("thead", {}, el("tr", {}, ["action", "name", "file", "device", "reason"].map((h) => el("th", {}, h)))), el("tbody", {}, rows)),
  ];
  if (body.problems.length === 0) {
    parts.push(el("button", { type: "button", id: "restore-now", onclick: () => restore(text) }, "Restore now"));
  }
  result.replaceChildren(...parts);
});

async function restore(text) {
  const result = $("config-result");
  let document_ = null;
  try {
    document_ = JSON.parse(text);
  } catch {
    result.replaceChildren(el("p", { class: "error" }, "the file is not JSON"));
    return;
  }
  let reply = await api("/api/configuration/restore", { body: { document: document_ } });
  if (reply.status === 409 && reply.body.confirm) {
    if (!(await confirmDialog(reply.body.error))) return;
    reply = await api("/api/configuration/restore", { body: { document: document_, confirm: true } });
  }
  if (!reply.ok) {
    result.replaceChildren(el("p", { class: "error" }, reply.body.error || (reply.body.problems || []).join("; ")));
    return;
  }
  const rows = reply.body.values.map((v) => el("tr", { class: v.result },
    el("td", {}, v.result), el("td", {}, v.name), el("td", {}, v.value), el("td", {}, v.detail)));
  result.replaceChildren(
    el("h3", {}, "Restore report"),
    reply.body.error ? el("p", { class: "error" }, reply.body.error) : null,
    el("table", { class: "plan" }, el("tbody", {}, rows)));
  await loadMenu();
}

// ------------------------------------------------------------------------------------------
// Frame log

function onFrame(f) {
  const log = $("frames");
  const time = new Date(f.t).toISOString().slice(11, 23);
  log.append(`${time} ${f.dir} ${f.text}\n`);
  while (log.childNodes.length > 500) log.firstChild.remove();
  log.scrollTop = log.scrollHeight;
}

$("frames-on").addEventListener("change", (e) => api("/api/frames", { body: { on: e.target.checked } }));
$("frames-clear").addEventListener("click", () => $("frames").replaceChildren());

// ------------------------------------------------------------------------------------------
// Page

$("pause").addEventListener("click", () => {
  state.paused = !state.paused;
  $("pause").textContent = state.paused ? "Resume" : "Pause";
  $("pause").setAttribute("aria-pressed", String(state.paused));
  redraw(false);
});
$("zoom-reset").addEventListener("click", () => { state.zoomed = false; redraw(true); });
$("span").addEventListener("change", (e) => { state.span = Number(e.target.value); state.zoomed = false; redraw(true); });
window.addEventListener("resize", () => { if (state.chart) state.chart.setSize(chartSize()); });

$("lang").value = state.lang;
$("lang").addEventListener("change", async (e) => {
  state.lang = e.target.value;
  localStorage.setItem("ddhost-lang", state.lang);
  document.documentElement.lang = state.lang;
  connectEvents();
  await Promise.all([loadOverview(), loadTree()]);
  await loadMenu();
});

(async function start() {
  document.documentElement.lang = state.lang;
  connectEvents();
  await loadOverview();
  await loadTree();
  state.path = [$("tree").querySelector("button")?.textContent || ""];
  await loadMenu();
  document.body.dataset.ready = "true";
})();
