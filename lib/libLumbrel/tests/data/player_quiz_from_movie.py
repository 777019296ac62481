"""Reads an AS2 movie description: joins the quiz code's string literals (`var s = "...";`, the
`return "...";` of its initDesc functions, or the `s += "...";` of earlier movies) into
the player quiz XML (written to the second argument), and checks that every asset src of that
quiz (equations aside) is the name of an object that the description exports. Prints what is missing; exits 1
when anything is."""
import re
import sys
import xml.etree.ElementTree as ET

ESCAPES = {'n': '\n', 'r': '\r', 't': '\t', 'b': '\b', 'f': '\f', '"': '"', "'": "'", '\\': '\\'}


def literal_units(body):
    """The UTF-16 code units of a literal's text, so that a pair cut between literals joins."""
    units = []
    i = 0
    while i < len(body):
        c = body[i]
        if c != '\\':
            units.extend(memoryview(c.encode('utf-16-le')).cast('H'))
            i += 1
            continue
        e = body[i + 1]
        if e == 'u':
            units.append(int(body[i + 2:i + 6], 16))
            i += 6
        elif e == 'x':
            units.append(int(body[i + 2:i + 4], 16))
            i += 4
        else:
            units.append(ord(ESCAPES[e]))
            i += 2
    return units


def main(movie_path, quiz_path):
    movie = ET.parse(movie_path).getroot()
    units = []
    for script in movie.iter('actionScript'):
        for body in re.findall(r'(?:(?<![A-Za-z_])s \+=|\bvar s =|\breturn) "((?:[^"\\]|\\.)*)";', script.text or ''):
            units.extend(literal_units(body))
    text = b''.join(u.to_bytes(2, 'little') for u in units).decode('utf-16-le')
    with open(quiz_path, 'w', encoding='utf-8') as out:
        out.write(text)

    names = {}
    for element in movie.iter():
        if 'id' in element.attrib and 'name' in element.attrib:
            names[element.attrib['id']] = element.attrib['name']
    exported = {names.get(e.attrib['objectId']) for e in movie.iter('export')}

    quiz = ET.fromstring(text.encode('utf-8'))
    ns = '{http://www.torvane.com/lumbrel/quiz/1}'
    assets = quiz.find(ns + 'assets')
    # Equations carry only their record: the player draws them from it.
    sources = [a.attrib['src'] for a in (assets if assets is not None else [])
               if 'src' in a.attrib and a.tag != ns + 'equation']
    missing = [s for s in sources if s not in exported]
    for s in missing:
        print('not exported: ' + s)
    print('assets: %d' % len(sources))
    return 1 if missing or not sources else 0


if __name__ == '__main__':
    sys.exit(main(sys.argv[1], sys.argv[2]))
