#pragma once

namespace exam {

// Start-up of the client: the translation layer, the one-second wait, the
// provider container and the root QML object, in that order.
class Application
{
public:
    static int run(int argc, char *argv[]);
};

} // namespace exam
