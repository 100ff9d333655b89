#pragma once

#include "core/providers/Provider.h"

namespace exam {

class ProfileProvider;
class SelectedExamGroup;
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
// The selected exam's group; bound by the exam feature. Without it no group
// is selected, so the group's users stay empty.
extern const BindableProvider<SelectedExamGroup> selectedExamGroupProvider;

} // namespace exam
