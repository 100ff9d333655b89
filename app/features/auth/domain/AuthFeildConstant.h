#pragma once

#include "features/auth/domain/AuthRequestEntity.h"

#include <QObject>

namespace exam {

// What the sign-in forms have collected while one of them is shown, so that
// the identifier typed on the identifier form is still there on the code
// form pushed on top of it.
class AuthFeildConstant : public QObject
{
    Q_OBJECT
public:
    using QObject::QObject;

    AuthRequestEntity authRequestEntity;
};

} // namespace exam
