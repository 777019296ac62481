"""python-docx writing what bench_wordml_save writes: 2000 tables of 2 x 2 cells, one text
each, a paragraph before every table; saved to the path given."""
import sys

import docx

TABLES = 2000

document = docx.Document()
for t in range(TABLES):
    document.add_paragraph("Question %d" % (t + 1))
    table = document.add_table(rows=2, cols=2)
    for r in range(2):
        for c in range(2):
            table.cell(r, c).text = "Cell %d.%d.%d" % (t + 1, r + 1, c + 1)
document.save(sys.argv[1])
