// Placeholders for parts that are being built on other branches; each goes away as
// its real code lands.
#include <cstdint>
#include <string>
#include "screens/editor_commands.h"
#include "screens/editor_screen.h"
#include "screens/file_menu.h"
#include "shell/file_services.h"
#include "shell/platform.h"
#include "sprites/catalogue.h"
#include "sprites/sprite_bank.h"
#include "pointer/pointer.h"
#include "display/surface.h"

HitRect EditorRegions[20];
void RunEditor() {}
void DrawEditor() {}
void DrawColourGrid(uint16_t, uint16_t) {}
void DrawZoomGrid(uint16_t, uint16_t, uint16_t, uint16_t) {}
void DrawSliderKnobs() {}
void DrawClipboardPreview() {}
