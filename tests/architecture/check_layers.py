#!/usr/bin/env python3
"""Checks the layering of the sources under src/.

Layers, from the bottom:
  core      src/kb, src/platform and the files directly in src/diagnosis, src/editing,
            src/attachments and src/merge: standard C++ only, no Qt.
  richtext  src/richtext, beside the core: RTF and the free-text store on Qt Core and
            Qt Gui, never widgets; it builds on src/kb only.
  shell     src/app (with its richtext control and help libraries): Qt, but no screen
            library.
  screens   the ui/ folders of the subsystems: they build on the shell and the core.
  program   src/program: the composition root, the only one that knows every screen.

A file may include only from its own layer or the ones below it. Besides, src/kb and
src/platform know no subsystem (the subsystems build on them, never the other way), and
one subsystem's screens never include another subsystem's screens: where one opens the
other, the program hands it an opener. Outside src/, no CMakeLists.txt compiles a source
of src/ by its path: tools and tests link the library that owns it. Run with the source
root; prints every broken rule and exits 1 when there is any. With --self-test it
builds a small tree with wrong includes and checks that each one is caught.
"""

import argparse
import pathlib
import re
import sys
import tempfile

CORE_DIRS = ("kb", "platform")
SUBSYSTEMS = ("diagnosis", "editing", "attachments", "merge")
SOURCE_SUFFIXES = {".h", ".hpp", ".cpp", ".cc"}

INCLUDE = re.compile(r'^\s*#\s*include\s*([<"])([^">]+)[">]')
QT_HEADER = re.compile(r"^(Qt[A-Za-z]*/|Q[A-Z]\w*(\.h)?$|qt[a-z]*\.h$)")
# Headers of Qt Widgets that the rich-text library might be tempted by. The build gives
# it no Widgets include path, so a bare <QWidget> does not even compile there; this
# catches the module path and the usual classes with a clear message.
QT_WIDGETS_HEADER = re.compile(
    r"^(QtWidgets/|qtwidgets|Q(Widget|Application|TextEdit|PlainTextEdit|TextBrowser|Label|"
    r"LineEdit|PushButton|AbstractButton|Dialog|MessageBox|InputDialog|FileDialog|FontDialog|"
    r"MainWindow|Frame|AbstractScrollArea|ScrollArea|Menu|MenuBar|ToolBar|StatusBar|"
    r"\w*Layout|ListView|ListWidget|TreeView|TableView|AbstractItemView|ComboBox|CheckBox|"
    r"RadioButton|SpinBox|Splitter|TabWidget|StackedWidget|GroupBox|Style|StyleOption\w*|"
    r"GraphicsView|GraphicsScene|Completer)(\.h)?$)"
)
# A source file named in a CMakeLists.txt by a path into src/.
SRC_SOURCE_IN_CMAKE = re.compile(r"(?:^|[\s/}\"(])src/[\w./-]+\.(?:cpp|cc|cxx|c)\b")
# The folders outside src/ whose CMakeLists.txt files are read.
CMAKE_FOLDERS = ("tools", "tests", "bench", "fuzz")


# Which part of the tree each part may include (besides itself), the edges the build's
# libraries declare. The shell still carries the working state of the diagnosis, editing
# and merge; the editing screens keep a merged database's backup when they save.
ALLOWED_EDGES = {
    "kb": set(),
    "platform": set(),
    "richtext": {"kb"},
    "diagnosis": {"kb"},
    "editing": {"kb"},
    "attachments": {"kb"},
    "merge": {"kb"},
    "app": {"kb", "platform", "richtext", "diagnosis", "editing", "merge"},
    "diagnosis/ui": {"app", "kb", "diagnosis"},
    "editing/ui": {"app", "kb", "editing", "merge"},
    "attachments/ui": {"app", "kb", "richtext", "attachments"},
    "merge/ui": {"app", "kb", "merge"},
}


def component_of(relative):
    """The library a path under src/ belongs to: a core folder, a subsystem, a subsystem's
    screens (X/ui), the rich-text library, the shell (app, with its rich-text control and
    help) or the program."""
    parts = relative.parts
    if len(parts) < 2:
        return None
    if parts[0] in SUBSYSTEMS and len(parts) >= 3 and parts[1] == "ui":
        return f"{parts[0]}/ui"
    if parts[0] in CORE_DIRS + SUBSYSTEMS + ("richtext", "app", "program"):
        return parts[0]
    return None


def layer_of(relative):
    """The layer of a file given by its path relative to src/, or None."""
    parts = relative.parts
    if len(parts) < 2:
        return None
    top = parts[0]
    if top == "program":
        return "program"
    if "ui" in parts[:-1]:
        return "screens"
    if top in CORE_DIRS:
        return "core"
    if top in SUBSYSTEMS:
        return "core"
    if top == "richtext":
        return "richtext"
    if top == "app":
        return "shell"
    return None


