#pragma once
// The copies of old contents that a save rewriting a file in place keeps in
// a folder of the player's own, which the planner and the designer share.
// A file has at most one: a folder named after the file's identity holds
// it, together with a record of the file's path and identity and of what
// the save set out to write (CopyRecords.h). A save of the file that
// completes, on either road, removes it. A copy that outlives its save
// while the file holds neither the content before nor the one after it
// belongs to a rewrite that was cut short (a kill, a lost power supply):
// the file may then hold the new content in part, and opening it says
// where the old content lies. Further rewrites keep that copy rather than
// copy a file that may be mixed; a copy whose save did finish is stale and
// gives way to a fresh one.
#include <optional>
#include <string>
#include <string_view>

#include "platform/FilePath.h"
#include "platform/saving/CopyRecords.h"

// The copy kept for the file `fileName` names (through links), if a save
// that rewrote it in place was cut short and the file does not hold the
// content before or after that save whole.
std::optional<FilePath> CopyOfInterruptedSave(const FilePath& fileName);

// A save of the file at the absolute `path` with this identity completed:
// its copy, if any, goes.
void RemoveCopyOfCompletedSave(const std::string& path, const FileIdentity& identity);

// A copy of a file's old content about to be rewritten where it lies.
class SavedCopy {
public:
    // Keeps the copy an interrupted rewrite of the file at the absolute
    // `path` left; otherwise puts `before`, the file's content, there under
    // the file's own name `name` in place of any other copy, and waits
    // until it is on the disk. Either way the record beside it notes that
    // the save sets out to write `after`. The copy goes into the player's
    // cache folder or, where that cannot take it, into a folder of the
    // player's own among the system's temporary files. 0, or the error
    // number with which the first of them failed. Copies and records of
    // files that no longer exist (or whose name now stands for another
    // file) go first, once they are 30 days old.
    int Make(const std::string& path, const FileIdentity& identity, const std::string& name, std::string_view before,
             std::string_view after);

    // Where the copy lies once made.
    const std::string& Path() const { return path_; }
    // The copy was left by an earlier rewrite that was cut short.
    bool KeptFromBefore() const { return keptFromBefore_; }
    // The folder that is tried first.
    static std::string FirstPlace();

    // The file holds what it should: the copy goes.
    void Remove();

private:
    FileIdentity identity_;
    std::string path_;
    bool keptFromBefore_ = false;
};
