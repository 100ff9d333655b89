pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Controls
import Exam.Core
import Exam.Util

// The selected examinee's critical, high and medium alerts, newest first;
// further pages load as the list nears its end.
Item {
    id: list
    objectName: "alertList"

    property var alerts
    property bool loadingMore: false
    // Why the alerts did not load: said in place of the list, or above the
    // alerts still held from before.
    property string error

    readonly property bool hasRows: !!list.alerts && list.alerts.count > 0

    signal nearEnd()
    signal acknowledge(string reportId)
    signal retry()

    LoadFailure {
        id: failure
        objectName: "alertListFailure"
        anchors.left: parent.left
        anchors.right: parent.right
        // Placed by y, not by anchors: switching between a top and a centre
        // anchor sets both for a moment, which stretches the failure to the
        // whole height and pushes the rows out of sight.
        y: list.hasRows ? 0 : (parent.height - height) / 2
        visible: list.error.length > 0
        title: I18n.t("console.alertsLoadFailed")
        error: list.error
        onRetry: list.retry()
    }

    Column {
        objectName: "alertListEmpty"
        anchors.centerIn: parent
        visible: !list.hasRows && !failure.visible
        spacing: 8
        Icon {
            anchors.horizontalCenter: parent.horizontalCenter
            name: "notifications_off"
            size: 48
            color: "grey"
        }
        Label {
            text: "هنوز اخطاری وجود ندارد"
            textFormat: Text.PlainText
        }
    }

    ListView {
        id: rows
        objectName: "alertRows"
        anchors.fill: parent
        anchors.topMargin: failure.visible ? failure.height + 8 : 0
        visible: list.hasRows
        clip: true
        model: list.alerts
        delegate: Column {
            id: row
            required property int index
            required property string key
            required property string title
            required property string details
            required property string severity
            required property bool acknowledged
            required property int count
            required property list<string> pictureIds
            required property list<string> videoIds
            required property bool hasVideoList
            width: rows.width

            AlertCard {
                width: row.width
                index: row.index
                key: row.key
                title: row.title
                details: row.details
                severity: row.severity
                acknowledged: row.acknowledged
                count: row.count
                pictureIds: row.pictureIds
                videoIds: row.videoIds
                hasVideoList: row.hasVideoList
                onAcknowledge: reportId => list.acknowledge(reportId)
            }
            MenuSeparator { width: row.width }
        }
        bottomMargin: list.loadingMore ? 48 : 0
        onContentYChanged: {
            if (contentY + height >= contentHeight - 200)
                list.nearEnd()
        }
    }

    // The next page is loading: a ring below the last row.
    BusyIndicator {
        objectName: "alertListLoadingMore"
        anchors.bottom: parent.bottom
        anchors.bottomMargin: 16
        anchors.horizontalCenter: parent.horizontalCenter
        visible: list.loadingMore
        running: visible
    }
}
