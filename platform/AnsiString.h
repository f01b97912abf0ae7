#pragma once
// The programs' texts (captions, the catalogue, the contents of their files)
// are byte strings in Windows-1252, as the game's catalogue and colony files
// are. Source literals are UTF-8 and pass through Ansi() once; conversion to
// Unicode happens only where a text reaches Qt. File names (FilePath.h) and
// what the boxes show (UnicodeString.h) have types of their own.
#include <string>

using AnsiString = std::string;

// UTF-8 -> Windows-1252; characters the code page lacks become '?'.
AnsiString Ansi(const std::string& utf8);
// Windows-1252 -> UTF-8.
std::string ToUtf8(const AnsiString& ansi);
