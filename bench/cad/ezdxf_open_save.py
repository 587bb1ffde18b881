"""ezdxf_open_save.py FILE COPY: reads a DXF drawing with ezdxf and saves it
as COPY, the yardstick beside which the CAD benchmark opens and saves the
same drawing with cadhost."""
import sys

import ezdxf

ezdxf.readfile(sys.argv[1]).saveas(sys.argv[2])
