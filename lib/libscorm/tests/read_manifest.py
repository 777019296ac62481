"""Reads an imsmanifest.xml back and prints what the tests compare, as JSON."""
import json
import re
import sys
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
}))
