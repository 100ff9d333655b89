#pragma once

#include "core/providers/Provider.h"

namespace exam {

class ProfileProvider;
class UserProvider;
class UserRepository;

// The user feature's providers; their factories (UserProviders.cpp) hand
// each object what it uses.

// The user endpoints over the shared client.
extern const Provider<UserRepository> userRepositoryProvider;
// The signed-in user, kept for the run; rebuilt when another user signs in.
extern const Provider<ProfileProvider> profileProviderProvider;
// The selected examinee, the exam group's users and the face templates.
extern const Provider<UserProvider> userProviderProvider;

} // namespace exam
