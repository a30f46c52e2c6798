#!/usr/bin/env python3
"""Writes resources/CommandPrompts.inc, the string table of command prompts, from the definition text.

Usage: gen_prompt_table.py DEFINITION.md... [--out OUTPUT_DIR]

Each command's entry is its status-bar prompt and, after a line break, its tool tip. Entries are read
from the command tables (a column of prompts beside a column of command numbers) and from the few
sentences that give a command's prompt in words. Where a command is given more than once, the fuller
entry wins; entries whose prompts differ stop the script. The output is committed; the build does
not run this script.
"""
import re
import sys
from pathlib import Path

QUOTED = r'"(?:[^"\\]|\\.)*"'
ONE_TEXT = re.compile(r"(" + QUOTED + r")(?: \([^()\"]*\))?")
TWO_TEXTS = re.compile(r"(" + QUOTED + r"), (" + QUOTED + r")")
ID_LIST = re.compile(r"\d+(?:, *\d+)*")
ID_HEADERS = {"id", "command", "command id", "program command", "message or command"}
SENTENCE = re.compile(r"\bcommand (\d+)[,;] (?:prompt|status text) (" + QUOTED + r")")
# A list in words: commands 898 ("prompt\ntip"), 911 ("prompt\ntip") ...
LISTED = re.compile(r"\bcommands? (\d+(?: \(" + QUOTED + r"\)(?:,| and)? ?\d*)*)")
LISTED_ONE = re.compile(r"(\d+) \((" + QUOTED + r")\)")
SEPARATOR_ROW = re.compile(r"^\|[-| :]+\|$")
# One cell for several commands: "text" (773, 789), none (1396); ...
PER_COMMAND = re.compile(r"(" + QUOTED + r"|none) \((\d+(?:, \d+)*)\)")


def cells(line):
    return [cell.strip() for cell in line.strip().strip("|").split("|")]


def unquote(text):
    return text[1:-1].replace('\\"', '"')


def prompt_column(headers, intro):
    """Index of the column holding string-table texts, and whether two texts mean prompt and tip."""
    for index, header in enumerate(headers):
        if "prompt" in header or "string-table text" in header:
            return index, "tool tip" in header or "status text" in header
        if header == "what it is" and headers[0] == "message or command":
            return index, False
        if header == "text" and "string-table prompt" in intro:
            return index, False
    return -1, False


def entry_of(cell, pair_is_tip):
    match = ONE_TEXT.fullmatch(cell)
    if match:
        return unquote(match.group(1))
    match = TWO_TEXTS.fullmatch(cell)
    if match and pair_is_tip:
        return unquote(match.group(1)) + "\\n" + unquote(match.group(2))
    return None  # "none", alternatives, descriptions


def per_command_entries(cell):
    parts = []
    at = 0
    for match in PER_COMMAND.finditer(cell):
        if cell[at:match.start()] not in ("", ", ", "; "):
            return []
        at = match.end()
        if match.group(1) != "none":
            parts.append((match.group(2), unquote(match.group(1))))
    return parts if at == len(cell) else []


def table_entries(lines):
    intro = ""
    i = 0
    while i < len(lines):
        line = lines[i]
        if not (line.startswith("|") and i + 1 < len(lines) and SEPARATOR_ROW.match(lines[i + 1])):
            if line.strip():
                intro = line
            i += 1
            continue
        headers = [h.lower() for h in cells(line)]
        ids = next((k for k, h in enumerate(headers) if h in ID_HEADERS), -1)
        texts, pair_is_tip = prompt_column(headers, intro)
        i += 2
        while i < len(lines) and lines[i].startswith("|"):
            row = cells(lines[i])
            i += 1
            if ids < 0 or texts < 0 or len(row) != len(headers) or not ID_LIST.fullmatch(row[ids]):
                continue
            parts = per_command_entries(row[texts])
            if parts:
                for commands, entry in parts:
                    for command in commands.split(","):
                        yield int(command), entry
                continue
            entry = entry_of(row[texts], pair_is_tip)
            if entry is not None:
                for command in row[ids].split(","):
                    yield int(command), entry


def sentence_entries(text):
    for match in SENTENCE.finditer(text):
        yield int(match.group(1)), unquote(match.group(2))
    for match in LISTED.finditer(text):
        for one in LISTED_ONE.finditer(match.group(1)):
            entry = unquote(one.group(2))
            if "\\n" in entry:
                yield int(one.group(1)), entry


def first_line(entry):
    return entry.split("\\n", 1)[0]


def merge(found, command, entry, where):
    known = found.get(command)
    if known is None:
        found[command] = (entry, where)
        return
    if first_line(known[0]) != first_line(entry):
        sys.exit("command %d: %r (%s) and %r (%s) differ" % (command, known[0], known[1], entry, where))
    if len(entry) > len(known[0]):
        found[command] = (entry, where)


def c_string(text):
    out = []
    at = 0
    while at < len(text):
        ch = text[at]
        if text.startswith("\\n", at):
            out.append("\\n")
            at += 2
            continue
        if ch in "\"\\":
            out.append("\\" + ch)
        elif ord(ch) < 0x80:
            out.append(ch)
        else:
            # Text is held in the system code page.
            out.append("".join("\\x%02X" % b for b in ch.encode("cp1252")) + '""')
        at += 1
    return '"' + "".join(out) + '"'


def main():
    args = sys.argv[1:]
    out_dir = Path(__file__).resolve().parent.parent / "resources"
    if "--out" in args:
        at = args.index("--out")
        out_dir = Path(args[at + 1])
        del args[at:at + 2]
    if not args:
        sys.exit(__doc__)
    found = {}
    for name in args:
        text = Path(name).read_text(encoding="utf-8")
        for command, entry in table_entries(text.splitlines()):
            merge(found, command, entry, name)
        for command, entry in sentence_entries(text):
            merge(found, command, entry, name)
    if len(found) < 300:
        sys.exit("only %d prompts found" % len(found))
    lines = ["// Generated by scripts/gen_prompt_table.py; do not edit.\n", "// command, prompt \\n tool tip\n"]
    for command in sorted(found):
        lines.append("{%d, %s},\n" % (command, c_string(found[command][0])))
    (out_dir / "CommandPrompts.inc").write_text("".join(lines), encoding="ascii")


if __name__ == "__main__":
    main()