def subsystem_of(relative):
    """The subsystem a path under src/ belongs to (its first folder), or None."""
    parts = relative.parts
    return parts[0] if len(parts) >= 2 and parts[0] in SUBSYSTEMS else None


def edge_allowed(relative, target):
    """Whether the edge table lets the file at `relative` include `target`."""
    source, goal = component_of(relative), component_of(target)
    if source is None or goal is None or source == goal or source == "program":
        return True
    return goal in ALLOWED_EDGES.get(source, set())


def target_of(included, including_dir):
    """What a quoted include names: a path relative to src/, resolved like the build."""
    path = pathlib.PurePosixPath(included)
    if path.parts and path.parts[0] in CORE_DIRS + SUBSYSTEMS + ("richtext", "app", "program"):
        return path
    # A path relative to the including file.
    return pathlib.PurePosixPath(*(including_dir / path).parts)


def normalise(path):
    parts = []
    for part in path.parts:
        if part == "..":
            if parts:
                parts.pop()
        elif part != ".":
            parts.append(part)
    return pathlib.PurePosixPath(*parts)


def problems_in(src_root):
    found = []
    for file in sorted(src_root.rglob("*")):
        if file.suffix not in SOURCE_SUFFIXES or not file.is_file():
            continue
        relative = pathlib.PurePosixPath(file.relative_to(src_root).as_posix())
        layer = layer_of(relative)
        if layer is None or layer == "program":
            continue
        text = file.read_text(encoding="utf-8", errors="replace")
        for number, line in enumerate(text.splitlines(), start=1):
            match = INCLUDE.match(line)
            if not match:
                continue
            bracket, included = match.groups()
            where = f"src/{relative}:{number}"
            if bracket == "<":
                if layer == "core" and QT_HEADER.match(included):
                    found.append(f"{where}: core file includes Qt <{included}>")
                elif layer == "richtext" and QT_WIDGETS_HEADER.match(included):
                    found.append(f"{where}: the rich-text library includes Qt Widgets <{included}>")
                continue
            target = normalise(target_of(included, relative.parent))
            target_layer = layer_of(target)
            if target_layer == "program":
                found.append(f'{where}: includes the program "{included}"')
            elif target_layer == "screens" and layer in ("core", "richtext", "shell"):
                found.append(f'{where}: {layer} file includes a screen library "{included}"')
            elif target_layer == "shell" and layer in ("core", "richtext"):
                found.append(f'{where}: {layer} file includes the shell "{included}"')
            elif target_layer == "richtext" and layer == "core":
                found.append(f'{where}: core file includes the rich-text library "{included}"')
            elif not edge_allowed(relative, target):
                found.append(
                    f"{where}: {component_of(relative)} may not include "
                    f'{component_of(target)} "{included}"'
                )
            elif relative.parts[0] in CORE_DIRS and subsystem_of(target):
                found.append(f'{where}: src/{relative.parts[0]} includes a subsystem "{included}"')
            elif (
                layer == "screens"
                and target_layer == "screens"
                and subsystem_of(target) != subsystem_of(relative)
            ):
                found.append(f'{where}: screens include another subsystem\'s screens "{included}"')
    return found


def cmake_problems_in(root):
    """Every CMakeLists.txt outside src/ that compiles a source of src/ by its path."""
    found = []
    for folder in CMAKE_FOLDERS:
        for file in sorted((root / folder).rglob("CMakeLists.txt")):
            text = file.read_text(encoding="utf-8", errors="replace")
            for number, line in enumerate(text.splitlines(), start=1):
                code = line.split("#", 1)[0]
                match = SRC_SOURCE_IN_CMAKE.search(code)
                if match:
                    where = f"{file.relative_to(root).as_posix()}:{number}"
                    source = match.group(0).lstrip(' \t/}"(')
                    found.append(f"{where}: compiles {source} by its path; link its library")
    return found


def all_problems(root):
    """The include rules over root/src and the CMake rule over the folders beside it."""
    return problems_in(root / "src") + cmake_problems_in(root)


