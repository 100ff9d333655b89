// The live rooms the exam service hands out: access tokens for a LiveKit
// server (the fake one in tools/fake-livekit when run locally) and its URL.
//
// Settings, from the environment:
//   LIVEKIT_URL         the server's signalling URL (default ws://127.0.0.1:7880)
//   LIVEKIT_API_KEY     the key the server knows this service by (default the
//                       fake server's own default)
//   LIVEKIT_API_SECRET  the secret both sides sign and check tokens with
//                       (default the fake server's own test secret: set a
//                       fresh one for anything but tests, as scripts/run.sh does)
'use strict';

const crypto = require('crypto');

function settings() {
  return {
    url: process.env.LIVEKIT_URL || 'ws://127.0.0.1:7880',
    apiKey: process.env.LIVEKIT_API_KEY || 'devkey',
    apiSecret: process.env.LIVEKIT_API_SECRET || 'fake-livekit-test-secret-0123456789',
  };
}

const TOKEN_TTL_S = 3600;

function base64url(value) {
  return Buffer.from(typeof value === 'string' ? value : JSON.stringify(value)).toString('base64url');
}

// A LiveKit access token: a JWT (HS256) whose issuer is the API key, whose
// subject is the participant's identity and whose video grant lets it join,
// publish in and subscribe to one room.
function accessToken({ room, identity, name = '' }) {
  const { apiKey, apiSecret } = settings();
  const now = Math.floor(Date.now() / 1000);
  const header = base64url({ alg: 'HS256', typ: 'JWT' });
  const payload = base64url({
    iss: apiKey, sub: identity, jti: identity, name, nbf: now, exp: now + TOKEN_TTL_S,
    video: { room, roomJoin: true, canPublish: true, canSubscribe: true },
  });
  const signature = crypto.createHmac('sha256', apiSecret).update(`${header}.${payload}`).digest('base64url');
  return `${header}.${payload}.${signature}`;
}

// The credentials of one room as the environment routes answer them.
function roomCredentials(roomName, identity, name) {
  return { token: accessToken({ room: roomName, identity, name }), url: settings().url, roomName,
    participantIdentity: identity, expiresAt: Date.now() + TOKEN_TTL_S * 1000 };
}

module.exports = { roomCredentials, accessToken, settings };
