import QtQuick
import Exam

PlaceholderPage {
    screenName: "TicketPageDesktop"
}
