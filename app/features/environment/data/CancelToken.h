#pragma once

#include <QObject>

namespace exam {

// Lets the caller of a long request abort it; the call then fails.
class CancelToken : public QObject
{
    Q_OBJECT
public:
    using QObject::QObject;

    bool isCancelled() const { return _cancelled; }
    void cancel()
    {
        if (_cancelled)
            return;
        _cancelled = true;
        emit cancelled();
    }

signals:
    void cancelled();

private:
    bool _cancelled = false;
};

} // namespace exam
