import QtQuick
import Exam

PlaceholderPage {
    screenName: "CameraFaceTest"
}
