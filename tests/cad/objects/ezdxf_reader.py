"""Reads a drawing with the third-party DXF library ezdxf and prints what it found.

Exit status 77 when ezdxf is not installed (the test skips), 1 when the drawing
cannot be read, 0 otherwise. With a second argument the drawing is also saved
there by ezdxf.
"""
import sys

try:
    import ezdxf
except ImportError:
    sys.exit(77)

try:
    doc = ezdxf.readfile(sys.argv[1])
except Exception as error:  # every failure to read is the finding
    print("unreadable", type(error).__name__, error)
    sys.exit(1)

print("version", doc.dxfversion)
for cls in doc.classes:
    print("class", cls.dxf.name, cls.dxf.cpp_class_name, cls.dxf.app_name, cls.dxf.is_an_entity)
for entity in doc.modelspace():
    line = ["modelspace", entity.dxftype(), entity.dxf.handle]
    if entity.dxftype() == "CIRCLE":
        line += ["%g,%g" % (entity.dxf.center.x, entity.dxf.center.y), "%g" % entity.dxf.radius]
    if entity.dxftype() == "LWPOLYLINE":
        line += [str(len(entity)), "closed" if entity.closed else "open"]
    print(*line)
for entity in doc.active_layout():
    print("paperspace", entity.dxftype(), entity.dxf.handle)
for name, entry in doc.rootdict.items():
    if name.startswith("VLMR"):
        print("rootdict", name, entry.dxftype())
        for key, item in entry.items():
            print("entry", key, item.dxftype())
auditor = doc.audit()
print("audit errors", len(auditor.errors))
if len(sys.argv) > 2:
    doc.saveas(sys.argv[2])
    print("saved")
