import QtQuick
import Exam

PlaceholderFrame {
    screenName: "AuthBase"
}
