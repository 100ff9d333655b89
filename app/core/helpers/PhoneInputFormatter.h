#pragma once

#include <QObject>
#include <QString>

namespace exam {

// Turns the Persian and Arabic-Indic digits typed into a field into ASCII
// digits. The text keeps its length, so the caret stays where it was. QML:
// `onTextEdited: { const p = cursorPosition; text = PhoneInputFormatter.format(text); cursorPosition = p }`
class PhoneInputFormatter : public QObject
{
    Q_OBJECT
public:
    using QObject::QObject;

    Q_INVOKABLE static QString format(const QString &text);
};

} // namespace exam
