#pragma once

#include <QObject>

namespace exam {

// What kind of build is running, for what the window says about itself.
class BuildFlavour : public QObject
{
    Q_OBJECT
    Q_PROPERTY(bool demo READ demo CONSTANT)
public:
    using QObject::QObject;

    // True in a build with the demo stand-ins (a pretend VPN, the phone
    // stand-in's hooks), which the window marks as a demo so that nobody
    // takes it for the real program.
    static bool demo();
};

} // namespace exam
