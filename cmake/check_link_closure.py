#!/usr/bin/python3
"""Whether every library and program of a build declares the libraries it uses.

    check_link_closure.py <build folder>
    check_link_closure.py --self-test

A static library's code may use only what the libraries it links (its closure: what it
declares, and what they declare in turn) define. Where it uses another library of the
project that is not in its closure, the link works only while some other library happens to
bring that one along, and only in the order that build type happens to give: a configuration
that inlines differently then fails to link. The same holds for every program and shared
library. The build folder's link-closure/ lists (written at configure time by
TessalyLinkClosure.cmake) name each target's file, objects and declared libraries; nm reads
what each object uses and what each library defines. Prints every target that uses a library
outside its closure, and every cycle among the libraries, and fails then.
"""
import collections
import concurrent.futures
import os
import re
import subprocess
import sys
import tempfile

GENEX_NAME = re.compile(r"^\$<(?:LINK_ONLY|LINK_LIBRARY:[A-Z_]+,)(.+)>$")


def declared(entry, names):
    """The target names in a declared list, as written by CMake."""
    found = []
    for item in entry.split(";"):
        item = item.strip()
        match = GENEX_NAME.match(item)
        if match:
            item = match.group(1)
        if item in names:
            found.append(item)
    return found


def read_lists(folder):
    targets = {}
    with open(os.path.join(folder, "targets.txt")) as listing:
        for line in listing:
            name, kind, path, objects = line.rstrip("\n").split("\t")
            targets[name] = (kind, path, [o for o in objects.split(";") if o.endswith(".o")])
    links = {}
    with open(os.path.join(folder, "links.txt")) as listing:
        for line in listing:
            name, own, interface = line.rstrip("\n").split("\t")
            links[name] = (own, interface)
    names = set(links)
    return targets, {name: (declared(own, names), declared(interface, names)) for name, (own, interface) in links.items()}


def closure(target, links):
    """What the target's link line holds: its own libraries, then theirs, transitively."""
    seen, todo = set(), list(links.get(target, ([], []))[0])
    while todo:
        item = todo.pop()
        if item in seen:
            continue
        seen.add(item)
        todo.extend(links.get(item, ([], []))[1])
    return seen


def symbols(paths):
    """(strong, undefined) external symbols of the object files or archives given: what they
    define that no weak copy elsewhere stands in for, and what they use without defining (a
    program's objects use nothing of a library that one of them defines for another)."""
    strong, defined, undefined = set(), set(), set()
    paths = [p for p in paths if os.path.exists(p)]
    for start in range(0, len(paths), 200):
        out = subprocess.run(["nm", "--format=posix", "--no-sort", "--extern-only"] + paths[start:start + 200],
                             capture_output=True, text=True, check=True).stdout
        for line in out.splitlines():
            parts = line.split(" ", 2)
            if len(parts) < 2 or not parts[1]:
                continue
            symbol, kind = parts[0], parts[1]
            if kind == "U":
                undefined.add(symbol)
            elif kind in "TDBRGSCVWiu":
                defined.add(symbol)
                if kind in "TDBRGSCiu":
                    strong.add(symbol)
    return strong, undefined - defined


def cycles(links, libraries):
    """The strongly connected groups of more than one library (Tarjan)."""
    index, low, stack, on, found, counter = {}, {}, [], set(), [], [0]

    def visit(v):
        index[v] = low[v] = counter[0]
        counter[0] += 1
        stack.append(v)
        on.add(v)
        for w in links.get(v, ([], []))[0]:
            if w not in libraries:
                continue
            if w not in index:
                visit(w)
                low[v] = min(low[v], low[w])
            elif w in on:
                low[v] = min(low[v], index[w])
        if low[v] == index[v]:
            group = []
            while True:
                w = stack.pop()
                on.discard(w)
                group.append(w)
                if w == v:
                    break
            if len(group) > 1:
                found.append(sorted(group))

    for v in sorted(libraries):
        if v not in index:
            visit(v)
    return found


