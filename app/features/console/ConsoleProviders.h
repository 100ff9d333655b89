#pragma once

#include "core/providers/Provider.h"

namespace exam {

class AdminExamManagerService;
class ExamineeGrid;
class ExamineePane;

// The proctor console of the selected exam, while a screen or provider
// listens to it; it follows the socket's reports, the selected exam and the
// selected examinee, and keeps their providers alive meanwhile.
extern const Provider<AdminExamManagerService> adminExamManagerServiceProvider;
// The console's page: the examinee tiles and the selection; it keeps the
// console and the exam's live reports alive while a screen shows it.
extern const Provider<ExamineeGrid> examineeGridProvider;
// The side pane about the selected examinee, while the console shows it.
extern const Provider<ExamineePane> examineePaneProvider;

} // namespace exam
