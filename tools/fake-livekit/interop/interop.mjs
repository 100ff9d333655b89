// Runs the official JavaScript client (livekit-client) in headless Chromium
// against the fake server. Prints one JSON object per line on stdout.
//
//   (--control URL may be replaced by --fake-dir DIR)
//   node interop.mjs publish   --control URL --room R --identity I [--stop-file F] [--lifetime S]
//       joins, publishes the fake camera and microphone, prints
//       {"event":"published"} and stays until SIGTERM, until stdin closes
//       or, with --stop-file, until file F appears; at most S seconds.
//   node interop.mjs subscribe --control URL --room R --identity I [--frames N] [--timeout S] [--follow-mute 1]
//       joins and exits 0 once a remote video rendered N frames in the page.
//       With --follow-mute it stays: prints {"event":"muted"} when a remote
//       camera is muted, then {"event":"resumed"} once it is unmuted and N
//       more frames have rendered.
//   node interop.mjs measure   --control URL --room R --identity I
//       prints the times from the start of the join to the server's join
//       reply, to the room connected and to the first remote video frame
//       presented, in milliseconds.
//   node interop.mjs scenarios --control URL
//       the fake's own checks with official clients, as a table.
//   --events FILE: the JSON lines go to FILE instead of stdout, for a caller
//       that has no pipe to this program (a Windows test program under Wine).
import http from 'node:http';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { fileURLToPath } from 'node:url';
import { chromium } from 'playwright-core';

const here = path.dirname(fileURLToPath(import.meta.url));
const [command, ...rest] = process.argv.slice(2);
const args = {};
for (let i = 0; i < rest.length; i += 2) args[rest[i].replace(/^--/, '')] = rest[i + 1];
// --fake-dir: the state folder of the test fixture, which holds the port.
const control = args.control
  ?? `http://192.0.2.1:${fs.readFileSync(path.join(args['fake-dir'], 'port'), 'utf8').trim()}`;
const say = (obj) => {
  const line = JSON.stringify(obj) + '\n';
  if (args.events) fs.appendFileSync(args.events, line);
  else process.stdout.write(line);
};
const sleep = (ms) => new Promise((r) => setTimeout(r, ms));

// getUserMedia needs a secure context: serve the page from localhost.
function servePage() {
  const files = {
    '/': [path.join(here, 'page.html'), 'text/html'],
    '/livekit-client.umd.js': [path.join(here, '..', 'node_modules', 'livekit-client', 'dist', 'livekit-client.umd.js'), 'text/javascript'],
  };
  const server = http.createServer((req, res) => {
    const file = files[req.url];
    if (!file) { res.writeHead(404); res.end(); return; }
    res.writeHead(200, { 'content-type': file[1] });
    fs.createReadStream(file[0]).pipe(res);
  });
  return new Promise((resolve) => server.listen(0, '127.0.0.1', () => resolve(server)));
}

async function launch() {
  const userDataDir = fs.mkdtempSync(path.join(os.tmpdir(), 'lk-interop-'));
  const browser = await chromium.launchPersistentContext(userDataDir, {
    executablePath: process.env.CHROMIUM || '/usr/bin/chromium',
    headless: true,
    args: [
      '--headless', '--no-sandbox', '--disable-gpu', '--disable-quic', '--no-first-run',
      '--disable-background-networking', '--disable-component-update', '--disable-sync',
      '--use-fake-device-for-media-stream', '--use-fake-ui-for-media-stream',
      '--disable-features=WebRtcHideLocalIpsWithMdns', '--autoplay-policy=no-user-gesture-required',
    ],
  });
  return { browser, cleanup: async () => { await browser.close().catch(() => {}); fs.rmSync(userDataDir, { recursive: true, force: true }); } };
}

async function token(room, identity, name = identity) {
  const url = `${control}/control/token?room=${encodeURIComponent(room)}&identity=${encodeURIComponent(identity)}&name=${encodeURIComponent(name)}`;
  return (await (await fetch(url)).json()).token;
}

async function post(pathname, body) {
  const res = await fetch(`${control}${pathname}`, { method: 'POST', body: JSON.stringify(body), headers: { 'content-type': 'application/json' } });
  return res.status;
}

const wsUrl = () => control.replace(/^http/, 'ws');

async function openClient(ctx, pageBase, room, identity) {
  const page = await ctx.browser.newPage();
  page.on('console', (m) => { if (process.env.INTEROP_VERBOSE) console.error(`[${identity}] ${m.text()}`); });
  await page.goto(pageBase);
  const joined = await page.evaluate(([u, t]) => window.lkJoin(u, t), [wsUrl(), await token(room, identity)]);
  return { page, joined };
}

async function waitFor(page, predicate, arg, timeoutMs) {
  await page.waitForFunction(predicate, arg, { timeout: timeoutMs, polling: 100 });
}

