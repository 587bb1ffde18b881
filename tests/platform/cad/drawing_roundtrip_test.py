"""Drawings of another program, written by ezdxf, opened and saved by cadhost.

Each fixture drawing (versions R12, R2000 and R2018: layers, linetypes, text
styles, dimension styles, extended data, entities and objects the host does not
know, texts and names beyond ASCII, thickness, widths and flags of the entities
the host draws, caret texts, a dictionary that owns its entries hard) is written
by ezdxf in a temporary folder, as text with what other CAD programs put into
their files and ezdxf does not (a preview image, ACDSDATA, comments, text after
EOF, an R12 block table without subclass markers, a style's name where a
handle is expected), and in binary form. It is opened and saved by `cadhost` as
DXF, and once more through the host's DWG file, and read back by ezdxf: table
by table, record by record, entity by entity and object by object the copy
holds what the drawing held, group by group, and ezdxf's audit finds nothing
to fix. Usage: drawing_roundtrip_test.py CADHOST. Exit status 77 when ezdxf is
missing.
"""
import io
import itertools
import os
import re
import struct
import subprocess
import sys
import tempfile
import unittest
import zlib
from pathlib import Path

try:
    import ezdxf
except ImportError:
    sys.exit(77)

CADHOST = None


def dxf_text(doc):
    stream = io.StringIO()
    doc.write(stream)
    return stream.getvalue()

# What the host writes itself rather than keeping: the version it writes, the
# handle seed, and for records of R12 files the owner they did not have.
HOST_HEADER_VARIABLES = {"$ACADVER", "$HANDSEED"}
TABLES = ["layers", "linetypes", "styles", "dimstyles", "appids", "views", "ucs", "viewports"]
# Records every drawing of the version the host writes holds; a copy of an R12
# drawing gains those it lacked.
REQUIRED_RECORDS = {"linetypes": {"BYBLOCK", "BYLAYER", "CONTINUOUS"}}


def run_cadhost(*verbs):
    result = subprocess.run([CADHOST, *verbs], capture_output=True, text=True, timeout=300)
    return result.returncode, result.stdout + result.stderr


def run_cadhost_window(folder, script):
    """cadhost's window (offscreen) fed by the script, in the test's language,
    with its settings in the folder."""
    path = folder / "commands.scr"
    path.write_text(script)
    environment = {**os.environ, "QT_QPA_PLATFORM": "offscreen", "TAVRIN_REGISTRY_DIR": str(folder / "registry"),
                   "TAVRIN_CONFIG_DIR": str(folder / "config"), "XDG_CONFIG_HOME": str(folder / "home-config"),
                   "XDG_RUNTIME_DIR": str(folder)}
    result = subprocess.run([CADHOST, "--script", str(path)], capture_output=True, text=True, timeout=300,
                            env=environment)
    return result.returncode, result.stdout + result.stderr


def fixture(version, path, binary=False):
    """A drawing of that version with what other programs put into drawings,
    as text DXF or in binary form."""
    doc = ezdxf.new(version, setup=True)
    r12 = version == "R12"
    doc.layers.add("Wände", color=1, linetype="DASHED")
    doc.layers.add("Frozen and locked", color=3).freeze()
    doc.layers.get("Frozen and locked").lock()
    doc.layers.add("Unused", color=4)
    doc.appids.add("KRVTEST")
    msp = doc.modelspace()
    circle = msp.add_circle((1, 2), 3, dxfattribs={"layer": "Wände", "linetype": "DASHED", "ltscale": 2.0})
    circle.set_xdata("KRVTEST", [(1000, "café"), (1040, 1.5), (1070, 7)])
    msp.add_line((0, 0), (4, 5), dxfattribs={"layer": "Wände", "color": 5, "invisible": 1})
    msp.add_arc((1, 1), 2, 10, 80, dxfattribs={"linetype": "DOT"})
    msp.add_text("café Ω", dxfattribs={"style": "OpenSans", "layer": "Wände", "height": 0.5})
    block = doc.blocks.new("Türschild", base_point=(1, 2, 0))
    block.add_circle((0, 0), 0.5, dxfattribs={"color": 3})
    msp.add_blockref("Türschild", (5, 5), dxfattribs={"xscale": 2.0})
    paper = doc.layout("Layout1")
    paper.add_circle((10, 10), 4)
    paper.add_text("Plan", dxfattribs={"insert": (20, 5)})
    # Thickness, extrusion, widths and flags of every kind the host draws; texts with carets.
    msp.add_line((1, 0), (2, 3), dxfattribs={"thickness": 2.0, "extrusion": (0, 0, -1)})
    msp.add_circle((3, 3), 1, dxfattribs={"thickness": 2.5, "linetype": "DOT", "color": 2})
    block.add_arc((0, 0), 2, 0, 90, dxfattribs={"thickness": 1.5, "extrusion": (0, 0, -1)})
    msp.add_text("abc^adef", dxfattribs={"insert": (0, 8)})
    msp.add_text("Zeile^JUmbruch", dxfattribs={"insert": (0, 9)})
    if r12:
        msp.add_polyline2d([(0, 0), (1, 0), (1, 1)], close=True, dxfattribs={
            "thickness": 3.0, "default_start_width": 0.5, "default_end_width": 0.5, "flags": 128}
        ).set_xdata("KRVTEST", [(1000, "Kante"), (1040, 2.5), (1000, "zweite")])
    else:
        polyline = msp.add_lwpolyline([(0, 0), (1, 0), (1, 1)], dxfattribs={"lineweight": 35})
        polyline.set_xdata("KRVTEST", [(1000, "Ω")])
        msp.add_lwpolyline([(0, 0, 0, 0, 0), (1, 0, 0.1, 0.2, 0.5), (1, 1, 0, 0, 0)], format="xyseb", dxfattribs={
            "thickness": 3.0, "const_width": 0.5, "flags": 128, "elevation": 2.0})
        xrecord = doc.rootdict.add_xrecord("KRV_NOTES")
        xrecord.reset([(1, "Wände"), (40, 2.5)])
        circle.new_extension_dict().add_xrecord("KRV_CIRCLE").reset([(1, "note")])
        doc.rootdict.add_new_dict("KRV_OWNED", hard_owned=True).add_xrecord("KRV_ENTRY").reset([(1, "owned")])
    if version == "R2018":
        msp.add_line((1, 1), (2, 2), dxfattribs={"true_color": 0x123456, "transparency": 0x02000080})
        msp.add_mtext("Wände \\Pcafé", dxfattribs={"layer": "Wände"})
    if binary:
        doc.saveas(path, fmt="bin")
    else:
        Path(path).write_bytes(doc.encode(as_other_programs_write_it(doc, dxf_text(doc))))
    return doc


