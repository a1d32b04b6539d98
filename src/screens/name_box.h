#pragma once
// The "ENTER FILENAME" box of NEW FILE.
void EnterFileName();
