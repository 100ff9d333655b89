import QtQuick
import Exam.Core
import Exam.MediaManager
import Exam.Shared

// The launcher's first run: while the exam service is reachable it shows the
// model download view under the logo; when every listed model is in place it
// stores "downloading_first", waits one second and goes to sign-in. A
// failure leaves the error under the logo until the view is shown anew.
// While `held` (the launcher waits for the user) nothing is shown or done.
Item {
    id: firstRun
    objectName: "firstRunDownload"

    property Router router
    property bool held: false
    // Read once, when the launcher starts.
    readonly property bool isFirstRun: FirstRunPreference.isFirstRun()
    readonly property bool connected: connectivity.notifier !== null
                                      && FirstRunPreference.isConnected(connectivity.notifier.state)
    readonly property bool showView: isFirstRun && connected && !held
    readonly property ModeldDownloadWidget view: viewLoader.item as ModeldDownloadWidget

    implicitWidth: 200 + 32
    implicitHeight: view && view.implicitHeight > 0 ? view.implicitHeight + 32 : 0

    ConnectivityWatch {
        id: connectivity
    }

    Loader {
        id: viewLoader
        x: 16
        y: 16
        width: 200
        active: firstRun.showView
        sourceComponent: ModeldDownloadWidget {
            isInline: true
        }
    }
    Connections {
        target: firstRun.view
        function onComplete() {
            firstRun.finish()
        }
    }

    Timer {
        id: toSignIn
        interval: 1000
        onTriggered: if (firstRun.router) firstRun.router.goNamed("auth")
    }

    function finish() {
        FirstRunPreference.markDownloaded()
        toSignIn.start()
    }
}
