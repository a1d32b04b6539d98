#include "screens/slider_images.h"

#include "display/image_block.h"
#include "display/surface.h"

ImageBlock KnobImage[68];
ImageBlock TrackImage[68];

void BuildSliderImages() {
  // The slider knob: a rounded blob of colour 1 on a colour-2 square.
  Bar(0, 0, 7, 7, 2);
  Bar(1, 2, 6, 5, 1);
  Bar(2, 1, 5, 6, 1);
  GetImage(0, 0, 7, 7, KnobImage);
  // The plain track that erases a knob. The colour-2 square stays on the screen.
  Bar(0, 0, 7, 7, 2);
  GetImage(0, 0, 7, 7, TrackImage);
}