def self_test():
    """Every rule catches its wrong include or source path, and a sound tree passes."""
    # Paths under src/: one wrong include each.
    cases = {
        "kb/a.cpp": '#include "diagnosis/ui/itemselect.h"\n',
        "diagnosis/b.cpp": "#include <QString>\n",
        "diagnosis/c.h": "#include <QtCore/QList>\n",
        "app/d.cpp": '#include "program/main_form.h"\n',
        "app/richtext/e.cpp": '#include "attachments/ui/pictures.h"\n',
        "merge/f.cpp": '#include "../app/kb_text.h"\n',
        "editing/ui/g.cpp": '#include "program/screen_openers.h"\n',
        "kb/h.cpp": '#include "ui/x.h"\n',
        "kb/i.cpp": '#include "diagnosis/profile_questions.h"\n',
        "platform/j.cpp": '#include "merge/merge_databases.h"\n',
        "editing/ui/k.cpp": '#include "attachments/ui/RichEditForm.h"\n',
        "merge/ui/l.h": '#include "../../diagnosis/ui/itemselect.h"\n',
        "editing/m.cpp": '#include "diagnosis/question_engine.h"\n',
        "merge/n.cpp": '#include "attachments/picture_names.h"\n',
        "attachments/ui/o.cpp": '#include "editing/findings_editor.h"\n',
        "app/p.cpp": '#include "attachments/picture_list.h"\n',
        # The rich-text library: Qt Gui over src/kb, never widgets, the shell or screens.
        "richtext/q.cpp": '#include "app/richtext/rich_text_box.h"\n',
        "richtext/r.cpp": "#include <QTextEdit>\n",
        "richtext/s.h": "#include <QtWidgets/QWidget>\n",
        "richtext/t.cpp": '#include "editing/syndrome_rename.h"\n',
        "richtext/u.cpp": '#include "attachments/ui/RichEditForm.h"\n',
        "richtext/v.cpp": '#include "../app/kb_text.h"\n',
        "editing/w.cpp": '#include "richtext/free_text_document.h"\n',
        "kb/x.h": '#include "../richtext/rtf_reader.h"\n',
        "editing/ui/y.cpp": '#include "richtext/free_text_rename.h"\n',
    }
    # Paths from the root: a source of src/ compiled by its path.
    cmake_cases = {
        "tools/velm-kb/CMakeLists.txt": "list(APPEND VELM_KB_SOURCES "
        "${CMAKE_SOURCE_DIR}/src/attachments/ui/free_text_document.cpp)\n",
        "tests/app/richtext/CMakeLists.txt": "add_executable(t t.cpp\n"
        '  "${CMAKE_SOURCE_DIR}/src/richtext/rtf_reader.cpp")\n',
        "bench/CMakeLists.txt": "add_executable(b ../src/kb/kb_index.cpp)\n",
    }
    sound = {
        "src/kb/ok.cpp": '#include "kb/knowledge_base.h"\n#include <vector>\n',
        "src/diagnosis/ok.cpp": '#include "kb/kb_index.h"\n#include "diagnosis/selection.h"\n',
        "src/diagnosis/ui/ok.cpp": '#include "app/velm_screen.h"\n#include <QWidget>\n'
        '#include "diagnosis/ui/itemselect.h"\n#include "diagnosis/selection.h"\n',
        "src/app/ok.cpp": '#include "kb/knowledge_base.h"\n#include <QDialog>\n'
        '#include "richtext/plain_text_view.h"\n',
        "src/program/ok.cpp": '#include "diagnosis/ui/diagnosis_screens.h"\n',
        "src/richtext/ok.cpp": '#include "kb/atomic_file.h"\n#include "richtext/rtf_reader.h"\n'
        "#include <QGuiApplication>\n#include <QTextDocument>\n#include <QtGui/QFont>\n",
        "src/attachments/ui/ok.cpp": '#include "richtext/free_text_document.h"\n',
        "tools/velm-kb/sources/CMakeLists.txt": "target_link_libraries(velm-kb PRIVATE velm_richtext)\n"
        "target_include_directories(velm-kb PRIVATE ${CMAKE_SOURCE_DIR}/src)\n"
        "# once compiled src/richtext/rtf_reader.cpp by its path\n",
        "tests/CMakeLists.txt": "add_executable(c ${CMAKE_CURRENT_SOURCE_DIR}/kb/src_test.cpp)\n",
    }
    failures = []
    with tempfile.TemporaryDirectory() as tmp:
        root = pathlib.Path(tmp)
        for name, text in sound.items():
            (root / name).parent.mkdir(parents=True, exist_ok=True)
            (root / name).write_text(text)
        if all_problems(root):
            failures.append(f"a sound tree was refused: {all_problems(root)}")
        planted = [(f"src/{name}", text) for name, text in cases.items()]
        planted += list(cmake_cases.items())
        for name, text in planted:
            wrong = root / name
            wrong.parent.mkdir(parents=True, exist_ok=True)
            wrong.write_text(text)
            reported = [p for p in all_problems(root) if p.startswith(f"{name}:")]
            if not reported:
                failures.append(f"not caught: {name}: {text.strip()}")
            wrong.unlink()
    for failure in failures:
        print(failure)
    print("self-test", "failed" if failures else "passed")
    return 1 if failures else 0


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("source_root", nargs="?", type=pathlib.Path)
    parser.add_argument("--self-test", action="store_true")
    args = parser.parse_args()
    if args.self_test:
        return self_test()
    if args.source_root is None:
        parser.error("the source root is needed")
    found = all_problems(args.source_root)
    for problem in found:
        print(problem)
    print(f"{len(found)} layering problem(s)")
    return 1 if found else 0


if __name__ == "__main__":
    sys.exit(main())
