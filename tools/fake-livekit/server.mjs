// A small LiveKit-compatible server for tests.
//
// Speaks the signal protocol on /rtc (two peer connections per participant:
// the participant publishes on one and the server offers the others' tracks
// on the other), forwards RTP between participants with werift, and answers
// a control interface under /control for tests:
//   GET  /control/token?room=&identity=&name=&metadata=&ttl=   -> {token}
//   GET  /control/log                                          -> [events]
//   GET  /control/rooms                                        -> rooms, participants, tracks
//   POST /control/kick      {room, identity}
//   POST /control/speakers  {room, speakers: [{identity, level, active}]}
//   POST /control/drop      {room, identity}   (closes the signal socket abruptly)
//   POST /control/refresh   {room, identity}   (sends a fresh token)
//   POST /control/silence   {room, identity}   (stops answering that participant's pings)
//   POST /control/stall     {room, identity, ms}   (once that participant's next ping is answered, the
//                                 whole server reads nothing for ms, as on a starved machine)
//   POST /control/no-red    {room}   (that room's publishers get no redundant audio: as a server without RED)
//   POST /control/room      {room, metadata?, activeRecording?}   (changes the room and tells everyone in it)
//   POST /control/data      {room, identity, text, topic?, from?}   (a data message to that participant on its
//                                 reliable data channel, from the server or from the participant `from`)
//   POST /control/down      {}   (goes away as a crashed server would: every signal socket cut, every room
//                                 forgotten without telling anyone, /rtc unanswered until /control/up)
//   POST /control/up        {}   (back, empty: what waited on /rtc meanwhile is served)
//   GET  /control/waiting        -> identities whose /rtc requests wait on the server being down
//
// What it serves, and for which clients, is listed in README.md beside it.
//
// Usage: node server.mjs [--port N] [--host H] [--port-file F] [--rtc-ip IP]
import http from 'node:http';
import fs from 'node:fs';
import crypto from 'node:crypto';
import { WebSocketServer } from 'ws';
import { AccessToken, TokenVerifier } from 'livekit-server-sdk';
import {
  SignalRequest, SignalResponse, JoinResponse, ParticipantInfo, ParticipantInfo_State,
  TrackInfo, TrackType, TrackSource, SessionDescription, TrickleRequest, SignalTarget,
  TrackPublishedResponse, ParticipantUpdate, LeaveRequest, LeaveRequest_Action, DisconnectReason,
  SpeakersChanged, SpeakerInfo, Room as RoomInfo, ServerInfo, ServerInfo_Edition, Pong,
  ClientConfiguration, ParticipantPermission, TrackUnpublishedResponse, MuteTrackRequest, VideoQuality,
  RoomUpdate, TrackSubscribed, DataPacket, DataPacket_Kind, UserPacket,
} from '@livekit/protocol';
import {
  RTCPeerConnection, RTCRtpCodecParameters, MediaStreamTrack, MediaStream, useVP8, useOPUS, useSdesMid, useSdesRTPStreamId, useRepairedRtpStreamId,
} from 'werift';


const args = Object.fromEntries(process.argv.slice(2).reduce((acc, a, i, all) => {
  if (a.startsWith('--')) acc.push([a.slice(2), all[i + 1]]);
  return acc;
}, []));
const API_KEY = process.env.LIVEKIT_API_KEY || 'devkey';
const API_SECRET = process.env.LIVEKIT_API_SECRET || 'fake-livekit-test-secret-0123456789';
const PING_INTERVAL = Number(process.env.FAKE_PING_INTERVAL || 5);
const PING_TIMEOUT = Number(process.env.FAKE_PING_TIMEOUT || 15);
const PROTOCOL = 16;
const rtcIp = args['rtc-ip'];

const verifier = new TokenVerifier(API_KEY, API_SECRET);
const rooms = new Map();
const events = [];
let sidCounter = 0;
const newSid = (prefix) => `${prefix}_${(++sidCounter).toString(36)}${crypto.randomBytes(4).toString('hex')}`;

function log(event, fields = {}) {
  const entry = { t: Date.now(), event, ...fields };
  events.push(entry);
  if (process.env.FAKE_VERBOSE) console.log(JSON.stringify(entry));
}

function roomFor(name) {
  let room = rooms.get(name);
  if (!room) {
    room = { name, sid: newSid('RM'), participants: new Map(), createdAt: Date.now(), metadata: '', activeRecording: false };
    rooms.set(name, room);
  }
  return room;
}

function roomInfo(room) {
  return new RoomInfo({
    sid: room.sid, name: room.name, creationTime: BigInt(Math.floor(room.createdAt / 1000)),
    numParticipants: room.participants.size, metadata: room.metadata, activeRecording: room.activeRecording,
  });
}

