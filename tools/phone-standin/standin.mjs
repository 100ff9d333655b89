// Speaks the phone's side of the desktop pairing, for tests and for trying
// the desktop by hand: checks the QR token's signature with the pairing key,
// connects to the desktop's listener, reads its greeting, confirms the
// pairing and reports that the face and room checks passed.
//
//   node standin.mjs --token <token> | --token-file <file>
//                    [--host <address>] [--steps <list>]
//                    [--origin <url>] [--text <frame>] [--timeout <ms>]
//                    [--check-only true]
//
// The pairing key (a JSON Web Key of type "oct") comes from the environment
// variable EXAM_PAIRING_KEY or from --key-file <file>. Without --host the
// first address the token names is used. With --check-only it only checks
// the token and prints what it carries.
//
// Steps, run in order (default "greet,confirm,reconnect,greet,verify"):
//   greet          wait for the desktop's first-peer message
//   confirm        send a positive confirmation (confirm-false: a negative one)
//   reconnect      wait until the desktop closes the connection, then connect again
//   verify         send both checks passed (verify-face-only: the room check failed)
//   send           send the text of --text as it is
//   wait-close     wait until the desktop closes the connection
//
// Every event is one JSON line on standard output; a failure ends with exit
// code 1 after a line {"event":"error", ...}.
import { readFileSync } from 'node:fs';
import { compactVerify, importJWK } from 'jose';
import WebSocket from 'ws';

function parseArgs(argv) {
    const options = { steps: 'greet,confirm,reconnect,greet,verify', timeout: 10000 };
    for (let i = 0; i < argv.length; i += 2) {
        const name = argv[i].replace(/^--/, '');
        options[name.replace(/-([a-z])/g, (_, c) => c.toUpperCase())] = argv[i + 1];
    }
    options.timeout = Number(options.timeout);
    return options;
}

function emit(event, fields = {}) {
    process.stdout.write(JSON.stringify({ event, ...fields }) + '\n');
}

function fail(message) {
    emit('error', { message });
    process.exit(1);
}

async function readClaims(token, jwkText) {
    const jwk = JSON.parse(jwkText);
    if (jwk.kty !== 'oct' || typeof jwk.k !== 'string')
        throw new Error('the pairing key is not an "oct" JSON Web Key');
    const key = await importJWK({ kty: 'oct', k: jwk.k }, 'HS256');
    const { payload, protectedHeader } = await compactVerify(token, key, { algorithms: ['HS256'] });
    const claims = JSON.parse(new TextDecoder().decode(payload));
    return { header: protectedHeader, claims, peer: JSON.parse(claims.data) };
}

class Link {
    constructor(url, origin, timeout) {
        this.url = url;
        this.origin = origin;
        this.timeout = timeout;
        this.messages = [];
        this.waiters = [];
        this.closed = false;
    }

    open() {
        return new Promise((resolve, reject) => {
            const options = this.origin ? { origin: this.origin } : {};
            const socket = new WebSocket(this.url, options);
            this.closed = false;
            socket.on('unexpected-response', (_req, res) => {
                emit('refused', { status: res.statusCode });
                reject(new Error(`upgrade refused with status ${res.statusCode}`));
            });
            socket.on('error', reject);
            socket.on('open', () => {
                emit('connected', { url: this.url });
                this.socket = socket;
                resolve();
            });
            socket.on('message', (data, isBinary) => {
                const text = isBinary ? null : data.toString('utf8');
                emit('received', { text });
                this.messages.push(text);
                this.wake();
            });
            socket.on('close', () => {
                emit('closed');
                this.closed = true;
                this.wake();
            });
        });
    }

    wake() {
        const waiters = this.waiters;
        this.waiters = [];
        waiters.forEach((w) => w());
    }

    until(condition, what) {
        return new Promise((resolve, reject) => {
            const timer = setTimeout(() => reject(new Error(`timed out waiting for ${what}`)), this.timeout);
            const check = () => {
                if (condition()) {
                    clearTimeout(timer);
                    resolve();
                } else {
                    this.waiters.push(check);
                }
            };
            check();
        });
    }

    async greeting() {
        await this.until(() => this.messages.length > 0, 'the first-peer message');
        const text = this.messages.shift();
        const message = JSON.parse(text);
        if (message.messageType !== 'firstPeer')
            throw new Error(`expected a first-peer message, got ${text}`);
        emit('firstPeer', { text, data: message.data });
    }

    send(object) {
        const text = typeof object === 'string' ? object : JSON.stringify(object);
        this.socket.send(text);
        emit('sent', { text });
    }
}

async function main() {
    const options = parseArgs(process.argv.slice(2));
    if (options.tokenFile)
        options.token = readFileSync(options.tokenFile, 'utf8').trim();
    if (!options.token)
        fail('--token or --token-file is required');
    const jwkText = options.keyFile ? readFileSync(options.keyFile, 'utf8') : process.env.EXAM_PAIRING_KEY;
    if (!jwkText)
        fail('no pairing key: set EXAM_PAIRING_KEY or pass --key-file');

    const { header, claims, peer } = await readClaims(options.token, jwkText);
    emit('token', { header, claims, peer });
    if (options.checkOnly === 'true')
        return;
    const host = options.host ?? peer.ips[0];
    const link = new Link(`ws://${host}:${peer.port}`, options.origin, options.timeout);
    await link.open();

    for (const step of options.steps.split(',').filter((s) => s.length > 0)) {
        if (step === 'greet') {
            await link.greeting();
        } else if (step === 'confirm' || step === 'confirm-false') {
            link.send({ messageType: 'confirmPeer', data: { canNext: step === 'confirm' } });
        } else if (step === 'verify' || step === 'verify-face-only') {
            link.send({ messageType: 'verify', data: { faceVerfiy: true, roomVerfiy: step === 'verify' } });
        } else if (step === 'wait-close') {
            await link.until(() => link.closed, 'the desktop to close the connection');
        } else if (step === 'reconnect') {
            await link.until(() => link.closed, 'the desktop to close the connection');
            link.messages = [];
            await link.open();
        } else if (step === 'send') {
            link.send(options.text ?? '');
        } else {
            throw new Error(`unknown step ${step}`);
        }
    }
    emit('done');
    link.socket.close();
}

main().catch((error) => fail(error.message));