def first(text, old, new):
    assert old in text, old
    return text.replace(old, new, 1)


# Sections of the common CAD programs' drawings that ezdxf does not write: a
# preview image, and the data of solids of R2013 and later.
THUMBNAIL = "  0\nSECTION\n  2\nTHUMBNAILIMAGE\n 90\n6\n310\n424D0C0000FF\n  0\nENDSEC\n"
ACDSDATA = ("  0\nSECTION\n  2\nACDSDATA\n 70\n2\n 71\n2\n"
            "  0\nACDSSCHEMA\n 90\n0\n  1\nAcDb3DSolid_ASM_Data\n  2\nAcDbDs::ID\n280\n10\n 91\n8\n"
            "  0\nACDSRECORD\n 90\n0\n  2\nAcDbDs::ID\n280\n10\n320\n2A\n  2\nASM_Data\n280\n15\n 94\n4\n"
            "310\n41434953\n  0\nENDSEC\n")
# The block table of R12 files written by field instruments and DXF libraries: no subclass markers.
R12_BLOCK_TABLE = ("  0\nTABLE\n  2\nBLOCK_RECORD\n 70\n3\n"
                   "  0\nBLOCK_RECORD\n  5\nF001\n  2\n*MODEL_SPACE\n 70\n0\n"
                   "  0\nBLOCK_RECORD\n  5\nF002\n  2\n*PAPER_SPACE\n 70\n0\n"
                   "  0\nBLOCK_RECORD\n  5\nF003\n  2\nTürschild\n 70\n0\n  0\nENDTAB\n")


def as_other_programs_write_it(doc, text):
    """The drawing's text with what other CAD programs and DXF libraries put
    into the files they write: comments, text after EOF, and in R12 a block
    table without subclass markers; in later versions a text style's name
    where a dimension style's handle of it is expected, the entries of a
    hard-owner dictionary as hard owned (360), a preview image and, from
    R2013 on, ACDSDATA."""
    text = "999\nwritten by another program\n" + first(text, "  2\nENTITIES\n", "  2\nENTITIES\n999\nentities\n")
    text = first(text, "  0\nCIRCLE\n", "  0\nCIRCLE\n999\nwithin a record\n")
    if doc.dxfversion == "AC1009":
        text = first(text, "  0\nTABLE\n  2\nDIMSTYLE\n", R12_BLOCK_TABLE + "  0\nTABLE\n  2\nDIMSTYLE\n")
    else:
        text = re.sub(r"(\n  0\nDIMSTYLE\n(?:.*\n)*?340\n)[0-9A-F]+\n", r"\1Standard\n", text, count=1)
        owned = doc.rootdict["KRV_OWNED"]
        text = first(text, f"  3\nKRV_ENTRY\n350\n{owned['KRV_ENTRY'].dxf.handle}\n",
                     f"  3\nKRV_ENTRY\n360\n{owned['KRV_ENTRY'].dxf.handle}\n")
        sections = (ACDSDATA if doc.dxfversion >= "AC1027" else "") + THUMBNAIL
        text = first(text, "  0\nEOF\n", sections + "  0\nEOF\n")
    return text + "text after the end\n\x1a\0\0"


def as_binary(path):
    """The drawing at path rewritten in binary form, as ezdxf copies it from the file it reads."""
    ezdxf.readfile(path).saveas(path, fmt="bin")


def before_end_of(section, text, records):
    start = text.index(f"  2\n{section}\n")
    end = text.index("  0\nENDSEC\n", start)
    return text[:end] + records + text[end:]


# Classes the host does not model: one whose objects AutoCAD keeps as proxies
# when its object enabler is missing, and one of a mechanical vertical's.
KEPT_CLASSES = ("  0\nCLASS\n  1\nKRV_WALL\n  2\nKrvDbWall\n  3\nKRV Architecture\n 90\n1\n280\n1\n281\n1\n"
                "  0\nCLASS\n  1\nACAMGFILTERDAT\n  2\nAcmGFilterData\n  3\nKRV Mechanical\n 90\n1\n280\n0\n281\n0\n")


def with_kept_records(version, path, binary=False):
    """A drawing with records the host keeps as read: a proxy entity and a
    proxy object (their data in binary chunks, naming their class by its
    number), and an object of a class the host does not model that holds
    group 5 as data."""
    doc = ezdxf.new(version)
    doc.modelspace().add_circle((1, 2), 3)
    text = dxf_text(doc)
    model, root = doc.modelspace().block_record.dxf.handle, doc.rootdict.dxf.handle
    text = first(text, "  2\nCLASSES\n", "  2\nCLASSES\n" + KEPT_CLASSES)
    text = before_end_of("ENTITIES", text,
                         f"  0\nACAD_PROXY_ENTITY\n  5\nFFA0\n330\n{model}\n100\nAcDbEntity\n  8\n0\n 62\n3\n"
                         "100\nAcDbProxyEntity\n 90\n498\n 91\n500\n 92\n16\n310\n00112233445566778899AABBCCDDEEFF\n"
                         " 93\n64\n310\n0102030405060708\n330\nFFA1\n 94\n0\n 95\n1507351\n 70\n0\n")
    root_start = text.index(f"  0\nDICTIONARY\n  5\n{root}\n")
    root_end = text.index("  0\n", root_start + 1)
    text = text[:root_end] + "  3\nKRV_WALL_DATA\n350\nFFA1\n  3\nKRV_FILTER\n350\nFFA2\n" + text[root_end:]
    text = before_end_of("OBJECTS", text,
                         f"  0\nACAD_PROXY_OBJECT\n  5\nFFA1\n102\n{{ACAD_REACTORS\n330\n{root}\n102\n}}\n330\n{root}\n"
                         "100\nAcDbProxyObject\n 90\n499\n 91\n500\n 93\n32\n310\nDEADBEEF\n 94\n0\n 95\n1507351\n 70\n0\n"
                         f"  0\nACAMGFILTERDAT\n  5\nFFA2\n330\n{root}\n100\nAcmGFilterData\n 90\n2\n  5\n*\n"
                         "  1\nfilter\n  5\n*\n")
    text = re.sub(r"(\$HANDSEED\n  5\n)[0-9A-F]+\n", r"\g<1>FFB0\n", text, count=1)
    Path(path).write_text(text, encoding="cp1252")
    if binary:
        as_binary(path)


