pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Controls
import Exam.Util
import Exam.Camera

// The square scanning frame: corner marks, a scan line moving up and down,
// and inside either the scanner's view or a faint outline; a message below.
Item {
    id: frame

    property real side: 240
    property color frameColor: "green"
    property real cornerLength: 30
    property real cornerWidth: 4
    property real cornerRadius: 15
    property string message: ""
    property bool qrMode: false
    property bool showCorners: true
    property bool showScanLine: true
    // The scanner's view, shown in QR mode.
    property Item scannerView: null
    // The colour around the frame: live content is rounded by covering its
    // corners with it (a clip is square, and a mask needs shaders).
    property color surroundColor: "transparent"

    readonly property color dimColor: Qt.rgba(0, 0, 0, 0.5)

    implicitWidth: side
    implicitHeight: side + (message.length > 0 ? 24 + messageLabel.implicitHeight : 0)

    Rectangle {
        id: square
        width: frame.side
        height: frame.side
        radius: frame.cornerRadius
        color: "transparent"
        border.width: 1
        border.color: Qt.rgba(frame.frameColor.r, frame.frameColor.g, frame.frameColor.b, 0.3)
        clip: true

        Item {
            id: holder
            anchors.fill: parent
            visible: frame.qrMode
            Component.onCompleted: if (frame.scannerView) frame.scannerView.parent = holder
        }
        // The scanner's cut-out: everything but a rounded square 10 inside
        // the frame is dimmed.
        Item {
            objectName: "scanCutOut"
            anchors.fill: parent
            visible: frame.qrMode
            z: 1
            Rectangle {
                anchors.fill: parent
                color: "transparent"
                border.width: 10
                border.color: frame.dimColor
            }
            CornerMask {
                anchors.fill: parent
                anchors.margins: 10
                radius: frame.cornerRadius
                color: frame.dimColor
            }
        }
        FrameOverlayPainter {
            objectName: "frameOverlay"
            anchors.fill: parent
            visible: !frame.qrMode
            color: Qt.rgba(frame.frameColor.r, frame.frameColor.g, frame.frameColor.b, 0.1)
        }

        CornerMask {
            anchors.fill: parent
            radius: frame.cornerRadius
            color: frame.surroundColor
            visible: frame.surroundColor.a > 0
            z: 1
        }

        Repeater {
            model: frame.showCorners ? 4 : 0
            delegate: Item {
                id: corner
                z: 2
                required property int index
                readonly property bool atRight: index === 1 || index === 3
                readonly property bool atBottom: index >= 2
                width: frame.cornerLength
                height: frame.cornerLength
                x: atRight ? square.width - width : 0
                y: atBottom ? square.height - height : 0
                clip: true
                Rectangle {
                    width: frame.cornerLength * 2
                    height: frame.cornerLength * 2
                    x: corner.atRight ? -frame.cornerLength : 0
                    y: corner.atBottom ? -frame.cornerLength : 0
                    radius: frame.cornerRadius
                    color: "transparent"
                    border.width: frame.cornerWidth
                    border.color: frame.frameColor
                }
            }
        }

        Rectangle {
            id: scanLine
            objectName: "scanLine"
            visible: frame.showScanLine
            x: 10
            width: square.width - 20
            height: 2
            radius: 1
            color: frame.frameColor
            z: 2
            property real t
            y: t * (frame.side - 4)
            // A soft glow around the line: rings fading outwards, drawn
            // without a shader effect.
            Repeater {
                model: 4
                delegate: Rectangle {
                    required property int index
                    readonly property real spread: 1 + index + 1
                    x: -spread
                    y: -spread
                    z: -1
                    width: scanLine.width + 2 * spread
                    height: scanLine.height + 2 * spread
                    radius: height / 2
                    color: Qt.rgba(frame.frameColor.r, frame.frameColor.g, frame.frameColor.b,
                                   0.5 / (4 + index * 2))
                }
            }
            SequentialAnimation on t {
                running: frame.showScanLine && frame.visible
                loops: Animation.Infinite
                NumberAnimation { from: 0; to: 1; duration: 2000; easing.type: Easing.InOutCubic }
                NumberAnimation { from: 1; to: 0; duration: 2000; easing.type: Easing.InOutCubic }
            }
        }
    }

    Label {
        id: messageLabel
        objectName: "frameMessage"
        visible: frame.message.length > 0
        anchors.top: square.bottom
        anchors.topMargin: 24
        anchors.horizontalCenter: square.horizontalCenter
        text: frame.message
        color: "white"
        style: Text.Raised
        styleColor: "#66000000"
        horizontalAlignment: Text.AlignHCenter
    }
}
