#!/usr/bin/env python3
"""Writes the index of the engine assembly's C# API as one Markdown file.

    generate_api_index.py SOURCE_ROOT OUTPUT.md [--check]

Every public class, struct, enum and interface of the engine assembly, with its public members and
their signatures, from the managed sources (Managed/EngineApi) and the internal-call registry
(Runtime/Export/InternalCallRegistry.txt, whose members the build generates as C# declarations).
With --check nothing is written: the exit status is 1, with a message, when OUTPUT.md is not what
the sources give.
"""

import argparse
import os
import re
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import generate_bindings  # noqa: E402  (the registry's own parser)

REGISTRY = "Runtime/Export/InternalCallRegistry.txt"
SOURCES = "Managed/EngineApi"
TYPE_HEADER = re.compile(r"\b(class|struct|enum|interface)\s+([A-Za-z_][A-Za-z0-9_]*)")
ATTRIBUTES = re.compile(r"^\s*(\[[^\[\]]*(\[[^\[\]]*\][^\[\]]*)*\]\s*)+")
SPACES = re.compile(r"\s+")


class TypeEntry:
    def __init__(self, full_name, kind):
        self.full_name = full_name
        self.kind = kind
        self.public = False
        self.declaration = None  # as written, with its base types
        self.members = []  # in source order, each once

    def add(self, member):
        if member not in self.members:
            self.members.append(member)


def strip_comments_and_strings(text):
    """The source with comments and preprocessor lines removed and string and character literals
    emptied, so that braces and semicolons inside them do not count."""
    out = []
    i = 0
    length = len(text)
    while i < length:
        c = text[i]
        line_start = i == 0 or text[i - 1] == "\n"
        if c == "#" and (line_start or text[text.rfind("\n", 0, i) + 1:i].strip() == ""):
            end = text.find("\n", i)
            i = length if end < 0 else end
        elif text.startswith("//", i):
            end = text.find("\n", i)
            i = length if end < 0 else end
        elif text.startswith("/*", i):
            end = text.find("*/", i + 2)
            i = length if end < 0 else end + 2
        elif c == '@' and i + 1 < length and text[i + 1] == '"':
            end = i + 2
            while end < length:
                if text[end] == '"' and (end + 1 >= length or text[end + 1] != '"'):
                    break
                end += 2 if text[end] == '"' else 1
            out.append('""')
            i = end + 1
        elif c in "\"'":
            end = i + 1
            while end < length and text[end] != c:
                end += 2 if text[end] == "\\" else 1
            out.append(c + c)
            i = end + 1
        else:
            out.append(c)
            i += 1
    return "".join(out)


def clean(text):
    text = ATTRIBUTES.sub("", text.strip())
    return SPACES.sub(" ", text).strip()


def is_public(header, in_interface):
    words = header.replace("(", " ").split()
    return in_interface or "public" in words[:6]


def member_signature(header, body):
    """A member's signature from its declaration (and body, for a property's accessors)."""
    header = clean(header)
    if "=>" in header:
        header = header.split("=>", 1)[0].strip()
    depth = 0
    for index, c in enumerate(header):
        depth += c in "(<[" and 1 or 0
        depth -= c in ")>]" and 1 or 0
        if c == "=" and depth == 0 and header[index + 1:index + 2] != "=" and header[index - 1:index] not in "=!<>":
            header = header[:index].strip()
            break
    if body is not None and "(" not in header and "operator" not in header.split():
        accessors = [a for a in ("get", "set") if re.search(r"(^|[\s;}\]])%s\s*[{;]" % a, body)]
        header += " { " + " ".join(a + ";" for a in accessors) + " }"
    return header


def scan_file(path, types):
    with open(path, encoding="utf-8") as source:
        text = strip_comments_and_strings(source.read())
    # Contexts: ("namespace", name), ("type", TypeEntry), ("body", None).
    stack = []
    start = 0
    i = 0
    length = len(text)

    def namespace():
        return ".".join(name for kind, name in stack if kind == "namespace")

    def current_type():
        for kind, entry in reversed(stack):
            if kind == "type":
                return entry
            if kind == "body":
                return None
        return None

    while i < length:
        c = text[i]
        if c == "{":
            header = text[start:i]
            owner = current_type()
            in_body = stack and stack[-1][0] == "body"
            bare = ATTRIBUTES.sub("", header)
            match = TYPE_HEADER.search(bare) if not in_body else None
            words = clean(header).split()
            if not in_body and words[:1] == ["namespace"]:
                stack.append(("namespace", words[1]))
            elif match and "(" not in bare.split(match.group(0))[0] and (owner is None or owner.kind != "enum"):
                prefix = owner.full_name if owner is not None else namespace()
                full_name = (prefix + "." if prefix else "") + match.group(2)
                entry = types.setdefault(full_name, TypeEntry(full_name, match.group(1)))
                entry.public = entry.public or is_public(header, False)
                declared = clean(header)
                if entry.declaration is None or (":" in declared and ":" not in entry.declaration):
                    entry.declaration = declared
                if owner is not None and owner.public and entry.public:
                    owner.add("%s %s" % (match.group(1), match.group(2)))
                stack.append(("type", entry))
            else:
                # A member with a body: keep its body's text for a property's accessors.
                depth = 1
                end = i + 1
                while end < length and depth:
                    depth += {"{": 1, "}": -1}.get(text[end], 0)
                    end += 1
                if owner is not None and stack[-1][0] == "type" and owner.kind != "enum" and \
                        is_public(header, owner.kind == "interface"):
                    owner.add(member_signature(header, text[i + 1:end - 1]))
                i = end
                start = i
                continue
            start = i + 1
        elif c == "}":
            owner = current_type()
            if owner is not None and owner.kind == "enum" and stack[-1][0] == "type":
                for value in text[start:i].split(","):
                    value = clean(value)
                    if value:
                        owner.add(value)
            if stack:
                stack.pop()
            start = i + 1
        elif c == ";":
            owner = current_type()
            header = text[start:i]
            if owner is not None and stack[-1][0] == "type" and owner.kind != "enum" and clean(header) and \
                    is_public(header, owner.kind == "interface"):
                owner.add(member_signature(header, None))
            start = i + 1
        i += 1