def as_dxflib_writes_it(path):
    """A drawing whose lightweight polyline holds its layer, colour, line
    weight, linetype and linetype scale before its 100 AcDbEntity, as dxflib
    writes them; the drawing with them in their place beside it
    (path.expected.dxf)."""
    doc = ezdxf.new("R2000")
    doc.modelspace().add_lwpolyline([(0, 0), (1, 0), (1, 1)], dxfattribs={
        "color": 3, "lineweight": 35, "linetype": "DASHED", "ltscale": 2.0})
    doc.linetypes.add("DASHED", [0.6, 0.5, -0.1])
    text = dxf_text(doc)
    expected = Path(str(path) + ".expected.dxf")
    expected.write_text(text)
    moved = re.sub(r"(  0\nLWPOLYLINE\n  5\n[0-9A-F]+\n330\n[0-9A-F]+\n)100\nAcDbEntity\n((?:(?:  8|  6| 62|370| 48)\n.*\n)+)",
                   r"\g<1>\g<2>100\nAcDbEntity\n", text, count=1)
    assert moved != text
    Path(path).write_text(moved)
    return expected


def as_release_14_writes_it(path):
    """The R2000 fixture drawing in the form of drawing version AC1014: the
    records of its blocks and entities without owners (R14 names none); the
    drawing as ezdxf wrote it beside it (path.expected.dxf)."""
    expected = Path(str(path) + ".expected.dxf")
    fixture("R2000", expected)
    text = expected.read_text(encoding="cp1252").replace("$ACADVER\n  1\nAC1015\n", "$ACADVER\n  1\nAC1014\n", 1)
    start, end = text.index("  2\nBLOCKS\n"), text.index("  2\nOBJECTS\n")
    Path(path).write_text(text[:start] + re.sub(r"\n330\n[0-9A-F]+\n", "\n", text[start:end]) + text[end:], encoding="cp1252")
    return expected


# What OpenSCAD writes: an R12-like drawing whose OBJECTS section holds a
# dictionary without handle or subclass marker.
OPENSCAD_DRAWING = ("999\nDXF from OpenSCAD\n  0\nSECTION\n  2\nHEADER\n  9\n$ACADVER\n  1\nAC1006\n  9\n$INSBASE\n"
                    " 10\n0\n 20\n0\n 30\n0\n  0\nENDSEC\n  0\nSECTION\n  2\nTABLES\n  0\nTABLE\n  2\nLTYPE\n 70\n1\n"
                    "  0\nLTYPE\n  2\nCONTINUOUS\n 70\n64\n  3\nSolid line\n 72\n65\n 73\n0\n 40\n0.000000\n"
                    "  0\nENDTAB\n  0\nTABLE\n  2\nLAYER\n 70\n6\n  0\nLAYER\n  2\n0\n 70\n64\n 62\n7\n  6\n"
                    "CONTINUOUS\n  0\nENDTAB\n  0\nTABLE\n  2\nSTYLE\n 70\n0\n  0\nENDTAB\n  0\nENDSEC\n"
                    "  0\nSECTION\n  2\nBLOCKS\n  0\nENDSEC\n  0\nSECTION\n  2\nENTITIES\n"
                    "  0\nLWPOLYLINE\n  8\n0\n 90\n3\n 70\n1\n 43\n0.0\n 10\n0\n 20\n0\n 10\n10\n 20\n0\n 10\n10\n 20\n5\n"
                    "  0\nENDSEC\n  0\nSECTION\n  2\nOBJECTS\n  0\nDICTIONARY\n  0\nENDSEC\n  0\nEOF\n")


def openscad_drawing(path):
    Path(path).write_text(OPENSCAD_DRAWING)


def layout_naming_a_missing_record(text):
    """The drawing's text with its Layout1 naming block table record FFFF, which it does not hold."""
    return re.sub(r"(\n  1\nLayout1\n(?:.*\n)*?330\n)[0-9A-F]+\n", r"\g<1>FFFF\n", text, count=1)


def with_a_missing_layout_record(path):
    Path(path).write_text(layout_naming_a_missing_record(dxf_text(ezdxf.new("R2000"))))


# The drawings of other writers, by name, for the fuzz target's seeds.
OTHER_WRITERS = {
    "kept-records-R2000-text": lambda path: with_kept_records("R2000", path),
    "kept-records-R2018-binary": lambda path: with_kept_records("R2018", path, binary=True),
    "dxflib-entity-groups": as_dxflib_writes_it,
    "openscad": openscad_drawing,
    "missing-layout-record": with_a_missing_layout_record,
}


# What ezdxf gives the records of R12 drawings when it reads them, each time anew.
MADE_BY_THE_READER = {"owner", "material_handle", "plotstyle_handle"}
ESCAPE = re.compile(r"\\U\+([0-9A-Fa-f]{4})")


def plain(value):
    """A text with its \\U+XXXX escapes as the characters they stand for (ezdxf keeps them as read)."""
    return ESCAPE.sub(lambda match: chr(int(match.group(1), 16)), value) if isinstance(value, str) else value


def attributes(entity):
    """The entity's DXF attributes that say something: those with their default values left out."""
    kept = {}
    for name, value in entity.dxfattribs().items():
        definition = entity.DXFATTRIBS.get(name)
        default = definition.default if definition is not None else None
        if name in MADE_BY_THE_READER or (type(default) is type(value) and default == value):
            continue
        kept[name] = plain(value)
    return kept


def without(attributes, *names):
    return {name: value for name, value in attributes.items() if name not in names}


def extended_data_groups(groups):
    """The groups of a record from its first application of extended data (1001) on."""
    codes = [code for code, _ in groups]
    return groups[codes.index(1001):] if 1001 in codes else []


def extended_data(entity):
    if not entity.xdata:
        return {}
    return {name: [(tag.code, plain(tag.value)) for tag in tags] for name, tags in entity.xdata.data.items()}


def file_groups(path):
    """The groups of a DXF file, text or binary, as ezdxf reads them: codes
    and values of the types their codes call for (points as tuples, texts with
    their escapes decoded), comments passed over, nothing after EOF."""
    if ezdxf.lldxf.validator.is_binary_dxf_file(str(path)):
        tags = ezdxf.lldxf.tagger.binary_tags_loader(Path(path).read_bytes())
    else:
        encoding = ezdxf.filemanagement.dxf_file_info(str(path)).encoding
        tags = ezdxf.lldxf.tagger.ascii_tags_loader(io.StringIO(Path(path).read_bytes().decode(encoding)))
    return [(tag.code, plain(tag.value)) for tag in ezdxf.lldxf.tagger.tag_compiler(iter(tags))]


def sections(groups):
    """The sections of a file in their order: each its name and its groups."""
    found, current = [], None
    for index, group in enumerate(groups):
        if group == (0, "SECTION"):
            current = (groups[index + 1][1], [])
            found.append(current)
        elif group == (0, "ENDSEC"):
            current = None
        elif current is not None and not (current[1] == [] and group == (2, current[0])):
            current[1].append(group)
    return found


def records(groups):
    """The records of a section's groups: each its type and its groups."""
    found = []
    for code, value in groups:
        if code == 0:
            found.append((value, []))
        elif found:
            found[-1][1].append((code, value))
    return found


