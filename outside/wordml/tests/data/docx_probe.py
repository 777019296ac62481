"""Reads a .docx the way other programs do, for the tests of the writer.

docx_probe.py read DOCX          python-docx's view: page, margins, paragraphs, tables, footer
docx_probe.py body DOCX          the body's paragraphs and tables in document order
docx_probe.py xpath DOCX EXPR..  each XPath over word/document.xml, results as texts
docx_probe.py xpath DOCX@PART EXPR..  the same over another part ("word/numbering.xml")
docx_probe.py package DOCX       relationship targets that are missing, parts without a type
docx_probe.py inline DOCX        python-docx's inline shapes: [width, height] in EMU each
docx_probe.py media DOCX FILE..  the media parts, and for each file those holding its bytes
docx_probe.py rels DOCX PART     the part's relationships as zipfile and ElementTree read them
"""
import json
import posixpath
import sys
import zipfile

W = "http://schemas.openxmlformats.org/wordprocessingml/2006/main"
NAMESPACES = {
    "w": W,
    "r": "http://schemas.openxmlformats.org/officeDocument/2006/relationships",
    "wp": "http://schemas.openxmlformats.org/drawingml/2006/wordprocessingDrawing",
    "a": "http://schemas.openxmlformats.org/drawingml/2006/main",
    "pic": "http://schemas.openxmlformats.org/drawingml/2006/picture",
    "wps": "http://schemas.microsoft.com/office/word/2010/wordprocessingShape",
}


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


def body(path):
    import docx
    from docx.table import Table
    from docx.text.paragraph import Paragraph
    document = docx.Document(path)
    blocks = []
    for child in document.element.body.iterchildren():
        tag = child.tag.rpartition("}")[2]
        if tag == "p":
            blocks.append({"kind": "p", "text": Paragraph(child, document).text})
        elif tag == "tbl":
            blocks.append({"kind": "tbl", "rows": cells(Table(child, document))})
    return blocks


def xpath(path, expressions):
    from lxml import etree
    path, _, part = path.partition("@")
    with zipfile.ZipFile(path) as archive:
        root = etree.fromstring(archive.read(part or "word/document.xml"))
    results = []
    for expression in expressions:
        found = root.xpath(expression, namespaces=NAMESPACES)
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


def inline(path):
    import docx
    return [[shape.width, shape.height] for shape in docx.Document(path).inline_shapes]


def media(path, files):
    with zipfile.ZipFile(path) as archive:
        parts = {n: archive.read(n) for n in archive.namelist() if n.startswith("word/media/")}
    result = {"parts": sorted(parts), "holding": []}
    for name in files:
        with open(name, "rb") as f:
            data = f.read()
        result["holding"].append(sorted(n for n, b in parts.items() if b == data))
    return result


def rels(path, part):
    import xml.etree.ElementTree as ElementTree
    name = posixpath.join(posixpath.dirname(part), "_rels", posixpath.basename(part) + ".rels")
    with zipfile.ZipFile(path) as archive:
        root = ElementTree.fromstring(archive.read(name))
    return [{key: rel.get(key) for key in ("Id", "Type", "Target", "TargetMode")} for rel in root]


def main():
    command, path = sys.argv[1], sys.argv[2]
    if command == "read":
        result = read(path)
    elif command == "body":
        result = body(path)
    elif command == "xpath":
        result = xpath(path, sys.argv[3:])
    elif command == "inline":
        result = inline(path)
    elif command == "media":
        result = media(path, sys.argv[3:])
    elif command == "rels":
        result = rels(path, sys.argv[3])
    else:
        result = package(path)
    print(json.dumps(result))


main()
