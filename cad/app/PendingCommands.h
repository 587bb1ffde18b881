// The finish commands: placing, editing, inspecting, previewing and
// reporting finishes in the drawing.
#pragma once

void SpecSurface();
void SpecEdit();
void SpecDetails();
void SpecPlan();
void SpecReport();
void SpecPreview();