MODELLED_SECTIONS = {"HEADER", "CLASSES", "TABLES", "BLOCKS", "ENTITIES", "OBJECTS"}
DEFAULT_EXTRUSION = (210, (0.0, 0.0, 1.0))


def records_by_handle(path, r12, *names):
    """The records of those sections by their handles, with what the host
    writes of its own left out: the extrusion a reader assumes without it,
    and for R12 drawings (r12) the subclass markers and owners they lack."""
    found = {}
    for name, groups in sections(file_groups(path)):
        if name in names:
            for kind, record in records(groups):
                record = [group for group in record if group != DEFAULT_EXTRUSION and not (r12 and group[0] in (100, 330))]
                handle = next((value for code, value in record if code == 5), None)
                if handle is not None and kind not in ("BLOCK", "ENDBLK"):
                    found[handle] = (kind, record)
    return found


def header_variables(path):
    """The HEADER section of the file as it stands: each variable's groups."""
    variables, name = {}, None
    for header, groups in sections(file_groups(path)):
        for code, value in groups if header == "HEADER" else []:
            if code == 9:
                name = value
                variables[name] = []
            elif name:
                variables[name].append((code, value))
    return variables


class RoundTrip(unittest.TestCase):
    def compare(self, original_path, copy_path):
        original, copy = ezdxf.readfile(original_path), ezdxf.readfile(copy_path)
        # The host tells for itself whether it had a class loaded.
        classes, copied_classes = ({entry.dxf.name: without(entry.dxfattribs(), "was_a_proxy", "instance_count")
                                    for entry in drawing.classes} for drawing in (original, copy))
        self.assertEqual(classes, copied_classes)
        for table in TABLES:
            with self.subTest(table=table):
                records = {record.dxf.name.upper(): record for record in getattr(original, table)}
                copied = {record.dxf.name.upper(): record for record in getattr(copy, table)}
                self.assertLessEqual(set(records), set(copied))
                self.assertLessEqual(set(copied) - set(records), REQUIRED_RECORDS.get(table, set()))
                for name, record in records.items():
                    self.assertEqual(attributes(record), attributes(copied[name]), name)
                    self.assertEqual(extended_data(record), extended_data(copied[name]), name)
        for space in ("Model", "Layout1"):
            self.assertEqual({entity.dxf.handle for entity in original.layout(space)},
                             {entity.dxf.handle for entity in copy.layout(space)}, space)
        entities = {entity.dxf.handle: entity for space in ("Model", "Layout1") for entity in original.layout(space)}
        copied = {entity.dxf.handle: entity for space in ("Model", "Layout1") for entity in copy.layout(space)}
        r12 = original.dxfversion == "AC1009"
        for handle, entity in entities.items():
            with self.subTest(entity=entity.dxftype(), handle=handle):
                twin = copied[handle]
                if r12 and entity.dxftype() == "POLYLINE":
                    self.assert_same_polyline(entity, twin)
                    continue
                self.assertEqual(entity.dxftype(), twin.dxftype())
                self.assertEqual(attributes(entity), attributes(twin))
                self.assertEqual(extended_data(entity), extended_data(twin))
                self.assertEqual(entity.has_extension_dict, twin.has_extension_dict)
                if entity.dxftype() == "MTEXT":
                    self.assertEqual(plain(entity.text), plain(twin.text))
                if entity.dxftype() == "LWPOLYLINE":
                    self.assertEqual(list(entity.get_points()), list(twin.get_points()))
        # Group by group, in their order: the entities, the objects, the sections the host does not model.
        kept, copied_records = (records_by_handle(path, r12, "ENTITIES", "BLOCKS", "OBJECTS") for path in (original_path, copy_path))
        for handle, (kind, groups) in kept.items():
            with self.subTest(record=kind, handle=handle):
                if not (r12 and kind in ("POLYLINE", "VERTEX", "SEQEND")):
                    self.assertEqual((kind, groups), copied_records.get(handle))
                elif kind == "POLYLINE":
                    # The extended data stays at the end of the lightweight polyline's record, as read.
                    copied_groups = copied_records[handle][1]
                    self.assertEqual(extended_data_groups(groups), extended_data_groups(copied_groups))
                    self.assertEqual(extended_data_groups(copied_groups), copied_groups[len(copied_groups) - len(extended_data_groups(copied_groups)):])
                    self.assertFalse([code for code, _ in copied_groups[:len(copied_groups) - len(extended_data_groups(copied_groups))] if code >= 1000])
        self.assertEqual([section for section in sections(file_groups(original_path)) if section[0] not in MODELLED_SECTIONS],
                         [section for section in sections(file_groups(copy_path)) if section[0] not in MODELLED_SECTIONS])
        for block in original.blocks:
            with self.subTest(block=block.name):
                twin = copy.blocks.get(block.name)
                self.assertIsNotNone(twin)
                # The BLOCK records of R12 files have no owner: the host writes them anew.
                begin, copied_begin = attributes(block.block), attributes(twin.block)
                if r12:
                    begin, copied_begin = ({name: value for name, value in attributes.items() if name in ("base_point", "flags")}
                                           for attributes in (begin, copied_begin))
                else:
                    self.assertEqual(attributes(block.block_record), attributes(twin.block_record))
                self.assertEqual(begin, copied_begin)
                self.assertEqual({entity.dxf.handle for entity in block}, {entity.dxf.handle for entity in twin})
        self.assertEqual(set(original.rootdict.keys()), set(copy.rootdict.keys()))
        for name, entry in original.rootdict.items():
            if entry.dxftype() == "XRECORD":
                self.assertEqual(list(entry.tags), list(copy.rootdict[name].tags), name)
        variables, copied_variables = header_variables(original_path), header_variables(copy_path)
        for name, value in variables.items():
            if name not in HOST_HEADER_VARIABLES:
                with self.subTest(variable=name):
                    self.assertEqual(value, copied_variables.get(name))
        auditor = copy.audit()
        self.assertEqual([], [fix.message for fix in auditor.fixes])
        self.assertEqual([], [error.message for error in auditor.errors])

    def assert_same_polyline(self, polyline, twin):
        """An R12 two-dimensional polyline comes back as the lightweight polyline of later versions."""
        self.assertEqual("LWPOLYLINE", twin.dxftype())
        self.assertEqual(extended_data(polyline), extended_data(twin))
        start, end = polyline.dxf.default_start_width, polyline.dxf.default_end_width
        vertices = [(vertex.dxf.location.x, vertex.dxf.location.y, vertex.dxf.start_width or start,
                     vertex.dxf.end_width or end, vertex.dxf.bulge) for vertex in polyline.vertices]
        self.assertEqual(vertices, [tuple(point) for point in twin.get_points("xyseb")])
        self.assertEqual((polyline.dxf.thickness, polyline.is_closed, polyline.dxf.flags & 128),
                         (twin.dxf.thickness, twin.closed, twin.dxf.flags & 128))

    def round_trip(self, drawing, expected=None):
        """Opens the drawing, saves it as DXF and through the host's DWG file, and
        compares both copies with what is expected (the drawing itself unless
        given); the host's command line."""
        folder = drawing.parent
        status, output = run_cadhost("open", str(drawing), "save", str(folder / "out.dxf"),
                                     "save", str(folder / "out.dwg"), "close",
                                     "open", str(folder / "out.dwg"), "save", str(folder / "again.dxf"))
        self.assertEqual(0, status, output)
        for copy in ["out.dxf", "again.dxf"]:
            with self.subTest(copy=copy):
                self.compare(expected or drawing, folder / copy)
        return output

    def test_drawings_come_back_whole(self):
        for version, binary in itertools.product(["R12", "R2000", "R2018"], [False, True]):
            with self.subTest(version=version, binary=binary), tempfile.TemporaryDirectory() as folder:
                fixture(version, Path(folder) / "in.dxf", binary)
                self.round_trip(Path(folder) / "in.dxf")

    def test_records_of_classes_the_host_does_not_model_come_back_whole(self):
        for version, binary in itertools.product(["R2000", "R2018"], [False, True]):
            with self.subTest(version=version, binary=binary), tempfile.TemporaryDirectory() as folder:
                drawing = Path(folder) / "in.dxf"
                with_kept_records(version, drawing, binary)
                self.round_trip(drawing)
                copied = records_by_handle(Path(folder) / "again.dxf", False, "ENTITIES", "OBJECTS")
                self.assertEqual(["ACAD_PROXY_ENTITY", "ACAD_PROXY_OBJECT", "ACAMGFILTERDAT"],
                                 [copied[handle][0] for handle in ("FFA0", "FFA1", "FFA2")])

    def test_entity_groups_before_the_entity_marker_are_read_into_it(self):
        with tempfile.TemporaryDirectory() as folder:
            drawing = Path(folder) / "in.dxf"
            self.round_trip(drawing, expected=as_dxflib_writes_it(drawing))

    def test_blocks_of_release_14_drawings_keep_every_entity(self):
        with tempfile.TemporaryDirectory() as folder:
            drawing = Path(folder) / "in.dxf"
            self.round_trip(drawing, expected=as_release_14_writes_it(drawing))

    def test_a_drawing_is_read_in_the_form_its_content_shows(self):
        for name, binary in [("in.dxfb", True), ("in.txt", False), ("in", True)]:
            with self.subTest(name=name), tempfile.TemporaryDirectory() as folder:
                drawing = Path(folder) / name
                fixture("R2000", drawing, binary)
                self.round_trip(drawing)
        with tempfile.TemporaryDirectory() as folder:
            folder = Path(folder)
            fixture("R2000", folder / "in.dxf")
            status, output = run_cadhost("open", str(folder / "in.dxf"), "save", str(folder / "drawing.dwg"))
            self.assertEqual(0, status, output)
            (folder / "drawing.dwg").rename(folder / "named-as.dxf")
            status, output = run_cadhost("open", str(folder / "named-as.dxf"), "save", str(folder / "out.dxf"))
            self.assertEqual(0, status, output)
            self.compare(folder / "in.dxf", folder / "out.dxf")

    def test_a_dictionary_without_handle_or_marker_opens(self):
        with tempfile.TemporaryDirectory() as folder:
            folder = Path(folder)
            openscad_drawing(folder / "in.dxf")
            status, output = run_cadhost("open", str(folder / "in.dxf"), "save", str(folder / "out.dxf"),
                                         "save", str(folder / "out.dwg"), "close",
                                         "open", str(folder / "out.dwg"), "save", str(folder / "again.dxf"))
            self.assertEqual(0, status, output)
            for copy in ["out.dxf", "again.dxf"]:
                with self.subTest(copy=copy):
                    doc = ezdxf.readfile(folder / copy)
                    self.assertTrue(doc.rootdict.dxf.handle)
                    self.assertEqual([[(0, 0), (10, 0), (10, 5)]],
                                     [[tuple(point)[:2] for point in polyline.get_points()]
                                      for polyline in doc.modelspace().query("LWPOLYLINE")])
                    self.assertEqual([], [error.message for error in doc.audit().errors])

    def test_texts_are_written_in_the_declared_code_page(self):
        # R2018 files hold UTF-8; the copy declares the drawing's ANSI_1252 and escapes what it cannot hold.
        with tempfile.TemporaryDirectory() as folder:
            folder = Path(folder)
            fixture("R2018", folder / "in.dxf")
            status, output = run_cadhost("open", str(folder / "in.dxf"), "save", str(folder / "out.dxf"))
            self.assertEqual(0, status, output)
            written = (folder / "out.dxf").read_bytes()
            self.assertTrue(b"$DWGCODEPAGE\n  3\nANSI_1252\n" in written, "the code page declared")
            self.assertTrue(b"\n8\nW\xe4nde\n" in written.replace(b"  8\n", b"\n8\n"), "a layer name in that code page")
            self.assertTrue(b"caf\xe9 \\U+03A9\n" in written, "a text in that code page, escaped where it cannot hold it")
            self.assertFalse("é".encode("utf-8") in written, "no UTF-8")

    @staticmethod
    def drawing_in_code_page(encoding, layer, text):
        """An R2000 drawing in that code page with the layer and the text on it."""
        doc = ezdxf.new("R2000")
        doc.encoding = encoding
        doc.layers.add(layer, color=2)
        doc.modelspace().add_text(text, dxfattribs={"layer": layer})
        return doc

    def assert_read_back(self, path, layer, text):
        copy = ezdxf.readfile(path)
        self.assertIn(layer, copy.layers)
        self.assertEqual([text], [plain(each.dxf.text) for each in copy.modelspace().query("TEXT")])

    def test_a_drawing_keeps_its_own_code_page(self):
        with tempfile.TemporaryDirectory() as folder:
            folder = Path(folder)
            self.drawing_in_code_page("cp1251", "Стены", "Кухня €").saveas(folder / "in.dxf")
            status, output = run_cadhost("open", str(folder / "in.dxf"), "save", str(folder / "out.dxf"))
            self.assertEqual(0, status, output)
            written = (folder / "out.dxf").read_bytes()
            self.assertTrue(b"$DWGCODEPAGE\n  3\nANSI_1251\n" in written, "the code page declared")
            self.assertTrue("Кухня €".encode("cp1251") in written, "the text in that code page")
            self.assert_read_back(folder / "out.dxf", "Стены", "Кухня €")

    def test_a_code_page_named_in_lower_case_is_that_code_page_in_every_language(self):
        # Other programs write "ansi_1254"; in Turkish the upper case of "i" is no "I".
        with tempfile.TemporaryDirectory() as folder:
            folder = Path(folder)
            doc = self.drawing_in_code_page("cp1254", "Duvarı", "duvarı")
            drawing = doc.encode(dxf_text(doc))
            self.assertIn(b"ANSI_1254", drawing)
            (folder / "in.dxf").write_bytes(drawing.replace(b"ANSI_1254", b"ansi_1254"))
            status, output = run_cadhost_window(folder, f"OPEN\n{folder / 'in.dxf'}\nSAVEAS\n{folder / 'out.dwg'}\n")
            self.assertEqual(0, status, output)
            status, output = run_cadhost("open", str(folder / "out.dwg"), "save", str(folder / "again.dxf"))
            self.assertEqual(0, status, output)
            written = (folder / "again.dxf").read_bytes()
            self.assertTrue(b"\nDuvar\xfd\n" in written, "the layer's name as the drawing held it")
            self.assertTrue(b"\nduvar\xfd\n" in written, "the text as the drawing held it")
            self.assert_read_back(folder / "again.dxf", "Duvarı", "duvarı")

    def test_a_copy_opened_and_saved_again_holds_what_the_copy_held(self):
        # What the host cannot keep as it stands is read as the copy writes it: bytes of an R2018 text
        # that are no UTF-8 (an overlong "<", an unpaired surrogate) as U+FFFD, and a header value that
        # stands before the first variable's name not at all; record types, subclass markers and section
        # names are kept as their bytes.
        cases = [("bytes that are no UTF-8", b"\ncaf\xc3\xa9 ", b"\n\xc0\xbc\xed\xbe\xbbcaf\xc3\xa9 ",
                  (1, "\ufffd" * 5 + "café Ω")),
                 ("a value of no variable", b"  2\nHEADER\n", b"  2\nHEADER\n280\n0\n", None),
                 ("a record type beyond ASCII", b"  0\nMTEXT\n", b"  0\nMTEXT\xc2\xb6\n", None),
                 ("a subclass marker beyond ASCII", b"100\nAcDbMText\n", b"100\nAcDbMText\xc2\xb6\n", None),
                 ("a section name beyond ASCII", b"  2\nACDSDATA\n", b"  2\nACDSDATA\xc2\xb6\n", None)]
        for case, old, new, read in cases:
            with self.subTest(case), tempfile.TemporaryDirectory() as folder:
                folder = Path(folder)
                fixture("R2018", folder / "in.dxf")
                drawing = (folder / "in.dxf").read_bytes()
                self.assertEqual(1, drawing.count(old))
                (folder / "in.dxf").write_bytes(drawing.replace(old, new))
                for source, copy in (("in.dxf", "copy.dxf"), ("copy.dxf", "again.dxf")):
                    status, output = run_cadhost("open", str(folder / source), "save", str(folder / copy))
                    self.assertEqual(0, status, output)
                copy = file_groups(folder / "copy.dxf")
                self.assertEqual(copy, file_groups(folder / "again.dxf"))
                if read:
                    self.assertIn(read, copy)


