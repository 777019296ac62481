"""Reads an imsmanifest.xml back and prints what the tests compare, as JSON."""
import json
import os
import re
import sys
import urllib.parse
import xml.etree.ElementTree as ET

path = sys.argv[1]
text = open(path, encoding="utf-8").read()
root = ET.parse(path).getroot()


def local(tag):
    return tag.rsplit("}", 1)[-1]


def find_all(node, name):
    return [e for e in node.iter() if local(e.tag) == name]


def first(node, name):
    found = find_all(node, name)
    return found[0] if found else None


package = os.path.dirname(os.path.abspath(path))
XSI = "{http://www.w3.org/2001/XMLSchema-instance}schemaLocation"
pairs = (root.get(XSI) or "").split()
schema_locations = [[pairs[i], pairs[i + 1]] for i in range(0, len(pairs) - 1, 2)]


def references(name):
    """The files a schema file names: its imports and includes, and a DOCTYPE's system id."""
    text = open(os.path.join(package, name), encoding="utf-8").read()
    found = re.findall(r'<\s*(?:xsd?:)?(?:import|include|redefine)\b[^>]*?schemaLocation\s*=\s*"([^"]+)"', text)
    found += re.findall(r'<!DOCTYPE[^>]*?"([^"]+\.dtd)"', text)
    return found


# Every schema file the manifest names, and each one those name in turn, must be in the package.
missing_schema_files = []
seen = set()
todo = [file for _, file in schema_locations]
while todo:
    name = todo.pop()
    if name in seen:
        continue
    seen.add(name)
    if not os.path.isfile(os.path.join(package, name)):
        missing_schema_files.append(name)
        continue
    if name.endswith(".xsd"):
        todo.extend(references(name))

organization = first(root, "organization")
item = first(organization, "item")
resource = first(root, "resource")
general = first(root, "general")
time = first(root, "typicallearningtime") or first(root, "typicalLearningTime")
keywords = [list(k)[0].text for k in general if local(k.tag) == "keyword"] if general is not None else []
print(json.dumps({
    "start_tag": re.search(r"<manifest\b[^>]*>", text).group(0),
    "identifier": root.get("identifier"),
    "schemaversion": first(root, "schemaversion").text,
    "meta_metadata": first(root, "metaMetadata") is not None,
    "metadata_schemas": [e.text for e in find_all(root, "metadataSchema")],
    "organization_children": [local(c.tag) for c in organization],
    "organization_title": first(organization, "title").text or "",
    "item_title": None if first(item, "title") is None else (first(item, "title").text or ""),
    "general_children": len(list(general)) if general is not None else -1,
    "keywords": keywords,
    "learning_time": list(time)[0].text if time is not None else None,
    "resource_href": resource.get("href"),
    "hrefs": [f.get("href") for f in resource if local(f.tag) == "file"],
    "schema_locations": schema_locations,
    "schema_files_checked": sorted(seen),
    "missing_schema_files": sorted(missing_schema_files),
    # Each href decoded as a URI path, which must name a file of the package.
    "hrefs_not_in_package": [h for h in [resource.get("href")] + [f.get("href") for f in resource if local(f.tag) == "file"]
                             if not os.path.isfile(os.path.join(package, urllib.parse.unquote(h)))],
}))
