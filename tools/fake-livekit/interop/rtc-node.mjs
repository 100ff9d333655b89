// Checks the fake server with LiveKit's Rust SDK core, as driven from Node
// by @livekit/rtc-node, against the official JavaScript client in headless
// Chromium (interop.mjs, run as a child). Prints one JSON object per
// scenario on stdout and exits 0 when all of them pass.
//
//   node rtc-node.mjs --control URL      (or --fake-dir DIR, the fixture's state folder)
import { spawn } from 'node:child_process';
import fs from 'node:fs';
import path from 'node:path';
import readline from 'node:readline';
import { fileURLToPath } from 'node:url';
import { AccessToken } from 'livekit-server-sdk';

// The SDK logs its debug lines on stdout unless it runs as production.
process.env.NODE_ENV ??= 'production';
const {
  Room, RoomEvent, VideoSource, LocalVideoTrack, VideoFrame, VideoBufferType, VideoStream,
  TrackPublishOptions, TrackSource, TrackKind, dispose,
} = await import('@livekit/rtc-node');

const here = path.dirname(fileURLToPath(import.meta.url));
const rest = process.argv.slice(2);
const args = {};
for (let i = 0; i < rest.length; i += 2) args[rest[i].replace(/^--/, '')] = rest[i + 1];
const control = args.control
  ?? `http://192.0.2.1:${fs.readFileSync(path.join(args['fake-dir'], 'port'), 'utf8').trim()}`;
const wsUrl = control.replace(/^http/, 'ws');
const say = (obj) => process.stdout.write(JSON.stringify(obj) + '\n');

const WIDTH = 640;
const HEIGHT = 480;
const FPS = 15;
const FRAMES = 10;
// Bounds on waits for things that come in well under a second once the
// clients are up; Chromium alone can take 20 s to start on a busy machine.
const WAIT_MS = 30000;
const BROWSER_WAIT_MS = 120000;

async function token(room, identity) {
  const url = `${control}/control/token?room=${encodeURIComponent(room)}&identity=${encodeURIComponent(identity)}`;
  return (await (await fetch(url)).json()).token;
}

function within(ms, promise, what) {
  let timer;
  const timeout = new Promise((_, reject) => { timer = setTimeout(() => reject(new Error(`no ${what} within ${ms} ms`)), ms); });
  return Promise.race([promise, timeout]).finally(() => clearTimeout(timer));
}

async function join(roomName, identity) {
  const room = new Room();
  await room.connect(wsUrl, await token(roomName, identity), { autoSubscribe: true, dynacast: false });
  return room;
}

// A camera stand-in: an I420 picture whose bright bar moves a step each
// frame, so that the encoder has something to send.
function startCamera(source) {
  const ySize = WIDTH * HEIGHT;
  const data = new Uint8Array(ySize * 3 / 2);
  let n = 0;
  const timer = setInterval(() => {
    data.fill(128);
    const bar = (n++ * 8) % WIDTH;
    for (let y = 0; y < HEIGHT; y++) data.fill(235, y * WIDTH + bar, y * WIDTH + Math.min(bar + 32, WIDTH));
    source.captureFrame(new VideoFrame(data, WIDTH, HEIGHT, VideoBufferType.I420), BigInt(Math.round(n * 1e6 / FPS)));
  }, 1000 / FPS);
  return () => clearInterval(timer);
}

// The official clients still running, ended with this script however it ends.
const children = new Set();
process.on('exit', () => { for (const child of children) child.kill(); });

// interop.mjs with the official client; resolves with its JSON lines once it exits.
function official(command, room, identity, extra = []) {
  const child = spawn(process.execPath, [path.join(here, 'interop.mjs'), command, '--control', control, '--room', room, '--identity', identity, ...extra],
    { stdio: ['pipe', 'pipe', 'inherit'] });
  children.add(child);
  child.on('exit', () => children.delete(child));
  const lines = [];
  const waiters = [];
  readline.createInterface({ input: child.stdout }).on('line', (line) => {
    let obj;
    try { obj = JSON.parse(line); } catch { return; }
    lines.push(obj);
    for (const w of waiters.splice(0)) w();
  });
  const exited = new Promise((resolve) => child.on('exit', (code) => resolve({ code, lines })));
  return {
    exited,
    // Resolves with the first line that matches; rejects if the child exits first.
    async line(match) {
      for (;;) {
        const found = lines.find(match);
        if (found) return found;
        if (child.exitCode !== null) throw new Error(`interop ${command} exited ${child.exitCode}: ${JSON.stringify(lines)}`);
        await Promise.race([new Promise((r) => waiters.push(r)), exited]);
      }
    },
    stop() { child.stdin.end(); return exited; },
  };
}

