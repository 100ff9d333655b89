#pragma once

#include <QByteArrayView>
#include <QString>

#include <memory>

namespace exam {

// SHA-1 over data that arrives in pieces. Hashing sets the pace of a model
// download, so where the build has OpenSSL its implementation is used (it
// runs on the processor's SHA instructions, about twice as fast as Qt's);
// otherwise Qt's.
class Sha1Stream
{
public:
    Sha1Stream();
    ~Sha1Stream();
    Sha1Stream(const Sha1Stream &) = delete;
    Sha1Stream &operator=(const Sha1Stream &) = delete;

    void reset();
    void addData(QByteArrayView data);
    // The digest of what was added, as lower-case hexadecimal text.
    QString hexResult();

    // The digest of a file read in chunks, never whole; empty when the file
    // cannot be read.
    static QString ofFile(const QString &path);

private:
    struct State;
    std::unique_ptr<State> _state;
};

} // namespace exam
