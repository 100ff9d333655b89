import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Exam.Exam
import Exam.Util

// The wide catalogue. Keeps the desktop pairing server running while shown.
ExamScreenCard {
    id: page
    objectName: "examsPage"
    showBack: false
    ExamWatch { id: exams }
    WideCatalogueCompanionWatch {}
    ColumnLayout {
        anchors.fill: parent
        ExamToggleButton {
            Layout.fillWidth: true
            catalogue: exams.notifier
            onPressed: if (exams.notifier) exams.notifier.reload()
        }
        TextField {
            id: search
            Layout.minimumWidth: 360
            Layout.maximumWidth: 1100
            Layout.fillWidth: true
            Layout.minimumHeight: 60
            placeholderText: "جستجو"
            leftPadding: search.LayoutMirroring.enabled ? 20 : 52
            rightPadding: search.LayoutMirroring.enabled ? 52 : 20
            Icon {
                anchors.left: parent.left
                anchors.leftMargin: 20
                anchors.verticalCenter: parent.verticalCenter
                name: "search"
            }
        }
        ExamList { Layout.fillWidth: true; Layout.fillHeight: true; router: page.router }
    }
}
