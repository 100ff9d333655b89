/*
 * Builds the shared scene for the console room tests. An examinee client joins its private room
 * with its camera publishing, and a signed-in proctor container has that examinee selected;
 * FakeLiveKit and ExamService serve both. enter() builds the examinee first and waits until the
 * server counts camera keyframes, then builds the proctor and makes its container current. leave()
 * tears down in reverse order, and endExamineesClient() can also be called alone to drop the
 * examinee partway through a test.
 */
#pragma once

#include "FakeLiveKit.h"
#include "TestContainer.h"
#include "Wait.h"

#include "core/providers/ProviderContainer.h"
#include "features/environment/EnvironmentProviders.h"
#include "features/environment/domain/EnvironmentService.h"
#include "features/environment/domain/liveroom/RoomLivekitProvider.h"
#include "features/environment/domain/ports/SessionCamera.h"
#include "features/exam/ExamProviders.h"
#include "features/exam/domain/ExamProvider.h"
#include "features/user/UserProviders.h"
#include "features/user/domain/UserProvider.h"
#include "liveroom/LiveRoom.h"

#include <gtest/gtest.h>

#include <memory>

namespace exam::testing {

// The examinee's pre-exam camera: free whenever the room asks for it.
class FreeCamera : public SessionCamera
{
public:
    // Both calls finish synchronously by calling done before returning, so the room never waits on
    // a camera.
    void disposeCamera(SessionDone done) override { done(success(Unit{})); }
    void initializeCamera(SessionDone done) override { done(success(Unit{})); }
};

// The examinee's client in its private room of the active demo exam with
// its camera on, and the proctor's console, signed in as the administrator,
// with that examinee selected and its providers current. A test fixture
// derives from it and calls enter() in its SetUp (then checks
// HasFatalFailure()) and leave() in its TearDown.
class ConsoleRoomWorld
{
protected:
    // Only the id is filled in; both containers select an exam with this id.
    static ExamModel demoExam()
    {
        ExamModel exam;
        exam.id = 101;
        return exam;
    }

    void enter()
    {
        using namespace Qt::StringLiterals;
        // An ASSERT in this void method returns only from enter() itself, which is why the fixture
        // must check for a fatal failure afterwards.
        ASSERT_TRUE(service.isReady());

        examinee = std::make_unique<TestContainer>(service);
        // The camera and room providers are overridden before anything reads them, so the room is
        // built with FreeCamera and the test media sources.
        examinee->container.overrideWith(cameraServiceProvider, new FreeCamera);
        examinee->container.overrideWith(
            roomLivekitProviderProvider,
            new RoomLivekitProvider(RoomType::Private, exam::acquire(examinee->container, cameraServiceProvider),
                                    examinee->clock, std::make_shared<LiveTestMediaSources>()));
        // The subscription keeps the room provider alive; examineeRoom is a raw pointer that stays
        // valid only while it is held.
        examineeRoomHeld = examinee->container.watch(roomLivekitProviderProvider);
        examineeRoom = examineeRoomHeld.get<RoomLivekitProvider>();
        examinee->tokens->write(TokenStore::accessTokenKey,
                                service.issueTokens(ExamService::demoIdentifier).value(u"accessToken"_s).toString(),
                                {});
        examinee->container.read(examProviderProvider)->selectExam(demoExam());
        examineeSession = examinee->container.listen(environmentServiceProvider, [] {});
        bool joined = false;
        // joined is captured by reference, and waitUntil runs events until the callback sets it.
        examineeSession.get<EnvironmentService>()->initializeLiveKit([&] { joined = true; });
        ASSERT_TRUE(waitUntil([&] { return joined; })) << "the examinee joins their room";
        ASSERT_TRUE(examineeRoom->isConnected());
        examineeRoom->handleMediaRequest({RequestMediaType::CAMERA});
        // Connecting alone is not enough: setup waits until the fake server has counted camera
        // keyframes from identity 101, so every test starts with video flowing.
        ASSERT_TRUE(waitUntil([&] {
            return fake.track(u"exam-101-101"_s, u"101"_s, u"CAMERA"_s).value(u"keyframes"_s).toInt() > 0;
        })) << "the examinee's camera reaches the server";

        proctor = std::make_unique<TestContainer>(service);
        proctor->tokens->write(TokenStore::accessTokenKey,
                               service.issueTokens(u"3234567890"_s).value(u"accessToken"_s).toString(), {});
        // The proctor's container is made current before the exam and user are selected, and it
        // stays current until leave() clears it.
        ProviderContainer::setCurrent(&proctor->container);
        exams = proctor->container.watch(examProviderProvider);
        users = proctor->container.watch(userProviderProvider);
        exams.get<ExamProvider>()->selectExam(demoExam());
        UserModel selected;
        selected.id = 101;
        users.get<UserProvider>()->selectUser(selected);
    }

    void leave()
    {
        // Subscriptions are released before the container they came from is destroyed, and the
        // current pointer is cleared before that container goes.
        users.release();
        exams.release();
        ProviderContainer::setCurrent(nullptr);
        proctor.reset();
        endExamineesClient();
    }

    // The examinee's program ends: its session, its room and its providers.
    void endExamineesClient()
    {
        // The session goes before the room provider it uses. The raw pointer is cleared before its
        // holder is released so it never dangles.
        examineeSession.release();
        examineeRoom = nullptr;
        examineeRoomHeld.release();
        examinee.reset();
    }

    // Declared first, so by member destruction order it is destroyed after every container and
    // provider declared below it.
    FakeLiveKit fake;
    ExamService service;
    std::unique_ptr<TestContainer> examinee;
    ProviderSubscription examineeRoomHeld;
    RoomLivekitProvider *examineeRoom = nullptr;
    ProviderSubscription examineeSession;
    std::unique_ptr<TestContainer> proctor;
    ProviderSubscription exams;
    ProviderSubscription users;
};

} // namespace exam::testing
