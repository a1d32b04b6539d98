#pragma once
// The editor's palette commands on colours 0..15.
#include <cstdint>
void DragSlider(uint16_t slider);
void PickColour();
void AdjustColour(uint16_t region);
void CopyColour();
void SoftRange();
void InvertButtonField(uint16_t region);
