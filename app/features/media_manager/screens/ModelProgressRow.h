#pragma once

#include <QMetaType>
#include <QString>

namespace exam {

// One started download and how far it is, in the order the downloads
// started; keyed by the model's name.
struct ModelProgressRow
{
    Q_GADGET
    Q_PROPERTY(QString name MEMBER name CONSTANT)
    Q_PROPERTY(double progress MEMBER progress CONSTANT)
    Q_PROPERTY(QString percentText MEMBER percentText CONSTANT)
    Q_PROPERTY(QString bytesText MEMBER bytesText CONSTANT)
    Q_PROPERTY(bool sizeKnown MEMBER sizeKnown CONSTANT)
public:
    QString name;
    double progress = 0; // 0 to 1
    QString percentText; // e.g. "42.0%"
    // What has arrived, against the expected size when one is known:
    // "1.2 MB / 3.4 MB", or "1.2 MB"; it keeps counting where the
    // percentage has stopped at 100 %.
    QString bytesText;
    // Without an announced or listed size the percentage says nothing.
    bool sizeKnown = true;

    bool operator==(const ModelProgressRow &) const = default;
};

} // namespace exam
