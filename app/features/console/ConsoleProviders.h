#pragma once

#include "core/providers/Provider.h"

namespace exam {

class AdminExamManagerService;

// The proctor console of the selected exam, while a screen or provider
// listens to it; it follows the socket's reports, the selected exam and the
// selected examinee, and keeps their providers alive meanwhile.
extern const Provider<AdminExamManagerService> adminExamManagerServiceProvider;

} // namespace exam
