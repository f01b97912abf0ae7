#pragma once
// The copies of old contents that a save rewriting a file in place keeps in
// a folder of the player's own. A file has at most one: a folder named
// after the file's device and inode holds it under the file's name, and a
// save of the file that completes, on either road, removes it. A copy that
// outlives its save belongs to a rewrite that was cut short (a kill, a lost
// power supply): the file may then hold the new content in part, and
// opening it says where the old content lies. Further rewrites keep that
// copy rather than copy a file that may be mixed.
#include <sys/types.h>

#include <optional>
#include <string>
#include <string_view>

#include "FilePath.h"

// The copy kept for the file `fileName` names (through links), if a save
// that rewrote it in place was cut short.
std::optional<FilePath> CopyOfInterruptedSave(const FilePath& fileName);

// Removes the copy kept for the file with this device and inode, if any.
void RemoveCopyOfInterruptedSave(dev_t device, ino_t inode);

// A copy of a file's old content about to be rewritten where it lies.
class SavedCopy {
public:
    // Keeps the copy an interrupted rewrite of the file left under the
    // file's own name `name`; otherwise puts `bytes` there in place of any
    // other copy of the file, and waits until it is on the disk. The copy goes into
    // the player's cache folder for the program or, where that cannot take
    // it, into a folder of the player's own among the system's temporary
    // files. 0, or the error number with which the first of them failed.
    int Make(dev_t device, ino_t inode, const std::string& name, std::string_view bytes);

    // Where the copy lies once made.
    const std::string& Path() const { return path_; }
    // The copy was left by an earlier rewrite that was cut short.
    bool KeptFromBefore() const { return keptFromBefore_; }
    // The folder that was tried first.
    static std::string FirstPlace();

    // The file holds what it should: the copy goes.
    void Remove();

private:
    dev_t device_ = 0;
    ino_t inode_ = 0;
    std::string path_;
    bool keptFromBefore_ = false;
};
