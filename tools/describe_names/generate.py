#!/usr/bin/env python3
"""Writes the skill and item name tables and the self-cast skill list of the translator (TSV) from rAthena's databases.

The key lists and the fixed names are kept beside this script; every other name comes from the
databases: skill descriptions from skill_db.yml (renewal first, then pre-renewal) and item names from
the item databases (pre-renewal first, then renewal for the ids that pre-renewal lacks: renewal renamed
many classic items, and the descriptions keep the classic names). Usage: generate.py RATHENA_DIR OUTPUT_DIR
"""
import os
import sys

import yaml

HERE = os.path.dirname(os.path.abspath(__file__))


def read_tsv(path):
    with open(path, encoding="utf-8") as f:
        lines = f.read().splitlines()
    return [line.split("\t") for line in lines[1:] if line]


def read_body(path):
    if not os.path.exists(path):
        return []
    with open(path, encoding="utf-8") as f:
        doc = yaml.load(f, Loader=getattr(yaml, "CSafeLoader", yaml.SafeLoader))
    return (doc or {}).get("Body") or []


def clean(name, max_length):
    """ASCII only, no double quotes or backslashes, single blanks, at most max_length characters."""
    name = str(name).encode("ascii", "ignore").decode("ascii")
    name = name.replace('"', "").replace("\\", "")
    name = " ".join(name.split())
    return name[:max_length].rstrip()


def first_found(editions, file_names, key_field, value_field):
    found = {}
    for edition in editions:
        for file_name in file_names:
            for entry in read_body(os.path.join(edition, file_name)):
                key, value = entry.get(key_field), entry.get(value_field)
                if key is not None and value and key not in found:
                    found[key] = value
    return found


def skill_rows(rathena):
    keys = [line.strip() for line in open(os.path.join(HERE, "skill_keys.txt"), encoding="utf-8") if line.strip()]
    fixed = dict(read_tsv(os.path.join(HERE, "skill_fixed_names.tsv")))
    editions = [os.path.join(rathena, "re"), os.path.join(rathena, "pre-re")]
    described = first_found(editions, ["skill_db.yml"], "Name", "Description")
    rows = []
    for key in keys:
        name = fixed.get(key) or clean(described.get(key, ""), 60)
        if not name:
            name = " ".join(part.capitalize() for part in key.split("_")[1:]) or key
        rows.append((key, name))
    return rows


def self_cast_rows(rathena):
    """The skills of the name table that an auto-spell without a target flag casts on the wearer:
    rAthena's support skills, and self skills that may target the caster."""
    keys = [line.strip() for line in open(os.path.join(HERE, "skill_keys.txt"), encoding="utf-8") if line.strip()]
    entries = {}
    for edition in [os.path.join(rathena, "re"), os.path.join(rathena, "pre-re")]:
        for entry in read_body(os.path.join(edition, "skill_db.yml")):
            entries.setdefault(entry.get("Name"), entry)
    rows = []
    for key in keys:
        entry = entries.get(key) or {}
        flags = entry.get("Flags") or {}
        target = entry.get("TargetType")
        if target == "Support" or (target == "Self" and not flags.get("NoTargetSelf")):
            rows.append((key,))
    return rows


def item_rows(rathena):
    ids = []
    for first, last in read_tsv(os.path.join(HERE, "item_id_runs.tsv")):
        ids.extend(range(int(first), int(last) + 1))
    fixed = {int(k): v for k, v in read_tsv(os.path.join(HERE, "item_fixed_names.tsv"))}
    editions = [os.path.join(rathena, "pre-re"), os.path.join(rathena, "re")]
    files = ["item_db_equip.yml", "item_db_etc.yml", "item_db_usable.yml"]
    named = first_found(editions, files, "Id", "Name")
    rows = []
    for item_id in ids:
        name = fixed.get(item_id) or clean(named.get(item_id, ""), 40)
        if len(name) < 3:
            name = "Item #%d" % item_id
        rows.append((str(item_id), name))
    return rows


def write_tsv(path, header, rows):
    with open(path, "w", encoding="utf-8", newline="\n") as f:
        f.write("\t".join(header) + "\n")
        for row in rows:
            f.write("\t".join(row) + "\n")


def main():
    if len(sys.argv) != 3:
        sys.exit(__doc__)
    rathena, out = sys.argv[1], sys.argv[2]
    write_tsv(os.path.join(out, "skill_names.tsv"), ["key", "name"], skill_rows(rathena))
    write_tsv(os.path.join(out, "item_names.tsv"), ["id", "name"], item_rows(rathena))
    write_tsv(os.path.join(out, "self_cast_skills.tsv"), ["key"], self_cast_rows(rathena))


if __name__ == "__main__":
    main()