function participantInfo(p) {
  return new ParticipantInfo({
    sid: p.sid, identity: p.identity, name: p.name, metadata: p.metadata,
    state: p.state, joinedAt: BigInt(Math.floor(p.joinedAt / 1000)), joinedAtMs: BigInt(p.joinedAt),
    version: ++p.version, isPublisher: p.tracks.size > 0,
    permission: new ParticipantPermission({ canSubscribe: true, canPublish: true, canPublishData: true }),
    tracks: [...p.tracks.values()].map((t) => t.info),
  });
}

function send(p, message) {
  if (p.ws && p.ws.readyState === 1) p.ws.send(new SignalResponse({ message }).toBinary());
}

function broadcastUpdate(room, p, { includeSelf = false } = {}) {
  const info = participantInfo(p);
  for (const other of room.participants.values()) {
    if (other !== p || includeSelf) send(other, { case: 'update', value: new ParticipantUpdate({ participants: [info] }) });
  }
}

// werift creates a transport's DTLS side only once its ICE loop, which looks
// every 20 ms, notices that a check succeeded; datagrams that arrive before
// that are dropped. A client that answers with a=setup:active sends its
// ClientHello within a few milliseconds of ICE success, so it is often lost,
// and a client that waits a full second before resending (OpenSSL's fixed
// timer in GStreamer) then joins a second late. A real LiveKit server holds
// such early packets, and so must this one: each new transport keeps the
// first DTLS datagrams (bounded) until its DTLS side exists, then hands them
// over in the order they came.
const EARLY_DTLS_LIMIT = 16;

// DTLS records start with a content type byte of 20-63 (RFC 7983).
const isDtls = (data) => data.length > 0 && data[0] >= 20 && data[0] <= 63;

function holdEarlyDtls(dtlsTransport) {
  const ice = dtlsTransport.iceTransport.connection;
  const early = [];
  const holding = ice.onData.subscribe((data) => {
    if (!dtlsTransport.dtls && isDtls(data) && early.length < EARLY_DTLS_LIMIT) early.push(data);
  });
  const start = dtlsTransport.start.bind(dtlsTransport);
  dtlsTransport.start = () => {
    // start() sets up the DTLS side before its first wait, so it reads the
    // held datagrams as if they had just arrived.
    const started = start();
    if (dtlsTransport.dtls) {
      holding.unSubscribe();
      if (early.length > 0) log('early_dtls_handed_over', { datagrams: early.length });
      for (const data of early.splice(0)) ice.onData.execute(data);
    }
    return started;
  };
  return dtlsTransport;
}

// The publisher's connection takes simulcast: its layers are told apart by
// the RTP stream id (rid) header extension.
function newPeer({ simulcast = false, red = false } = {}) {
  const audio = [useOPUS()];
  // Like a LiveKit server, the publisher's connection takes redundant audio
  // (RED over Opus) when offered; werift unwraps it into the Opus it forwards.
  if (red) audio.unshift(new RTCRtpCodecParameters({ mimeType: 'audio/red', clockRate: 48000, channels: 2, parameters: '111/111' }));
  const config = {
    iceServers: [],
    bundlePolicy: 'max-bundle',
    iceUseIpv6: false,
    codecs: { audio, video: [useVP8()] },
  };
  if (simulcast) config.headerExtensions = { video: [useSdesMid(), useSdesRTPStreamId(), useRepairedRtpStreamId()] };
  if (rtcIp) config.iceInterfaceAddresses = { udp4: rtcIp };
  const pc = new RTCPeerConnection(config);
  // werift has no public hook for a new transport; its transport factory is
  // the one place every transport passes through before ICE starts.
  const manager = pc.secureManager;
  const createTransport = manager.createTransport.bind(manager);
  manager.createTransport = () => holdEarlyDtls(createTransport());
  return pc;
}

function trickleOut(p, pc, target) {
  pc.onIceCandidate.subscribe((candidate) => {
    if (!candidate) return;
    const init = JSON.stringify({ candidate: candidate.candidate, sdpMid: candidate.sdpMid, sdpMLineIndex: candidate.sdpMLineIndex });
    send(p, { case: 'trickle', value: new TrickleRequest({ candidateInit: init, target }) });
  });
}

// Reads "a=mid" and "a=msid" (or "a=ssrc:N msid:") pairs so that a received track can be matched to
// the add-track request whose cid is the track id in the publisher's SDP.
function midToTrackId(sdp) {
  const map = new Map();
  for (const section of sdp.split(/\r?\n(?=m=)/).slice(1)) {
    const lines = section.split(/\r?\n/);
    const mid = lines.find((l) => l.startsWith('a=mid:'))?.slice(6).trim();
    const msid = lines.find((l) => l.startsWith('a=msid:'))?.slice(7)
      ?? lines.find((l) => /^a=ssrc:\d+ msid:/.test(l))?.split('msid:')[1];
    if (mid !== undefined && msid) map.set(mid, msid.trim().split(' ')[1]);
  }
  return map;
}