def scan_registry(path, types):
    generate_bindings.parse(path)  # refuses a registry the build would refuse
    current = None
    kind = "class"
    for raw in open(path, encoding="utf-8").read().splitlines():
        text = raw.split("#", 1)[0].strip()
        keyword, _, rest = text.partition(" ")
        if keyword == "class":
            current = rest.split()[0]
            kind = "struct" if "struct" in rest.split()[1:] else "class"
            continue
        if keyword in ("assembly", "include", "value", "object", "managed", "enum", "unit") or not text:
            continue
        if current is None:
            continue
        entry = types.setdefault(current, TypeEntry(current, kind))
        declaration = text.split(" = ", 1)[0] if "{" not in text else text
        words = declaration.split()
        if "public" not in words[:4]:
            continue
        match = generate_bindings.PROPERTY.match(text)
        if match:
            accessors = [a.strip().split()[0] for a in match.group(4).split(";") if a.strip()]
            modifiers = " ".join(generate_bindings.split_modifiers(match.group(1), 0))
            entry.add("%s %s %s { %s }" % (modifiers, match.group(2), match.group(3),
                                                   " ".join(a + ";" for a in accessors)))
            continue
        match = generate_bindings.METHOD.match(text)
        if match:
            name = match.group(3)
            modifiers = generate_bindings.split_modifiers(match.group(1), 0)
            return_type = (match.group(2) or "").strip()
            if name == ".ctor":
                if return_type in generate_bindings.MODIFIERS:
                    modifiers.append(return_type)
                name, return_type = current.rsplit(".", 1)[-1], ""
            parameters = clean(match.group(4))
            entry.add(clean("%s %s %s(%s)" % (" ".join(modifiers), return_type, name, parameters)))


def member_key(signature):
    """Sorts members by name, then by signature."""
    before = signature.split("(", 1)[0].split("{", 1)[0].split()
    return (before[-1] if before else signature, signature)


def index_text(types):
    out = ["# C# API of the engine assembly", "",
           "Generated by `Tools/Bindings/generate_api_index.py` from `%s` and the sources in `%s`: every public"
           % (REGISTRY, SOURCES),
           "type of `TavikEngine.dll` with its public members. Do not edit: regenerate with",
           "`python3 Tools/Bindings/generate_api_index.py . Managed/API.md` (a test fails while this file is stale).",
           ""]
    public = sorted((entry for entry in types.values() if entry.public), key=lambda entry: entry.full_name)
    out.append("Types:")
    out.append("")
    out.extend("- [%s](#%s)" % (entry.full_name, anchor(entry.full_name)) for entry in public)
    out.append("")
    for entry in public:
        out.append("## %s" % entry.full_name)
        out.append("")
        out.append("`%s`" % (entry.declaration or "%s %s" % (entry.kind, entry.full_name.rsplit(".", 1)[-1])))
        out.append("")
        if entry.members:
            out.append("```")
            # Enum values keep their order; other members go by name.
            out.extend(entry.members if entry.kind == "enum" else sorted(entry.members, key=member_key))
            out.append("```")
            out.append("")
    return "\n".join(out)


def anchor(name):
    return re.sub(r"[^a-z0-9 -]", "", name.lower()).replace(" ", "-")


def build_index(root):
    types = {}
    folder = os.path.join(root, SOURCES)
    for directory, subdirectories, files in os.walk(folder):
        subdirectories.sort()
        for name in sorted(files):
            if name.endswith(".cs"):
                scan_file(os.path.join(directory, name), types)
    # A class that only the registry declares is generated without an access modifier: not public.
    scan_registry(os.path.join(root, REGISTRY), types)
    return index_text(types)


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("root", help="the source tree")
    parser.add_argument("output", help="the Markdown file")
    parser.add_argument("--check", action="store_true", help="compare instead of writing")
    arguments = parser.parse_args()
    try:
        text = build_index(arguments.root)
    except generate_bindings.RegistryError as error:
        sys.stderr.write("%s: %s\n" % (REGISTRY, error))
        return 1
    output = arguments.output if os.path.isabs(arguments.output) else os.path.join(arguments.root, arguments.output)
    if arguments.check:
        current = open(output, encoding="utf-8").read() if os.path.exists(output) else None
        if current != text:
            sys.stderr.write("%s is stale: regenerate it with python3 Tools/Bindings/generate_api_index.py %s %s\n"
                             % (arguments.output, arguments.root, arguments.output))
            return 1
        return 0
    with open(output, "w", encoding="utf-8") as out:
        out.write(text)
    return 0


if __name__ == "__main__":
    sys.exit(main())
