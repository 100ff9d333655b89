#pragma once

#include <QHash>
#include <QObject>

#include <optional>

namespace exam {

// The model files found whole, kept for the run. The narrow catalogue builds
// its model indicator afresh at each return to its tab; the indicator lists
// the models and checks them every time, but a file found whole with the
// same digest before, whose size and modification time have not changed
// since, keeps that verdict instead of being hashed again.
class ModelFileVerdicts : public QObject
{
    Q_OBJECT
public:
    explicit ModelFileVerdicts(QObject *parent = nullptr);

    // Whether the file at `path` was found whole with `sha1` (in any case)
    // and is unchanged since. A changed or missing file drops its verdict.
    bool isKnownWhole(const QString &path, const QString &sha1);
    // The file at `path` was just found whole with `sha1`.
    void recordWhole(const QString &path, const QString &sha1);
    void forget(const QString &path);

private:
    struct Stamp
    {
        QString sha1;
        qint64 size = -1;
        qint64 modifiedMs = 0;
        bool operator==(const Stamp &) const = default;
    };
    static std::optional<Stamp> stampOf(const QString &path, const QString &sha1);

    QHash<QString, Stamp> _whole;
};

} // namespace exam