// werift reads port 0 as a rejected section even when it is marked
// bundle-only (as webrtcbin's max-bundle offers are); give such sections a port.
function acceptBundleOnly(sdp) {
  return sdp.split(/(?=\r?\nm=)/).map((section) => (
    /a=bundle-only/.test(section) ? section.replace(/(\r?\nm=\w+) 0 /, '$1 9 ').replace(/\r?\na=bundle-only/, '') : section
  )).join('');
}

function isVp8Keyframe(payload) {
  if (payload.length < 3) return false;
  let i = 0;
  const b0 = payload[i++];
  const x = b0 & 0x80; const s = b0 & 0x10; const pid = b0 & 0x07;
  if (!s || pid !== 0) return false;
  if (x) {
    const b1 = payload[i++];
    if (b1 & 0x80) { i += (payload[i] & 0x80) ? 2 : 1; }
    if (b1 & 0x40) i += 1;
    if (b1 & 0x30) i += 1;
  }
  return i < payload.length && (payload[i] & 0x01) === 0;
}

// What each media section of an offer proposes: its kind, the codecs by name
// in the order of preference, and the simulcast layers it sends (by rid).
function offeredMedia(sdp) {
  return sdp.split(/\r?\n(?=m=)/).slice(1).map((section) => {
    const lines = section.split(/\r?\n/);
    const rtpmap = lines.filter((l) => l.startsWith('a=rtpmap:')).map((l) => l.split(' ')[1]);
    return {
      kind: lines[0].slice(2).split(' ')[0],
      mid: lines.find((l) => l.startsWith('a=mid:'))?.slice(6).trim(),
      codecs: rtpmap,
      rids: lines.filter((l) => /^a=rid:\S+ send/.test(l)).map((l) => l.slice(6).split(' ')[0]),
    };
  });
}

async function handlePublisherOffer(room, p, sd) {
  const ids = midToTrackId(sd.sdp);
  p.pubMids = ids;
  log('publisher_offer', { identity: p.identity, media: offeredMedia(sd.sdp).map((m) => ({ ...m, track: ids.get(m.mid) })) });
  if (process.env.FAKE_VERBOSE) console.log(sd.sdp);
  await p.pub.setRemoteDescription({ type: 'offer', sdp: acceptBundleOnly(sd.sdp) });
  const answer = await p.pub.createAnswer();
  await p.pub.setLocalDescription(answer);
  send(p, { case: 'answer', value: new SessionDescription({ type: 'answer', sdp: p.pub.localDescription.sdp, id: sd.id }) });
  log('publisher_answer', { identity: p.identity, media: offeredMedia(p.pub.localDescription.sdp).map((m) => ({ ...m, track: ids.get(m.mid) })) });
}

// The codecs a track's packets arrive in, each the first time it is seen:
// werift hands on redundant audio (RED) already unwrapped into Opus.
function logWireCodecs(p, t, receiver) {
  if (receiver.wireCodecs) return;
  receiver.wireCodecs = new Set();
  const handle = receiver.handleRTP.bind(receiver);
  receiver.handleRTP = (packet, ...rest) => {
    const codec = receiver.codecs[packet.header.payloadType]?.mimeType;
    if (codec && !receiver.wireCodecs.has(codec)) {
      receiver.wireCodecs.add(codec);
      log('wire_codec', { identity: p.identity, track: t.info.sid, codec, pt: packet.header.payloadType });
    }
    // A RED packet whose first block header has its F bit set repeats an
    // earlier frame before the current one.
    if (codec === 'audio/red' && !receiver.redundancySeen && packet.payload.length > 0 && (packet.payload[0] & 0x80)) {
      receiver.redundancySeen = true;
      log('red_redundancy', { identity: p.identity, track: t.info.sid });
    }
    return handle(packet, ...rest);
  };
}

// Simulcast layers by rid, lowest first; a track without layers has no rid.
const LAYERS = ['q', 'h', 'f'];
const layerRank = (track) => (track.rid ? LAYERS.indexOf(track.rid) : LAYERS.length);

