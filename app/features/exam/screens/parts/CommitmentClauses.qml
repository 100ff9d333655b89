pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Controls
import QtQuick.Layouts

// The letter: five clauses in cards, a 12-pixel gap, the closing text and
// the note.
ColumnLayout {
    id: clauses
    spacing: 8
    readonly property list<string> texts: [
        "رضایت میدهم تصاویر چهره و محیط اطراف من، بهمنظور احراز هویت و افزایش امنیت خدمات اپلیکیشن، جمعآوری، پردازش و ذخیرهسازی شوند.",
        "تصاویر و دادههای مربوطه صرفاً برای اهداف تأیید هویت کاربر و جلوگیری از سوءاستفاده استفاده شده و بدون رضایت من در اختیار اشخاص ثالث قرار نخواهد گرفت، مگر در مواردی که قانون الزام کند.",
        "متعهد میشوم در فرآیند احراز هویت، اطلاعات صحیح و تصاویر واقعی خود را ارائه نمایم. هرگونه ارائه اطلاعات یا تصاویر غیرواقعی، موجب ابطال حساب کاربری و خدمات خواهد شد.",
        "اینجانب از ریسکها و ضرورت این فرآیند آگاه بوده و با شرایط استفاده و سیاستهای حفظ حریم خصوصی اپلیکیشن موافقت میکنم.",
        "مسئولیت حفظ امنیت حساب کاربری من، از جمله عدم اشتراکگذاری اطلاعات ورود با دیگران، بر عهده خودم خواهد بود."
    ]
    Repeater {
        model: clauses.texts
        delegate: Frame {
            id: clause
            required property string modelData
            Layout.fillWidth: true
            Label {
                width: parent.width
                text: clause.modelData
                textFormat: Text.PlainText
                wrapMode: Text.Wrap
                horizontalAlignment: Text.AlignHCenter
            }
        }
    }
    Item { implicitHeight: 12 }
    Label {
        Layout.fillWidth: true
        text: "تیم اپلیکیشن متعهد است که دادههای شما با بالاترین سطح امنیتی و مطابق قوانین مربوط به حفظ حریم خصوصی نگهداری شود."
        wrapMode: Text.Wrap
        horizontalAlignment: Text.AlignHCenter
    }
    Label {
        Layout.fillWidth: true
        text: " با زدن دکمه «تأیید و ادامه»، کاربر تمامی بندهای فوق را پذیرفته و اجازه انجام فرآیند احراز هویت چهرهای و محیطی را صادر میکند."
        wrapMode: Text.Wrap
        horizontalAlignment: Text.AlignHCenter
    }
}
