#pragma once

#include <QObject>

namespace exam {

// Enter (and the keypad's Enter) on a focused button presses it, as Space
// does: what a desktop user expects of a button, which Qt Quick's buttons,
// made for touch first, leave to Space alone. It turns the key into Space
// for the button, so that it looks pressed while the key is down and acts
// on release, toggling or clicking as it would for Space. Enter with Shift,
// Control or Alt held is left to whatever handles it.
class EnterPressesButtons : public QObject
{
    Q_OBJECT
public:
    // Installs the filter on the application, once.
    static void install();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    using QObject::QObject;
};

} // namespace exam
