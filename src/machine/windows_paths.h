#pragma once
// Names on Windows: the program keeps every name in UTF-8; the system's wide-character
// calls take UTF-16. Windows builds only.

#include <string>

// `name` in UTF-16; false (and nothing) when it is not well-formed UTF-8.
bool WideNameFrom(const std::string& name, std::wstring* wide);
// A UTF-16 name from the system in UTF-8 (a lone surrogate becomes U+FFFD).
std::string Utf8NameFrom(const std::wstring& wide);
// True for the names Windows gives its devices in every folder: CON, PRN, AUX, NUL,
// COM1..COM9, LPT1..LPT9, in any letter case, with or without an extension.
bool IsDeviceName(const std::string& name);
