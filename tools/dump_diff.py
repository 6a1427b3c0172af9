#!/usr/bin/env python3
"""Names how two scene dumps (`underfoot --dump-scene`) differ, entity by entity.

    python3 tools/dump_diff.py ORIGINAL.json COPY.json [--limit N]

Prints up to N differences (default 3) as "entity 'PATH': what", and exits 1
when the dumps differ, 0 when they are the same.
"""
import json
import sys


def flatten(dump):
    """Entity path -> the entities at that path (names may repeat), children left out."""
    out = {}
    stack = list(reversed(dump.get("entities", [])))
    while stack:
        e = stack.pop()
        stack.extend(reversed(e.get("children", [])))
        out.setdefault(e.get("path", "?"), []).append({k: v for k, v in e.items() if k != "children"})
    return out


def entity_difference(a, b):
    for key in ("name", "tag", "layer", "active", "activeInHierarchy", "position", "rotation", "scale"):
        if a.get(key) != b.get(key):
            return f"{key} {json.dumps(b.get(key))} instead of {json.dumps(a.get(key))}"
    types_a = [c["type"] for c in a.get("components", [])]
    types_b = [c["type"] for c in b.get("components", [])]
    if types_a != types_b:
        return f"components [{', '.join(types_b)}] instead of [{', '.join(types_a)}]"
    for ca, cb in zip(a["components"], b["components"]):
        if ca.get("enabled") != cb.get("enabled"):
            return f"{ca['type']} enabled {cb.get('enabled')} instead of {ca.get('enabled')}"
        fa, fb = ca.get("fields", {}), cb.get("fields", {})
        for field in list(fa) + [f for f in fb if f not in fa]:
            if fa.get(field) != fb.get(field):
                return f"{ca['type']}.{field} {json.dumps(fb.get(field))} instead of {json.dumps(fa.get(field))}"
    return None


def differences(original, copy):
    a, b = flatten(original), flatten(copy)
    out = []
    if original.get("scene") != copy.get("scene"):
        out.append(f"scene name {json.dumps(copy.get('scene'))} instead of {json.dumps(original.get('scene'))}")
    for path in list(a) + [p for p in b if p not in a]:
        ea, eb = a.get(path, []), b.get(path, [])
        if len(ea) != len(eb):
            out.append(f"entity '{path}': {len(eb)} in the copy, {len(ea)} in the original")
            continue
        for x, y in zip(ea, eb):
            what = entity_difference(x, y)
            if what:
                out.append(f"entity '{path}': {what}")
                break
    return out


def main(argv):
    limit = 3
    args = list(argv)
    if "--limit" in args:
        i = args.index("--limit")
        limit = int(args[i + 1])
        del args[i:i + 2]
    if len(args) != 2:
        print(__doc__.strip(), file=sys.stderr)
        return 2
    dumps = []
    for path in args:
        try:
            with open(path, encoding="utf-8") as f:
                dumps.append(json.load(f))
        except (OSError, ValueError) as e:
            print(f"dump_diff: cannot read {path}: {e}", file=sys.stderr)
            return 2
    found = differences(*dumps)
    for line in found[:limit]:
        print(line)
    if len(found) > limit:
        print(f"... and {len(found) - limit} more")
    return 1 if found else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
