// Starts ddhost serve against a simulated device with its own state file, for one test file.
const { spawn, execFileSync } = require("node:child_process");
const fs = require("node:fs");
const os = require("node:os");
const path = require("node:path");

/// A device state with service access open and the current output's adjustment selected, so that
/// the trim method asks its questions.
function prepareDevice(ddhost, dir) {
  const file = path.join(dir, "device.json");
  const env = { ...process.env, XDG_STATE_HOME: path.join(dir, "state") };
  execFileSync(ddhost, ["write", "HMIACCESSCODE=0", "--device", `sim://${file}`], { env });
  const state = JSON.parse(fs.readFileSync(file, "utf8"));
  state.parameters.HMISTATELOCKING = 2;
  state.parameters.CURROUTPADJSEL = 1;
  fs.writeFileSync(file, JSON.stringify(state));
  return { file, env };
}

async function startServer() {
  const ddhost = process.env.DDHOST_EXE;
  if (!ddhost) throw new Error("set DDHOST_EXE to the ddhost program");
  const dir = fs.mkdtempSync(path.join(os.tmpdir(), "ddhost-web-"));
  const { file, env } = prepareDevice(ddhost, dir);
  const child = spawn(ddhost, ["serve", "--listen", "127.0.0.1:0", "--period", "250", "--device", `sim://${file}`],
    { env, stdio: ["ignore", "pipe", "pipe"] });
  let stderr = "";
  child.stderr.on("data", (d) => { stderr += d; });
  const url = await new Promise((resolve, reject) => {
    let out = "";
    const timer = setTimeout(() => reject(new Error(`ddhost serve printed no address: ${out} ${stderr}`)), 20_000);
    child.stdout.on("data", (d) => {
      out += d;
      const match = out.match(/http:\/\/\S+/);
      if (match) {
        clearTimeout(timer);
        resolve(match[0]);
      }
    });
    child.on("exit", (code) => reject(new Error(`ddhost serve ended with ${code}: ${stderr}`)));
  });
  return {
    url,
    stop: async () => {
      child.kill("SIGINT");
      await new Promise((resolve) => child.once("exit", resolve));
      fs.rmSync(dir, { recursive: true, force: true });
    },
  };
}

module.exports = { startServer };
