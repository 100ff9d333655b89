import QtQuick

// What Material's ripple shows (pointer over the control, keyboard focus, a
// press) as a plain tint over the control. Material's ripple adds each wave
// of a press under a plain scene-graph node, which Qt's software back end
// draws as if it sat at the window's top-left corner, unclipped, and leaves
// there until something repaints that corner: a grey disc after every
// click. Items of their own are placed and cleared right on every back end.
Rectangle {
    property bool hovered: false
    property bool focused: false
    property bool pressed: false

    objectName: "stateLayer"
    opacity: pressed ? 1 : hovered || focused ? 0.6 : 0
    visible: enabled && opacity > 0

    Behavior on opacity {
        NumberAnimation { duration: 90 }
    }
}
