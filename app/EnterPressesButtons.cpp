/*
 * Installs one application-wide event filter that catches Enter presses and releases aimed at a
 * focused, enabled Qt Quick button. It sends that button a Space event of the same type instead,
 * then swallows the Enter.
 */
#include "EnterPressesButtons.h"

#include <QCoreApplication>
#include <QKeyEvent>
#include <QQuickItem>

namespace exam {

namespace {

bool isEnter(const QKeyEvent &key)
{
    // Keypad Enter carries KeypadModifier, so that flag is masked out; any other modifier, such as
    // Shift, makes this false.
    return (key.key() == Qt::Key_Return || key.key() == Qt::Key_Enter)
           && (key.modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier;
}

// A Qt Quick button (every kind: push, round, tab, check box, delegate) that
// has the keyboard focus and may be pressed.
bool isFocusedButton(QObject *object)
{
    auto *item = qobject_cast<QQuickItem *>(object);
    return item && item->inherits("QQuickAbstractButton") && item->hasActiveFocus() && item->isEnabled();
}

} // namespace

void EnterPressesButtons::install()
{
    QCoreApplication *application = QCoreApplication::instance();
    // A filter already parented to the application means install ran before; with no application
    // object there is nothing to filter.
    if (!application || application->findChild<EnterPressesButtons *>(QString(), Qt::FindDirectChildrenOnly))
        return;
    application->installEventFilter(new EnterPressesButtons(application));
}

bool EnterPressesButtons::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() != QEvent::KeyPress && event->type() != QEvent::KeyRelease)
        return false;
    const auto &key = static_cast<const QKeyEvent &>(*event);
    if (!isEnter(key) || !isFocusedButton(watched))
        return false;
    // Keeping the press or release type and the auto-repeat flag lets the button show pressed
    // while Enter is held and act on release.
    QKeyEvent space(event->type(), Qt::Key_Space, Qt::NoModifier, QStringLiteral(" "), key.isAutoRepeat());
    QCoreApplication::sendEvent(watched, &space);
    return true;
}

} // namespace exam