// Reads a remote video track until `count` frames came; returns their sizes.
async function readFrames(track, count) {
  const reader = new VideoStream(track).getReader();
  const sizes = [];
  try {
    while (sizes.length < count) {
      const { value, done } = await reader.read();
      if (done) throw new Error(`video stream ended after ${sizes.length} frames`);
      sizes.push(`${value.frame.width}x${value.frame.height}`);
    }
  } finally {
    await reader.cancel().catch(() => {});
  }
  return sizes;
}

const scenarios = [
  ['a token with a wrong signature is refused', async () => {
    const forged = new AccessToken('devkey', 'not-the-fake-secret-0123456789abcdef', { identity: 'forger' });
    forged.addGrant({ roomJoin: true, room: `forged-${Date.now()}` });
    const room = new Room();
    const error = await room.connect(wsUrl, await forged.toJwt(), { autoSubscribe: true }).then(() => null, (e) => String(e?.message ?? e));
    if (!error) { await room.disconnect(); throw new Error('joined with a forged token'); }
    // The SDK reports what the server's validate path answered.
    if (!/401/.test(error)) throw new Error(`refused without the server's reason: ${error}`);
    const joins = (await (await fetch(`${control}/control/log`)).json()).filter((e) => e.event === 'join' && e.identity === 'forger');
    if (joins.length) throw new Error('the fake let the forged token join');
  }],
  ['rtc-node publishes a camera, the official client renders its frames', async () => {
    const roomName = `rtc-node-pub-${Date.now()}`;
    const room = await join(roomName, 'rtc-node-camera');
    const source = new VideoSource(WIDTH, HEIGHT);
    const stopCamera = startCamera(source);
    try {
      const track = LocalVideoTrack.createVideoTrack('camera', source);
      // The SDK's defaults: simulcast, two layers at 640x480.
      const options = new TrackPublishOptions({ source: TrackSource.SOURCE_CAMERA });
      await room.localParticipant.publishTrack(track, options);
      const viewer = official('subscribe', roomName, 'js-viewer', ['--frames', String(FRAMES), '--timeout', String(WAIT_MS / 1000)]);
      const { code, lines } = await viewer.exited;
      const frames = lines.find((l) => l.event === 'frames');
      if (code !== 0 || !frames) throw new Error(`the official client rendered no frames: ${JSON.stringify(lines)}`);
      if (!frames.subscribed.some((s) => s.kind === 'video' && s.identity === 'rtc-node-camera')) {
        throw new Error(`the official client did not subscribe to rtc-node's camera: ${JSON.stringify(frames.subscribed)}`);
      }
    } finally {
      stopCamera();
      await room.disconnect();
      await source.close();
    }
  }],
  ['the official client publishes its camera, rtc-node receives its frames', async () => {
    const roomName = `rtc-node-sub-${Date.now()}`;
    const camera = official('publish', roomName, 'js-camera');
    let room;
    try {
      await within(BROWSER_WAIT_MS, camera.line((l) => l.event === 'published'), 'publication by the official client');
      room = new Room();
      const subscribed = new Promise((resolve) => room.on(RoomEvent.TrackSubscribed, (track, publication, participant) => {
        if (track.kind === TrackKind.KIND_VIDEO) resolve({ track, identity: participant.identity });
      }));
      await room.connect(wsUrl, await token(roomName, 'rtc-node-viewer'), { autoSubscribe: true, dynacast: false });
      const { track, identity } = await within(WAIT_MS, subscribed, 'video track subscribed');
      if (identity !== 'js-camera') throw new Error(`subscribed to ${identity}`);
      const sizes = await within(WAIT_MS, readFrames(track, FRAMES), `${FRAMES} frames`);
      if (sizes.some((s) => s === '0x0')) throw new Error(`empty frames: ${sizes}`);
      return { frames: sizes.length, size: sizes.at(-1) };
    } finally {
      await room?.disconnect();
      await camera.stop();
    }
  }],
];

let failures = 0;
for (const [name, run] of scenarios) {
  const started = Date.now();
  try {
    const details = await run();
    say({ scenario: name, ok: true, ms: Date.now() - started, ...details });
  } catch (e) {
    failures++;
    say({ scenario: name, ok: false, error: String(e?.message ?? e) });
  }
}
await dispose();
process.exit(failures ? 1 : 0);