function onPublishedTrack(room, p, track, transceiver) {
  const cid = p.pubMids?.get(transceiver.mid) ?? track.id;
  const t = [...p.tracks.values()].find((x) => x.cid === cid);
  if (!t) { log('unknown_track', { identity: p.identity, cid, mid: transceiver?.mid, mids: [...(p.pubMids ?? new Map()).entries()] }); return; }
  if (t.remote === track) return;  // werift may announce one track twice
  // Of a simulcast track's layers the best one that arrives is forwarded (a
  // LiveKit server sends each subscriber the layer it asks for, by default
  // the best); a better layer that arrives later takes over.
  if (t.remote && layerRank(track) <= layerRank(t.remote)) return;
  const switching = Boolean(t.remote);
  t.remote = track;
  t.receiver = transceiver.receiver;
  logWireCodecs(p, t, transceiver.receiver);
  log('track_received', { identity: p.identity, track: t.info.sid, kind: track.kind, ssrc: track.ssrc, rid: track.rid, codec: track.codec?.mimeType });
  if (switching) requestKeyframe(t);
  track.onReceiveRtp.subscribe((rtp) => {
    if (t.remote !== track) return;
    // A simulcast layer's track learns no ssrc of its own: keep the packets'.
    t.ssrc = rtp.header.ssrc;
    t.packets++;
    if (t.packets === 1) log('first_packet', { identity: p.identity, track: t.info.sid, kind: track.kind, pt: rtp.header.payloadType, head: rtp.payload.subarray(0, 8).toString('hex') });
    if (track.kind === 'video' && isVp8Keyframe(rtp.payload)) {
      t.keyframes++;
      if (t.keyframes === 1) log('keyframe', { identity: p.identity, track: t.info.sid });
    }
    if (t.info.muted) return;
    for (const f of t.forwards.values()) f.writeRtp(rtp);
  });
  for (const other of room.participants.values()) if (other !== p) subscribe(room, other, p, t);
}

function requestKeyframe(t) {
  const ssrc = t.ssrc ?? t.remote?.ssrc;
  if (t.remote?.kind === 'video' && ssrc) t.receiver.sendRtcpPLI(ssrc).catch(() => {});
}

function subscribe(room, sub, owner, t) {
  if (!t.remote || t.forwards.has(sub.sid) || !sub.sub) return;
  const local = new MediaStreamTrack({ kind: t.remote.kind });
  const transceiver = sub.sub.addTransceiver(local, { direction: 'sendonly' });
  transceiver.sender.trackId = t.info.sid;
  transceiver.sender.setStreams([new MediaStream({ id: `${owner.sid}|${t.info.sid}` })]);
  // Pass the subscriber's keyframe requests on to the publisher.
  transceiver.sender.onPictureLossIndication.subscribe(() => requestKeyframe(t));
  t.forwards.set(sub.sid, local);
  sub.forwardedFrom.set(t.info.sid, { owner, t, transceiver });
  log('subscribed', { subscriber: sub.identity, track: t.info.sid });
  // As a LiveKit server does, the publisher hears of its track's first subscriber.
  if (t.forwards.size === 1) send(owner, { case: 'trackSubscribed', value: new TrackSubscribed({ trackSid: t.info.sid }) });
  negotiateSubscriber(sub);
}

async function negotiateSubscriber(sub) {
  if (sub.subNegotiating) { sub.subPending = true; return; }
  sub.subNegotiating = true;
  try {
    do {
      sub.subPending = false;
      const offer = await sub.sub.createOffer();
      await sub.sub.setLocalDescription(offer);
      sub.subOfferId = (sub.subOfferId || 0) + 1;
      send(sub, { case: 'offer', value: new SessionDescription({ type: 'offer', sdp: sub.sub.localDescription.sdp, id: sub.subOfferId }) });
      await new Promise((resolve) => { sub.subAnswered = resolve; });
    } while (sub.subPending);
  } catch (e) {
    log('subscriber_error', { identity: sub.identity, error: String(e) });
  } finally {
    sub.subNegotiating = false;
  }
}

function unpublish(room, p, t) {
  p.tracks.delete(t.info.sid);
  for (const other of room.participants.values()) {
    const f = other.forwardedFrom.get(t.info.sid);
    if (!f) continue;
    other.forwardedFrom.delete(t.info.sid);
    try { other.sub.removeTrack(f.transceiver.sender); } catch { /* already gone */ }
    negotiateSubscriber(other);
  }
  t.forwards.clear();
  send(p, { case: 'trackUnpublished', value: new TrackUnpublishedResponse({ trackSid: t.info.sid }) });
}

function removeParticipant(room, p, reason) {
  if (!room.participants.has(p.sid)) return;
  room.participants.delete(p.sid);
  clearTimeout(p.pingDeadline);
  p.state = ParticipantInfo_State.DISCONNECTED;
  for (const t of p.tracks.values()) {
    for (const other of room.participants.values()) other.forwardedFrom.delete(t.info.sid);
  }
  for (const other of room.participants.values()) {
    send(other, { case: 'update', value: new ParticipantUpdate({ participants: [participantInfo(p)] }) });
  }
  try { p.pub.close(); } catch { /* closing anyway */ }
  try { p.sub.close(); } catch { /* closing anyway */ }
  log('participant_left', { room: room.name, identity: p.identity, reason });
}

// A participant whose pings stop is dropped PING_TIMEOUT after the last one,
// as on a LiveKit server. On a starved machine this server may itself not
// have read its sockets for that long, and when its loop runs again, timers
// come before the sockets are read: the verdict waits for one pass over the
// sockets (immediates run after it), so that pings waiting there still count.
function resetPingDeadline(room, p) {
  clearTimeout(p.pingDeadline);
  const deadline = setTimeout(() => setImmediate(() => {
    if (p.pingDeadline !== deadline || !room.participants.has(p.sid)) return;
    log('ping_timeout', { identity: p.identity });
    p.ws?.terminate();
  }), PING_TIMEOUT * 1000);
  p.pingDeadline = deadline;
}

