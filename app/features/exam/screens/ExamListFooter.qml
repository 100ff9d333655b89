import QtQuick
import QtQuick.Controls
import Exam.Core
import Exam.Util
import Exam.Exam

// The narrow list's footer: why the list did not load, and a retry. It reads
// the catalogue itself, since a view's footer cannot reach the list's ids.
LoadFailure {
    width: ListView.view ? ListView.view.width : 0
    visible: !!exams.notifier && exams.notifier.status === ResponseStatus.ERROR
    ExamWatch { id: exams }
    title: I18n.t("catalogue.loadFailed")
    error: exams.notifier ? exams.notifier.error : ""
    onRetry: exams.notifier.reload()
}
