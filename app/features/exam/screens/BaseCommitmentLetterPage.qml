import QtQuick
import Exam.Core
import Exam.Exam

// The commitment letter: wide or narrow by the window's width.
Item {
    id: base
    property Router router
    property string routeName
    property string screenName: "BaseCommitmentLetterPage"

    Loader {
        id: variant
        anchors.fill: parent
        sourceComponent: Breakpoints.isWide(base.width) ? wide : narrow
    }
    // Handed to the page by a Binding, not inside the components: qmllint
    // checks a component's use of this file's ids only in a file that binds
    // its components, and Qt 6.4's Loader cannot load a bound component.
    Binding { target: variant.item; property: "router"; value: base.router }
    Component { id: wide; CommitmentLetterDesktopPage {} }
    Component { id: narrow; CommitmentLetterPage {} }
}
