#!/usr/bin/env python3
"""Holds every module's #includes and QML imports to its USES list.

Each layer and feature under app/ is a module declared by
`exam_add_module(<target> URI <Exam.Name> [USES <targets...>])` in its own
CMakeLists.txt (cmake/ExamModule.cmake). A file of a module may include the
headers and import the QML modules of itself and of what its USES list names,
nothing else: not another module, not the application's own files (app/*.cpp,
app/*.h, app/Main.qml, URI `Exam`), not a library under libs/ it does not name.
The application's own files may use everything.

Prints one line per violation (file:line: what it reaches, whose it is) and
exits with 1 when there is any, 2 when the module declarations cannot be read.

    scripts/check-layers.py [--root <source tree>]
"""

import argparse
import re
import sys
from dataclasses import dataclass, field
from pathlib import Path

INCLUDE = re.compile(r'^\s*#\s*include\s*[<"]([^>"]+)[>"]')
QML_IMPORT = re.compile(r'^\s*import\s+(Exam(?:\.[A-Za-z_]\w*)*)\b')
SOURCE_SUFFIXES = {".cpp", ".h", ".hpp", ".cc", ".c", ".mm"}
QML_SUFFIXES = {".qml"}
APP = "app"
APP_URI = "Exam"


class DeclarationError(Exception):
    pass


@dataclass
class Module:
    target: str
    folder: Path  # relative to app/, e.g. features/exam
    uri: str
    uses: set = field(default_factory=set)


def cmake_calls(text, command):
    """Yields (line, arguments) of every call of `command` in CMake text."""
    # Comments out, keeping line breaks so that line numbers stay right.
    text = re.sub(r'#[^\n]*', '', text)
    for match in re.finditer(r'\b' + re.escape(command) + r'\s*\(([^)]*)\)', text, re.IGNORECASE):
        line = text.count('\n', 0, match.start()) + 1
        yield line, match.group(1).split()


def read_modules(root):
    app = root / APP
    modules = []
    for cmake in sorted(app.rglob("CMakeLists.txt")):
        if cmake.parent == app:
            continue
        for line, args in cmake_calls(cmake.read_text(encoding="utf-8"), "exam_add_module"):
            if not args:
                raise DeclarationError(f"{cmake.relative_to(root)}:{line}: exam_add_module() without a target")
            target, keyword, uri, uses = args[0], None, None, set()
            for arg in args[1:]:
                if arg in ("URI", "USES"):
                    keyword = arg
                elif arg == "OWN_PRECOMPILED_HEADER":  # a flag of the build, no layer's business
                    keyword = None
                elif keyword == "URI" and uri is None:
                    uri = arg
                elif keyword == "USES":
                    uses.add(arg)
                else:
                    raise DeclarationError(f"{cmake.relative_to(root)}:{line}: unexpected argument {arg!r}")
            if not uri:
                raise DeclarationError(f"{cmake.relative_to(root)}:{line}: {target} has no URI")
            modules.append(Module(target, cmake.parent.relative_to(app), uri, uses))
    if not modules:
        raise DeclarationError(f"no exam_add_module() under {app}")
    return modules


def read_libraries(root):
    """Maps each library's include folder (libs/<name>/<name>) to its target."""
    libraries = {}
    for cmake in sorted((root / "libs").glob("*/CMakeLists.txt")):
        text = cmake.read_text(encoding="utf-8")
        for command in ("qt_add_library", "add_library"):
            calls = list(cmake_calls(text, command))
            if calls and calls[0][1]:
                libraries[cmake.parent.name] = calls[0][1][0]
                break
    return libraries


def owner_of_include(path, modules, root, libraries):
    """The target an include path belongs to, or None when it is not ours."""
    parts = Path(path).parts
    best = None
    for module in modules:
        depth = len(module.folder.parts)
        if parts[:depth] == module.folder.parts and len(parts) > depth:
            if best is None or depth > len(best.folder.parts):
                best = module
    if best:
        return best.target
    if len(parts) == 1 and (root / APP / path).is_file():
        return APP
    if len(parts) > 1 and parts[0] in libraries:
        return libraries[parts[0]]
    return None


def check(root):
    modules = read_modules(root)
    libraries = read_libraries(root)
    by_uri = {module.uri: module.target for module in modules}
    by_uri[APP_URI] = APP
    violations = []
    for module in modules:
        allowed = module.uses | {module.target}
        folder = root / APP / module.folder
        # A nested module's files are its own, not its parent's.
        nested = [root / APP / other.folder for other in modules
                  if other is not module and (root / APP / other.folder).is_relative_to(folder)]
        for file in sorted(folder.rglob("*")):
            if not file.is_file() or any(file.is_relative_to(n) for n in nested):
                continue
            if file.suffix in SOURCE_SUFFIXES:
                pattern, kind = INCLUDE, "includes"
            elif file.suffix in QML_SUFFIXES:
                pattern, kind = QML_IMPORT, "imports"
            else:
                continue
            for number, text in enumerate(file.read_text(encoding="utf-8", errors="replace").splitlines(), 1):
                match = pattern.match(text)
                if not match:
                    continue
                reached = match.group(1)
                if kind == "includes":
                    # A header beside the including file is the module's own.
                    if (file.parent / reached).is_file() and "/" not in reached:
                        continue
                    owner = owner_of_include(reached, modules, root, libraries)
                else:
                    owner = by_uri.get(reached)
                    if owner is None:
                        owner = "no module (an unknown URI)"
                if owner is None or owner in allowed:
                    continue
                where = f"{file.relative_to(root)}:{number}"
                violations.append(f"{where}: {module.target} {kind} {reached!r}, which belongs to {owner}, "
                                  f"not in {module.target}'s USES")
    return violations


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    parser.add_argument("--root", type=Path, default=Path(__file__).resolve().parent.parent,
                        help="the source tree (default: this script's repository)")
    args = parser.parse_args()
    try:
        violations = check(args.root.resolve())
    except (DeclarationError, OSError) as error:
        print(f"check-layers: {error}", file=sys.stderr)
        return 2
    for violation in violations:
        print(violation)
    if violations:
        print(f"check-layers: {len(violations)} include(s)/import(s) reach past a module's USES", file=sys.stderr)
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())