def check(folder):
    targets, links = read_lists(folder)
    archives = {name: path for name, (kind, path, _) in targets.items() if kind == "STATIC_LIBRARY" and os.path.exists(path)}
    if not archives:
        print("no library of the build is built yet: build the tree first")
        return 1
    # Each file is read once, by a few nm at a time.
    files = {}
    for name, (kind, path, objects) in sorted(targets.items()):
        if kind == "STATIC_LIBRARY":
            if name in archives:
                files[name] = [path]
        elif objects and all(os.path.exists(o) for o in objects):
            files[name] = objects
    with concurrent.futures.ThreadPoolExecutor(max_workers=max(2, len(os.sched_getaffinity(0)))) as pool:
        read = dict(zip(files, pool.map(symbols, files.values())))
    definers = collections.defaultdict(set)
    for name in archives:
        for symbol in read[name][0]:
            definers[symbol].add(name)
    problems = []
    for name, (_, used) in sorted(read.items()):
        reach = closure(name, links) | {name}
        missing = collections.defaultdict(set)
        for symbol in used:
            owners = definers.get(symbol)
            if owners and not owners & reach:
                missing[" or ".join(sorted(owners))].add(symbol)
        for owners, used_symbols in sorted(missing.items()):
            example = sorted(used_symbols)[0]
            shown = subprocess.run(["c++filt", example], capture_output=True, text=True).stdout.strip() or example
            problems.append("%s uses %s without declaring it (%d symbols, such as %s)" % (name, owners, len(used_symbols), shown))
    checked = len(read)
    for group in cycles(links, set(archives)):
        problems.append("these libraries link each other in a cycle: %s" % ", ".join(group))
    for problem in problems:
        print(problem)
    print("%d libraries and programs checked, %d problems" % (checked, len(problems)))
    return 1 if problems else 0


def self_test():
    """A fixture of three libraries and a program, where one library uses another it does
    not declare: the check must name it, and pass once it is declared."""
    with tempfile.TemporaryDirectory() as work:
        sources = {
            "base.cpp": "int Base() { return 1; }\n",
            "middle.cpp": "int Base(); int Middle() { return Base() + 1; }\n",
            "top.cpp": "int Base(); int Middle(); int Top() { return Middle() + Base(); }\n",
            "main.cpp": "int Top(); int main() { return Top(); }\n",
            # A program that compiles one of a library's sources itself needs no link to it.
            "own_main.cpp": "int Base(); int main() { return Base(); }\n",
        }
        for name, text in sources.items():
            with open(os.path.join(work, name), "w") as source:
                source.write(text)
            subprocess.run(["c++", "-c", name, "-o", name + ".o"], cwd=work, check=True)
        for name in ("base", "middle", "top"):
            subprocess.run(["ar", "rcs", "lib%s.a" % name, name + ".cpp.o"], cwd=work, check=True)
        listing = os.path.join(work, "lists")
        os.makedirs(listing)
        with open(os.path.join(listing, "targets.txt"), "w") as out:
            for name in ("base", "middle", "top"):
                out.write("%s\tSTATIC_LIBRARY\t%s/lib%s.a\t%s/%s.cpp.o\n" % (name, work, name, work, name))
            out.write("program\tEXECUTABLE\t%s/program\t%s/main.cpp.o\n" % (work, work))
            out.write("own\tEXECUTABLE\t%s/own\t%s/own_main.cpp.o;%s/base.cpp.o\n" % (work, work, work))

        def links(top_declares):
            with open(os.path.join(listing, "links.txt"), "w") as out:
                out.write("base\t\t\n")
                out.write("middle\tbase\t$<LINK_ONLY:base>\n")
                out.write("top\t%s\t%s\n" % (top_declares, ";".join("$<LINK_ONLY:%s>" % d for d in top_declares.split(";") if d)))
                out.write("program\ttop\t\n")
                out.write("own\t\t\n")

        cases = [("middle", 1, "top uses base without declaring it"), ("middle;base", 0, None)]
        failed = False
        for top_declares, expected, text in cases:
            links(top_declares)
            run = subprocess.run([sys.executable, __file__, listing], capture_output=True, text=True)
            if run.returncode != expected or (text and text not in run.stdout) or "own uses" in run.stdout:
                print("top declaring %r: exit %d, expected %d%s\n%s" % (top_declares, run.returncode, expected,
                                                                      " naming '%s'" % text if text else "", run.stdout))
                failed = True
        # A cycle is reported even where every symbol is declared.
        with open(os.path.join(listing, "links.txt"), "a") as out:
            out.write("base\tmiddle\t$<LINK_ONLY:middle>\n")
        run = subprocess.run([sys.executable, __file__, listing], capture_output=True, text=True)
        if run.returncode != 1 or "cycle: base, middle" not in run.stdout:
            print("a cycle between base and middle went unreported:\n" + run.stdout)
            failed = True
        print("self-test " + ("failed" if failed else "passed"))
        return 1 if failed else 0


def main():
    if sys.argv[1:] == ["--self-test"]:
        return self_test()
    folder = sys.argv[1]
    if os.path.isdir(os.path.join(folder, "link-closure")):
        folder = os.path.join(folder, "link-closure")
    return check(folder)


if __name__ == "__main__":
    sys.exit(main())
