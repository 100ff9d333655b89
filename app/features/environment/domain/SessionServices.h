#pragma once

#include <functional>
#include <memory>

namespace exam {

class SessionCamera;
class SessionFaceModels;
class SessionFaceScanner;
class SessionLiveRoom;
class SessionRoomScanner;
class SessionVoiceDetector;

// The session's devices and models as the safe exit finds them: each
// accessor holds the service for as long as the answer lives when it exists,
// and answers null, creating nothing, when it does not.
struct SessionServices
{
    template<typename T>
    using Existing = std::function<std::shared_ptr<T>()>;

    Existing<SessionCamera> camera;
    Existing<SessionFaceScanner> faceScanner;
    Existing<SessionRoomScanner> roomScanner;
    Existing<SessionFaceModels> faceModels;
    Existing<SessionLiveRoom> liveRoom;
    Existing<SessionVoiceDetector> voiceDetector;
};

} // namespace exam
