pragma ComponentBehavior: Bound

import QtQuick
import Exam.Util

// The proctor page's two-pane frame: the main card alone, or the side card
// (6 parts) beside the main card (4 parts). Each card fades in and grows
// from the reading-order start over 300 ms; a side card that goes leaves at
// once and the main card takes the whole row. Both panes are rounded with
// radius 10.
Item {
    id: frame

    property Component mainCard: null
    property Component sideCard: null
    // What lies around the frame: a pane's corners are covered with it, as
    // a clip is square and a rounded mask would need shaders.
    property color surroundColor: Theme.colors.surface
    readonly property bool hasSide: sideCard !== null

    property real mainProgress: 0
    property real sideProgress: 0

    clip: true

    NumberAnimation {
        id: mainIn
        target: frame; property: "mainProgress"; to: 1; duration: 300; easing.type: Easing.InOutQuad
    }
    NumberAnimation {
        id: sideIn
        target: frame; property: "sideProgress"; to: 1; duration: 300; easing.type: Easing.InOutQuad
    }

    Component.onCompleted: {
        mainIn.start()
        if (hasSide)
            sideIn.start()
    }
    onHasSideChanged: {
        sideIn.stop()
        sideProgress = 0
        if (hasSide)
            sideIn.start()
    }

    Row {
        anchors.fill: parent
        spacing: frame.hasSide ? 10 : 0

        Loader {
            objectName: "sidePane"
            active: frame.hasSide
            width: frame.hasSide ? (frame.width - 10) * 0.6 * frame.sideProgress : 0
            height: parent.height
            opacity: frame.sideProgress
            sourceComponent: frame.sideCard
            clip: true
            PaneCorners {}
        }
        Loader {
            objectName: "mainPane"
            width: frame.hasSide ? (frame.width - 10) * 0.4 * frame.mainProgress : frame.width
            height: parent.height
            opacity: frame.mainProgress
            sourceComponent: frame.mainCard
            clip: true
            PaneCorners {}
        }
    }

    component PaneCorners: CornerMask {
        objectName: "paneCorners"
        anchors.fill: parent
        z: 1
        radius: 10
        color: frame.surroundColor
    }
}
