pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Exam.Core
import Exam.Util
import Exam.WindowsManager

// A desktop task manager: the running processes with their icons, a search,
// sorting by any column, ending a process after a question and starting a
// program by its name. Its texts are English by design.
Page {
    id: screen
    objectName: "taskManagerHomeScreen"
    property Router router
    property string routeName

    TaskManagerHomeModel {
        id: tasks
        onMessage: text => snack.show(text)
        onRunSucceeded: runDialog.close()
        onRunFailed: command => {
            errorDialog.command = command
            errorDialog.open()
        }
    }
    Component.onCompleted: tasks.open()

    header: ToolBar {
        objectName: "taskManagerAppBar"
        RowLayout {
            anchors.fill: parent
            anchors.leftMargin: 16
            anchors.rightMargin: 8
            spacing: 8
            Label {
                Layout.fillWidth: true
                text: "Task Manager"
                elide: Text.ElideRight
                font.pixelSize: Theme.typography.titleLarge
            }
            TextField {
                id: searchField
                objectName: "taskSearchField"
                Layout.preferredWidth: 300
                Layout.maximumWidth: 300
                Layout.minimumWidth: 160
                Layout.preferredHeight: 40
                topPadding: 4
                bottomPadding: 4
                leftPadding: 40
                rightPadding: 40
                placeholderText: "Type a name or PID to search"
                ToolTip.text: placeholderText
                ToolTip.visible: hovered
                ToolTip.delay: 500
                Accessible.name: placeholderText
                onTextChanged: tasks.search(text)
                Icon {
                    anchors.left: parent.left
                    anchors.leftMargin: 10
                    anchors.verticalCenter: parent.verticalCenter
                    name: "search"
                    size: 20
                }
                IconButton {
                    objectName: "clearSearchButton"
                    anchors.right: parent.right
                    anchors.verticalCenter: parent.verticalCenter
                    visible: searchField.text.length > 0
                    iconName: "clear"
                    iconSize: 18
                    padding: 4
                    Accessible.name: "Clear"
                    onClicked: {
                        searchField.clear()
                        searchField.focus = false
                        tasks.clearSearch()
                    }
                }
            }
            IconButton {
                objectName: "refreshTasksButton"
                iconName: "refresh"
                ToolTip.text: "Refresh the list of tasks"
                ToolTip.visible: hovered
                Accessible.name: ToolTip.text
                onClicked: tasks.refresh()
            }
            IconButton {
                objectName: "runTaskButton"
                iconName: "add"
                ToolTip.text: "Run a new task"
                ToolTip.visible: hovered
                Accessible.name: ToolTip.text
                onClicked: runDialog.openEmpty()
            }
        }
    }

    ColumnLayout {
        anchors.fill: parent
        spacing: 0

        // The column headers; the sortable ones mark the current sort.
        RowLayout {
            objectName: "taskTableHeader"
            Layout.fillWidth: true
            // A layout inside a layout fills its height unless told not to;
            // the table below takes what is left.
            Layout.fillHeight: false
            Layout.preferredHeight: 48
            Layout.leftMargin: 8
            Layout.rightMargin: 8
            spacing: 4
            Item { Layout.preferredWidth: 40 }
            SortHeader { objectName: "nameHeader"; column: TaskSort.Name; text: "Name"; Layout.preferredWidth: 2 }
            SortHeader {
                objectName: "pidHeader"
                column: TaskSort.Pid
                text: "PID"
                Layout.preferredWidth: 1
                ToolTip.text: "Process ID"
                ToolTip.visible: hovered
            }
            SortHeader {
                objectName: "descriptionHeader"
                column: TaskSort.Description
                text: "Description"
                Layout.preferredWidth: 3
            }
            Label {
                Layout.preferredWidth: 64
                text: "Actions"
                font.bold: true
                horizontalAlignment: Text.AlignHCenter
            }
        }
        Rectangle { Layout.fillWidth: true; Layout.preferredHeight: 1; color: Theme.dividerColor }

        ListView {
            id: table
            objectName: "taskTable"
            Layout.fillWidth: true
            Layout.fillHeight: true
            clip: true
            model: tasks.rows
            visible: count > 0
            ScrollBar.vertical: ScrollBar {}
            delegate: TaskTableRow {
                width: table.width
                selected: tasks.selectedPid === pid
                onSelectToggled: on => tasks.selectedPid = on ? pid : -1
                onEndRequested: endDialog.ask(pid, name)
            }
        }
        Label {
            objectName: "noTasksText"
            Layout.fillWidth: true
            Layout.fillHeight: true
            visible: tasks.loaded && table.count === 0
            text: "No tasks found"
            horizontalAlignment: Text.AlignHCenter
            verticalAlignment: Text.AlignVCenter
        }
    }

    Dialog {
        id: endDialog
        objectName: "endTaskDialog"
        property real pid: -1
        property string name
        function ask(taskPid, taskName) {
            pid = taskPid
            name = taskName
            open()
        }
        parent: Overlay.overlay
        anchors.centerIn: parent
        width: Math.min(480, screen.width - 32)
        modal: true
        title: "Do you want to end " + endDialog.name + "?"
        ColumnLayout {
            anchors.fill: parent
            Label {
                Layout.fillWidth: true
                text: "If an open program is associated with this process, it will close and you will lose any unsaved data. If you end a system process, it might result in system instability. Are you sure you want to continue?"
                wrapMode: Text.Wrap
            }
        }
        footer: DialogButtonBox {
            Button {
                objectName: "endTaskConfirm"
                text: "End task"
                onClicked: {
                    endDialog.close()
                    tasks.endTask(endDialog.pid, endDialog.name)
                }
            }
            Button {
                objectName: "endTaskCancel"
                text: "Cancel"
                flat: true
                onClicked: endDialog.close()
            }
        }
    }

    Dialog {
        id: runDialog
        objectName: "runTaskDialog"
        function openEmpty() {
            commandField.clear()
            open()
        }
        function run() {
            if (commandField.text.length > 0)
                tasks.runTask(commandField.text)
        }
        parent: Overlay.overlay
        anchors.centerIn: parent
        width: Math.min(420, screen.width - 32)
        modal: true
        title: "Run new task"
        onOpened: commandField.forceActiveFocus()
        TextField {
            id: commandField
            objectName: "runTaskField"
            width: runDialog.availableWidth
            placeholderText: "Enter task name"
            Accessible.name: placeholderText
            onAccepted: runDialog.run()
        }
        footer: DialogButtonBox {
            Button {
                objectName: "runTaskConfirm"
                text: "Run"
                onClicked: runDialog.run()
            }
            Button {
                objectName: "runTaskCancel"
                text: "Cancel"
                flat: true
                onClicked: runDialog.close()
            }
        }
    }

    Dialog {
        id: errorDialog
        objectName: "runErrorDialog"
        property string command
        parent: Overlay.overlay
        anchors.centerIn: parent
        width: Math.min(420, screen.width - 32)
        modal: true
        title: "Error"
        ColumnLayout {
            anchors.fill: parent
            Label {
                objectName: "runErrorText"
                Layout.fillWidth: true
                text: "Failed to run task \"" + errorDialog.command + "\""
                textFormat: Text.PlainText
                wrapMode: Text.Wrap
            }
        }
        footer: DialogButtonBox {
            Button {
                objectName: "runErrorOk"
                text: "Ok"
                onClicked: errorDialog.close()
            }
        }
    }

    SnackBar {
        id: snack
        objectName: "snackBar"
    }

    // A sortable column's header: pressing it sorts by the column, again
    // reverses the order; the arrow shows the current sort.
    component SortHeader: ItemDelegate {
        id: header
        required property int column
        readonly property bool current: tasks.sortBy === column
        Layout.fillWidth: true
        Layout.fillHeight: true
        padding: 4
        contentItem: RowLayout {
            spacing: 4
            Label {
                Layout.fillWidth: true
                text: header.text
                font.bold: true
                elide: Text.ElideRight
            }
            Icon {
                visible: header.current
                name: tasks.sortOrder === TaskSort.Ascending ? "arrow_upward" : "arrow_downward"
                size: 16
            }
        }
        Accessible.name: text
        onClicked: tasks.sortByColumn(column)
    }
}
