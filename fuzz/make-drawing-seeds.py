"""Seeds of the drawing fuzz target written by ezdxf: the fixture drawings of
the round-trip test (R12, R2000, R2018; as text with what other CAD programs
put into their files, and in binary form) and its drawings of other writers
(records kept as read, groups out of their place, a dictionary without
handle, a layout naming a missing record), each behind the byte that makes
the target read it as DXF. Usage: make-drawing-seeds.py FOLDER."""
import sys
import tempfile
from pathlib import Path

sys.path.insert(0, str(Path(__file__).resolve().parent.parent / "tests" / "platform" / "cad"))
from drawing_roundtrip_test import OTHER_WRITERS, fixture  # noqa: E402 (exits 77 without ezdxf)

folder = Path(sys.argv[1])
folder.mkdir(parents=True, exist_ok=True)
with tempfile.TemporaryDirectory() as scratch:
    for version in ("R12", "R2000", "R2018"):
        for form, binary in (("text", False), ("binary", True)):
            drawing = Path(scratch) / f"{version}-{form}.dxf"
            fixture(version, drawing, binary)
            (folder / f"ezdxf-{version}-{form}").write_bytes(b"\0" + drawing.read_bytes())
    for name, write in OTHER_WRITERS.items():
        drawing = Path(scratch) / f"{name}.dxf"
        write(drawing)
        (folder / f"ezdxf-{name}").write_bytes(b"\0" + drawing.read_bytes())
