// The file menu: the list of sprite files, the preview of the loaded bank, EDIT,
// QUIT, NEW FILE and the five mouse speeds.

#include "screens/file_menu.h"

#include <cctype>
#include <cstring>
#include <set>
#include <string>

#include "display/image_block.h"
#include "display/surface.h"
#include "display/text.h"
#include "machine/file_services.h"
#include "machine/platform.h"
#include "pointer/pointer.h"
#include "screens/file_state.h"
#include "screens/name_box.h"
#include "screens/window_requests.h"
#include "sprites/catalogue.h"
#include "sprites/disk_state.h"
#include "sprites/sprite_bank.h"
#include "sprites/sprite_file.h"
#include "state/current_state.h"

HitRect MenuRegions[MenuLast + 1];

namespace {

// The list box shows 10 lines, 9 pixels apart from y 24; the catalogue can hold 12
// names.
constexpr uint16_t ListLines = 10;
constexpr uint16_t ListTop = 24;
constexpr uint16_t LinePitch = 9;
constexpr size_t ListNameCells = 8;

// Scrolling the list. With 11 or 12 names the box shows names ListOffset + 1 to
// ListOffset + 10, so no line is ever drawn outside the box and every name can be
// reached with the mouse. A pointer that moves onto or within the bottom line while
// names lie below it scrolls the list up by one line, and one that moves on the top
// line while names lie above scrolls it down by one: one line for each change of
// the pointer's position there, so with 12 names two small moves on an edge line
// reach the far end. Only a move scrolls: a pointer at rest, or a button pressed
// or released without moving, leaves the list where it is, so a click loads the
// very name that the hover has just brought under the pointer. With 10 names or
// fewer ListOffset stays 0 and the list is the plain one.
uint16_t ListOffset = 0;

uint16_t ShownLineCount() { return SpriteFileCount < ListLines ? SpriteFileCount : ListLines; }

uint16_t LargestListOffset() {
  return SpriteFileCount > ListLines ? static_cast<uint16_t>(SpriteFileCount - ListLines) : 0;
}

// Scrolls as little as needed to bring the given file into the box.
void ScrollToFile(uint16_t file) {
  if (file > ListOffset + ListLines) ListOffset = static_cast<uint16_t>(file - ListLines);
  if (file >= 1 && file <= ListOffset) ListOffset = static_cast<uint16_t>(file - 1);
  if (ListOffset > LargestListOffset()) ListOffset = LargestListOffset();
}

// The hover: the line under the pointer becomes the highlighted file, after the
// list has scrolled by one line if the pointer moved on an edge line.
void HoverList(uint16_t x, uint16_t y, bool moved) {
  const uint32_t lastY = LinePitch * ShownLineCount() + ListTop - 1;
  if (x < MenuListBox.X1 || x > MenuListBox.X2 || y < ListTop || y > lastY) return;
  const uint16_t line = static_cast<uint16_t>((y - ListTop) / LinePitch);   // 0..9
  if (moved) {
    if (line == 0 && ListOffset > 0) --ListOffset;
    else if (line == ListLines - 1 && ListOffset < LargestListOffset()) ++ListOffset;
  }
  Files.SelectedFile = static_cast<uint16_t>(ListOffset + line + 1);
}

void SetMenuRegions() {
  MenuRegions[MenuList] = MenuListBox;
  for (const MenuButton& button : MenuButtons) {
    const HitRect& f = button.Field;
    MenuRegions[button.Region] = button.HitFrame
                                     ? HitRect{static_cast<uint16_t>(f.X1 - 1), static_cast<uint16_t>(f.Y1 - 1),
                                               static_cast<uint16_t>(f.X2 + 1), static_cast<uint16_t>(f.Y2 + 1)}
                                     : f;
  }
}

bool ButtonDown() { return MouseState.Buttons != 0; }

// Loads the file chosen in the list and shows it. The screen is not cleared, so a
// failed load's colour-2 rectangle joins what is there.
void LoadShownFile() {
  LoadSpriteFile(Files.CurrentFileName);
  ShowFileState();
  RefreshDac();
  DrawBankPreview();
  DrawMenu();
}

enum class NewFileStart { Started, Back, Closed };

// Turns the loaded bank into a new file: colours 0..15 of a new file, the rest of
// the palette kept, and all 42 sprites blank. Nothing changes, and the menu is
// shown again, when no name was typed or the user keeps an existing file of that
// name; nor when the window was closed while the name was typed.
NewFileStart StartNewFile() {
  const std::string kept = Files.CurrentFileName;
  // The box reads the keyboard: every key is typed, none is a command.
  CurrentPlatform->AcceptCommandKeys(false);
  if (!EnterFileName()) return NewFileStart::Closed;
  if (Files.CurrentFileName.empty() ||
      (SpriteFileExists(Files.CurrentFileName) && !AgreeToReplace(Files.CurrentFileName))) {
    Files.CurrentFileName = kept;
    return NewFileStart::Back;
  }
  // The new bank has no file behind it until it is saved.
  ForgetBankOnDisk();
  std::memcpy(Palette, DefaultPalette, 16 * sizeof(PaletteEntry));
  // Load the new colours into the display at once, so that the editor shows
  // colours 0..15 as its sliders give them instead of those of the file before.
  RefreshDac();
  ClearSurface();
  // The cleared screen's top-left corner is a blank 20x23 sprite.
  for (uint16_t r = 1; r <= 7; ++r)
    for (uint16_t c = 1; c <= RowCount[r]; ++c) GetImage(0, 0, 19, 22, SpriteBank[r][c]);
  return NewFileStart::Started;
}

// Folders whose unlisted files the user has been told of in this run.
std::set<std::string> FoldersTold;

// Names, once per folder and run, the files that look like sprite files but that
// the menu does not list, with why and what to do.
void TellWhatIsNotListed() {
  if (UnlistedFiles.empty()) return;
  const std::string folder = CurrentFolderPath();
  if (!FoldersTold.insert(folder).second) return;
  std::string text = "These files of the folder are not on the menu:\n";
  for (const std::string& line : UnlistedFiles) text += "  " + line + "\n";
  text +=
      "To list one, rename it to at most 8 letters or digits and .GRF (for example HEROES2.GRF), "
      "or make it readable.";
  CurrentPlatform->ShowMessage(text);
}

// The menu's keys: F1 shows the keys; Page Down and Page Up (the mouse wheel too)
// show the next and the previous 12 files, with the loaded file highlighted when it
// is among them and no line otherwise.
void RunMenuKeys(uint16_t loadedFile, uint16_t loadedPage) {
  for (CommandKey key; (key = CurrentPlatform->TakeCommandKey()).Name != CommandKeyName::None;) {
    if (key.Name == CommandKeyName::Function && key.Which == 1 && !key.Ctrl) ShowKeys();
    if (key.Name != CommandKeyName::PageDown && key.Name != CommandKeyName::PageUp) continue;
    const uint16_t before = SpriteFilePage;
    if (key.Name == CommandKeyName::PageDown) ShowSpriteFilePage(static_cast<uint16_t>(SpriteFilePage + 1));
    if (key.Name == CommandKeyName::PageUp && SpriteFilePage > 0)
      ShowSpriteFilePage(static_cast<uint16_t>(SpriteFilePage - 1));
    if (SpriteFilePage == before) continue;
    Files.SelectedFile = SpriteFilePage == loadedPage ? loadedFile : 0;
    ListOffset = 0;
    ScrollToFile(Files.SelectedFile);
    // The list box afresh, drawn as for a list of this many names.
    Bar(23, 23, 87, 112, 3);
    DrawFileList(Files.SelectedFile);
    ShowFileState();
  }
}

}   // namespace

