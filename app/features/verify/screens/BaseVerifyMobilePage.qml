import QtQuick
import Exam.Shared
import Exam.Widgets

// The narrow exam shell: the app bar (title by route, support) over the
// nested page.
PlaceholderFrame {
    id: shell
    screenName: "BaseVerifyMobilePage"
    header: AppBarWidget {
        router: shell.router
        showModelDownload: false
        showExit: false
    }
}
