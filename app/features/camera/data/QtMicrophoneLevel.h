#pragma once

#include "features/camera/domain/MicrophoneLevel.h"

class QAudioSource;
class QIODevice;

namespace exam {

// The default microphone through Qt Multimedia, read while the meter lives.
class QtMicrophoneLevel : public MicrophoneLevel
{
    Q_OBJECT
public:
    explicit QtMicrophoneLevel(QObject *parent = nullptr);
    ~QtMicrophoneLevel() override;

    bool hasMicrophone() const override { return _source != nullptr; }
    void onDispose() override;

private:
    QAudioSource *_source = nullptr;
    QIODevice *_input = nullptr;
};

} // namespace exam