uint16_t MenuHitTest(uint16_t x, uint16_t y, uint16_t count) {
  // No early exit: the last matching region wins.
  uint16_t region = 0;
  for (uint16_t i = 1; i <= count; ++i)
    if (InHitRect(MenuRegions[i], x, y)) region = i;
  return region;
}

void DrawMenu() {
  const HitRect& list = MenuListBox;
  FrameRect(list.X1 - 3, list.Y1 - 3, list.X2 + 3, list.Y2 + 3, 2);
  FrameRect(list.X1 - 2, list.Y1 - 2, list.X2 + 2, list.Y2 + 2, 2);
  FrameRect(list.X1 - 1, list.Y1 - 1, list.X2 + 1, list.Y2 + 1, 3);
  Bar(list.X1, list.Y1, list.X2, list.Y2, 3);
  SetTextColours(1, 0);
  DrawText(MouseSpeedTitleX, MouseSpeedTitleY, "MOUSE SPEED");
  for (const MenuButton& button : MenuButtons) {
    const HitRect& f = button.Field;
    FrameRect(f.X1 - 1, f.Y1 - 1, f.X2 + 1, f.Y2 + 1, 2);
    Bar(f.X1, f.Y1, f.X2, f.Y2, 3);
    SetTextColours(2, 3);
    // Centred on the field, the odd pixel to the right and below.
    const uint16_t length = static_cast<uint16_t>(std::strlen(button.Caption));
    DrawText(static_cast<uint16_t>((f.X1 + f.X2 + 1) / 2 - 4 * length),
             static_cast<uint16_t>((f.Y1 + f.Y2 + 1) / 2 - 4), button.Caption);
  }
}

