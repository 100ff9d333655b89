/*
 * Test double for PermissionPlatform that calls each callback at once, inside the call itself:
 * every status and request reports Granted, the usage query succeeds with 3, both do-not-disturb
 * queries report true, its two actions succeed, and opening the app settings does nothing.
 */
#pragma once

#include "features/app_control/domain/PermissionPlatform.h"

namespace exam::testing {

// Grants everything, as a phone whose examinee said yes to every question.
class GrantingPermissionPlatform : public PermissionPlatform
{
public:
    void status(StepPermission, StatusAnswer done) override { done(PermissionStatus::Granted); }
    void request(StepPermission, StatusAnswer done) override { done(PermissionStatus::Granted); }
    void openAppSettings() override {}
    void queryUsage(const QDateTime &, const QDateTime &, Answer<int> done) override { done(success(3)); }
    void dndAccess(Answer<bool> done) override { done(success(true)); }
    void dndEnabled(Answer<bool> done) override { done(success(true)); }
    void setDndTotalSilence(Answer<Unit> done) override { done(success(Unit{})); }
    void openDndSettings(Answer<Unit> done) override { done(success(Unit{})); }
};

} // namespace exam::testing
