#pragma once
// The "ENTER FILENAME" box of NEW FILE.

// Reads the name into Files.CurrentFileName until Enter or Esc and returns true;
// returns false, changing nothing, when the window is closed meanwhile (the close
// stays pending for the caller to take).
bool EnterFileName();
