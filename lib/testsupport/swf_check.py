#!/usr/bin/python3
"""Reads a SWF with yaswfp and prints what the engine's tests check, as JSON.

yaswfp leaves some tags raw (DefineBitsLossless2, DefineBitsJPEG3, ExportAssets and others);
those are decoded here. Besides the tags it reports every tag yaswfp failed to read, and every
character that is defined twice or used before its definition.
"""

import base64
import io
import json
import struct
import sys
import zlib

from yaswfp import swfparser

DEFINITIONS = {
    "DefineShape", "DefineShape2", "DefineShape3", "DefineShape4", "DefineBits", "DefineBitsJPEG2",
    "DefineBitsJPEG3", "DefineBitsJPEG4", "DefineBitsLossless", "DefineBitsLossless2", "DefineSprite",
    "DefineSound", "DefineVideoStream", "DefineFont", "DefineFont2", "DefineFont3", "DefineFont4",
    "DefineText", "DefineText2", "DefineEditText", "DefineButton", "DefineButton2", "DefineMorphShape",
    "DefineBinaryData",
}


def signed(value, bits):
    if not bits or value is None:
        return 0
    return value - (1 << bits) if value & (1 << (bits - 1)) else value


def matrix(m):
    out = {"scaleX": 65536, "scaleY": 65536, "rotateSkew0": 0, "rotateSkew1": 0}
    if m.HasScale:
        out["scaleX"] = signed(m.ScaleX, m.NScaleBits)
        out["scaleY"] = signed(m.ScaleY, m.NScaleBits)
    if m.HasRotate:
        out["rotateSkew0"] = signed(m.RotateSkew0, m.NRotateBits)
        out["rotateSkew1"] = signed(m.RotateSkew1, m.NRotateBits)
    out["translateX"] = signed(m.TranslateX, m.NTranslateBits)
    out["translateY"] = signed(m.TranslateY, m.NTranslateBits)
    out["translateBits"] = m.NTranslateBits
    return out


def cxform(c):
    out = {"nbits": c.NBits}
    names = ["Red", "Green", "Blue", "Alpha"]
    for n in names:
        out["mult" + n] = signed(getattr(c, n + "MultTerm"), c.NBits) if c.HasMultTerms else 256
        out["add" + n] = signed(getattr(c, n + "AddTerm"), c.NBits) if c.HasAddTerms else 0
    return out


def paths(records):
    """The outlines of a shape in twips, curves cut into eight straight pieces, each with the
    fill and line style it is drawn with (1-based, 0 for none)."""
    out = []
    fill = line = 0
    x = y = 0
    current = None
    for r in records:
        if r.TypeFlag == 0:
            if getattr(r, "StateFillStyle1", 0):
                fill = r.FillStyle1
            if getattr(r, "StateLineStyle", 0):
                line = r.LineStyle
            if getattr(r, "StateMoveTo", 0):
                x, y = r.MoveDeltaX, r.MoveDeltaY
                current = {"fill": fill, "line": line, "points": [[x, y]]}
                out.append(current)
            continue
        if current is None:
            current = {"fill": fill, "line": line, "points": [[x, y]]}
            out.append(current)
        if r.StraightFlag:
            x += getattr(r, "DeltaX", 0) or 0
            y += getattr(r, "DeltaY", 0) or 0
            current["points"].append([x, y])
        else:
            cx, cy = x + r.ControlDeltaX, y + r.ControlDeltaY
            ax, ay = cx + r.AnchorDeltaX, cy + r.AnchorDeltaY
            for k in range(1, 9):
                t = k / 8
                current["points"].append([(1 - t) ** 2 * x + 2 * (1 - t) * t * cx + t * t * ax,
                                          (1 - t) ** 2 * y + 2 * (1 - t) * t * cy + t * t * ay])
            x, y = ax, ay
    return out


def first_u16(payload):
    return struct.unpack("<H", payload[:2])[0] if len(payload) >= 2 else None


