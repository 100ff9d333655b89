import QtQuick
import Exam.Core

// One entry of a navigator's stack: a screen, or a frame (sign-in frame,
// desktop home frame, narrow exam shell) around a nested navigator.
Item {
    id: host

    property var pageData
    property var router
    property bool wide: true
    readonly property string pageKey: pageData ? pageData.key : ""

    // The frame's screen at this width, as its feature registered it; none
    // shows the page without a frame.
    readonly property string frameScreen: pageData ? ScreenRegistry.frameScreenOf(pageData.frame, wide) : ""
    readonly property bool shellEntry: pageData ? pageData.frame === "authShell" || pageData.frame === "homeShell"
                                                : false

    Loader {
        anchors.fill: parent
        sourceComponent: host.frameScreen.length > 0 ? framed : plainScreen
    }

    Component {
        id: plainScreen
        ScreenLoader { screen: host.pageData.screen; page: host.pageData; router: host.router }
    }
    // The nested navigator. Loaded by URL: a RouterView holds PageHosts, so
    // naming the type here would make the two files depend on each other.
    Component {
        id: nestedView
        Loader {
            source: ScreenRegistry.urlFor("RouterView")
            onLoaded: {
                item.router = Qt.binding(() => host.router)
                item.wide = Qt.binding(() => host.wide)
                item.pages = Qt.binding(() => host.pageData.nested)
            }
        }
    }
    // A frame holds a nested navigator ("/home"'s own frame holds the home page).
    Component {
        id: framed
        ScreenLoader {
            screen: host.frameScreen
            page: host.pageData
            router: host.router
            child: host.shellEntry ? nestedView : plainScreen
        }
    }
}