async function main() {
  const server = await servePage();
  const pageBase = `http://127.0.0.1:${server.address().port}/`;
  const ctx = await launch();
  const finish = async (code) => { await ctx.cleanup(); server.close(); process.exit(code); };
  process.on('SIGTERM', () => finish(0));
  try {
    if (command === 'publish') {
      const { page, joined } = await openClient(ctx, pageBase, args.room, args.identity);
      say({ event: 'joined', ...joined });
      say({ event: 'published', tracks: await page.evaluate(() => window.lkPublish()) });
      if (args.lifetime) setTimeout(() => finish(0), Number(args.lifetime) * 1000);
      const stop = args['stop-file'];
      if (stop) {
        // The caller's stdin may be no pipe at all (under Wine): only the file counts.
        const watcher = fs.watch(path.dirname(stop), () => { if (fs.existsSync(stop)) { watcher.close(); finish(0); } });
        if (fs.existsSync(stop)) finish(0);
        return;
      }
      process.stdin.on('end', () => finish(0));
      process.stdin.resume();
      return;
    }
    if (command === 'subscribe') {
      const frames = Number(args.frames || 10);
      const { page, joined } = await openClient(ctx, pageBase, args.room, args.identity);
      say({ event: 'joined', ...joined });
      await waitFor(page, (n) => window.state.frames >= n, frames, Number(args.timeout || 30) * 1000);
      // Audio is heard too, if any comes within a few seconds.
      let audio = await page.evaluate(() => window.lkAudioReceived());
      for (let i = 0; i < 50 && audio.samples === 0; i++) {
        await new Promise((resolve) => setTimeout(resolve, 100));
        audio = await page.evaluate(() => window.lkAudioReceived());
      }
      say({ event: 'frames', count: await page.evaluate(() => window.state.frames), subscribed: await page.evaluate(() => window.state.subscribed), audio });
      if (args['follow-mute']) {
        // Run in the page: a camera event of the kind given.
        const seen = (prefix) => window.state.events.some((e) => e.startsWith(prefix) && e.endsWith(':camera'));
        await waitFor(page, seen, 'muted:', 60000);
        const before = await page.evaluate(() => window.state.frames);
        say({ event: 'muted', frames: before });
        await waitFor(page, seen, 'unmuted:', 60000);
        await waitFor(page, (n) => window.state.frames >= n, before + frames, 60000);
        say({ event: 'resumed', count: await page.evaluate(() => window.state.frames) - before });
      }
      return finish(0);
    }
    if (command === 'measure') {
      // Join and first-frame times measured inside the page, browser start excluded.
      const page = await ctx.browser.newPage();
      await page.goto(pageBase);
      const t = await token(args.room, args.identity);
      const times = await page.evaluate(([u, tk]) => window.lkMeasure(u, tk), [wsUrl(), t]);
      say({ event: 'measured', ...times });
      return finish(0);
    }
    if (command === 'scenarios') return finish(await scenarios(ctx, pageBase));
    console.error(`unknown command ${command}`);
    return finish(2);
  } catch (e) {
    say({ event: 'error', error: String(e?.message ?? e) });
    return finish(1);
  }
}

// The fake's own checks, each with official clients.
async function scenarios(ctx, pageBase) {
  const table = [
    ['a bad token is refused', async () => {
      const page = await ctx.browser.newPage();
      await page.goto(pageBase);
      const error = await page.evaluate(([u]) => window.lkJoin(u, 'not-a-token').then(() => null, (e) => String(e.message ?? e)), [wsUrl()]);
      if (!error) throw new Error('joined with a bad token');
    }],
    ['two clients: one publishes, the other renders frames', async () => {
      const room = `scn-${Date.now()}`;
      const a = await openClient(ctx, pageBase, room, 'publisher');
      const b = await openClient(ctx, pageBase, room, 'viewer');
      if (b.joined.remotes !== 1) throw new Error('viewer does not see the publisher');
      await a.page.evaluate(() => window.lkPublish());
      await waitFor(b.page, () => window.state.frames >= 10, null, 30000);
      const subscribed = await b.page.evaluate(() => window.state.subscribed);
      if (!subscribed.some((s) => s.kind === 'audio')) throw new Error('no audio track subscribed');
      await post('/control/speakers', { room, speakers: [{ identity: 'publisher', level: 0.7, active: true }] });
      await waitFor(b.page, () => window.state.events.includes('speakers:publisher'), null, 5000);
      await a.page.evaluate(() => window.lkLeave());
      await waitFor(b.page, () => window.state.events.includes('disconnected:publisher'), null, 5000);
    }],
    ['a kick disconnects the official client', async () => {
      const room = `kick-${Date.now()}`;
      const a = await openClient(ctx, pageBase, room, 'kicked');
      await post('/control/kick', { room, identity: 'kicked' });
      await waitFor(a.page, () => window.state.disconnected !== null, null, 5000);
    }],
  ];
  let failures = 0;
  for (const [name, run] of table) {
    const started = Date.now();
    try {
      await run();
      say({ scenario: name, ok: true, ms: Date.now() - started });
    } catch (e) {
      failures++;
      say({ scenario: name, ok: false, error: String(e?.message ?? e) });
    }
  }
  return failures ? 1 : 0;
}

main();