class Checker:
    def __init__(self):
        self.defined = set()
        self.errors = []

    def define(self, ident, name):
        if ident in self.defined:
            self.errors.append("%s defines %d again" % (name, ident))
        self.defined.add(ident)

    def use(self, ident, name):
        if ident not in self.defined:
            self.errors.append("%s uses %d before its definition" % (name, ident))

    def tags(self, tags):
        return [self.tag(t) for t in tags]

    def tag(self, t):
        kind = type(t).__name__
        name = t.name
        out = {"name": name}
        if kind == "FailingObject" and name == "DoAction":
            # yaswfp does not know the push of undefined (type 3); walk the actions here.
            return self._raw_actions(t.raw_payload, out)
        if kind == "FailingObject":
            self.errors.append("yaswfp failed on " + name)
            out["failed"] = True
            return out
        raw = getattr(t, "raw_payload", None)
        if raw is not None:
            out["raw"] = True
            out["size"] = len(raw)
        decode = getattr(self, "_" + name, None)
        if decode:
            decode(t, out, raw)
        elif raw is not None and name in DEFINITIONS:
            out["id"] = first_u16(raw)
            self.define(out["id"], name)
        return out

    def _DefineShape3(self, t, out, raw):
        out["id"] = t.ShapeId
        out["bounds"] = list(t.ShapeBounds)
        fills = []
        for f in t.Shapes.FillStyles.FillStyles:
            fill = {"type": f.FillStyleType}
            if f.FillStyleType == 0:
                fill["color"] = f.Color
            if f.FillStyleType in (0x40, 0x41, 0x42, 0x43):
                fill["bitmapId"] = f.BitmapId
                fill["matrix"] = matrix(f.BitmapMatrix)
                self.use(f.BitmapId, "DefineShape3")
            fills.append(fill)
        out["fills"] = fills
        out["lines"] = [{"width": l.Width, "color": l.Color} for l in t.Shapes.LineStyles.LineStyles]
        records = t.Shapes.ShapeRecords
        out["edges"] = sum(1 for r in records if r.TypeFlag == 1)
        out["curves"] = sum(1 for r in records if r.TypeFlag == 1 and r.StraightFlag == 0)
        # The outline must close: the deltas after the move add up to nothing.
        x = y = 0
        for r in records:
            if r.TypeFlag == 0:
                if getattr(r, "StateMoveTo", 0):
                    x, y = r.MoveDeltaX, r.MoveDeltaY
                    start = (x, y)
                continue
            if r.StraightFlag:
                x += getattr(r, "DeltaX", 0) or 0
                y += getattr(r, "DeltaY", 0) or 0
            else:
                x += r.ControlDeltaX + r.AnchorDeltaX
                y += r.ControlDeltaY + r.AnchorDeltaY
        out["closed"] = bool(records) and (x, y) == start
        out["paths"] = paths(records)
        self.define(t.ShapeId, "DefineShape3")

    def _DefineEditText(self, t, out, raw):
        out["id"] = t.CharacterID
        out["bounds"] = list(t.Bounds)
        for flag in ("WordWrap", "Multiline", "ReadOnly", "AutoSize", "NoSelect", "HTML", "UseOutlines"):
            out[flag] = t.__dict__[flag]
        if t.HasFont:
            out["fontId"], out["fontHeight"] = t.FontID, t.FontHeight
            self.use(t.FontID, "DefineEditText")
        if t.HasTextColor:
            out["color"] = t.TextColor
        out["variable"] = t.VariableName
        out["text"] = t.InitialText if t.HasText else None
        self.define(t.CharacterID, "DefineEditText")

    def _DefineBitsJPEG2(self, t, out, raw):
        out["id"] = t.CharacterID
        out["jpeg"] = base64.b64encode(b"\xff\xd8" + t.ImageData).decode()
        self.define(t.CharacterID, "DefineBitsJPEG2")

    def _DefineBitsLossless2(self, t, out, raw):
        ident, fmt, width, height = struct.unpack("<HBHH", raw[:7])
        out.update(id=ident, format=fmt, width=width, height=height)
        if fmt == 5:
            pixels = zlib.decompress(raw[7:])
            out["argb"] = pixels.hex() if len(pixels) <= 4096 else None
            out["pixelBytes"] = len(pixels)
        self.define(ident, "DefineBitsLossless2")

    def _DefineBitsJPEG3(self, t, out, raw):
        ident, offset = struct.unpack("<HI", raw[:6])
        jpeg = raw[6:6 + offset]
        alpha = zlib.decompress(raw[6 + offset:])
        out.update(id=ident, jpeg=base64.b64encode(jpeg).decode(), alpha=alpha.hex() if len(alpha) <= 4096 else None,
                   alphaBytes=len(alpha))
        self.define(ident, "DefineBitsJPEG3")

    def _ExportAssets(self, t, out, raw):
        src = io.BytesIO(raw)
        count = struct.unpack("<H", src.read(2))[0]
        assets = []
        for _ in range(count):
            ident = struct.unpack("<H", src.read(2))[0]
            name = b""
            while True:
                c = src.read(1)
                if c in (b"\x00", b""):
                    break
                name += c
            assets.append({"id": ident, "name": name.decode("utf-8")})
            self.use(ident, "ExportAssets")
        out["assets"] = assets

    def _DefineSprite(self, t, out, raw):
        out["id"] = t.CharacterID
        out["frameCount"] = t.FrameCount
        out["tags"] = self.tags(t.ControlTags)
        self.define(t.CharacterID, "DefineSprite")

    def _PlaceObject2(self, t, out, raw):
        out["depth"] = t.Depth
        out["move"] = t.PlaceFlagMove
        if t.PlaceFlagHasCharacter:
            out["characterId"] = t.CharacterId
            self.use(t.CharacterId, "PlaceObject2")
        if t.PlaceFlagHasMatrix:
            out["matrix"] = matrix(t.Matrix)
        if t.PlaceFlagHasColorTransform:
            out["cxform"] = cxform(t.ColorTransform)
        if t.PlaceFlagHasName:
            out["instanceName"] = t.Name

    def _RemoveObject2(self, t, out, raw):
        out["depth"] = t.Depth

    def _FrameLabel(self, t, out, raw):
        out["label"] = t.Name

    def _FileAttributes(self, t, out, raw):
        out["useNetwork"] = t.UseNetwork
        out["actionScript3"] = t.ActionScript3

    def _SetBackgroundColor(self, t, out, raw):
        out["color"] = list(t.BackgroundColor) if hasattr(t, "BackgroundColor") else None

    def _DoAction(self, t, out, raw):
        out["actions"] = [a.name for a in getattr(t, "Actions", [])]
        pushes = []
        for a in getattr(t, "Actions", []):
            if a.name == "ActionPush":
                pushes.append(getattr(a, "String", getattr(a, "Boolean", None)))
        out["pushed"] = pushes

    def _raw_actions(self, raw, out):
        names, pos = [], 0
        while True:
            if pos >= len(raw):
                self.errors.append("DoAction runs past its end")
                break
            code = raw[pos]
            pos += 1
            if code == 0:
                break
            names.append(swfparser.ACTION_NAMES.get(code, "Unknown%02x" % code))
            if code >= 0x80:
                if pos + 2 > len(raw):
                    self.errors.append("DoAction runs past its end")
                    break
                pos += 2 + struct.unpack("<H", raw[pos:pos + 2])[0]
        if pos != len(raw):
            self.errors.append("DoAction has bytes after ActionEnd")
        out["actions"] = names
        return out

    def _font(self, t, out):
        out.update(id=t.FontID, fontName=t.FontName, bold=t.FontFlagsBold, italic=t.FontFlagsItalic,
                   wideCodes=t.FontFlagsWideCodes, numGlyphs=t.NumGlyphs, codeTable=t.CodeTable,
                   glyphRecords=[len(g.ShapeRecords) for g in t.GlyphShapeTable])
        if t.FontFlagsHasLayout:
            out.update(ascent=t.FontAscent, descent=t.FontDecent, advances=t.FontAdvanceTable,
                       bounds=[list(b) for b in t.FontBoundsTable],
                       kerning=[[k["FontKerningCode1"], k["FontKerningCode2"], k["FontKerningAdjustment"]]
                                for k in t.FontKerningTable])
        self.define(t.FontID, t.name)

    def _DefineFont3(self, t, out, raw):
        self._font(t, out)

    def _DefineFont2(self, t, out, raw):
        self._font(t, out)

    def _DefineFontName(self, t, out, raw):
        out.update(id=t.FontId, fontName=t.FontName)
        self.use(t.FontId, "DefineFontName")

    def _DefineSound(self, t, out, raw):
        ident, flags, samples = struct.unpack("<HBI", raw[:7])
        out.update(id=ident, format=flags >> 4, rate=[5512, 11025, 22050, 44100][(flags >> 2) & 3],
                   bits=16 if flags & 2 else 8, channels=2 if flags & 1 else 1, sampleCount=samples,
                   data=base64.b64encode(raw[7:]).decode())
        self.define(ident, "DefineSound")

    def _DefineVideoStream(self, t, out, raw):
        out["id"] = first_u16(raw)
        self.define(out["id"], "DefineVideoStream")

    def _VideoFrame(self, t, out, raw):
        out["streamId"] = first_u16(raw)
        self.use(out["streamId"], "VideoFrame")


def main(path):
    with open(path, "rb") as fh:
        data = fh.read()
    parsed = swfparser.SWFParser(io.BytesIO(data))
    h = parsed.header
    checker = Checker()
    tags = checker.tags(parsed.tags)
    body = zlib.decompress(data[8:]) if data[:1] == b"C" else data[8:]
    report = {
        "header": {
            "signature": h.Signature,
            "version": h.Version,
            "fileLength": h.FileLength,
            "frameSize": list(h.FrameSize),
            "frameRate": h.FrameRate,
            "frameCount": h.FrameCount,
        },
        "actualLength": len(body) + 8,
        "tags": tags,
        "errors": checker.errors,
    }
    json.dump(report, sys.stdout)


if __name__ == "__main__":
    main(sys.argv[1])
