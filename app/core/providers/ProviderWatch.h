#pragma once

#include "core/providers/ProviderContainer.h"

#include <QObject>

namespace exam {

// Holds one provider alive for as long as the watch lives, and hands its
// object to QML. Each notifier QML uses gets a small typed subclass, declared
// with the feature's QML types (`: public exam::ProviderWatch`, qualified as
// Notifier explains), so that QML reads a real type:
//   ExamWatch { id: exams }
//   Text { text: exams.notifier.error }
// notifierChanged fires when the provider is rebuilt (a new object);
// stateChanged on every published state and after a rebuild.
class ProviderWatch : public QObject
{
    Q_OBJECT
public:
    ~ProviderWatch() override;

signals:
    void notifierChanged();
    void stateChanged();

protected:
    ProviderWatch(const ProviderBase &provider, QObject *parent);

    template<typename T>
    T *notifierAs() const
    {
        return static_cast<T *>(_object);
    }

private:
    void refreshObject();

    const ProviderBase &_provider;
    QObject *_object = nullptr;
    ProviderSubscription _subscription;
};

} // namespace exam
