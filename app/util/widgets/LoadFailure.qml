import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Exam.Core

// How every screen says that something it shows did not load: what did not
// load (optional), why (the failure's text, shown as plain text) and a button
// that asks for it again. A screen puts it where the list or page would be,
// or above what it still shows from before, never leaving an empty list or a
// blank page in its place.
ColumnLayout {
    id: failure

    // What did not load, in words; no line without one.
    property string title
    // Why: the failure's own text.
    property string error

    signal retry()

    spacing: 8

    Label {
        objectName: "loadFailureTitle"
        Layout.fillWidth: true
        visible: failure.title.length > 0
        text: failure.title
        textFormat: Text.PlainText
        wrapMode: Text.Wrap
        horizontalAlignment: Text.AlignHCenter
        font.bold: true
    }
    Label {
        objectName: "loadFailure"
        Layout.fillWidth: true
        text: failure.error
        textFormat: Text.PlainText
        wrapMode: Text.Wrap
        horizontalAlignment: Text.AlignHCenter
    }
    Button {
        objectName: "retryButton"
        Layout.alignment: Qt.AlignHCenter
        highlighted: true
        text: I18n.t("ui.retry")
        Accessible.name: text
        onClicked: failure.retry()
    }
}
