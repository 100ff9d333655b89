import QtQuick
import Exam

PlaceholderPage {
    screenName: "AssistantChat"
}
