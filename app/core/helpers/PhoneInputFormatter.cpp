/*
 * Maps each Persian or Arabic-Indic digit to the ASCII digit of equal value, e.g. U+06F5 to '5',
 * leaving other characters unchanged.
 */
#include "core/helpers/PhoneInputFormatter.h"

namespace exam {

QString PhoneInputFormatter::format(const QString &text)
{
    QString out = text;
    for (QChar &c : out) {
        const char16_t u = c.unicode();
        if (u >= 0x06F0 && u <= 0x06F9) // Persian digits
            c = QChar(u'0' + (u - 0x06F0));
        else if (u >= 0x0660 && u <= 0x0669) // Arabic-Indic digits
            c = QChar(u'0' + (u - 0x0660));
    }
    return out;
}

} // namespace exam
