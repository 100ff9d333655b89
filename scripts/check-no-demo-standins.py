#!/usr/bin/env python3
"""What users install has no demo stand-ins.

The demo stand-ins (a VPN that only pretends, the phone stand-in's hooks,
the test-pattern camera and microphone) are switched on by environment
variables; a build without EXAM_DEMO_STANDINS must not contain the code that
reads them.

  check-no-demo-standins.py configure <source tree> <scratch folder>
      Configures a release tree of the sources in the scratch folder (the
      option left at its default) and checks its compile commands: no file
      of a "demo" folder is compiled, nothing is compiled with the option,
      and every compiled file that names a switch loses the name once
      preprocessed as the release compiles it. Runs the check below first.
  check-no-demo-standins.py switches <source tree>
      Checks that every environment variable the demo-only code of app/
      reads (files in "demo" folders, and what #ifdef EXAM_DEMO_STANDINS
      keeps) is one of the switches below, so that a new stand-in cannot
      be left out of these checks.
  check-no-demo-standins.py binaries <file or folder>...
      Checks built release files (a package's stage) for the switches'
      names.
"""

import json
import pathlib
import re
import shlex
import subprocess
import sys

# The environment variables that switch a demo stand-in on.
SWITCHES = (
    "EXAM_VPN_STANDIN",
    "EXAM_PAIRING_TOKEN_FILE",
    # The test-pattern camera and microphone.
    "EXAM_CAMERA_STANDIN",
    # The Windows host program's stand-in application, which only its tests load.
    "EXAM_STANDIN_REPORT",
    "EXAM_STANDIN_HOLD_EVENT",
)
OPTION = "EXAM_DEMO_STANDINS"


def fail(message):
    print(f"FAIL: {message}")
    return 1


def demo_sources(source):
    app = source / "app"
    return sorted(p for p in app.rglob("*") if p.is_file() and "demo" in p.relative_to(app).parts)


# A variable read by name: qEnvironmentVariable(...), qEnvironmentVariableIntValue(...), qgetenv(...), getenv(...).
READ = re.compile(r'\b(?:qEnvironmentVariable\w*|qgetenv|getenv|_wgetenv)\s*\(\s*(?:u8?|L)?"([A-Za-z0-9_]+)"')


def demo_only_text(path, in_demo_folder):
    """What of the file only a demo build compiles: all of it in a demo
    folder, else the lines between #ifdef EXAM_DEMO_STANDINS (or #if
    defined(EXAM_DEMO_STANDINS)) and its #else or #endif."""
    text = path.read_text(errors="replace")
    if in_demo_folder:
        return text
    kept = []
    depth = 0  # nesting inside a demo-only block; 0 outside
    for line in text.splitlines():
        word = line.strip()
        if depth:
            if re.match(r"#\s*if", word):
                depth += 1
            elif re.match(r"#\s*endif", word):
                depth -= 1
            elif depth == 1 and re.match(r"#\s*(else|elif)", word):
                depth = 0
                continue
            if depth:
                kept.append(line)
        elif re.match(rf"#\s*(ifdef\s+{OPTION}\b|if\s+defined\s*\(?\s*{OPTION}\b)", word):
            depth = 1
    return "\n".join(kept)


def check_switches(source):
    failures = 0
    app = source / "app"
    read = 0
    for path in sorted(p for p in app.rglob("*") if p.suffix in (".cpp", ".h") and p.is_file()):
        in_demo = "demo" in path.relative_to(app).parts
        for name in READ.findall(demo_only_text(path, in_demo)):
            read += 1
            if name not in SWITCHES:
                failures += fail(f"{path.relative_to(source)} reads {name}, which is not listed as a switch here")
    print(f"{read} reads of a variable in demo-only code")
    return failures


def preprocessed(entry):
    """The entry's file as its compile command preprocesses it."""
    words = shlex.split(entry["command"]) if "command" in entry else list(entry["arguments"])
    kept = []
    skip = False
    for word in words:
        if skip:
            skip = False
            continue
        if word in ("-o", "-MF", "-MT", "-MQ"):
            skip = True
            continue
        if word in ("-c", "-MD", "-MMD"):
            continue
        kept.append(word)
    run = subprocess.run(kept + ["-E", "-P"], cwd=entry["directory"], capture_output=True, text=True)
    if run.returncode != 0:
        raise RuntimeError(f"could not preprocess {entry['file']}: {run.stderr[-2000:]}")
    return run.stdout


def check_configure(source, scratch):
    failures = check_switches(source)
    demo = demo_sources(source)
    if not demo:
        failures += fail("no file in a demo folder under app/: the check would prove nothing")
    configure = [
        "cmake", "-S", str(source), "-B", str(scratch), "-G", "Ninja", "-DCMAKE_BUILD_TYPE=Release",
        "-DEXAM_TESTS=OFF", "-DEXAM_WINDOWS_LEG=OFF", "-U", OPTION,
    ]
    run = subprocess.run(configure, capture_output=True, text=True)
    if run.returncode != 0:
        print(run.stdout[-4000:], run.stderr[-4000:])
        return fail("the release tree did not configure")
    cache = (scratch / "CMakeCache.txt").read_text()
    if not re.search(rf"^{OPTION}:BOOL=(OFF|FALSE|0|NO)$", cache, re.MULTILINE | re.IGNORECASE):
        failures += fail(f"{OPTION} is not off by default")

    entries = json.loads((scratch / "compile_commands.json").read_text())
    compiled = {pathlib.Path(e["file"]).resolve() for e in entries}
    for path in demo:
        if path.resolve() in compiled:
            failures += fail(f"the release compiles {path.relative_to(source)}")
    for entry in entries:
        words = entry.get("command", " ".join(entry.get("arguments", [])))
        if re.search(rf"-D\s*{OPTION}\b", words):
            failures += fail(f"{entry['file']} is compiled with {OPTION}")

    checked = 0
    for entry in entries:
        path = pathlib.Path(entry["file"])
        if not path.is_file() or source.resolve() not in path.resolve().parents:
            continue
        text = path.read_text(errors="replace")
        named = [name for name in SWITCHES if name in text]
        if not named:
            continue
        checked += 1
        try:
            output = preprocessed(entry)
        except RuntimeError as error:
            failures += fail(str(error))
            continue
        for name in named:
            if name in output:
                failures += fail(f"the release reads {name} in {path.relative_to(source)}")
    print(f"{len(entries)} compiled files, {len(demo)} demo files left out, {checked} naming a switch checked")
    return failures


def check_binaries(paths):
    failures = 0
    files = []
    for given in paths:
        path = pathlib.Path(given)
        if not path.exists():
            failures += fail(f"{path} does not exist")
            continue
        files += [path] if path.is_file() else [p for p in path.rglob("*") if p.is_file()]
    for path in files:
        data = path.read_bytes()
        for name in SWITCHES:
            if name.encode() in data or name.encode("utf-16-le") in data:
                failures += fail(f"{path} names {name}")
    print(f"{len(files)} files checked")
    return failures


def main(argv):
    if len(argv) == 4 and argv[1] == "configure":
        failures = check_configure(pathlib.Path(argv[2]).resolve(), pathlib.Path(argv[3]).resolve())
    elif len(argv) == 3 and argv[1] == "switches":
        failures = check_switches(pathlib.Path(argv[2]).resolve())
    elif len(argv) >= 3 and argv[1] == "binaries":
        failures = check_binaries(argv[2:])
    else:
        print(__doc__)
        return 2
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
