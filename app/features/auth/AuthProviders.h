#pragma once

#include "core/providers/Provider.h"

namespace exam {

class AuthFeildConstant;
class AuthProvider;
class AuthRepository;
class CountdownProvider;

// The sign-in feature's providers. Their factories (AuthProviders.cpp) are
// the one place that reads the container: each hands its object what it uses.

// The sign-in endpoints and the stored token pair, over the shared client.
extern const Provider<AuthRepository> authRepositoryProvider;
// Sign-in by one-time code, the token refresh and log-out.
extern const Provider<AuthProvider> authProviderProvider;
// Seconds before a new code may be asked for; kept for the run.
extern const Provider<CountdownProvider> countdownProviderProvider;
// What the sign-in forms have collected while one of them is shown.
extern const Provider<AuthFeildConstant> authFeildConstantProvider;

} // namespace exam
