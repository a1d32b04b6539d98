#pragma once
// The two 8x8 pieces of the editor's R/G/B sliders, drawn once at start.

#include "display/image_block.h"

extern ImageBlock KnobImage[68];    // the knob: a colour-1 blob on a colour-2 square
extern ImageBlock TrackImage[68];   // plain track, which erases a knob

// Draws the knob and the track at the top left of the screen and captures them.
void BuildSliderImages();
