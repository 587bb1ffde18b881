"""Seeds of the drawing fuzz target written by ezdxf: the fixture drawings of
the round-trip test (R12, R2000, R2018), each behind the byte that makes the
target read it as DXF. Usage: make-drawing-seeds.py FOLDER."""
import sys
import tempfile
from pathlib import Path

sys.path.insert(0, str(Path(__file__).resolve().parent.parent / "tests" / "platform" / "cad"))
from drawing_roundtrip_test import fixture  # noqa: E402 (exits 77 without ezdxf)

folder = Path(sys.argv[1])
folder.mkdir(parents=True, exist_ok=True)
with tempfile.TemporaryDirectory() as scratch:
    for version in ("R12", "R2000", "R2018"):
        drawing = Path(scratch) / f"{version}.dxf"
        fixture(version, drawing)
        (folder / f"ezdxf-{version}").write_bytes(b"\0" + drawing.read_bytes())
