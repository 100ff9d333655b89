pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Exam.Core
import Exam.Util
import Exam.Assistant

// The assistant chat: the conversation with the bot of the screen, its
// answers streaming in, and the composer below.
Page {
    id: page
    property Router router
    property string routeName

    background: Rectangle { color: Theme.colors.surface }

    AssistantChatModel { id: chatModel }

    Shortcut {
        sequence: "Escape"
        enabled: page.visible
        onActivated: chatModel.back()
    }

    ImageFilePickerDialog { picker: chatModel.picker }

    header: ToolBar {
        RowLayout {
            anchors.fill: parent
            anchors.leftMargin: 4
            anchors.rightMargin: 8
            IconButton {
                objectName: "assistantBack"
                iconName: "arrow_back"
                mirrorInRtl: true
                Accessible.name: I18n.t("ui.back")
                onClicked: chatModel.back()
            }
            Label {
                objectName: "assistantTitle"
                Layout.fillWidth: true
                text: I18n.t("assistant.title")
                font.pixelSize: Theme.typography.titleLarge
                elide: Text.ElideRight
            }
            IconButton {
                objectName: "assistantCall"
                visible: chatModel.supportPhoneLink.length > 0
                iconName: "call"
                filled: true
                iconColor: "white"
                Accessible.name: I18n.t("assistant.callSupport")
                onClicked: Qt.openUrlExternally(chatModel.supportPhoneLink)
            }
        }
    }

    Item {
        anchors.fill: parent

        ListView {
            id: list
            objectName: "assistantMessages"
            anchors.fill: parent
            anchors.margins: 8
            clip: true
            spacing: 8
            // The composer lies over the end of the list, its background
            // blurring the messages that scroll under it; the last message
            // stops above it.
            bottomMargin: composer.height
            model: chatModel.messages
            // Follows the end while the user has not scrolled away from it.
            property bool following: true
            onMovementEnded: following = atYEnd
            onContentHeightChanged: if (following) toEnd()
            onBottomMarginChanged: if (following) toEnd()
            // The end below the composer: positionViewAtEnd() leaves the
            // bottom margin out.
            function toEnd() {
                positionViewAtEnd()
                contentY = Math.max(originY - topMargin, originY + contentHeight + bottomMargin - height)
            }
            delegate: ChatMessageView {
                width: list.width
                chat: chatModel
            }
            ScrollBar.vertical: ScrollBar { }
        }

        AssistantSuggestion {
            objectName: "assistantSuggestion"
            anchors.centerIn: parent
            anchors.verticalCenterOffset: -composer.height / 2
            width: Math.min(parent.width - 32, 400)
            visible: list.count === 0
            greeting: chatModel.greeting
            suggestions: chatModel.suggestions
            sendable: chatModel.conversation !== null && chatModel.conversation.hasBot && !chatModel.uploading
            onChosen: text => chatModel.submit(text)
        }

        Connections {
            target: chatModel
            function onScrollToEndRequested() {
                list.following = true
                list.toEnd()
            }
        }

        MessageComposer {
            id: composer
            anchors.left: parent.left
            anchors.right: parent.right
            anchors.bottom: parent.bottom
            chat: chatModel
            behind: list
        }
    }
}
