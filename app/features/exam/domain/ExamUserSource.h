#pragma once

#include "core/providers/Notifier.h"

#include <QQmlEngine>
#include <QVariantList>

namespace exam {

// The signed-in user as the exam screens need it: the role decides what a
// tap in the catalogue does, the id seeds the narrow page's draw, and the
// face templates fill the candidate card. It mirrors the profile and user
// notifiers of the account feature.
class ExamUserSource : public Notifier
{
    Q_OBJECT
    Q_PROPERTY(bool loaded READ loaded NOTIFY stateChanged)
    Q_PROPERTY(bool failed READ failed NOTIFY stateChanged)
    Q_PROPERTY(QVariant id READ id NOTIFY stateChanged)
    Q_PROPERTY(QString role READ role NOTIFY stateChanged)
    Q_PROPERTY(QString fullName READ fullName NOTIFY stateChanged)
    Q_PROPERTY(QString identifier READ identifier NOTIFY stateChanged)
    // Absent (undefined) until the templates have been read; then a list of
    // {imageId, cropImageId}.
    Q_PROPERTY(QVariant faceTemplates READ faceTemplates NOTIFY stateChanged)
public:
    struct State
    {
        bool loaded = false;
        bool failed = false;
        QVariant id;
        QString role;
        QString fullName;
        QString identifier;
        QVariant faceTemplates;
        bool operator==(const State &) const = default;
    };

    using Notifier::Notifier;

    const State &state() const { return _state; }
    void setState(State next) { replaceState(_state, std::move(next)); }

    bool loaded() const { return _state.loaded; }
    bool failed() const { return _state.failed; }
    QVariant id() const { return _state.id; }
    QString role() const { return _state.role; }
    QString fullName() const { return _state.fullName; }
    QString identifier() const { return _state.identifier; }
    QVariant faceTemplates() const { return _state.faceTemplates; }

    // Loads the signed-in user's face templates; until the account feature
    // answers, the list stays as it is.
    Q_INVOKABLE virtual void getMyFaceEmbeddings() {}

private:
    State _state;
};

} // namespace exam
