import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Exam.Exam

// The details of an exam that is not opened, in a sheet from the bottom.
Drawer {
    id: sheet
    objectName: "examDetailsSheet"
    property examRow exam
    edge: Qt.BottomEdge
    width: parent ? parent.width : 0
    height: column.implicitHeight + 32
    ColumnLayout {
        id: column
        anchors.fill: parent
        anchors.margins: 16
        Label { text: "جزئیات آزمون"; font.bold: true; font.pixelSize: 18 }
        Frame { Layout.fillWidth: true; Label { width: parent.width; text: "نام آزمون: " + sheet.exam.title; textFormat: Text.PlainText } }
        Frame {
            Layout.fillWidth: true
            visible: sheet.exam.hasDescription
            Label { width: parent.width; wrapMode: Text.Wrap; text: "توضیحات: " + sheet.exam.description; textFormat: Text.PlainText }
        }
        Frame { Layout.fillWidth: true; Label { width: parent.width; text: "تاریخ شروع: " + sheet.exam.startText } }
        Frame { Layout.fillWidth: true; Label { width: parent.width; text: "تاریخ پایان: " + sheet.exam.endText } }
    }
}
