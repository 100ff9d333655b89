import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material as M
import Exam.Auth
import Exam.Core
import Exam.Util

// One sign-in form: the identifier (EXISTS), the one-time code (SENDCODE) or
// the sign-up fields (SIGNUP), the submit button and, on the code form, the
// resend and back buttons.
Column {
    id: form

    property string screenName: "TeddyForm"
    property Router router
    property string routeName
    property string pageState: "EXISTS"

    spacing: 16

    TeddyFormModel {
        id: model
        pageState: form.pageState
    }

    // The form opens with the cursor where the user types first (once it is
    // in the window, so the focus can reach it).
    Timer { interval: 0; running: true; onTriggered: form.focusFirstField() }

    function focusFirstField() {
        if (form.pageState === "SENDCODE")
            pinCode.focusFirst()
        else if (form.pageState === "EXISTS")
            identifierField.field.forceActiveFocus()
    }

    // Shows every field's error; the cursor goes back to the first field
    // that needs a change.
    function validateAll() {
        let firstInvalid = null
        const fields = [identifierField, firstNameField, lastNameField, mobileField]
        for (const field of fields) {
            const valid = !field.visible || field.validate()
            if (!valid && firstInvalid === null)
                firstInvalid = field
        }
        if (firstInvalid !== null)
            firstInvalid.field.forceActiveFocus()
        return firstInvalid === null
    }

    function submit() {
        if (!validateAll())
            return
        if (form.pageState === "SIGNUP")
            return
        model.submit()
    }

    TrackingTextInput {
        id: identifierField
        objectName: "identifierField"
        width: parent.width
        visible: form.pageState === "EXISTS" || form.pageState === "SIGNUP"
        enabled: form.pageState === "EXISTS"
        numeric: true
        hint: I18n.t("enterIdentifierForLogin")
        initialText: model.identifier
        validationError: model.validateIdentifier(identifierField.text)
        onEdited: text => { if (form.pageState === "EXISTS") model.setIdentifier(text) }
        focusTarget: form.pageState === "EXISTS" ? submitButton : null
        // Enter submits the form.
        onAccepted: if (form.pageState === "EXISTS" && !model.loading) form.submit()
    }

    PinCodeWidget {
        id: pinCode
        objectName: "pinCode"
        anchors.horizontalCenter: parent.horizontalCenter
        visible: form.pageState === "SENDCODE"
        onCodeEntered: code => model.setCode(code)
        onSubmitted: if (!model.loading) form.submit()
    }

    // Sign-up only: a school that cannot be chosen yet, names and mobile.
    DropDownWidget {
        objectName: "schoolField"
        width: parent.width
        visible: form.pageState === "SIGNUP"
        hint: I18n.t("chooseSchool")
    }
    TrackingTextInput {
        id: firstNameField
        width: parent.width
        visible: form.pageState === "SIGNUP"
        hint: I18n.t("enterFirstName")
        validationError: model.validateMinLength(firstNameField.text, 3, "firstNameEmptyError")
    }
    TrackingTextInput {
        id: lastNameField
        width: parent.width
        visible: form.pageState === "SIGNUP"
        hint: I18n.t("enterLastName")
        validationError: model.validateMinLength(lastNameField.text, 3, "lastNameEmptyError")
    }
    TrackingTextInput {
        id: mobileField
        width: parent.width
        visible: form.pageState === "SIGNUP"
        phone: true
        hint: I18n.t("enterMobileNumber")
        validationError: model.validateExactLength(mobileField.text, 11, "mobileNumberEmptyError")
        focusTarget: submitButton
    }

    FillButton {
        id: submitButton
        objectName: "submitButton"
        width: parent.width
        text: I18n.t("login")
        loading: model.loading
        dotColor: Theme.colors.onPrimary
        onClicked: if (!loading) form.submit()
    }

    Row {
        visible: form.pageState === "SENDCODE"
        anchors.horizontalCenter: parent.horizontalCenter
        spacing: 12

        Button {
            id: resendButton
            objectName: "resendButton"
            enabled: model.countdown <= 0
            // Tonal: the secondary container colour, flat.
            M.Material.background: Theme.colors.secondaryContainer
            M.Material.foreground: Theme.colors.onSecondaryContainer
            M.Material.elevation: 0
            text: model.countdown > 0 ? I18n.t("resentCodeAfter", { "remainingTime": model.countdown }) : I18n.t("resentCode")
            font.family: Theme.textFontFamily
            Accessible.name: text
            onClicked: model.resend()
        }
        Button {
            id: backButton
            objectName: "backButton"
            flat: true
            text: I18n.t("backToLogin")
            font.family: Theme.textFontFamily
            Accessible.name: text
            onClicked: if (form.router) form.router.pop()
        }
    }

    // The fields cross-fade in over 250 ms with the form and whenever its
    // page state changes.
    onPageStateChanged: fieldsFade.restart()
    Component.onCompleted: fieldsFade.start()
    NumberAnimation {
        id: fieldsFade
        target: form
        property: "opacity"
        from: 0
        to: 1
        duration: 250
    }
}
