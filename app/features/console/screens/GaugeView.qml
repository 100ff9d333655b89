import QtQuick
import QtQuick.Controls
import QtQuick.Shapes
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

    Shape {
        anchors.fill: parent
        antialiasing: true

        ShapePath {
            fillColor: "transparent"
            strokeColor: Theme.featureColors.redColor
            strokeWidth: 5
            capStyle: ShapePath.FlatCap
            PathAngleArc {
                centerX: gauge.width / 2
                centerY: gauge.height / 2
                radiusX: gauge.ringRadius
                radiusY: gauge.ringRadius
                startAngle: gauge.angleOf(0)
                sweepAngle: gauge.sweep * 30 / 100 * gauge.drawn
            }
        }
        ShapePath {
            fillColor: "transparent"
            strokeColor: Theme.featureColors.orangeColor
            strokeWidth: 5
            capStyle: ShapePath.FlatCap
            PathAngleArc {
                centerX: gauge.width / 2
                centerY: gauge.height / 2
                radiusX: gauge.ringRadius
                radiusY: gauge.ringRadius
                startAngle: gauge.angleOf(35)
                sweepAngle: gauge.sweep * 15 / 100 * gauge.drawn
            }
        }
        ShapePath {
            fillColor: "transparent"
            strokeColor: Theme.featureColors.greenColor
            strokeWidth: 5
            capStyle: ShapePath.FlatCap
            PathAngleArc {
                centerX: gauge.width / 2
                centerY: gauge.height / 2
                radiusX: gauge.ringRadius
                radiusY: gauge.ringRadius
                startAngle: gauge.angleOf(55)
                sweepAngle: gauge.sweep * 45 / 100 * gauge.drawn
            }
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
            text: gauge.score
            font.pixelSize: 32
            font.bold: true
            color: Theme.colors.primary
        }
    }
}
