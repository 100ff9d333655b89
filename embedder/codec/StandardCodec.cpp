/*
 * Encodes and decodes the standard codec's byte format. Writer appends to a byte vector: one tag
 * byte per value, LEB128 counts and lengths, and 8-byte little-endian numbers. Reader walks a span
 * by position, and every step returns false on failure; counts are capped by the bytes left and
 * nesting by maxDepth. The public functions reject input over maxMessageSize and any bytes left
 * unread. A method call is two values, the name and the arguments. A reply is an envelope byte
 * followed by values, or no bytes at all for not implemented.
 */
#include "StandardCodec.h"

#include <bit>
#include <cstring>

namespace exam::embedder {
namespace {

// These tag bytes start every encoded value; Reader rejects any other byte.
enum Tag : std::uint8_t {
    TagNull = 0,
    TagTrue = 1,
    TagFalse = 2,
    TagInt64 = 3,
    TagDouble = 4,
    TagString = 5,
    TagList = 6,
    TagMap = 7,
};

// This is the first byte of a success or error reply; a not-implemented reply has no bytes.
enum Envelope : std::uint8_t { EnvelopeSuccess = 0, EnvelopeError = 1 };

class Writer
{
public:
    explicit Writer(Bytes &out)
        : _out(out)
    {
    }

    void byte(std::uint8_t b) { _out.push_back(b); }

    // For example, 300 is written as 0xAC 0x02, and 0 as the single byte 0x00, because the loop
    // always runs at least once.
    void size(std::uint64_t n)
    {
        // LEB128: seven bits per byte, high bit set while more follow.
        do {
            std::uint8_t b = n & 0x7f;
            n >>= 7;
            byte(n ? (b | 0x80) : b);
        } while (n);
    }

    // Bytes go lowest first: 1 becomes 0x01 followed by seven 0x00 bytes.
    void fixed64(std::uint64_t v)
    {
        for (int i = 0; i < 8; ++i)
            byte(static_cast<std::uint8_t>(v >> (8 * i)));
    }

    void string(const std::string &s)
    {
        size(s.size());
        _out.insert(_out.end(), s.begin(), s.end());
    }

    void value(const EncodableValue &v)
    {
        // std::visit picks the write overload for the alternative held; lists and maps recurse
        // back through value.
        std::visit([this](const auto &x) { write(x); }, v.variant());
    }

private:
    void write(std::monostate) { byte(TagNull); }
    void write(bool b) { byte(b ? TagTrue : TagFalse); }
    void write(std::int64_t i)
    {
        byte(TagInt64);
        // The two's-complement bits are kept, so -1 is written as eight 0xFF bytes and reads back
        // as -1.
        fixed64(static_cast<std::uint64_t>(i));
    }
    void write(double d)
    {
        byte(TagDouble);
        // The raw IEEE bits travel unchanged, so -0.0 and NaN bit patterns survive a round trip.
        fixed64(std::bit_cast<std::uint64_t>(d));
    }
    void write(const std::string &s)
    {
        byte(TagString);
        string(s);
    }
    void write(const EncodableList &list)
    {
        byte(TagList);
        size(list.size());
        for (const auto &item : list)
            value(item);
    }
    void write(const EncodableMap &map)
    {
        byte(TagMap);
        size(map.size());
        for (const auto &[k, v] : map) {
            value(k);
            value(v);
        }
    }

