// The /users and /storage routes of the local exam service: profiles of the
// demo users of each role, a group with its members, face templates with
// their source and crop images, and the stored files behind them.
'use strict';

const zlib = require('zlib');

// Profile records by sign-in identifier; ids are the server's integers.
const PROFILES = {
  '1234567890': { id: 101, firstName: 'کاربر', lastName: 'نمونه', email: 'demo@example.com', role: 'user',
    grade: '12', field: 'ریاضی', status: 'active', reportsCount: 0, avatarId: 900 },
  '2234567890': { id: 102, firstName: 'دارای', lastName: 'رمز', email: null, role: 'user', status: 'active',
    reportsCount: 2 },
  '3234567890': { id: 103, firstName: 'مراقب', lastName: 'آزمون', email: 'proctor@example.com', role: 'admin',
    status: 'active', reportsCount: 0 },
  '4234567890': { id: 104, firstName: 'استاد', lastName: 'درس', email: 'teacher@example.com', role: 'teacher',
    status: 'active', reportsCount: 0 },
};

// Signed-in users that the sign-in routes know besides the ones they seed.
const EXTRA_SIGN_IN_USERS = [
  { id: 'u-teacher', identifier: '4234567890', phone: '0912***3333', havePassword: false,
    firstName: 'استاد', lastName: 'درس', role: 'teacher' },
];

// Group 1 is the group of every demo exam (exams.js).
const GROUPS = {
  1: { id: 1, title: 'گروه خیاطی', groupLevel: 'CLASSMATE', members: [101, 102, 104] },
  7: { id: 7, title: 'کلاس دوازدهم', groupLevel: 'CLASSMATE', members: [101, 102, 104] },
};

function template(userId, id, imageId, cropId) {
  return {
    id: `fe-${id}`, embedding: ['0.125', '-0.5', '0.75'], modelName: 'arcface', status: 'ACTIVE',
    modelVersion: '1', quality: '0.93', createdAt: '2026-01-02T10:00:00.000Z', updatedAt: '2026-01-02T10:00:00.000Z',
    deletedAt: null,
    image: { id: imageId, originalName: `face-${imageId}.png`, size: 120, mimetype: 'image/png',
      blurhash: 'LKO2?U%2Tw=w]~RBVZRi};RPxuwH' },
    cropImage: cropId === null ? null : { id: cropId, originalName: `crop-${cropId}.png`, size: 80, mimetype: 'image/png' },
    user: { id: userId },
  };
}

function seed(world) {
  for (const user of EXTRA_SIGN_IN_USERS) world.users.set(user.identifier, { ...user });
  world.faceEmbeddings = new Map([
    [101, [template(101, 1, 10, 11), template(101, 2, 20, 12)]],
    [102, [template(102, 3, 30, null)]],
  ]);
}

// --- small PNG files, one colour per stored id --------------------------------

const CRC_TABLE = Array.from({ length: 256 }, (_, n) => {
  let c = n;
  for (let k = 0; k < 8; k++) c = c & 1 ? 0xedb88320 ^ (c >>> 1) : c >>> 1;
  return c >>> 0;
});

function crc32(buffer) {
  let c = 0xffffffff;
  for (const byte of buffer) c = CRC_TABLE[(c ^ byte) & 0xff] ^ (c >>> 8);
  return (c ^ 0xffffffff) >>> 0;
}

function chunk(type, data) {
  const length = Buffer.alloc(4);
  length.writeUInt32BE(data.length);
  const body = Buffer.concat([Buffer.from(type, 'ascii'), data]);
  const crc = Buffer.alloc(4);
  crc.writeUInt32BE(crc32(body));
  return Buffer.concat([length, body, crc]);
}

// The stored images this module seeds: avatars, face images and their crops.
function servesImage(world, id) {
  if (Object.values(PROFILES).some(p => p.avatarId === id)) return true;
  for (const [, templates] of world.faceEmbeddings || [])
    if (templates.some(t => t.image.id === id || (t.cropImage && t.cropImage.id === id))) return true;
  return false;
}

function png(id, size = 32) {
  const colour = [(id * 67) % 256, (id * 131) % 256, (id * 29) % 256];
  const row = Buffer.concat([Buffer.from([0]), Buffer.from(Array(size).fill(colour).flat())]);
  const header = Buffer.alloc(13);
  header.writeUInt32BE(size, 0);
  header.writeUInt32BE(size, 4);
  header.set([8, 2, 0, 0, 0], 8);
  return Buffer.concat([Buffer.from([0x89, 0x50, 0x4e, 0x47, 0x0d, 0x0a, 0x1a, 0x0a]), chunk('IHDR', header),
    chunk('IDAT', zlib.deflateSync(Buffer.concat(Array(size).fill(row)))), chunk('IEND', Buffer.alloc(0))]);
}

