#!/usr/bin/env python3
"""Runs every clinical case against a knowledge base built from sources, for curators.

Compiles KNOWLEDGE_DIR with `velm-kb build`, runs each CASES_DIR/*.case through
`velm-kb diagnose` exactly as the CTest case runner does, and prints one line a case
(OK/BAD, the expected syndrome, what came first, rank, questions; BAD also when the run
puts more or fewer boxes than the case has replies) and a summary: the
share ranked first and in the top three, and the median and largest number of
questions. Exits 1 when any case does not rank its syndrome first.

With --regenerate, every case is first written again by make_case.py from its own
"select:" lines (the replies then follow the questions the current base asks).

usage: run_cases.py VELM_KB KNOWLEDGE_DIR CASES_DIR [--regenerate] [CASE_NAME...]
"""
import json
import pathlib
import statistics
import subprocess
import sys
import tempfile

HERE = pathlib.Path(__file__).resolve().parent


def read_case(path):
    case = {"expect": None, "args": [], "replies": [], "selects": []}
    for line in path.read_text(encoding="utf-8").splitlines():
        if line.startswith("expect: "):
            case["expect"] = line[8:]
        elif line.startswith("select: "):
            case["args"] += ["--select", line[8:]]
            case["selects"].append(line[8:])
        elif line.startswith("percent: "):
            case["args"] += ["--percent", line[9:]]
        elif line.startswith("value: "):
            case["args"] += ["--value", line[7:]]
        elif line.startswith("reply:"):
            case["replies"].append(line[7:] if line.startswith("reply: ") else "")
    return case


def syndrome_files(knowledge):
    by_name = {}
    for f in (knowledge / "syndromes").glob("*.txt"):
        for line in f.read_text(encoding="utf-8").splitlines():
            if line.startswith("name: "):
                by_name[line[6:]] = f
                break
    return by_name


def run_case(velm_kb, expert, case, tmp):
    replies = pathlib.Path(tmp) / "replies.txt"
    replies.write_text("".join(r + "\n" for r in case["replies"]), encoding="utf-8")
    run = subprocess.run([velm_kb, "diagnose", "--kb", expert, *case["args"],
                          "--replies", str(replies)],
                         capture_output=True, text=True, encoding="utf-8")
    if run.returncode != 0:
        return None, 0, 0, run.stderr.strip()
    events = [json.loads(l) for l in run.stdout.splitlines() if l.strip()]
    questions = sum(1 for e in events if e["event"] == "input")
    last = events[-1] if events else {}
    if last.get("event") != "end" or last.get("reason") != "diagnosis":
        return None, 0, questions, f"ended with {last.get('event')}/{last.get('reason')}"
    ranked = [c["name"] for c in last["candidates"] if c["percent"] > 0]
    rank = ranked.index(case["expect"]) + 1 if case["expect"] in ranked else 0
    first = ranked[0] if ranked else None
    return first, rank, questions, ""


def main():
    args = [a for a in sys.argv[1:] if not a.startswith("--")]
    regenerate = "--regenerate" in sys.argv
    if len(args) < 3:
        sys.exit(__doc__)
    velm_kb, knowledge, cases_dir = args[0], pathlib.Path(args[1]), pathlib.Path(args[2])
    only = set(args[3:])
    with tempfile.TemporaryDirectory() as tmp:
        expert = str(pathlib.Path(tmp) / "expert.txt")
        build = subprocess.run([velm_kb, "build", str(knowledge), expert],
                               capture_output=True, text=True)
        if build.returncode != 0:
            sys.exit(build.stdout + build.stderr)
        files = sorted(cases_dir.glob("*.case"))
        if only:
            files = [f for f in files if f.stem in only]
        names = syndrome_files(knowledge) if regenerate else {}
        results = []
        for f in files:
            case = read_case(f)
            if regenerate:
                source = names.get(case["expect"])
                if source is None:
                    print(f"BAD {f.name}: no syndrome named {case['expect']}")
                    results.append((0, 0))
                    continue
                cmd = [sys.executable, str(HERE / "make_case.py"), velm_kb, expert,
                       str(knowledge), str(source), str(f)]
                for s in case["selects"]:
                    cmd += ["--select", s]
                subprocess.run(cmd, capture_output=True, text=True)
                case = read_case(f)
            first, rank, questions, error = run_case(velm_kb, expert, case, tmp)
            if not error and questions != len(case["replies"]):
                error = (f"the run put {questions} boxes for {len(case['replies'])} replies "
                         "(--regenerate writes them again)")
            ok = first == case["expect"] and not error
            results.append((rank, questions))
            detail = error or f"first {first}, rank {rank}, {questions} questions"
            print(f"{'OK ' if ok else 'BAD'} {f.stem}: {detail}")
        if not results:
            sys.exit("no cases")
        firsts = sum(1 for r, _ in results if r == 1)
        top3 = sum(1 for r, _ in results if 1 <= r <= 3)
        questions = [q for _, q in results]
        print(f"{len(results)} cases: {firsts} first ({100 * firsts // len(results)} %), "
              f"{top3} in the top three; questions: median "
              f"{statistics.median(questions):g}, most {max(questions)}")
        sys.exit(0 if firsts == len(results) else 1)


if __name__ == "__main__":
    main()
