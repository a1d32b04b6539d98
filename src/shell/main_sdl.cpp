// The editor in a desktop window.
#include "shell/platform_sdl.h"
#include "shell/program.h"

int main(int, char**) {
  // Static: the machine holds 64 KiB of video memory and lives until the process ends.
  static SdlPlatform platform;
  if (!platform.Open()) return 1;
  RunProgram(platform);
}
