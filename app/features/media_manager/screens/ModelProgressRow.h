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
public:
    QString name;
    double progress = 0; // 0 to 1
    QString percentText; // e.g. "42.0%"

    bool operator==(const ModelProgressRow &) const = default;
};

} // namespace exam
