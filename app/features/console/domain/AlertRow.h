#pragma once

#include <QObject>
#include <QStringList>

namespace exam {

// One alert of the selected examinee in the console's alert list.
struct AlertRow
{
    Q_GADGET
    Q_PROPERTY(QString key MEMBER key CONSTANT)
    Q_PROPERTY(QString title MEMBER title CONSTANT)
    Q_PROPERTY(QString details MEMBER details CONSTANT)
    Q_PROPERTY(QString severity MEMBER severity CONSTANT)
    Q_PROPERTY(bool acknowledged MEMBER acknowledged CONSTANT)
    Q_PROPERTY(int count MEMBER count CONSTANT)
    Q_PROPERTY(QStringList pictureIds MEMBER pictureIds CONSTANT)
    Q_PROPERTY(QStringList videoIds MEMBER videoIds CONSTANT)
    Q_PROPERTY(bool hasVideoList MEMBER hasVideoList CONSTANT)
public:
    // The report's id.
    QString key;
    // The translated name of the report's type; empty without a type.
    QString title;
    QString details;
    // "CRITICAL", "HIGH", "MEDIUM", "LOW" or empty.
    QString severity;
    bool acknowledged = false;
    // 0 when the report has no count.
    int count = 0;
    QStringList pictureIds;
    QStringList videoIds;
    bool hasVideoList = false;

    bool operator==(const AlertRow &) const = default;
};

} // namespace exam
