"""real_like_drawing.py FILE [ROOMS]: writes with ezdxf a drawing of the kind
architects and engineers exchange, of that many rooms: each its walls, name
and multiline text, a door (a block with an attribute), a circle, every
fourth a dimension (with its anonymous block), every eighth a hatch; and a
proxy entity for every fourth room (records the host keeps as read, as
AutoCAD writes them when an object enabler is missing). Without ROOMS: the
empty start, a drawing of no room."""
import io
import sys

import ezdxf

path = sys.argv[1]
rooms = int(sys.argv[2]) if len(sys.argv) > 2 else 0
doc = ezdxf.new("R2018", setup=True)
msp = doc.modelspace()
for name in ("Walls", "Doors", "Texts", "Dimensions", "Furniture"):
    doc.layers.add(name, color=len(name) % 7 + 1)
door = doc.blocks.new("Door")
door.add_line((0, 0), (0.9, 0))
door.add_arc((0, 0), 0.9, 0, 90)
door.add_attdef("NUMBER", (0.2, 0.2), dxfattribs={"height": 0.1})
for i in range(rooms):
    x, y = (i % 50) * 10.0, (i // 50) * 10.0
    msp.add_lwpolyline([(x, y), (x + 8, y), (x + 8, y + 6), (x, y + 6)], close=True, dxfattribs={"layer": "Walls"})
    msp.add_text(f"Room {i}", dxfattribs={"insert": (x + 1, y + 1), "height": 0.3, "layer": "Texts"})
    msp.add_mtext(f"{{\\fArial|b1;Room {i}}}\\PArea {48 + i % 7} m²\\P^ floor", dxfattribs={
        "insert": (x + 1, y + 5), "char_height": 0.2, "layer": "Texts"})
    msp.add_blockref("Door", (x + 3, y), dxfattribs={"layer": "Doors"}).add_auto_attribs({"NUMBER": f"D{i}"})
    msp.add_circle((x + 6, y + 3), 0.4, dxfattribs={"layer": "Furniture"})
    if i % 4 == 0:
        msp.add_linear_dim(base=(x, y - 1), p1=(x, y), p2=(x + 8, y), dxfattribs={"layer": "Dimensions"}).render()
    if i % 8 == 0:
        hatch = msp.add_hatch(color=3, dxfattribs={"layer": "Furniture"})
        hatch.paths.add_polyline_path([(x + 5, y + 2), (x + 7, y + 2), (x + 7, y + 4)], is_closed=True)
text = io.StringIO()
doc.write(text)
content = text.getvalue()
# Records the host keeps as read, as AutoCAD writes them when an object enabler is missing.
model = doc.modelspace().block_record.dxf.handle
proxies = "".join(
    f"  0\nACAD_PROXY_ENTITY\n  5\n{0x100000 + i:X}\n330\n{model}\n100\nAcDbEntity\n  8\nWalls\n100\nAcDbProxyEntity\n"
    f" 90\n498\n 91\n500\n 92\n64\n310\n{'0123456789ABCDEF' * 8}\n 93\n128\n310\n{'FEDCBA9876543210' * 2}\n 94\n0\n"
    " 95\n1507351\n 70\n0\n" for i in range(rooms // 4))
start = content.index("  2\nENTITIES\n")
end = content.index("  0\nENDSEC\n", start)
content = content[:end] + proxies + content[end:]
content = content.replace("  2\nCLASSES\n", "  2\nCLASSES\n  0\nCLASS\n  1\nKRV_WALL\n  2\nKrvDbWall\n  3\nKRV\n"
                          " 90\n1\n280\n1\n281\n1\n", 1)
with open(path, "w", encoding=doc.encoding) as out:
    out.write(content)