// A ping of p's has been answered: the stall a test asked to begin there
// holds the whole server, reading nothing, as a starved machine's busy
// server would be (what clients send meanwhile waits in the sockets). It
// comes once the sockets that were ready have been read, as other work
// would, so that timers run first when the loop comes round again.
function stallIfAsked(p) {
  if (!p.stallAfterPing) return;
  const ms = p.stallAfterPing;
  p.stallAfterPing = 0;
  setImmediate(() => {
    log('stall', { identity: p.identity, ms });
    Atomics.wait(new Int32Array(new SharedArrayBuffer(4)), 0, 0, ms);
  });
}

async function onRequest(room, p, req) {
  const { case: kind, value } = req.message;
  switch (kind) {
    case 'offer':
      await handlePublisherOffer(room, p, value);
      break;
    case 'answer':
      await p.sub.setRemoteDescription({ type: 'answer', sdp: value.sdp });
      log('subscriber_answer', { identity: p.identity });
      // A new subscriber needs a keyframe once its transport is up.
      for (const { t } of p.forwardedFrom.values()) {
        for (const delay of [300, 1000, 2500]) setTimeout(() => requestKeyframe(t), delay);
      }
      p.subAnswered?.();
      break;
    case 'trickle': {
      const init = JSON.parse(value.candidateInit);
      const pc = value.target === SignalTarget.SUBSCRIBER ? p.sub : p.pub;
      if (init.candidate) await pc.addIceCandidate(init).catch((e) => log('trickle_error', { error: String(e) }));
      break;
    }
    case 'addTrack': {
      const sid = newSid('TR');
      const info = new TrackInfo({
        sid, type: value.type, name: value.name, muted: value.muted, width: value.width, height: value.height,
        source: value.source, mimeType: value.type === TrackType.VIDEO ? 'video/VP8' : 'audio/opus',
        stream: value.stream || (value.source === TrackSource.SCREEN_SHARE ? 'screen' : 'camera'),
      });
      p.tracks.set(sid, { info, cid: value.cid, forwards: new Map(), packets: 0, keyframes: 0 });
      // As asked: the simulcast layers, whether redundant audio (RED) and
      // discontinuous transmission (DTX) are refused.
      log('add_track', {
        identity: p.identity, cid: value.cid, track: sid, type: TrackType[value.type], source: TrackSource[value.source], muted: value.muted,
        layers: value.layers.map((l) => ({ quality: VideoQuality[l.quality], width: l.width, height: l.height })),
        simulcastCodecs: value.simulcastCodecs.map((c) => c.codec), disableRed: value.disableRed, disableDtx: value.disableDtx,
      });
      send(p, { case: 'trackPublished', value: new TrackPublishedResponse({ cid: value.cid, track: info }) });
      broadcastUpdate(room, p);
      break;
    }
    case 'mute': {
      const t = p.tracks.get(value.sid);
      if (!t) break;
      t.info.muted = value.muted;
      log(value.muted ? 'mute' : 'unmute', { identity: p.identity, track: value.sid });
      if (!value.muted) requestKeyframe(t);
      broadcastUpdate(room, p);
      break;
    }
    case 'subscription':
    case 'trackSetting':
    case 'updateLayers':
    case 'syncState':
    case 'subscriptionPermission':
      break;
    case 'leave':
      log('client_leave', { identity: p.identity });
      removeParticipant(room, p, 'client');
      p.ws.close();
      break;
    case 'ping':
      log('ping', { identity: p.identity });
      resetPingDeadline(room, p);
      if (p.silent) break;
      send(p, { case: 'pong', value: BigInt(Date.now()) });
      stallIfAsked(p);
      break;
    case 'pingReq':
      log('ping', { identity: p.identity, kind: 'pingReq' });
      resetPingDeadline(room, p);
      if (p.silent) break;
      send(p, { case: 'pongResp', value: new Pong({ lastPingTimestamp: value.timestamp, timestamp: BigInt(Date.now()) }) });
      stallIfAsked(p);
      break;
    default:
      log('unhandled_request', { identity: p.identity, kind });
  }
}

function joinResponse(room, p, subscriberPrimary) {
  return new JoinResponse({
    room: roomInfo(room),
    participant: participantInfo(p),
    otherParticipants: [...room.participants.values()].filter((o) => o !== p).map(participantInfo),
    serverVersion: '1.8.0',
    serverInfo: new ServerInfo({ edition: ServerInfo_Edition.Standard, version: '1.8.0', protocol: PROTOCOL, nodeId: 'fake' }),
    subscriberPrimary,
    pingInterval: PING_INTERVAL,
    pingTimeout: PING_TIMEOUT,
    clientConfiguration: new ClientConfiguration({}),
  });
}

