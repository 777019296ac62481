#!/usr/bin/python3
"""Lists what a SWF movie names, one a line: every string of the constant pools of its
DoAction and DoInitAction tags (sprites included), and "export NAME" for each exported name.

    swf_strings.py MOVIE.swf
"""
import struct
import sys
import zlib


def tags(data, pos, end):
    while pos < end:
        code_len = struct.unpack_from("<H", data, pos)[0]
        pos += 2
        code, length = code_len >> 6, code_len & 0x3F
        if length == 0x3F:
            length = struct.unpack_from("<I", data, pos)[0]
            pos += 4
        if pos + length > end:
            raise ValueError("a tag runs past the end of its movie")
        yield code, data[pos:pos + length]
        pos += length
        if code == 0:
            return


def pool(actions, out):
    pos = 0
    while pos < len(actions):
        code = actions[pos]
        pos += 1
        if code == 0:
            return
        if code < 0x80:
            continue
        length = struct.unpack_from("<H", actions, pos)[0]
        pos += 2
        if code == 0x88:
            count = struct.unpack_from("<H", actions, pos)[0]
            p = pos + 2
            for _ in range(count):
                zero = actions.index(b"\0", p)
                out.append(actions[p:zero].decode("utf-8", "replace"))
                p = zero + 1
        pos += length


def walk(data, pos, end, out):
    for code, body in tags(data, pos, end):
        if code == 12:
            pool(body, out)
        elif code == 59:
            pool(body[2:], out)
        elif code == 39:
            walk(body, 4, len(body), out)
        elif code == 56:
            count = struct.unpack_from("<H", body, 0)[0]
            p = 2
            for _ in range(count):
                zero = body.index(b"\0", p + 2)
                out.append("export " + body[p + 2:zero].decode("utf-8", "replace"))
                p = zero + 1


def main():
    raw = open(sys.argv[1], "rb").read()
    if raw[:3] == b"CWS":
        raw = raw[:8] + zlib.decompress(raw[8:])
    elif raw[:3] != b"FWS":
        sys.exit("not a SWF movie")
    nbits = raw[8] >> 3
    pos = 8 + (5 + 4 * nbits + 7) // 8 + 4
    out = []
    walk(raw, pos, len(raw), out)
    sys.stdout.write("\n" + "\n".join(out) + "\n")


if __name__ == "__main__":
    main()
