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

bool ParseFileService(const std::string&, FileService*) { return false; }
void InjectFileFailure(FileService, int, int, int) {}
std::string SpriteFileList[MaxSpriteFiles + 1];
uint16_t SpriteFileCount = 0;
void ScanSpriteFiles() {}
ImageBlock* SpriteBlock = nullptr;
ImageBlock* Clipboard = nullptr;
PaletteEntry Palette[256];
HitRect EditorRegions[20];
void RunEditor() {}
void DrawEditor() {}
void DrawColourGrid(uint16_t, uint16_t) {}
void DrawZoomGrid(uint16_t, uint16_t, uint16_t, uint16_t) {}
void DrawSliderKnobs() {}
void DrawClipboardPreview() {}