void DrawFileList(uint16_t selected) {
  if (SpriteFileCount == 0) return;
  for (uint16_t line = 1; line <= ShownLineCount(); ++line) {
    const uint16_t file = static_cast<uint16_t>(ListOffset + line);
    const uint16_t y = static_cast<uint16_t>(ListTop + LinePitch * (line - 1));
    const uint16_t background = file == selected ? 1 : 3;
    SetTextColours(2, background);
    // A base name has at most 8 characters, exactly the width of the box. Names
    // are shown in capitals, as DOS showed them, whatever their case on disk.
    std::string name = SpriteFileList[file].substr(0, ListNameCells);
    for (char& ch : name) ch = static_cast<char>(std::toupper(static_cast<unsigned char>(ch)));
    DrawText(24, y, name);
    if (name.size() < ListNameCells) Bar(static_cast<uint16_t>(24 + 8 * name.size()), y, 87, y + 7, background);
  }
}

void DrawBankPreview() {
  // All 63 slots, the spare ones too: their 2x2 placeholder shows as a dot of
  // colour 0 at the slot's corner.
  for (uint16_t r = 1; r <= 7; ++r)
    for (uint16_t c = 1; c <= 9; ++c)
      PutImage(static_cast<uint16_t>(100 + 21 * (c - 1)), static_cast<uint16_t>(10 + 24 * (r - 1)), SpriteBank[r][c]);
}

