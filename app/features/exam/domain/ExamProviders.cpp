// Declares the exam feature's providers in the library, so that screens can
// watch them by name before any C++ code has touched them.
#include "features/exam/domain/ExamProviders.h"
#include "features/exam/domain/ExamSessionHooksProvider.h"
