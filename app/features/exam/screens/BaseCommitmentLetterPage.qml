import QtQuick
import Exam.Core
import Exam.Exam

// The commitment letter: wide or narrow by the window's width.
Item {
    id: base
    property var router
    property string routeName
    property string screenName: "BaseCommitmentLetterPage"

    Loader {
        anchors.fill: parent
        sourceComponent: Breakpoints.isWide(base.width) ? wide : narrow
    }
    Component { id: wide; CommitmentLetterDesktopPage { router: base.router } }
    Component { id: narrow; CommitmentLetterPage { router: base.router } }
}
