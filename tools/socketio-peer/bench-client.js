'use strict';
// The official socket.io-client's side of the Socket.IO benchmark: sequential
// "echo" round trips against the peer, printed as one JSON line.
//   node bench-client.js URL COUNT WARMUP
const { io } = require('socket.io-client');

const [url, countText, warmupText] = process.argv.slice(2);
const count = Number(countText || 10000);
const warmup = Number(warmupText || 500);
const socket = io(url, { transports: ['websocket'], reconnection: false });

let pending = null;
socket.on('echo', (payload) => {
  const resolve = pending;
  pending = null;
  if (resolve) resolve(payload);
});

const roundTrip = (seq) =>
  new Promise((resolve) => {
    pending = resolve;
    socket.emit('echo', { seq, text: 'سلام، آزمون' });
  });

socket.on('connect_error', (err) => {
  console.error(`connect error: ${err.message}`);
  process.exit(1);
});

socket.on('connect', async () => {
  for (let i = 0; i < warmup; i++) await roundTrip(i);
  const samples = new Float64Array(count);
  const cpuAtStart = process.cpuUsage();
  const start = process.hrtime.bigint();
  for (let i = 0; i < count; i++) {
    const t0 = process.hrtime.bigint();
    await roundTrip(i);
    samples[i] = Number(process.hrtime.bigint() - t0) / 1000;
  }
  const totalS = Number(process.hrtime.bigint() - start) / 1e9;
  const cpu = process.cpuUsage(cpuAtStart);
  samples.sort();
  const result = {
    roundTripsPerSecond: count / totalS,
    medianMicroseconds: samples[Math.floor(count / 2)],
    p99Microseconds: samples[Math.floor((count * 99) / 100)],
    peakRssKb: process.resourceUsage().maxRSS,
    cpuMicroseconds: cpu.user + cpu.system,
  };
  console.log(JSON.stringify(result));
  socket.close();
  process.exit(0);
});