// Rooms whose server, as one configured without it, refuses redundant audio
// (/control/no-red, before anyone joins).
const roomsWithoutRed = new Set();

async function onConnection(ws, claims, query) {
  const roomName = claims.video?.room;
  const room = roomFor(roomName);
  const identity = claims.sub;
  if (query.get('reconnect') === '1') {
    // A resume keeps the session of a participant whose signal connection
    // broke. This server ends a session with its signal connection, so it
    // refuses every resume as a LiveKit server refuses one for a
    // participant it no longer has: a leave that asks for a full reconnect.
    log('resume_refused', { identity });
    ws.send(new SignalResponse({
      message: { case: 'leave', value: new LeaveRequest({ reason: DisconnectReason.STATE_MISMATCH, action: LeaveRequest_Action.RECONNECT }) },
    }).toBinary());
    ws.close();
    return;
  }
  // A rejoin with the same identity replaces the old session.
  for (const old of room.participants.values()) {
    if (old.identity === identity) {
      log('replaced', { identity });
      send(old, { case: 'leave', value: new LeaveRequest({ reason: DisconnectReason.DUPLICATE_IDENTITY, action: LeaveRequest_Action.DISCONNECT }) });
      removeParticipant(room, old, 'duplicate');
      old.ws?.close();
    }
  }
  const p = {
    sid: newSid('PA'), identity, name: claims.name || '', metadata: claims.metadata || '', joinedAt: Date.now(),
    state: ParticipantInfo_State.ACTIVE, version: 0, ws, tracks: new Map(), forwardedFrom: new Map(),
    pub: newPeer({ simulcast: true, red: !roomsWithoutRed.has(room.name) }), sub: newPeer(),
  };
  room.participants.set(p.sid, p);
  trickleOut(p, p.pub, SignalTarget.PUBLISHER);
  trickleOut(p, p.sub, SignalTarget.SUBSCRIBER);
  p.pub.ontrack = ({ track, transceiver }) => onPublishedTrack(room, p, track, transceiver);
  // As a LiveKit server does for clients of protocol 3 and later, the
  // subscriber connection is the primary one: it carries the server's data
  // channels and is offered right after the join reply, whether or not
  // there is anything to subscribe to. The official clients wait for it
  // before they report the room connected (the Rust core fails the join
  // when it is not up within 15 s). Our own client has no data channels
  // and joins without any peer connection, so it is offered one only once
  // there is a track for it.
  const subscriberPrimary = query.get('sdk') !== 'cpp' && Number(query.get('protocol')) > 2;
  if (subscriberPrimary) {
    p.reliable = p.sub.createDataChannel('_reliable');
    p.sub.createDataChannel('_lossy');
  }
  p.pub.onDataChannel.subscribe(() => {});
  log('join', { room: room.name, identity, sid: p.sid, sdk: query.get('sdk'), protocol: query.get('protocol'), autoSubscribe: query.get('auto_subscribe') });
  send(p, { case: 'join', value: joinResponse(room, p, subscriberPrimary) });
  resetPingDeadline(room, p);
  broadcastUpdate(room, p);

  ws.on('message', (data) => {
    let req;
    try { req = SignalRequest.fromBinary(new Uint8Array(data)); } catch (e) { log('bad_request', { error: String(e) }); return; }
    onRequest(room, p, req).catch((e) => log('request_error', { identity, kind: req.message.case, error: String(e) }));
  });
  ws.on('close', () => {
    log('signal_closed', { identity });
    removeParticipant(room, p, 'signal_closed');
  });
  // Offer the tracks already in the room.
  for (const other of room.participants.values()) {
    if (other === p) continue;
    for (const t of other.tracks.values()) subscribe(room, p, other, t);
  }
  if (subscriberPrimary && !p.subNegotiating) negotiateSubscriber(p);
}

// While the server is down its signal path answers nothing: an upgrade or a
// validation that arrives waits until it is up again, as a client's
// connection to a host that is back would, and is then served afresh. What
// waits is listed by identity (/control/waiting), so that a test can see a
// client's attempt arrive, and see it go when the client ends.
let down = null;

function goDown() {
  if (down) return;
  let up;
  const back = new Promise((resolve) => { up = resolve; });
  down = { back, up, waiting: new Set() };
  // A restarted server knows no room: nobody is told of anyone leaving.
  for (const room of rooms.values()) {
    for (const p of room.participants.values()) {
      clearTimeout(p.pingDeadline);
      try { p.pub.close(); } catch { /* closing anyway */ }
      try { p.sub.close(); } catch { /* closing anyway */ }
      p.ws?.terminate();
    }
    room.participants.clear();
  }
  rooms.clear();
  log('down');
}

function comeUp() {
  if (!down) return;
  const { up } = down;
  down = null;
  log('up');
  up();
}

