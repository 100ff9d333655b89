#pragma once

#include <QByteArray>
#include <QImage>
#include <QQuickImageProvider>
#include <QString>

namespace exam {

// Draws the processes' icons from the icon file bytes the process list
// gives. A list registers each icon with source() and shows the answer. The
// decoded icons are kept by the digest of their bytes, so a program that runs
// many times is decoded once, and the store holds a bounded number of bytes
// (an icon pushed out shows blank until its list is read again).
class TaskIconImageProvider : public QQuickImageProvider
{
public:
    static inline const QString providerId = QStringLiteral("taskicon");

    TaskIconImageProvider();

    // The image source of the icon; empty for no bytes or bytes that do not
    // decode as an icon file.
    static QString source(const QByteArray &iconFile);
    // The decoded icon of a source's id; a null image when it is unknown.
    static QImage image(const QString &id);

    QImage requestImage(const QString &id, QSize *size, const QSize &requestedSize) override;
};

} // namespace exam
