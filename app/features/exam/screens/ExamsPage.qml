import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Exam.Exam
import Exam.Util
import Exam.Widgets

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
        SearchField {
            Layout.minimumWidth: 360
            Layout.maximumWidth: 1100
            Layout.fillWidth: true
            Layout.minimumHeight: 60
        }
        ExamList { Layout.fillWidth: true; Layout.fillHeight: true; router: page.router }
    }
}
