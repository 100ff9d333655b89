/*
 * Defines the console's three providers, each AutoDispose, each building its object from a Wiring
 * filled through the ProviderRef. The grid and the pane both take adminExamManagerServiceProvider
 * as a listener, so they depend on the console service, which in turn depends on the environment,
 * exam and user providers.
 */
#include "features/console/ConsoleProviders.h"

#include "core/time/ClockProviders.h"
#include "features/console/domain/AdminExamManagerService.h"
#include "features/console/domain/ExamineeGrid.h"
#include "features/console/domain/ExamineePane.h"
#include "features/environment/EnvironmentProviders.h"
#include "features/exam/ExamProviders.h"
#include "features/user/UserProviders.h"

namespace exam {

const Provider<AdminExamManagerService> adminExamManagerServiceProvider{
    "adminExamManagerServiceProvider", Lifetime::AutoDispose, [](ProviderRef &ref) {
        // The repository comes in through watch, socket, exams and users through listener, and the
        // clock through read; each field gets the call chosen here.
        AdminExamManagerService::Wiring wiring;
        wiring.repository = ref.watch(environmentRepositoryProvider);
        wiring.socket = ref.listener(environmentSocketServiceProvider);
        wiring.exams = ref.listener(examProviderProvider);
        wiring.users = ref.listener(userProviderProvider);
        wiring.clock = ref.read(clockProvider);
        // The service is built from the moved wiring.
        return new AdminExamManagerService(std::move(wiring));
    }};

const Provider<ExamineeGrid> examineeGridProvider{"examineeGridProvider", Lifetime::AutoDispose, [](ProviderRef &ref) {
                                                      ExamineeGrid::Wiring wiring;
                                                      wiring.users = ref.listener(userProviderProvider);
                                                      wiring.exams = ref.listener(examProviderProvider);
                                                      wiring.socket = ref.listener(environmentSocketServiceProvider);
                                                      // Listening to the console provider is what ties the
                                                      // grid to the console service.
                                                      wiring.console = ref.listener(adminExamManagerServiceProvider);
                                                      return new ExamineeGrid(wiring);
                                                  }};

const Provider<ExamineePane> examineePaneProvider{"examineePaneProvider", Lifetime::AutoDispose, [](ProviderRef &ref) {
                                                      ExamineePane::Wiring wiring;
                                                      wiring.users = ref.listener(userProviderProvider);
                                                      // The pane takes only users and the console, with no
                                                      // exam or socket feed.
                                                      wiring.console = ref.listener(adminExamManagerServiceProvider);
                                                      return new ExamineePane(wiring);
                                                  }};

} // namespace exam
