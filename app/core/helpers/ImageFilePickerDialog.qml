import QtQuick
import QtQuick.Dialogs
import Exam.Core

// The system's file dialog for a QmlFilePicker: opens whenever the picker
// asks for files and hands the answer back to it.
Item {
    id: root

    required property QmlFilePicker picker

    FileDialog {
        id: dialog
        objectName: "imageFileDialog"
        title: I18n.t("ui.chooseImages")
        fileMode: FileDialog.OpenFiles
        onAccepted: root.picker.accept(dialog.selectedFiles)
        onRejected: root.picker.reject()
    }

    Connections {
        target: root.picker
        function onOpenRequested(nameFilters) {
            dialog.nameFilters = nameFilters
            dialog.open()
        }
    }
}