    Bytes &_out;
};

// Checks UTF-8 one sequence at a time: the lead byte gives the count of continuation bytes and the
// top code point bits. For example, C3 A9 gives cp 0x03, then (0x03 << 6) | 0x29 = 0xE9.
bool validUtf8(const std::uint8_t *p, std::size_t n)
{
    std::size_t i = 0;
    while (i < n) {
        const std::uint8_t c = p[i];
        std::size_t extra;
        std::uint32_t cp;
        if (c < 0x80) {
            ++i;
            continue;
        } else if ((c & 0xe0) == 0xc0) {
            extra = 1;
            cp = c & 0x1f;
        } else if ((c & 0xf0) == 0xe0) {
            extra = 2;
            cp = c & 0x0f;
        } else if ((c & 0xf8) == 0xf0) {
            extra = 3;
            cp = c & 0x07;
        } else {
            return false;
        }
        // The lead byte and all its continuation bytes must fit in what is left of the input.
        if (n - i <= extra)
            return false;
        for (std::size_t k = 1; k <= extra; ++k) {
            if ((p[i + k] & 0xc0) != 0x80)
                return false;
            cp = (cp << 6) | (p[i + k] & 0x3f);
        }
        static constexpr std::uint32_t minimum[] = {0, 0x80, 0x800, 0x10000};
        // This rejects overlong forms (C0 80 decodes to 0, which is below 0x80), values above
        // U+10FFFF and UTF-16 surrogates.
        if (cp < minimum[extra] || cp > 0x10ffff || (cp >= 0xd800 && cp <= 0xdfff))
            return false;
        i += extra + 1;
    }
    return true;
}

class Reader
{
public:
    explicit Reader(std::span<const std::uint8_t> in)
        : _in(in)
    {
    }

    bool atEnd() const { return _pos == _in.size(); }
    std::size_t remaining() const { return _in.size() - _pos; }

    bool byte(std::uint8_t &b)
    {
        if (atEnd())
            return false;
        b = _in[_pos++];
        return true;
    }

    bool size(std::size_t &n)
    {
        std::uint64_t v = 0;
        // At most five bytes (35 bits) are read. A fifth byte that still has its high bit set
        // makes the read fail.
        for (int shift = 0; shift < 35; shift += 7) {
            std::uint8_t b;
            if (!byte(b))
                return false;
            v |= std::uint64_t(b & 0x7f) << shift;
            if (!(b & 0x80)) {
                // Every element takes at least one byte, so no count or
                // length can exceed what is left of the input.
                if (v > remaining())
                    return false;
                n = static_cast<std::size_t>(v);
                return true;
            }
        }
        return false;
    }

    bool fixed64(std::uint64_t &v)
    {
        // The number needs all 8 bytes; with fewer, nothing is read and the read fails.
        if (remaining() < 8)
            return false;
        v = 0;
        for (int i = 0; i < 8; ++i)
            v |= std::uint64_t(_in[_pos++]) << (8 * i);
        return true;
    }

    bool string(std::string &s)
    {
        std::size_t n;
        // size has already capped n at the bytes left, so both the UTF-8 check and the copy stay
        // inside the input.
        if (!size(n) || !validUtf8(_in.data() + _pos, n))
            return false;
        s.assign(reinterpret_cast<const char *>(_in.data() + _pos), n);
        _pos += n;
        return true;
    }