// --- routes ---------------------------------------------------------------------

function profileOf(world, signIn, apiBase) {
  const p = PROFILES[signIn.identifier];
  if (!p) return null;
  return {
    id: p.id, identifier: signIn.identifier, firstName: p.firstName, lastName: p.lastName, phone: signIn.phone,
    parentPhone: null, profileImage: p.avatarId ? `${apiBase}storage/download/${p.avatarId}` : null,
    description: null, father: null, grade: p.grade || null, email: p.email, field: p.field || null,
    role: p.role, status: p.status, reportsCount: p.reportsCount,
  };
}

function profileById(world, id, apiBase) {
  for (const [identifier, user] of world.users) {
    if (PROFILES[identifier] && PROFILES[identifier].id === id) return profileOf(world, user, apiBase);
  }
  return null;
}

// Answers a route of this module, or returns null for the next handler.
// `ctx`: { signedIn, apiBase, unauthorized(), notFound(message), reportCount(examId, userId) }.
function handle(world, method, route, query, ctx) {
  if (method !== 'GET') return null;
  let match;
  if (route === '/users/profile') {
    if (!ctx.signedIn) return ctx.unauthorized();
    return { status: 200, body: profileOf(world, ctx.signedIn, ctx.apiBase) };
  }
  if (route === '/users/my-face-embeddings') {
    if (!ctx.signedIn) return ctx.unauthorized();
    const p = PROFILES[ctx.signedIn.identifier];
    return { status: 200, body: (p && world.faceEmbeddings.get(p.id)) || [] };
  }
  if ((match = /^\/users\/(\d+)\/face-embeddings$/.exec(route))) {
    if (!ctx.signedIn) return ctx.unauthorized();
    return { status: 200, body: world.faceEmbeddings.get(Number(match[1])) || [] };
  }
  if ((match = /^\/users\/(\d+)\/group-users$/.exec(route))) {
    if (!ctx.signedIn) return ctx.unauthorized();
    // A group seeded through the admin path (seedGroup) answers its own profiles.
    const seeded = world.seededGroups && world.seededGroups.get(Number(match[1]));
    const group = GROUPS[Number(match[1])];
    if (!seeded && !group) return ctx.notFound('group not found');
    const members = seeded || group.members.map(id => profileById(world, id, ctx.apiBase)).filter(Boolean);
    // Listed for an exam, each member's count is of the reports about them
    // in that exam, as the console's tiles show it.
    const examId = query.select === 'exam' ? Number(query.selectId) : NaN;
    if (!Number.isInteger(examId) || !ctx.reportCount) return { status: 200, body: members };
    return { status: 200, body: members.map(p => ({ ...p, reportsCount: ctx.reportCount(examId, p.id) })) };
  }
  if ((match = /^\/storage\/download\/(\d+)$/.exec(route)) && servesImage(world, Number(match[1]))) {
    return { status: 200, body: png(Number(match[1])), contentType: 'image/png' };
  }
  return null;
}

// Makes group `groupId` of `world` answer `count` examinees: the demo's
// members first, then made-up ones with ids from 2001, all with the demo
// avatar. Their profiles, for the caller to file reports under.
function seedGroup(world, groupId, count, apiBase) {
  const profiles = [];
  const demo = (GROUPS[groupId] || { members: [] }).members.map(id => profileById(world, id, apiBase)).filter(Boolean);
  for (let i = 0; i < count; i++) {
    profiles.push(i < demo.length ? demo[i] : {
      id: 2001 + i, identifier: String(5000000000 + i), firstName: 'آزمون‌دهنده', lastName: `شماره ${i + 1}`,
      phone: null, parentPhone: null, profileImage: `${apiBase}storage/download/${PROFILES['1234567890'].avatarId}`,
      description: null, father: null, grade: '12', field: 'ریاضی', email: null, role: 'user', status: 'active',
      reportsCount: i % 7,
    });
  }
  if (!world.seededGroups) world.seededGroups = new Map();
  world.seededGroups.set(groupId, profiles);
  return profiles;
}

// The profile id of a sign-in identifier, or undefined for an unknown one.
function profileIdOf(identifier) {
  return PROFILES[identifier]?.id;
}

module.exports = { seed, handle, png, profileOf, profileById, profileIdOf, seedGroup };
