/*
 * Declares the kinds of device report and their text table. The generic EnumText helpers index the
 * names array by each value's underlying number and lower-case the name for the wire. Any text
 * that matches no name is read as OTHER instead of failing.
 */
#pragma once

#include "core/enums/EnumText.h"

namespace exam {

// The kind of a device report. Travels in lower case ("exam_started"); a type
// text that matches no value reads as OTHER.
enum class ReportType {
    // Underlying values run from 0 to 42 in this order, so any value added or moved here must be
    // added or moved at the same place in the names table.
    EXAM_STARTED,
    EXAM_ENTERED,
    APP_ENTERED,
    EXAM_COMPLETED,
    EXAM_SUBMITTED,
    EXAM_PAUSED,
    EXAM_RESUMED,
    CAMERA_MALFUNCTION,
    MICROPHONE_MALFUNCTION,
    BROWSER_CRASH,
    NETWORK_CONNECTIVITY,
    SCREEN_SHARING_ISSUE,
    AUDIO_VIDEO_QUALITY,
    APP_CRASH,
    DEVICE_HARDWARE_FAILURE,
    FACE_VERIFICATION_FAILED,
    FACE_VERIFICATION_SUCCESS,
    FACE_NOT_DETECTED,
    MULTIPLE_FACES_DETECTED,
    LIGHTING_ISSUE,
    ROOM_VERIFICATION_STARTED,
    ROOM_VERIFICATION_PASSED,
    ROOM_VERIFICATION_FAILED,
    BEHAVIOR_ANALYSIS_COMPLETED,
    TAB_SWITCH,
    WINDOW_SWITCH,
    UNAUTHORIZED_APPLICATION,
    SUSPICIOUS_BEHAVIOR,
    CHEATING_ATTEMPT,
    UNAUTHORIZED_PERSON,
    SUSPICIOUS_OBJECT,
    ROOM_TOO_DARK,
    ROOM_TOO_NOISY,
    BACKGROUND_DISTURBANCE,
    TECHNICAL_DIFFICULTY,
    EXAM_CONTENT_ERROR,
    TIMER_ISSUE,
    SUBMISSION_FAILED,
    QUESTION_DISPLAY_ERROR,
    MANUAL_VIOLATION,
    ADMIN_OBSERVATION,
    PROCTOR_REPORT,
    OTHER,
};

template<>
struct EnumInfo<ReportType>
{
    static constexpr std::string_view enumName = "ReportType";
    static constexpr WireCase wireCase = WireCase::LowerCase;
    // The count 43 must equal the number of enumerators. enumFromWire tries the entries in order,
    // so "tab_switch" matches index 24 and yields TAB_SWITCH.
    static constexpr std::array<std::string_view, 43> names = {
        "EXAM_STARTED",
        "EXAM_ENTERED",
        "APP_ENTERED",
        "EXAM_COMPLETED",
        "EXAM_SUBMITTED",
        "EXAM_PAUSED",
        "EXAM_RESUMED",
        "CAMERA_MALFUNCTION",
        "MICROPHONE_MALFUNCTION",
        "BROWSER_CRASH",
        "NETWORK_CONNECTIVITY",
        "SCREEN_SHARING_ISSUE",
        "AUDIO_VIDEO_QUALITY",
        "APP_CRASH",
        "DEVICE_HARDWARE_FAILURE",
        "FACE_VERIFICATION_FAILED",
        "FACE_VERIFICATION_SUCCESS",
        "FACE_NOT_DETECTED",
        "MULTIPLE_FACES_DETECTED",
        "LIGHTING_ISSUE",
        "ROOM_VERIFICATION_STARTED",
        "ROOM_VERIFICATION_PASSED",
        "ROOM_VERIFICATION_FAILED",
        "BEHAVIOR_ANALYSIS_COMPLETED",
        "TAB_SWITCH",
        "WINDOW_SWITCH",
        "UNAUTHORIZED_APPLICATION",
        "SUSPICIOUS_BEHAVIOR",
        "CHEATING_ATTEMPT",
        "UNAUTHORIZED_PERSON",
        "SUSPICIOUS_OBJECT",
        "ROOM_TOO_DARK",
        "ROOM_TOO_NOISY",
        "BACKGROUND_DISTURBANCE",
        "TECHNICAL_DIFFICULTY",
        "EXAM_CONTENT_ERROR",
        "TIMER_ISSUE",
        "SUBMISSION_FAILED",
        "QUESTION_DISPLAY_ERROR",
        "MANUAL_VIOLATION",
        "ADMIN_OBSERVATION",
        "PROCTOR_REPORT",
        "OTHER",
    };
    // Turns any unmatched text into a success. "TAB_SWITCH" (the case differs) and a JSON number 5
    // (read as the text "5") both yield OTHER. A missing or null field still stays empty.
    static constexpr std::optional<ReportType> unknown = ReportType::OTHER;
};

} // namespace exam
