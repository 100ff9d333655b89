#pragma once

#include "BinaryMessenger.h"
#include "MethodResult.h"
#include "StandardCodec.h"

#include <functional>
#include <memory>
#include <string>

namespace exam::embedder {

// A named channel on a messenger that carries method calls in the standard
// method codec. The channel object may go once its handler is installed: the
// messenger keeps the handler.
class MethodChannel
{
public:
    using Handler = std::function<void(const MethodCall &, std::unique_ptr<MethodResult>)>;

    MethodChannel(BinaryMessenger *messenger, std::string name)
        : _messenger(messenger)
        , _name(std::move(name))
    {
    }

    void setMethodCallHandler(Handler handler);

private:
    BinaryMessenger *_messenger;
    std::string _name;
};

} // namespace exam::embedder
