/*
 * Holds the fixed process policy as compile-time string tables that the checker reads. Name tables
 * sort processes into classes, and keyword tables raise flags. The manufacturer table spots
 * virtual machines. One name may sit in several tables, for example "obs64.exe" in recording,
 * camera, suspicious and screenRecording, so one process can show up in several lists of the
 * verdict. Static asserts at the end fix each table's size.
 */
#pragma once

#include <iterator>
#include <string_view>

namespace exam {

// The service's process policy: executable names by class and the keywords
// that mark a process as high-risk, remote access, debugging or virtual
// machine. A name table entry is compared lower-cased with every ".exe"
// removed, so its stem may sit anywhere in a process name; keywords are
// compared as they are. The entries are fixed by the service, including the
// ones that catch common processes.
class SecurityTables
{
public:
    // With ".exe" removed, "chrome.exe" is matched as the stem "chrome". Most of these names also
    // appear in the suspicious table.
    static constexpr std::string_view browser[] = {
        "chrome.exe", "firefox.exe", "msedge.exe",   "opera.exe",     "brave.exe",    "vivaldi.exe", "iexplore.exe",
        "safari.exe", "tor.exe",     "waterfox.exe", "seamonkey.exe", "chromium.exe", "edge.exe",    "yandex.exe",
    };
    // Entries such as "nvidia.exe" and "amd.exe" become the stems "nvidia" and "amd". Any process
    // name holding those stems counts as recording.
    static constexpr std::string_view recording[] = {
        "obs64.exe",     "obs32.exe",    "obs.exe",          "bandicam.exe",
        "fraps.exe",     "camtasia.exe", "screenpresso.exe", "greenshot.exe",
        "lightshot.exe", "snagit32.exe", "snagit64.exe",     "icecreamscreenrecorder.exe",
        "movavi.exe",    "recordit.exe", "apowerrec.exe",    "flashback.exe",
        "camstudio.exe", "xsplit.exe",   "nvidia.exe",       "amd.exe",
    };
    // "microsoft.windowscamera" has no ".exe", so it is matched whole. The last five entries are
    // shared with the recording or communication tables.
    static constexpr std::string_view camera[] = {
        "camera.exe",      "microsoft.windowscamera",
        "webcammax.exe",   "youcamfun.exe",
        "manycam.exe",     "splitcam.exe",
        "webcampro.exe",   "cyberlink.exe",
        "logitech.exe",    "droidcam.exe",
        "iriunwebcam.exe", "obs64.exe",
        "obs32.exe",       "skype.exe",
        "teams.exe",       "zoom.exe",
    };
    // Discord and Slack appear here and in communication, so one such process lands in both lists.
    static constexpr std::string_view messenger[] = {
        "whatsapp.exe",  "telegram.exe", "signal.exe",  "viber.exe",   "wechat.exe",
        "kakaotalk.exe", "line.exe",     "threema.exe", "wire.exe",    "element.exe",
        "wickr.exe",     "session.exe",  "briar.exe",   "discord.exe", "slack.exe",
    };
    // Covers mail clients, social apps and game launchers as well as meeting tools.
    static constexpr std::string_view communication[] = {
        "discord.exe",     "slack.exe",       "teams.exe",       "zoom.exe",       "skype.exe",     "webex.exe",
        "gotomeeting.exe", "bluejeans.exe",   "ringcentral.exe", "teamspeak3.exe", "mumble.exe",    "ventrilo.exe",
        "outlook.exe",     "thunderbird.exe", "mailbird.exe",    "postbox.exe",    "whatsapp.exe",  "telegram.exe",
        "signal.exe",      "wire.exe",        "element.exe",     "facebook.exe",   "twitter.exe",   "linkedin.exe",
        "instagram.exe",   "tiktok.exe",      "spotify.exe",     "steam.exe",      "epicgames.exe",
    };
    // Includes "explorer.exe", whose stem "explorer" is present in an ordinary desktop session.
    static constexpr std::string_view fileAndGallery[] = {
        "explorer.exe",    "photos.exe", "mspaint.exe",   "acrord32.exe", "sumatrapdf.exe",
        "foxitreader.exe", "evince.exe", "filezilla.exe", "totalcmd.exe",
    };
    // The widest table; by the header's comment, blocked processes come from it when they also
    // hold a high-risk keyword. Names with more dots keep them after ".exe" is removed:
    // "battle.net.exe" becomes "battle.net".
    static constexpr std::string_view suspicious[] = {
        "teamviewer.exe",
        "tv_w32.exe",
        "tv_x64.exe",
        "anydesk.exe",
        "chrome.exe",
        "firefox.exe",
        "msedge.exe",
        "opera.exe",
        "brave.exe",
        "vivaldi.exe",
        "skype.exe",
        "discord.exe",
        "slack.exe",
        "teams.exe",
        "zoom.exe",
        "whatsapp.exe",
        "telegram.exe",
        "signal.exe",
        "viber.exe",
        "wechat.exe",
        "notepad.exe",
        "wordpad.exe",
        "winword.exe",
        "excel.exe",
        "powerpnt.exe",
        "onenote.exe",
        "evernote.exe",
        "notion.exe",
        "obsidian.exe",
        "calc.exe",
        "calculator.exe",
        "speedcrunch.exe",
        "qcalculate.exe",
        "cmd.exe",
        "powershell.exe",
        "powershell_ise.exe",
        "taskmgr.exe",
        "regedit.exe",
        "msconfig.exe",
        "devenv.exe",
        "code.exe",
        "notepad++.exe",
        "sublime_text.exe",
        "atom.exe",
        "pycharm64.exe",
        "idea64.exe",
        "vmware.exe",
        "vmplayer.exe",
        "virtualbox.exe",
        "vmware-vmx.exe",
        "qemu.exe",
        "bluestacks.exe",
        "noxplayer.exe",
        "ldplayer.exe",
        "wireshark.exe",
        "fiddler.exe",
        "burpsuite.exe",
        "nmap.exe",
        "netcat.exe",
        "cheatengine.exe",
        "procexp.exe",
        "procmon.exe",
        "regshot.exe",
        "ollydbg.exe",
        "x64dbg.exe",
        "ida.exe",
        "ida64.exe",
        "ghidra.exe",
        "chatgpt.exe",
        "claude.exe",
        "bard.exe",
        "copilot.exe",
        "cortana.exe",
        "wolframalpha.exe",
        "mathematica.exe",
        "matlab.exe",
        "rstudio.exe",
        "spss.exe",
        "stata.exe",
        "mspaint.exe",
        "snippingtool.exe",
        "snip.exe",
        "lightshot.exe",
        "greenshot.exe",
        "screenpresso.exe",
        "puush.exe",
        "gyazo.exe",
        "sharex.exe",
        "dropbox.exe",
        "googledrivesync.exe",
        "onedrive.exe",
        "boxsync.exe",
        "megasync.exe",
        "googletranslate.exe",
        "microsofttranslator.exe",
        "linguee.exe",
        "steam.exe",
        "epicgames.exe",
        "origin.exe",
        "uplay.exe",
        "battle.net.exe",
        "riotclientservices.exe",
        "obs64.exe",
        "obs32.exe",
        "obs.exe",
        "streamlabs.exe",
        "xsplit.exe",
        "bandicam.exe",
        "fraps.exe",
        "camtasia.exe",
        "totalcmd.exe",
        "qdir.exe",
        "freecommander.exe",
        "filezilla.exe",
        "winscp.exe",
    };
    // Also names of phone packages; on a desktop they match only a process
    // whose name holds them.
    static constexpr std::string_view screenRecording[] = {
        "obs64.exe",
        "obs32.exe",
        "bandicam.exe",
        "fraps.exe",
        "camtasia.exe",
        "screenpresso.exe",
        "greenshot.exe",
        "lightshot.exe",
        "com.mobizen.mirroring.uimode.tv",
        "com.sec.android.app.camera",
        "com.android.camera2",
        "com.google.android.GoogleCamera",
        "com.mobizen.mirroring",
        "com.apowersoft.android.screenrecorder",
        "com.zelvik512.screenrecorder",
        "com.hecorat.screenrecorder.free",
    };

