// The finish commands still to come: previewing and reporting finishes.
#pragma once

void SpecReport();
void SpecPreview();
