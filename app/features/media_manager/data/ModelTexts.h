#pragma once

#include <QString>
#include <QVariantList>

namespace exam {

// The texts of the model screens and of the model download's own failures.
class ModelTexts
{
public:
    // A byte count as "1023 B", "1.0 KB", "1.5 MB", "1.0 GB", in the
    // interface language's digits.
    static QString fileSize(qint64 bytes);
    // A translation with positional arguments {0}, {1}, …
    static QString t(const QString &key, const QVariantList &arguments = {});
};

} // namespace exam
