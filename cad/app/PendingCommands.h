// The finish commands still to come: previewing finishes.
#pragma once

void SpecPreview();