class NonFiniteNumbers(unittest.TestCase):
    CIRCLE = "0\nSECTION\n2\nENTITIES\n0\nCIRCLE\n5\n2A\n8\n0\n10\n{x}\n20\n1.0\n30\n0.0\n40\n{r}\n0\nENDSEC\n0\nEOF\n"

    def test_a_drawing_with_numbers_that_are_not_finite_does_not_open(self):
        cases = [("nan", "1.0"), ("inf", "1.0"), ("-inf", "1.0"), ("1e999", "1.0"), ("1.0", "NaN"), ("1.0", "-1e400")]
        for x, r in cases:
            with self.subTest(x=x, r=r), tempfile.TemporaryDirectory() as folder:
                drawing = Path(folder) / "bad.dxf"
                drawing.write_text(self.CIRCLE.format(x=x, r=r))
                status, output = run_cadhost("open", str(drawing), "list")
                self.assertEqual(1, status, output)
                self.assertIn("not finite", output)
                self.assertNotIn("AcDbCircle", output)

    def test_a_drawing_file_of_this_host_with_a_number_that_is_not_finite_does_not_open(self):
        # As the host wrote drawings whose points were typed as nan: its checksum holds, the number does not.
        for value in [float("nan"), float("inf"), float("-inf")]:
            with self.subTest(value=value), tempfile.TemporaryDirectory() as folder:
                folder = Path(folder)
                (folder / "good.dxf").write_text(self.CIRCLE.format(x="1.0", r="1.25"))
                status, output = run_cadhost("open", str(folder / "good.dxf"), "save", str(folder / "good.dwg"))
                self.assertEqual(0, status, output)
                content = (folder / "good.dwg").read_bytes()[:-4]
                radius = struct.pack("<d", 1.25)
                self.assertEqual(1, content.count(radius))
                content = content.replace(radius, struct.pack("<d", value))
                (folder / "bad.dwg").write_bytes(content + struct.pack("<I", zlib.crc32(content)))
                status, output = run_cadhost("open", str(folder / "bad.dwg"), "list")
                self.assertEqual(1, status, output)
                self.assertIn("object 2A of class AcDbCircle: eDwgObjectImproperlyRead", output)
                self.assertNotIn("radius", output)


