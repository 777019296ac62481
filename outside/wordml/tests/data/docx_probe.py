"""Reads a .docx the way other programs do, for the tests of the writer.

docx_probe.py read DOCX          python-docx's view: page, margins, paragraphs, tables, footer
docx_probe.py xpath DOCX EXPR..  each XPath over word/document.xml, results as texts
docx_probe.py package DOCX       relationship targets that are missing, parts without a type
"""
import json
import posixpath
import sys
import zipfile

W = "http://schemas.openxmlformats.org/wordprocessingml/2006/main"


def cells(table):
    from docx.table import _Cell
    rows = []
    for tr in table._tbl.tr_lst:
        row = []
        for tc in tr.tc_lst:
            cell = _Cell(tc, table)
            row.append({"text": cell.text, "tables": [cells(t) for t in cell.tables]})
        rows.append(row)
    return rows


def read(path):
    import docx
    document = docx.Document(path)
    section = document.sections[0]
    footer = section.footer.paragraphs[0]
    return {
        "page_width": round(section.page_width.pt, 1),
        "margins": [round(m.pt, 1) for m in (section.left_margin, section.right_margin,
                                               section.top_margin, section.bottom_margin)],
        "paragraphs": [p.text for p in document.paragraphs],
        "tables": [cells(t) for t in document.tables],
        "footer": footer.text,
        "footer_alignment": int(footer.alignment) if footer.alignment is not None else None,
    }


def xpath(path, expressions):
    from lxml import etree
    with zipfile.ZipFile(path) as archive:
        root = etree.fromstring(archive.read("word/document.xml"))
    results = []
    for expression in expressions:
        found = root.xpath(expression, namespaces={"w": W})
        if not isinstance(found, list):
            found = [found]
        results.append([str(item) for item in found])
    return results


def package(path):
    from lxml import etree
    with zipfile.ZipFile(path) as archive:
        names = archive.namelist()
        types = etree.fromstring(archive.read("[Content_Types].xml"))
        ns = "{http://schemas.openxmlformats.org/package/2006/content-types}"
        defaults = {d.get("Extension").lower() for d in types.iter(ns + "Default")}
        overrides = {o.get("PartName") for o in types.iter(ns + "Override")}
        untyped = [n for n in names if n != "[Content_Types].xml" and "/" + n not in overrides
                   and n.rsplit(".", 1)[-1].lower() not in defaults]
        missing = []
        for name in names:
            if not name.endswith(".rels"):
                continue
            folder = posixpath.dirname(posixpath.dirname(name))
            rels = etree.fromstring(archive.read(name))
            for rel in rels:
                if rel.get("TargetMode") == "External":
                    continue
                target = posixpath.normpath(posixpath.join(folder, rel.get("Target")))
                if target not in names:
                    missing.append(target)
        return {"first": names[0], "untyped": untyped, "missing": missing,
                "relationships": sum(1 for n in names if n.endswith(".rels"))}


def main():
    command, path = sys.argv[1], sys.argv[2]
    if command == "read":
        result = read(path)
    elif command == "xpath":
        result = xpath(path, sys.argv[3:])
    else:
        result = package(path)
    print(json.dumps(result))


main()
