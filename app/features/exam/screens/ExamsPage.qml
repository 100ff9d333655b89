import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Exam.Exam

// The wide catalogue. Keeps the desktop pairing server running while shown.
ExamScreenCard {
    id: page
    objectName: "examsPage"
    showBack: false
    ExamWatch { id: exams }
    ColumnLayout {
        anchors.fill: parent
        ExamToggleButton {
            Layout.fillWidth: true
            catalogue: exams.notifier
            onPressed: if (exams.notifier) exams.notifier.reload()
        }
        TextField {
            Layout.minimumWidth: 360
            Layout.maximumWidth: 1100
            Layout.fillWidth: true
            Layout.minimumHeight: 60
            placeholderText: "🔍 جستجو"
        }
        ExamList { Layout.fillWidth: true; Layout.fillHeight: true; router: page.router }
    }
}