def group_pairs(text):
    lines = text.splitlines()
    return [(int(lines[i]), lines[i + 1].strip()) for i in range(0, len(lines) - 1, 2)]


class DamagedStructureOfAHostDrawingFile(unittest.TestCase):
    """The host's DWG files whose checksum holds while what makes the
    drawing's structure does not (as a damaged copy or a program that writes
    them wrongly leaves them)."""

    def test_a_drawing_file_whose_structure_is_damaged_does_not_open(self):
        with tempfile.TemporaryDirectory() as folder:
            folder = Path(folder)
            circles = "".join(f"  0\nCIRCLE\n  5\n{handle}\n100\nAcDbEntity\n  8\n0\n  6\n{linetype}\n100\nAcDbCircle\n"
                              f" 10\n1.0\n 20\n2.0\n 30\n0.0\n 40\n3.0\n" for handle, linetype in (("2A", "DOT"), ("2B", "DASHED")))
            (folder / "good.dxf").write_text("  0\nSECTION\n  2\nENTITIES\n" + circles + "  0\nENDSEC\n  0\nEOF\n")
            status, output = run_cadhost("open", str(folder / "good.dxf"), "save", str(folder / "good.dwg"),
                                         "save", str(folder / "copy.dxf"))
            self.assertEqual(0, status, output)
            copy = ezdxf.readfile(folder / "copy.dxf")
            owned = lambda handle: b"\x10" + struct.pack("<Q", int(handle, 16))  # a hard-owner reference in the stream
            cases = [
                ("a record of the block table that is no record", owned(copy.modelspace().block_record.dxf.handle),
                 owned(copy.rootdict.dxf.handle), "eDrawingFileCorrupt (the drawing's block table holds a damaged record)"),
                ("an entity twice in its block", owned("2B"), owned("2A"), "of class AcDbBlockTableRecord holds a damaged entity)"),
                ("a block table without model space", b"*Model_Space", b"*Mode=_Space",
                 "eDrawingFileCorrupt (the drawing's block table has no *Model_Space)"),
                # The groups an entity keeps as read stand in its DXF record: none may begin another.
                ("a kept group that begins a record", b"  6\nDOT\n", b"  0\nDOT\n",
                 "object 2A of class AcDbCircle: eDwgObjectImproperlyRead"),
            ]
            for name, old, new, message in cases:
                with self.subTest(name):
                    self.assertEqual(1, (folder / "good.dwg").read_bytes().count(old))
                    self.assert_refused(folder, old, new, message)

    def test_a_drawing_file_whose_block_table_records_name_another_owner_does_not_open(self):
        with tempfile.TemporaryDirectory() as folder:
            folder = Path(folder)
            (folder / "good.dxf").write_text("  0\nSECTION\n  2\nENTITIES\n  0\nCIRCLE\n  5\n2A\n100\nAcDbEntity\n"
                                             "  8\n0\n100\nAcDbCircle\n 10\n1.0\n 20\n2.0\n 30\n0.0\n 40\n3.0\n"
                                             "  0\nENDSEC\n  0\nEOF\n")
            status, output = run_cadhost("open", str(folder / "good.dxf"), "save", str(folder / "good.dwg"),
                                         "save", str(folder / "copy.dxf"))
            self.assertEqual(0, status, output)
            copy = ezdxf.readfile(folder / "copy.dxf")
            owner = lambda handle: b"\x13" + struct.pack("<Q", int(handle, 16))  # a soft reference in the stream
            table = owner(copy.block_records.head.dxf.handle)
            self.assertIn(table, (folder / "good.dwg").read_bytes())
            self.assert_refused(folder, table, owner("0"),
                                "eDrawingFileCorrupt (the drawing's block table holds a damaged record)")

    def assert_refused(self, folder, old, new, message):
        """good.dwg with every old bytes replaced by new and its checksum made to hold does not open."""
        content = (folder / "good.dwg").read_bytes()[:-4].replace(old, new)
        (folder / "bad.dwg").write_bytes(content + struct.pack("<I", zlib.crc32(content)))
        status, output = run_cadhost("open", str(folder / "bad.dwg"), "list")
        self.assertEqual(1, status, output)
        self.assertIn(message, output)
        self.assertNotIn("Entities of", output)


