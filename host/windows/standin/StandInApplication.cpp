// Stand-in for the application library, for the host program's tests: it
// reports what the engine handed it, which the client itself does not. It
// is driven by environment variables:
//   EXAM_STANDIN_REPORT      file to write what the application saw: its
//                            arguments, the channels registered before it
//                            ran, and the "quillonet" version answer;
//   EXAM_STANDIN_HOLD_EVENT  name of an event; frames are held until it is set.
#include "StandardCodec.h"

#include "embedder/embedder.h"

#include <windows.h>

#include <cstdio>
#include <string>
#include <vector>

namespace {

using exam::embedder::MethodReply;
using exam::embedder::StandardCodec;

EmbedderEngineRef engine = nullptr;
std::vector<std::string> arguments;
std::wstring reportPath;
HANDLE holdEvent = nullptr;
HANDLE holdWait = nullptr;

std::wstring environment(const wchar_t *name)
{
    const DWORD size = GetEnvironmentVariableW(name, nullptr, 0);
    if (size == 0)
        return {};
    std::wstring value(size, L'\0');
    value.resize(GetEnvironmentVariableW(name, value.data(), size));
    return value;
}

void report(const std::string &line)
{
    if (reportPath.empty())
        return;
    if (FILE *file = _wfopen(reportPath.c_str(), L"ab")) {
        std::fputs((line + "\n").c_str(), file);
        std::fclose(file);
    }
}

std::string hex(const std::string &text)
{
    static const char digits[] = "0123456789abcdef";
    std::string out;
    for (unsigned char c : text) {
        out += digits[c >> 4];
        out += digits[c & 15];
    }
    return out;
}

void versionAnswered(const uint8_t *reply, size_t size, void *)
{
    const auto decoded = StandardCodec::decodeReply(std::span(reply, size));
    if (!decoded)
        report("quillonet malformed");
    else if (decoded->kind == MethodReply::Kind::Success && decoded->result.holds<std::string>())
        report("quillonet success " + decoded->result.get<std::string>());
    else if (decoded->kind == MethodReply::Kind::NotImplemented)
        report("quillonet not-implemented");
    else
        report("quillonet error");
    report("end");
}

// Runs on the message loop, so after the host has registered its plugins.
void writeReport(void *)
{
    for (const auto &argument : arguments)
        report("arg " + hex(argument));
    for (size_t i = 0; const char *channel = EmbedderGetChannelName(engine, i); ++i)
        report(std::string("channel ") + channel);
    const auto call = StandardCodec::encodeMethodCall({"getPlatformVersion", {}});
    if (!EmbedderSendPlatformMessage(engine, "quillonet", call.data(), call.size(), versionAnswered, nullptr))
        report("end");
}

void releaseFrames(void *)
{
    EmbedderHoldFrames(engine, FALSE);
}

void CALLBACK holdEventSet(void *, BOOLEAN)
{
    EmbedderPostTask(engine, releaseFrames, nullptr);
}

} // namespace

extern "C" __declspec(dllexport) void EmbedderApplicationMain(EmbedderEngineRef running, int argc, const char **argv)
{
    engine = running;
    arguments.assign(argv, argv + argc);
    reportPath = environment(L"EXAM_STANDIN_REPORT");
    if (!reportPath.empty())
        EmbedderPostTask(engine, writeReport, nullptr);
    const std::wstring holdName = environment(L"EXAM_STANDIN_HOLD_EVENT");
    if (!holdName.empty()) {
        holdEvent = OpenEventW(SYNCHRONIZE, FALSE, holdName.c_str());
        if (holdEvent) {
            EmbedderHoldFrames(engine, TRUE);
            RegisterWaitForSingleObject(&holdWait, holdEvent, holdEventSet, nullptr, INFINITE, WT_EXECUTEONLYONCE);
        }
    }
}