    bool value(EncodableValue &out, int depth = 0)
    {
        // The top value is depth 0, and each list or map level adds one. A value nested deeper
        // than maxDepth (64) fails the whole decode.
        if (depth > StandardCodec::maxDepth)
            return false;
        std::uint8_t tag;
        if (!byte(tag))
            return false;
        switch (tag) {
        case TagNull:
            out = EncodableValue();
            return true;
        case TagTrue:
        case TagFalse:
            out = EncodableValue(tag == TagTrue);
            return true;
        case TagInt64: {
            std::uint64_t v;
            if (!fixed64(v))
                return false;
            out = EncodableValue(static_cast<std::int64_t>(v));
            return true;
        }
        case TagDouble: {
            std::uint64_t v;
            if (!fixed64(v))
                return false;
            out = EncodableValue(std::bit_cast<double>(v));
            return true;
        }
        case TagString: {
            std::string s;
            if (!string(s))
                return false;
            out = EncodableValue(std::move(s));
            return true;
        }
        case TagList: {
            std::size_t n;
            if (!size(n))
                return false;
            EncodableList list;
            // This reserve is bounded, because size capped n by the bytes remaining.
            list.reserve(n);
            for (std::size_t i = 0; i < n; ++i) {
                // Elements are decoded in place. On failure the partial list is dropped and out is
                // not assigned.
                if (!value(list.emplace_back(), depth + 1))
                    return false;
            }
            out = EncodableValue(std::move(list));
            return true;
        }
        case TagMap: {
            std::size_t n;
            if (!size(n))
                return false;
            EncodableMap map;
            map.reserve(n / 2);
            // n counts entries; each entry is a key followed by a value, both read at the next
            // depth.
            for (std::size_t i = 0; i < n; ++i) {
                auto &entry = map.emplace_back();
                if (!value(entry.first, depth + 1) || !value(entry.second, depth + 1))
                    return false;
            }
            out = EncodableValue(std::move(map));
            return true;
        }
        default:
            return false;
        }
    }

private:
    std::span<const std::uint8_t> _in;
    std::size_t _pos = 0;
};

// Input is capped at maxMessageSize (16 MiB) before any parsing.
bool acceptable(std::span<const std::uint8_t> bytes)
{
    return bytes.size() <= StandardCodec::maxMessageSize;
}

} // namespace

Bytes StandardCodec::encodeValue(const EncodableValue &value)
{
    Bytes out;
    Writer(out).value(value);
    return out;
}

std::optional<EncodableValue> StandardCodec::decodeValue(std::span<const std::uint8_t> bytes)
{
    if (!acceptable(bytes))
        return std::nullopt;
    Reader in(bytes);
    EncodableValue value;
    // Bytes left after the single value make the decode fail.
    if (!in.value(value) || !in.atEnd())
        return std::nullopt;
    return value;
}

Bytes StandardCodec::encodeMethodCall(const MethodCall &call)
{
    Bytes out;
    Writer w(out);
    w.value(EncodableValue(call.method));
    w.value(call.arguments);
    return out;
}

std::optional<MethodCall> StandardCodec::decodeMethodCall(std::span<const std::uint8_t> bytes)
{
    if (!acceptable(bytes))
        return std::nullopt;
    Reader in(bytes);
    EncodableValue name;
    MethodCall call;
    // The method name must decode as a string; the arguments may be any value, null included.
    if (!in.value(name) || !name.holds<std::string>() || !in.value(call.arguments) || !in.atEnd())
        return std::nullopt;
    call.method = name.get<std::string>();
    return call;
}

Bytes StandardCodec::encodeSuccess(const EncodableValue &result)
{
    Bytes out;
    Writer w(out);
    w.byte(EnvelopeSuccess);
    w.value(result);
    return out;
}

Bytes StandardCodec::encodeError(const std::string &code, const std::optional<std::string> &message,
                                 const EncodableValue &details)
{
    Bytes out;
    Writer w(out);
    w.byte(EnvelopeError);
    w.value(EncodableValue(code));
    w.value(message ? EncodableValue(*message) : EncodableValue());
    w.value(details);
    return out;
}

std::optional<MethodReply> StandardCodec::decodeReply(std::span<const std::uint8_t> bytes)
{
    MethodReply reply;
    // An empty reply means not implemented and is checked first; a default MethodReply already has
    // that kind.
    if (bytes.empty())
        return reply; // not implemented
    if (!acceptable(bytes))
        return std::nullopt;
    Reader in(bytes);
    std::uint8_t envelope;
    // This read cannot fail, because the span is known to be non-empty.
    in.byte(envelope);
    if (envelope == EnvelopeSuccess) {
        reply.kind = MethodReply::Kind::Success;
        if (!in.value(reply.result) || !in.atEnd())
            return std::nullopt;
        return reply;
    }
    // Any envelope byte other than 0 or 1 is rejected.
    if (envelope != EnvelopeError)
        return std::nullopt;
    reply.kind = MethodReply::Kind::Error;
    EncodableValue code, message;
    // An error needs a string code, a message that is null or a string, and a details value of any
    // kind.
    if (!in.value(code) || !code.holds<std::string>() || !in.value(message)
        || !(message.isNull() || message.holds<std::string>()) || !in.value(reply.errorDetails) || !in.atEnd())
        return std::nullopt;
    reply.errorCode = code.get<std::string>();
    if (!message.isNull())
        reply.errorMessage = message.get<std::string>();
    return reply;
}

} // namespace exam::embedder