// Takes a request on the signal path as it arrives, before anything is
// awaited: null while the server is up, else its place among those waiting,
// whose `served` resolves once the server is up (false if the client went).
function holdWhileDown(socket) {
  if (!down) return null;
  const { waiting, back } = down;
  const held = { identity: '' };
  waiting.add(held);
  // The server's sockets stay half open when the client ends its side.
  const gone = () => {
    socket.destroy();
    if (waiting.delete(held)) log('wait_ended', { identity: held.identity });
  };
  socket.once('end', gone);
  socket.once('close', gone);
  held.served = back.then(() => {
    waiting.delete(held);
    socket.off('end', gone);
    socket.off('close', gone);
    return !socket.destroyed;
  });
  return held;
}

// Whether a request held by holdWhileDown (or none) is to be served, once
// the server is up; `identity` names it meanwhile.
async function servedWhenUp(held, identity) {
  if (!held) return true;
  held.identity = identity ?? '';
  return held.served;
}

function findParticipant(body) {
  const room = rooms.get(body.room);
  const p = room && [...room.participants.values()].find((x) => x.identity === body.identity);
  return { room, p };
}

async function readJson(req) {
  let body = '';
  for await (const chunk of req) body += chunk;
  return body ? JSON.parse(body) : {};
}

async function mintToken({ room, identity, name = '', metadata = '', ttl = '10m' }) {
  const at = new AccessToken(API_KEY, API_SECRET, { identity, name, metadata, ttl });
  at.addGrant({ roomJoin: true, room, canPublish: true, canSubscribe: true });
  return at.toJwt();
}

async function control(req, res, url) {
  const reply = (code, obj) => { res.writeHead(code, { 'content-type': 'application/json' }); res.end(JSON.stringify(obj)); };
  const q = Object.fromEntries(url.searchParams);
  const body = req.method === 'POST' ? await readJson(req) : {};
  switch (url.pathname) {
    case '/control/token':
      return reply(200, { token: await mintToken(q) });
    case '/control/log':
      return reply(200, events);
    case '/control/rooms':
      return reply(200, [...rooms.values()].map((r) => ({
        name: r.name,
        participants: [...r.participants.values()].map((p) => ({
          identity: p.identity, sid: p.sid,
          tracks: [...p.tracks.values()].map((t) => ({ sid: t.info.sid, type: TrackType[t.info.type], source: TrackSource[t.info.source], muted: t.info.muted, packets: t.packets, keyframes: t.keyframes })),
        })),
      })));
    case '/control/kick': {
      const { room, p } = findParticipant(body);
      if (!p) return reply(404, { error: 'no such participant' });
      send(p, { case: 'leave', value: new LeaveRequest({ reason: DisconnectReason.PARTICIPANT_REMOVED, action: LeaveRequest_Action.DISCONNECT }) });
      removeParticipant(room, p, 'kicked');
      setTimeout(() => p.ws.close(), 100);
      return reply(200, {});
    }
    case '/control/drop': {
      const { p } = findParticipant(body);
      if (!p) return reply(404, { error: 'no such participant' });
      log('drop', { identity: p.identity });
      p.ws.terminate();
      return reply(200, {});
    }
    case '/control/silence': {
      // The server keeps the socket open but stops answering pings.
      const { p } = findParticipant(body);
      if (!p) return reply(404, { error: 'no such participant' });
      p.silent = true;
      log('silenced', { identity: p.identity });
      return reply(200, {});
    }
    case '/control/refresh': {
      const { room, p } = findParticipant(body);
      if (!p) return reply(404, { error: 'no such participant' });
      send(p, { case: 'refreshToken', value: await mintToken({ room: room.name, identity: p.identity, name: p.name, metadata: p.metadata }) });
      log('refresh_sent', { identity: p.identity });
      return reply(200, {});
    }
    case '/control/stall': {
      // Right after the participant's next ping is answered.
      const { p } = findParticipant(body);
      if (!p) return reply(404, { error: 'no such participant' });
      p.stallAfterPing = Number(body.ms);
      return reply(200, {});
    }
    case '/control/room': {
      const room = rooms.get(body.room);
      if (!room) return reply(404, { error: 'no such room' });
      if (body.metadata !== undefined) room.metadata = String(body.metadata);
      if (body.activeRecording !== undefined) room.activeRecording = Boolean(body.activeRecording);
      log('room_update', { room: room.name, metadata: room.metadata, activeRecording: room.activeRecording });
      for (const p of room.participants.values()) send(p, { case: 'roomUpdate', value: new RoomUpdate({ room: roomInfo(room) }) });
      return reply(200, {});
    }
    case '/control/data': {
      const { p } = findParticipant(body);
      if (!p) return reply(404, { error: 'no such participant' });
      // Only clients whose subscriber connection is the primary one have data channels.
      if (!p.reliable || p.reliable.readyState !== 'open') return reply(409, { error: 'no open data channel' });
      const from = body.from ?? '';
      const packet = new DataPacket({
        kind: DataPacket_Kind.RELIABLE, participantIdentity: from,
        value: { case: 'user', value: new UserPacket({ participantIdentity: from, payload: Buffer.from(body.text ?? '', body.encoding ?? 'utf8'), topic: body.topic }) },
      });
      p.reliable.send(Buffer.from(packet.toBinary()));
      log('data_sent', { identity: p.identity, from, topic: body.topic });
      return reply(200, {});
    }
    case '/control/no-red':
      roomsWithoutRed.add(body.room);
      return reply(200, {});
    case '/control/down':
      goDown();
      return reply(200, {});
    case '/control/up':
      comeUp();
      return reply(200, {});
    case '/control/waiting':
      return reply(200, down ? [...down.waiting].map((held) => held.identity) : []);
    case '/control/speakers': {
      const room = rooms.get(body.room);
      if (!room) return reply(404, { error: 'no such room' });
      const speakers = body.speakers.map((s) => {
        const p = [...room.participants.values()].find((x) => x.identity === s.identity);
        return new SpeakerInfo({ sid: p?.sid ?? s.identity, level: s.level, active: s.active });
      });
      for (const p of room.participants.values()) send(p, { case: 'speakersChanged', value: new SpeakersChanged({ speakers }) });
      return reply(200, {});
    }
    default:
      return reply(404, { error: 'unknown control path' });
  }
}