namespace {

// One showing of the menu, until a choice (true) or until the folder changes (false).
bool ShowFileMenu(MenuChoice* choice) {
  ScanSpriteFiles();
  // The menu works on the file on disk: find the current name again (the last
  // match counts) and load it afresh, dropping what was not saved.
  // (on the page that holds it)
  if (const uint16_t place = ShowPageOfSpriteFile(Files.CurrentFileName); place != 0) Files.SelectedFile = place;
  SetMenuRegions();
  ClearSurface();
  Files.CurrentFileName = SpriteFileList[Files.SelectedFile];
  LoadSpriteFile(Files.CurrentFileName);
  ShowFileState();
  RefreshDac();
  DrawBankPreview();
  DrawMenu();
  ShowPointer();
  TellWhatIsNotListed();
  CurrentPlatform->AcceptCommandKeys(true);
  uint16_t shownFile = Files.SelectedFile;
  uint16_t loadedFile = Files.SelectedFile;
  uint16_t loadedPage = SpriteFilePage;
  // Leaving, the menu keeps the page of the loaded file.
  auto keepLoadedFile = [&] {
    Files.SelectedFile = loadedFile;
    ShowSpriteFilePage(loadedPage);
  };
  ListOffset = 0;
  ScrollToFile(Files.SelectedFile);
  uint16_t shownOffset = ListOffset;
  DrawFileList(Files.SelectedFile);

  uint16_t region = 0;
  for (;;) {
    if (Files.SelectedFile != shownFile || ListOffset != shownOffset) {
      shownFile = Files.SelectedFile;
      shownOffset = ListOffset;
      DrawFileList(Files.SelectedFile);
    }

    // Outside every region the mouse only moves the pointer.
    uint16_t x = 0, y = 0;
    bool moved = false;
    do {
      WaitMouseChange();
      if (CurrentPlatform->TakeCloseRequest() && AgreeToClose()) {
        *choice = MenuChoice::Quit;
        return true;
      }
      if (CurrentPlatform->TakeFolderChange()) {
        // The menu is shown afresh on the new list, with the loaded file kept.
        keepLoadedFile();
        return false;
      }
      RunMenuKeys(loadedFile, loadedPage);
      HandBankWhenAsked();
      // A file picked outside (the page's side list) is loaded as a click on its
      // name would, on the page that holds it.
      std::string picked;
      if (CurrentPlatform->TakeOpenRequest(&picked)) {
        if (const uint16_t place = ShowPageOfSpriteFile(picked); place != 0) {
          Files.SelectedFile = loadedFile = place;
          loadedPage = SpriteFilePage;
          Files.CurrentFileName = picked;
          ListOffset = 0;
          ScrollToFile(place);
          LoadShownFile();
          shownFile = Files.SelectedFile;
          shownOffset = ListOffset;
          DrawFileList(Files.SelectedFile);
        }
      }
      ReadMouse();
      x = MouseScreenX();
      y = MouseState.Y;
      moved = x != PointerPos.X || y != PointerPos.Y;
      MovePointer(x, y);
      region = MenuHitTest(x, y, MenuLast);
    } while (region == 0);

    // The hover needs no button: it moves the highlight, not the loaded file.
    HoverList(x, y, moved);

    // With no line highlighted on this page, a click in the box loads nothing.
    if (region == MenuList && ButtonDown() && Files.SelectedFile != 0) {
      loadedFile = Files.SelectedFile;
      loadedPage = SpriteFilePage;
      Files.CurrentFileName = SpriteFileList[Files.SelectedFile];
      LoadShownFile();
      DrawFileList(Files.SelectedFile);
    }
    if (region >= MenuFirstSpeed && region <= MenuLastSpeed && ButtonDown()) {
      const uint16_t k = static_cast<uint16_t>(region - MenuFirstSpeed + 1);
      SetMouseRatio(k, static_cast<uint16_t>(5 * k));
    }
    if (ButtonDown() && (region == MenuEdit || region == MenuQuit || region == MenuNewFile)) break;
  }

  if (region == MenuQuit) {
    *choice = MenuChoice::Quit;
    return true;
  }
  CurrentPlatform->AcceptCommandKeys(false);
  // A bank in the editor always has a name to save under: EDIT with none asks for one.
  if (region == MenuNewFile || (region == MenuEdit && Files.CurrentFileName.empty())) {
    switch (StartNewFile()) {
      case NewFileStart::Started: break;
      case NewFileStart::Back:
        // The menu comes back as it was, the loaded file kept.
        keepLoadedFile();
        return false;
      case NewFileStart::Closed:
        // Closed while the name box was open: nothing is unsaved on the menu.
        CurrentPlatform->TakeCloseRequest();
        *choice = MenuChoice::Quit;
        return true;
    }
  }
  // A highlight moved by hovering is forgotten: the menu comes back to the file
  // that was loaded.
  keepLoadedFile();
  *choice = MenuChoice::Edit;
  return true;
}

}   // namespace

MenuChoice RunFileMenu() {
  MenuChoice choice = MenuChoice::Edit;
  // A folder changed from outside shows the menu afresh.
  bool chosen = false;
  while (!chosen) chosen = ShowFileMenu(&choice);
  return choice;
}
