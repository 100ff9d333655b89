#pragma once

#include "features/user/data/models/UserModel.h"

namespace exam {

class UserHelper
{
public:
    // First name, a blank, last name and a trailing blank, as the ticket
    // screens print a user; absent parts are empty.
    static QString getFullName(const UserModel &user)
    {
        return user.firstName.value_or(QString()) + u' ' + user.lastName.value_or(QString()) + u' ';
    }
};

} // namespace exam