class AuditMends(unittest.TestCase):
    """A drawing whose only damage is a reference to a record it does not
    hold opens with the reference mended, and the command line names each
    mend; the file stays as it is until it is saved."""

    def test_a_reference_to_a_missing_record_is_mended(self):
        nameless_block = ("  0\nBLOCK\n  5\nFFF0\n330\nFFFF\n100\nAcDbEntity\n  8\n0\n100\nAcDbBlockBegin\n 70\n0\n"
                          " 10\n0.0\n 20\n0.0\n 30\n0.0\n  0\nCIRCLE\n  5\nFFF2\n330\nFFFF\n100\nAcDbEntity\n  8\n0\n"
                          "100\nAcDbCircle\n 10\n1.0\n 20\n1.0\n 30\n0.0\n 40\n2.0\n"
                          "  0\nENDBLK\n  5\nFFF1\n330\nFFFF\n100\nAcDbEntity\n  8\n0\n100\nAcDbBlockEnd\n")
        cases = [
            ("a block without name or record", lambda text: first(text, "  2\nBLOCKS\n", "  2\nBLOCKS\n  0\nBLOCK\n 70\n0\n  0\nENDBLK\n"),
             "A block without name: its block table record is missing: a new one was made", None),
            ("a block whose record is missing and has no name", lambda text: first(text, "  2\nBLOCKS\n", "  2\nBLOCKS\n" + nameless_block),
             "Block FFF0: block table record FFFF is missing: a new one was made", "FFF2"),
            ("a layout whose block record is missing", layout_naming_a_missing_record,
             "Layout1: block table record FFFF is missing: a new one was made", None),
        ]
        for name, change, message, entity in cases:
            with self.subTest(name), tempfile.TemporaryDirectory() as folder:
                folder = Path(folder)
                (folder / "in.dxf").write_text(change(RecordsOutOfPlace.drawing()), encoding="cp1252")
                content = (folder / "in.dxf").read_bytes()
                status, output = run_cadhost("open", str(folder / "in.dxf"), "list")
                self.assertEqual(0, status, output)
                self.assertEqual(1, output.count(message), output)
                self.assertEqual(content, (folder / "in.dxf").read_bytes())
                status, output = run_cadhost("open", str(folder / "in.dxf"), "save", str(folder / "out.dxf"), "close",
                                             "open", str(folder / "out.dxf"), "save", str(folder / "again.dxf"))
                self.assertEqual(0, status, output)
                self.assertEqual(1, output.count(message), output)
                self.assertNotIn("is missing", output.replace(message, "", 1))
                copy = ezdxf.readfile(folder / "again.dxf")
                self.assertEqual([], [error.message for error in copy.audit().errors])
                layout = copy.layout("Layout1")
                self.assertIsNotNone(copy.entitydb.get(layout.dxf.block_record_handle))
                if entity is not None:
                    owner = copy.entitydb.get(entity).dxf.owner
                    self.assertTrue(copy.entitydb.get(owner).dxf.name.startswith("*U"))


