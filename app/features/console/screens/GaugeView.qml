import QtQuick
import Exam.Core
import QtQuick.Controls
import Exam.Util

// The examinee's security score on a radial gauge from 0 to 100: red, orange
// and green bands with gaps between them and a marker at the score that
// moves to a new score over a second.
Rectangle {
    id: gauge
    objectName: "gaugeView"

    property int score: 100

    // The dial opens at the bottom: 270 degrees from lower left to lower right.
    readonly property real startAngle: 135
    readonly property real sweep: 270
    readonly property real ringRadius: Math.max(0, Math.min(width, height) / 2 - 16)
    // The bands draw themselves in over the gauge's first two seconds.
    property real drawn

    function angleOf(value: real): real {
        return startAngle + sweep * value / 100
    }

    color: Theme.colors.surfaceContainerHigh
    radius: Theme.shapes.cardRadius

    NumberAnimation on drawn { from: 0; to: 1; duration: 2000; easing.type: Easing.OutCubic }

    // Painted into an image rather than drawn as a Shape: Qt's software
    // back end draws a Shape that lies wholly outside its clip (the pane
    // scrolled sideways in a narrow window) unclipped, over the page.
    Canvas {
        id: bands
        objectName: "gaugeBands"
        anchors.fill: parent
        antialiasing: true
        readonly property real drawn: gauge.drawn
        readonly property real ringRadius: gauge.ringRadius
        onDrawnChanged: requestPaint()
        onRingRadiusChanged: requestPaint()
        onPaint: {
            const ctx = getContext("2d")
            ctx.reset()
            ctx.lineWidth = 5
            ctx.lineCap = "butt"
            const band = (from, to, colour) => {
                const start = gauge.angleOf(from) * Math.PI / 180
                const sweep = gauge.sweep * (to - from) / 100 * bands.drawn * Math.PI / 180
                ctx.strokeStyle = colour
                ctx.beginPath()
                ctx.arc(width / 2, height / 2, bands.ringRadius, start, start + sweep, false)
                ctx.stroke()
            }
            band(0, 30, Theme.featureColors.redColor)
            band(35, 50, Theme.featureColors.orangeColor)
            band(55, 100, Theme.featureColors.greenColor)
        }
    }

    // The marker sits on the band ring and points at the centre.
    Item {
        id: pointer
        anchors.centerIn: parent
        width: 2 * gauge.ringRadius
        height: 2 * gauge.ringRadius
        rotation: gauge.angleOf(gauge.score)
        Behavior on rotation { NumberAnimation { duration: 1000; easing.type: Easing.InOutCubic } }

        Rectangle {
            objectName: "gaugeMarker"
            x: parent.width - width / 2
            y: parent.height / 2 - height / 2
            width: 14
            height: 6
            radius: 1
            color: Theme.colors.primary
        }
    }

    Column {
        anchors.centerIn: parent
        spacing: 2
        Label {
            anchors.horizontalCenter: parent.horizontalCenter
            text: "امتیاز امنیتی"
            textFormat: Text.PlainText
            font.pixelSize: 12
        }
        Label {
            objectName: "gaugeScore"
            anchors.horizontalCenter: parent.horizontalCenter
            text: I18n.number(gauge.score)
            font.pixelSize: 32
            font.bold: true
            color: Theme.colors.primary
        }
    }
}