// The token comes as a bearer token in the Authorization header (the SDKs
// built on LiveKit's Rust core send it so) or as access_token in the query
// (browsers cannot set headers on a WebSocket). As on a LiveKit server, the
// header wins when both are there, and a header of another scheme is refused
// rather than passed over for the query.
function tokenOf(req, url) {
  const header = req.headers.authorization;
  if (header) return header.startsWith('Bearer ') ? { token: header.slice(7) } : { error: 'invalid authorization header' };
  return { token: url.searchParams.get('access_token') };
}

async function authorise(req, url) {
  const { token, error } = tokenOf(req, url);
  if (error) return { error };
  if (!token) return { error: 'missing access token' };
  try {
    const claims = await verifier.verify(token);
    if (!claims.video?.roomJoin || !claims.video?.room) return { error: 'token has no room join grant' };
    return { claims };
  } catch (e) {
    return { error: `invalid token: ${e.message}` };
  }
}

const server = http.createServer(async (req, res) => {
  const url = new URL(req.url, 'http://fake');
  try {
    if (url.pathname.startsWith('/control/')) return await control(req, res, url);
    // Browsers call these from pages of other origins.
    res.setHeader('Access-Control-Allow-Origin', '*');
    if (url.pathname === '/rtc/v1/validate') {
      // Unknown here, which tells the official client to fall back to /rtc.
      res.writeHead(404);
      return res.end('not found');
    }
    // After a refused upgrade the Rust core asks for /rtc/rtc/validate (it
    // appends the path to the signal URL, which already ends in /rtc) and
    // reports the answer as the reason; both paths get the same answer.
    if (url.pathname === '/rtc/validate' || url.pathname === '/rtc/rtc/validate') {
      const held = holdWhileDown(req.socket);
      const { claims, error } = await authorise(req, url);
      if (!(await servedWhenUp(held, claims?.sub))) return;
      log('validate', { path: url.pathname, error });
      res.writeHead(error ? 401 : 200);
      return res.end(error || 'success');
    }
    res.writeHead(404);
    res.end('not found');
  } catch (e) {
    res.writeHead(500);
    res.end(String(e));
  }
});

const wss = new WebSocketServer({ noServer: true });
server.on('upgrade', async (req, socket, head) => {
  const url = new URL(req.url, 'http://fake');
  if (url.pathname !== '/rtc') {
    // The single-connection path is not served: clients fall back to /rtc.
    socket.end('HTTP/1.1 404 Not Found\r\nContent-Length: 0\r\n\r\n');
    return;
  }
  const held = holdWhileDown(socket);
  const { claims, error } = await authorise(req, url);
  if (!(await servedWhenUp(held, claims?.sub))) return;
  if (error) {
    log('join_refused', { error });
    socket.end(`HTTP/1.1 401 Unauthorized\r\nContent-Type: text/plain\r\nContent-Length: ${Buffer.byteLength(error)}\r\n\r\n${error}`);
    return;
  }
  wss.handleUpgrade(req, socket, head, (ws) => onConnection(ws, claims, url.searchParams).catch((e) => log('join_error', { error: String(e) })));
});

server.listen(Number(args.port || 0), args.host || '127.0.0.1', () => {
  const { port } = server.address();
  if (args['port-file']) fs.writeFileSync(args['port-file'], String(port));
  console.log(`fake-livekit listening on ${args.host || '127.0.0.1'}:${port}`);
});

for (const sig of ['SIGTERM', 'SIGINT']) process.on(sig, () => { server.close(); process.exit(0); });