    // Compared as written, with no ".exe" removed. Three of these, "ollydbg", "x64dbg" and "ida",
    // are also debugging keywords, so such a process raises both findings.
    static constexpr std::string_view highRiskKeywords[] = {
        "teamviewer", "anydesk", "cmd", "powershell", "regedit", "taskmgr", "cheatengine", "ollydbg", "x64dbg", "ida",
    };
    // Both "teamviewer" and "anydesk" also appear in highRiskKeywords.
    static constexpr std::string_view remoteAccessKeywords[] = {"teamviewer", "anydesk", "vnc", "rdp", "chrome"};
    // Several of these, such as "wireshark" and "devenv", also appear as suspicious names.
    static constexpr std::string_view debuggingKeywords[] = {
        "ollydbg", "x64dbg", "ida", "ghidra", "wireshark", "fiddler", "procmon", "procexp", "devenv",
    };
    // "vbox" covers process names that hold that word, not just the full product name.
    static constexpr std::string_view virtualMachineKeywords[] = {"vmware", "virtualbox", "vmplayer", "vbox"};

    // Manufacturer texts of virtual machines, tried in this order.
    static constexpr std::string_view virtualManufacturers[] = {"vmware", "virtualbox", "microsoft corporation"};
};

// Each assert fixes a table's size. Adding or removing an entry without changing the matching
// number stops the build.
static_assert(std::size(SecurityTables::browser) == 14);
static_assert(std::size(SecurityTables::recording) == 20);
static_assert(std::size(SecurityTables::camera) == 16);
static_assert(std::size(SecurityTables::messenger) == 15);
static_assert(std::size(SecurityTables::communication) == 29);
static_assert(std::size(SecurityTables::fileAndGallery) == 9);
static_assert(std::size(SecurityTables::suspicious) == 115);
static_assert(std::size(SecurityTables::screenRecording) == 16);
static_assert(std::size(SecurityTables::highRiskKeywords) == 10);
static_assert(std::size(SecurityTables::remoteAccessKeywords) == 5);
static_assert(std::size(SecurityTables::debuggingKeywords) == 9);
static_assert(std::size(SecurityTables::virtualMachineKeywords) == 4);
// The manufacturer table has three entries, tried in the order listed.
static_assert(std::size(SecurityTables::virtualManufacturers) == 3);

} // namespace exam
