#pragma once

#include <QString>
#include <QVariantList>

namespace exam {

// The texts of the model screens and of the model download's own failures.
class ModelTexts
{
public:
    // A byte count as "1023 B", "1.0 KB", "1.5 MB", "1.0 GB".
    static QString fileSize(qint64 bytes);
    // The text with its ASCII digits in the interface language's digits:
    // for numbers meant for people inside a text that is drawn with Latin
    // digits (because it also holds file names or digests).
    static QString forPeople(const QString &text);
    // A translation with positional arguments {0}, {1}, …
    static QString t(const QString &key, const QVariantList &arguments = {});
};

} // namespace exam
