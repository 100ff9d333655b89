/*
 * Maps a camera error code to a log line and a user message by a linear search through a fixed
 * table of string views, which is built once at compile time. A code the table does not hold gets
 * no log line and a generic message.
 */
#include "features/camera/domain/CameraErrorText.h"

#include <array>

using namespace Qt::StringLiterals;

namespace exam {

CameraErrorText CameraErrorText::forCode(const QString &code)
{
    struct Row
    {
        QStringView code;
        QStringView log;
        QStringView message;
    };
    static constexpr std::array rows{
        Row{u"CameraAccessDenied", u"Camera access denied", u"You have denied camera access."},
        Row{u"CameraAccessDeniedWithoutPrompt", u"Camera access denied without prompt",
            u"Please go to Settings app to enable camera access."},
        Row{u"CameraAccessRestricted", u"Camera access restricted", u"Camera access is restricted."},
        Row{u"AudioAccessDenied", u"Audio access denied", u"You have denied audio access."},
        Row{u"AudioAccessDeniedWithoutPrompt", u"Audio access denied without prompt",
            u"Please go to Settings app to enable audio access."},
        Row{u"AudioAccessRestricted", u"Audio access restricted", u"Audio access is restricted."},
    };
    // Exact, case-sensitive match. For example, "CameraAccessRestricted" gives the log line
    // "Camera access restricted" and the message "Camera access is restricted.", while
    // "cameraaccessrestricted" falls through to the unknown case.
    for (const Row &row : rows) {
        if (row.code == code)
            return {row.log.toString(), row.message.toString()};
    }
    return {std::nullopt, u"Unknown camera error."_s};
}

} // namespace exam
