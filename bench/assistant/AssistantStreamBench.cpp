// A long streamed answer through the assistant socket into the chat model.
// Starts the local exam service, opens the conversation with the demo bot as
// the chat screen does, asks the service to answer the next question with N
// pieces sent back to back, sends the question and waits until the answer
// has completed. Lines:
//   pieces                 the pieces of the answer
//   answer_applied_ms      from the question until the completed answer is in the model
//   pieces_per_second      pieces applied per second over that time
//   longest_stall_ms       the longest the event loop was held by one task
//   row_changes            the model's row changes while the answer streamed
//   model_resets           model resets meanwhile (the list is never reset per piece)
//   idle_longest_stall_ms  the same measure over as long with nothing to do: what
//                          the machine itself adds (a busy machine stalls every process)
//
//   assistant_bench [--pieces N] [--service-dir DIR]
// Needs node and tools/exam-service's packages.
#include "LocalExamService.h"
#include "SignedInClient.h"
#include "StallMonitor.h"

#include "core/providers/ProviderContainer.h"
#include "features/assistant/AssistantProviders.h"
#include "features/assistant/domain/AssistantService.h"
#include "features/assistant/domain/SocketAssistantService.h"

#include <QCommandLineParser>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QJsonObject>
#include <QLoggingCategory>

#include <cstdio>

using namespace Qt::StringLiterals;
using exam::bench::LocalExamService;
using exam::bench::SignedInClient;
using exam::bench::StallMonitor;
using exam::bench::waitFor;

namespace {

[[noreturn]] void fail(const char *what)
{
    std::fprintf(stderr, "assistant_bench: %s\n", what);
    std::exit(1);
}

} // namespace

int main(int argc, char **argv)
{
    QLoggingCategory::setFilterRules(u"exam.info=false\nexam.warning=false\nexam.socketio.warning=false"_s);
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    QCommandLineParser parser;
    parser.addHelpOption();
    parser.addOption({u"pieces"_s, u"Pieces of the answer."_s, u"N"_s, u"20000"_s});
    parser.addOption({u"service-dir"_s, u"The exam service to start."_s, u"DIR"_s, QStringLiteral(EXAM_SERVICE_DIR)});
    parser.process(app);
    const int pieces = parser.value(u"pieces"_s).toInt();

    SignedInClient client(parser.value(u"service-dir"_s), u"1234567890"_s);
    if (!client.failure().isEmpty())
        fail(qPrintable(client.failure()));
    LocalExamService &service = client.service();
    const QString &id = client.world().id;
    exam::ProviderContainer &container = client.container();
    auto socketHeld = container.listen(exam::socketAssistantServiceProvider, [] {});
    auto chatHeld = container.listen(exam::assistantServiceProvider, [] {});
    auto *socket = socketHeld.get<exam::SocketAssistantService>();
    auto *chat = chatHeld.get<exam::AssistantService>();
    bool ready = false;
    chat->toggleAssistant([&ready](bool found) { ready = found; });
    if (!waitFor([&] { return ready && socket->state().socketState == exam::SocketStateEnum::connected; }, 15000))
        fail("the chat did not open");
    service.call("POST", u"sessions/%1/assistant/answer"_s.arg(id), {{u"pieces"_s, pieces}, {u"pieceMs"_s, 0}});

    exam::ChatMessagesModel *messages = chat->messages();
    int rowChanges = 0;
    int resets = 0;
    QObject::connect(messages, &QAbstractItemModel::dataChanged, [&rowChanges] { ++rowChanges; });
    QObject::connect(messages, &QAbstractItemModel::modelReset, [&resets] { ++resets; });

    StallMonitor monitor(1);
    QElapsedTimer applied;
    waitFor([] { return false; }, 300);
    applied.start();
    monitor.start();
    chat->sendMessage(u"سلام"_s);
    const bool done = waitFor(
        [&] { return messages->count() == 2 && messages->at(1).kind == exam::ChatMessage::textKind; }, 120000);
    const double appliedMs = double(applied.nsecsElapsed()) / 1e6;
    const double stallMs = monitor.stop();
    if (!done)
        fail("the answer never completed");
    if (messages->at(1).text.size() != pieces)
        fail("the answer's text is not the pieces joined");
    // The same span again with nothing to do, for comparison.
    monitor.start();
    waitFor([] { return false; }, int(appliedMs) + 1);
    const double idleStallMs = monitor.stop();
    std::printf("pieces: %d\n", pieces);
    std::printf("answer_applied_ms: %.1f\n", appliedMs);
    std::printf("pieces_per_second: %.0f\n", pieces / (appliedMs / 1000.0));
    std::printf("longest_stall_ms: %.1f\n", stallMs);
    std::printf("row_changes: %d\n", rowChanges);
    std::printf("model_resets: %d\n", resets);
    std::printf("idle_longest_stall_ms: %.1f\n", idleStallMs);
    std::fflush(stdout);
    chatHeld.release();
    socketHeld.release();
    return 0;
}
