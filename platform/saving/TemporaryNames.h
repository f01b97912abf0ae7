#pragma once
// Platform internal: the names a replacement carries in the target's
// folder before it takes the target's name. They are spelled so that no
// player's file is taken for one: a prefix of their own, a fixed number of
// random letters and digits, and a closing "~".
#include <string>

// A fresh temporary name, short whatever the length of the target's name:
// the file system takes every name it took for the target.
std::string TemporaryName();

// Removes from the folder (a descriptor of it) the temporary names that a
// save of this user left behind (the program was killed where the file
// system keeps no unnamed files, or the naming step was killed) and whose
// content has not changed for a minute, so that no save still at work
// loses its file. A folder that cannot be read is passed over. Each
// folder is looked through once in a run of the program.
void RemoveLeftTemporaryFiles(int folder);