class RecordsOutOfPlace(unittest.TestCase):
    """Records a drawing holds where their kind never stands."""

    @staticmethod
    def drawing():
        doc = ezdxf.new("R2000")
        doc.modelspace().add_circle((1, 2), 3)
        doc.blocks.new("Türschild").add_circle((0, 0), 0.5)
        return dxf_text(doc)

    def test_a_drawing_with_records_out_of_place_does_not_open(self):
        cases = [
            ("no type", lambda text: "  0\nSECTION\n  2\nTABLES\n  0\n\n  0\nENDSEC\n  0\nEOF\n",
             "eDrawingFileCorrupt (section TABLES holds a record without type"),
            ("no type in a block", lambda text: first(text, "  0\nENDBLK\n", "  0\n\n  0\nENDBLK\n"),
             "eDrawingFileCorrupt (section BLOCKS holds a record without type"),
            ("another table's record", lambda text: first(text, "  0\nLAYER\n", "  0\nBLOCK_RECORD\n"),
             "eDrawingFileCorrupt (a record of type BLOCK_RECORD stands in table LAYER"),
            ("a table among objects", lambda text: first(text, "  2\nOBJECTS\n", "  2\nOBJECTS\n  0\nTABLE\n  2\nKRV\n"),
             "eDrawingFileCorrupt (section OBJECTS holds a table"),
            ("a block whose name no record can take",
             lambda text: first(text, "  2\nBLOCKS\n", "  2\nBLOCKS\n  0\nBLOCK\n  2\n\0\n  0\nENDBLK\n"),
             "eDrawingFileCorrupt (the block \"\" cannot stand in the block table (eInvalidInput))"),
            ("a table twice", lambda text: first(text, "  0\nTABLE\n  2\nUCS\n", "  0\nTABLE\n  2\nVIEW\n"),
             "eDrawingFileCorrupt (table VIEW stands twice"),
            ("a class for the host's of another type",
             lambda text: first(text, "  2\nCLASSES\n", "  2\nCLASSES\n  0\nCLASS\n  1\nKRV_BLOCKS\n  2\nAcDbBlockTable\n"
                                "  3\nKRV\n 90\n0\n280\n0\n281\n0\n"),
             "eDrawingFileCorrupt (class KRV_BLOCKS names the host's class AcDbBlockTable, whose records are TABLE"),
            # A negative group code (an entity name, as programs hold them in memory) is no group of a file.
            ("a negative group code", lambda text: first(text, "  0\nSTYLE\n", "  0\nSTYLE\n -2\n.\n"),
             "eNotADrawingFile (not a DXF file: line {}: invalid group code ' -2')"),
            # Names stand for handles in the records of symbol tables only.
            ("a name for a handle in an entity", lambda text: first(text, "100\nAcDbCircle\n", "100\nAcDbCircle\n347\nGlass\n"),
             "invalid handle for group code 347)"),
            ("a section cut short", lambda text: text[:text.index("  0\nENDSEC\n", text.index("  2\nENTITIES\n"))] + "  0\nEOF\n",
             "eDrawingFileCorrupt (section ENTITIES ends without ENDSEC)"),
            ("a preview cut short", lambda text: first(text, "  0\nEOF\n", "  0\nSECTION\n  2\nTHUMBNAILIMAGE\n 90\n1\n  0\nEOF\n"),
             "eDrawingFileCorrupt (section THUMBNAILIMAGE ends without ENDSEC)"),
            ("a preview that another section follows without its end",
             lambda text: first(text, "  0\nSECTION\n  2\nENTITIES\n", "  0\nSECTION\n  2\nTHUMBNAILIMAGE\n 90\n1\n"
                                "  0\nSECTION\n  2\nENTITIES\n"),
             "eDrawingFileCorrupt (section THUMBNAILIMAGE ends without ENDSEC)"),
            ("a group outside the records", lambda text: first(text, "  2\nENTITIES\n", "  2\nENTITIES\n  8\n0\n"),
             "eDrawingFileCorrupt (section ENTITIES holds a group of code 8 outside its records"),
            ("an object among the entities",
             lambda text: first(text, "  2\nENTITIES\n", "  2\nENTITIES\n  0\nDICTIONARY\n  5\nFFF5\n100\nAcDbDictionary\n"),
             "eDrawingFileCorrupt (object FFF5 of class AcDbDictionary is no entity and stands among entities)"),
            ("an entity among the classes", lambda text: first(text, "  2\nCLASSES\n", "  2\nCLASSES\n  0\nLINE\n  8\n0\n"),
             "eDrawingFileCorrupt (section CLASSES holds a record of type LINE)"),
        ]
        for name, change, message in cases:
            with self.subTest(name), tempfile.TemporaryDirectory() as folder:
                drawing = Path(folder) / "bad.dxf"
                text = change(self.drawing())
                drawing.write_text(text, encoding="cp1252")
                status, output = run_cadhost("open", str(drawing), "save", str(Path(folder) / "out.dxf"))
                self.assertEqual(1, status, output)
                # The first fault is named, by its line.
                fault_line = text.count("\n", 0, text.find(" -2\n")) + 1
                self.assertIn(message.format(fault_line), output)
                self.assertFalse((Path(folder) / "out.dxf").exists())

    def test_a_binary_drawing_cut_short_does_not_open(self):
        with tempfile.TemporaryDirectory() as folder:
            folder = Path(folder)
            fixture("R2000", folder / "whole.dxf", binary=True)
            content = (folder / "whole.dxf").read_bytes()
            (folder / "cut.dxf").write_bytes(content[:content.index(b"ENTITIES") + 40])
            status, output = run_cadhost("open", str(folder / "cut.dxf"), "save", str(folder / "out.dxf"))
            self.assertEqual(1, status, output)
            self.assertRegex(output, r"eNotADrawingFile \(not a DXF file: byte \d+: the file ends within the value of group code")
            self.assertFalse((folder / "out.dxf").exists())

    def test_a_table_the_host_does_not_know_keeps_its_records(self):
        table = ("  0\nTABLE\n  2\nKRV_MARKS\n  5\nFFF0\n330\n0\n100\nAcDbSymbolTable\n 70\n1\n"
                 "  0\nKRV_MARKS\n  5\nFFF1\n330\nFFF0\n100\nAcDbSymbolTableRecord\n  2\nKürzel\n 70\n0\n"
                 "  0\nENDTAB\n")
        with tempfile.TemporaryDirectory() as folder:
            folder = Path(folder)
            text = self.drawing().replace("  0\nTABLE\n  2\nBLOCK_RECORD\n", table + "  0\nTABLE\n  2\nBLOCK_RECORD\n", 1)
            (folder / "in.dxf").write_text(text, encoding="cp1252")
            status, output = run_cadhost("open", str(folder / "in.dxf"), "save", str(folder / "out.dxf"),
                                         "open", str(folder / "out.dxf"), "save", str(folder / "again.dxf"))
            self.assertEqual(0, status, output)
            for copy in ["out.dxf", "again.dxf"]:
                with self.subTest(copy=copy):
                    pairs = group_pairs((folder / copy).read_text(encoding="cp1252"))
                    start = pairs.index((2, "KRV_MARKS"))
                    end = pairs.index((0, "ENDTAB"), start)
                    # The record stands in its table, once.
                    self.assertEqual(1, pairs.count((0, "KRV_MARKS")))
                    record = pairs.index((0, "KRV_MARKS"))
                    self.assertTrue(start < record < end)
                    self.assertEqual([(5, "FFF1"), (330, "FFF0")], pairs[record + 1:record + 3])
                    self.assertIn((2, "Kürzel"), pairs[record:end])


if __name__ == "__main__":
    CADHOST = sys.argv.pop(1)
    unittest.main()
