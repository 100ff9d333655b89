#pragma once

#include <QObject>
#include <QSharedPointer>
#include <QString>

namespace exam {

// Cancels the requests it was handed to. Cancelling is final; requests
// started with an already cancelled token end at once.
class CancelToken : public QObject
{
    Q_OBJECT
public:
    using QObject::QObject;

    static QSharedPointer<CancelToken> create() { return QSharedPointer<CancelToken>::create(); }

    bool isCancelled() const { return _cancelled; }
    QString reason() const { return _reason; }

    void cancel(const QString &reason = {})
    {
        if (_cancelled)
            return;
        _cancelled = true;
        _reason = reason;
        emit cancelled();
    }

signals:
    void cancelled();

private:
    bool _cancelled = false;
    QString _reason;
};

using CancelTokenPtr = QSharedPointer<CancelToken>;

} // namespace exam
