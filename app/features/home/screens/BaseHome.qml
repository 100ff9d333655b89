import QtQuick
import QtQuick.Controls
import Exam.Core
import Exam.User
import Exam.Widgets

// The content of "/home": the exam catalogue for the window's width. It
// keeps the user notifier alive while it is shown.
Item {
    id: home

    property var router
    property string routeName
    readonly property string screenName: "BaseHome"
    readonly property bool wide: Breakpoints.isWide(width > 0 ? width : (Window.window ? Window.window.width : 0))

    UserWatch {}

    // The catalogue screens come with the exam feature; until they are
    // there the narrow home shows the profile and the wide one a title.
    readonly property url catalogue: ScreenRegistry.urlFor(wide ? "ExamsPage" : "ExamsPageMobile")

    Loader {
        anchors.fill: parent
        active: home.catalogue.toString().length > 0
        source: home.catalogue
        onLoaded: if ("router" in item) item.router = Qt.binding(() => home.router)
    }
    Loader {
        anchors.fill: parent
        active: home.catalogue.toString().length === 0
        sourceComponent: home.wide ? wideStandIn : narrowStandIn
    }
    Component {
        id: wideStandIn
        ScreenCard {
            router: home.router
            title: "آزمون ها"
        }
    }
    Component {
        id: narrowStandIn
        Page {
            header: AppBarWidget {
                router: home.router
                title: "پروفایل"
                hasTitle: true
                showExit: true
            }
            ProfilePage {
                anchors.fill: parent
            }
        }
    }
}
