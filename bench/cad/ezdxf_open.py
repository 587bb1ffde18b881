"""ezdxf_open.py FILE: reads a DXF drawing with ezdxf and counts the entities of
model space, the yardstick beside which the CAD benchmark opens the same file."""
import sys

import ezdxf

doc = ezdxf.readfile(sys.argv[1])
print("entities", sum(1 for _ in doc.modelspace()))
