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

void RunFileMenu() { ClearSurface(); for (;;) { WaitMouseChange(); ReadMouse(); MovePointer(MouseState.X / 4, MouseState.Y); } }
