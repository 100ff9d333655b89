import QtQuick
import Exam.Util

// Where the keyboard focus is: a ring along the inside of its parent's edge,
// with the parent's rounding, dark outside and light inside, so that it
// shows on light surfaces and on filled controls alike. Controls show it for
// focus that came from the keyboard only (their `visualFocus`); it lies
// inside its parent, so no clipping list or card cuts it off. The style puts
// one in every control's background, whichever background a screen gives it.
Rectangle {
    id: ring

    property bool shown: false

    objectName: "focusRing"
    anchors.fill: parent
    visible: shown
    z: 10
    // A background is any item; the rounded ones are rectangles.
    // qmllint disable type
    radius: parent && parent.radius !== undefined ? parent.radius : 0
    // qmllint enable type
    color: "transparent"
    border.width: 2
    border.color: Theme.colors.primary

    Rectangle {
        anchors.fill: parent
        anchors.margins: ring.border.width
        radius: Math.max(0, ring.radius - ring.border.width)
        color: "transparent"
        border.width: 2
        border.color: Theme.colors.surfaceContainerLowest
    }
}
