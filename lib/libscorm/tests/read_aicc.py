"""Reads the course files of an AICC package back and prints what the tests compare, as JSON."""
import configparser
import csv
import json
import os
import sys

folder = sys.argv[1]


def rows(name):
    with open(os.path.join(folder, name), encoding="utf-8", newline="") as f:
        return list(csv.DictReader(f))


crs = configparser.ConfigParser(interpolation=None, allow_no_value=True)
crs.optionxform = str
with open(os.path.join(folder, "course.crs"), encoding="utf-8") as f:
    crs.read_file(f)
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
    "crs_description": list(crs["Course_Description"].keys()),
    "sections": crs.sections(),
}))
