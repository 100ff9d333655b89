import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Exam.Core
import Exam.Exam

// The narrow list's footer: why the list did not load, and a retry. It reads
// the catalogue itself, since a view's footer cannot reach the list's ids.
ColumnLayout {
    width: ListView.view ? ListView.view.width : 0
    visible: !!exams.notifier && exams.notifier.status === ResponseStatus.ERROR
    ExamWatch { id: exams }
    Label { objectName: "loadFailure"; Layout.alignment: Qt.AlignHCenter; text: exams.notifier ? exams.notifier.error : ""; textFormat: Text.PlainText; wrapMode: Text.Wrap }
    Button { objectName: "retryButton"; highlighted: true; Layout.alignment: Qt.AlignHCenter; text: "تلاش دوباره"; onClicked: exams.notifier.reload() }
}
