// Small valid ONNX models that stand in for the two face models, which
// cannot be shipped here. They are written out on the fly (a minimal
// protobuf encoder below), with deterministic weights, so every run serves
// the same bytes and digests and no model file is committed.
//
//   face detection:   "images" float [1,3,320,320] -> Conv 3x3 stride 2 -> "output0" [1,5,160,160]
//   face recognition: "input.1" float [1,3,112,112] -> GlobalAveragePool -> Flatten -> Gemm -> "embedding" [1,512]
'use strict';

const crypto = require('crypto');

// --- protobuf wire format -------------------------------------------------------

function varint(value) {
  let v = BigInt(value);
  const out = [];
  do {
    let byte = Number(v & 0x7fn);
    v >>= 7n;
    if (v) byte |= 0x80;
    out.push(byte);
  } while (v);
  return Buffer.from(out);
}
const key = (field, wire) => varint((field << 3) | wire);
const int = (field, value) => Buffer.concat([key(field, 0), varint(value)]);
const bytes = (field, data) => {
  const buf = Buffer.isBuffer(data) ? data : Buffer.from(data, 'utf8');
  return Buffer.concat([key(field, 2), varint(buf.length), buf]);
};
const message = (field, parts) => bytes(field, Buffer.concat(parts));
const float = (field, value) => {
  const b = Buffer.alloc(4);
  b.writeFloatLE(value);
  return Buffer.concat([key(field, 5), b]);
};

// --- ONNX messages ----------------------------------------------------------------

const FLOAT = 1;
const AttributeType = { FLOAT: 1, INT: 2, INTS: 7 };

function valueInfo(field, name, dims) {
  const shape = dims.map((d) => message(1, [int(1, d)]));
  const tensorType = message(1, [int(1, FLOAT), message(2, shape)]);
  return message(field, [bytes(1, name), message(2, [tensorType])]);
}

function attribute(name, value) {
  if (Array.isArray(value))
    return message(5, [bytes(1, name), int(20, AttributeType.INTS), ...value.map((v) => int(8, v))]);
  if (Number.isInteger(value)) return message(5, [bytes(1, name), int(20, AttributeType.INT), int(3, value)]);
  return message(5, [bytes(1, name), int(20, AttributeType.FLOAT), float(2, value)]);
}

function node(opType, inputs, outputs, attributes = {}) {
  return message(1, [
    ...inputs.map((i) => bytes(1, i)),
    ...outputs.map((o) => bytes(2, o)),
    bytes(3, `${opType}_${outputs[0]}`),
    bytes(4, opType),
    ...Object.entries(attributes).map(([k, v]) => attribute(k, v)),
  ]);
}

// Weights in [-0.5, 0.5) from SHA-256 in counter mode over the seed.
function weights(seed, count) {
  const out = Buffer.alloc(count * 4);
  for (let i = 0, counter = 0; i < count; counter++) {
    const block = crypto.createHash('sha256').update(`${seed}:${counter}`).digest();
    for (let k = 0; k + 4 <= block.length && i < count; k += 4, i++)
      out.writeFloatLE(block.readUInt32LE(k) / 2 ** 32 - 0.5, i * 4);
  }
  return out;
}

function initializer(name, dims, seed) {
  const count = dims.reduce((a, b) => a * b, 1);
  return message(5, [...dims.map((d) => int(1, d)), int(2, FLOAT), bytes(8, name), bytes(9, weights(seed, count))]);
}

function model(graphName, parts) {
  return Buffer.concat([
    int(1, 8), // IR version 8
    bytes(2, 'exam-service'),
    message(8, [bytes(1, ''), int(2, 17)]), // opset 17 of the default domain
    message(7, [bytes(2, graphName), ...parts]),
  ]);
}

function faceDetectionModel() {
  return model('face_detection', [
    node('Conv', ['images', 'conv.weight', 'conv.bias'], ['output0'],
      { kernel_shape: [3, 3], strides: [2, 2], pads: [1, 1, 1, 1] }),
    initializer('conv.weight', [5, 3, 3, 3], 'face-detection:weight'),
    initializer('conv.bias', [5], 'face-detection:bias'),
    valueInfo(11, 'images', [1, 3, 320, 320]),
    valueInfo(12, 'output0', [1, 5, 160, 160]),
  ]);
}

function faceRecognitionModel() {
  return model('face_recognition', [
    node('GlobalAveragePool', ['input.1'], ['pooled']),
    node('Flatten', ['pooled'], ['features'], { axis: 1 }),
    node('Gemm', ['features', 'fc.weight', 'fc.bias'], ['embedding']),
    initializer('fc.weight', [3, 512], 'face-recognition:weight'),
    initializer('fc.bias', [512], 'face-recognition:bias'),
    valueInfo(11, 'input.1', [1, 3, 112, 112]),
    valueInfo(12, 'embedding', [1, 512]),
  ]);
}

module.exports = { faceDetectionModel, faceRecognitionModel };

// `node onnx-models.js <folder>` writes both files there (for benches and
// for trying the models outside the service).
if (require.main === module) {
  const fs = require('fs');
  const path = require('path');
  const folder = process.argv[2] || '.';
  fs.mkdirSync(folder, { recursive: true });
  fs.writeFileSync(path.join(folder, 'yolov8n-face-320-fp16.onnx'), faceDetectionModel());
  fs.writeFileSync(path.join(folder, 'recognition-fp16.onnx'), faceRecognitionModel());
}
