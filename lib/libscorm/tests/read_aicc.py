"""Reads the course files of an AICC package back and prints what the tests compare, as JSON."""
import csv
import json
import os
import sys

folder = sys.argv[1]


def rows(name):
    with open(os.path.join(folder, name), encoding="utf-8", newline="") as f:
        return list(csv.DictReader(f))


def read_crs(path):
    """Reads a course description by the AICC file rules, not as INI: a line whose first
    character is "[" opens a group, one starting with ";" (or "#") is a comment, a keyword
    group holds "keyword=value" lines, and the free-form group [Course_Description] holds
    text lines, each trimmed of surrounding white space."""
    groups = {}
    order = []
    current = None
    with open(path, encoding="utf-8", newline="") as f:
        lines = f.read().splitlines()
    for line in lines:
        if line.startswith("["):
            name = line.strip()
            if not name.endswith("]"):
                raise SystemExit("course.crs: malformed group header " + repr(line))
            current = name[1:-1].strip()
            if current.lower() in (g.lower() for g in order):
                raise SystemExit("course.crs: group twice: " + current)
            order.append(current)
            groups[current] = [] if current.lower() == "course_description" else {}
            continue
        if line.startswith((";", "#")) or not line.strip():
            continue
        if current is None:
            raise SystemExit("course.crs: text before the first group: " + repr(line))
        group = groups[current]
        if isinstance(group, list):
            group.append(line.strip())
        else:
            key, sep, value = line.partition("=")
            if not sep:
                raise SystemExit("course.crs: keyword line without '=': " + repr(line))
            group[key.strip()] = value.strip()
    return order, groups


sections, crs = read_crs(os.path.join(folder, "course.crs"))
au = rows("course.au")
des = rows("course.des")
cst_path = os.path.join(folder, "course.cst")
with open(cst_path, encoding="utf-8", newline="") as f:
    cst = list(csv.reader(f))[1:]
print(json.dumps({
    "total_aus": int(crs["Course"]["Total_AUs"]),
    "au_ids": [r["System_ID"] for r in au],
    "au_files": [r["File_Name"] for r in au],
    "des_ids": [r["System_ID"] for r in des],
    "des_titles": [r["Title"] for r in des],
    "des_descriptions": [r["Description"] for r in des],
    "des_columns": [len(r) for r in des],
    "cst_members": [m for row in cst for m in row[1:]],
    "crs_title": crs["Course"]["Course_Title"],
    "crs_id": crs["Course"]["Course_ID"],
    "crs_creator": crs["Course"]["Course_Creator"],
    "crs_description": crs["Course_Description"],
    "sections": sections,
}))
