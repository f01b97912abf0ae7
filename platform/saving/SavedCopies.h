#pragma once
// The copies of old contents that a save rewriting a file in place keeps in
// a folder of the player's own, which the planner and the designer share.
// A file has at most one: a folder named after the file's identity (its
// handle and its file system's lasting id, so that it is found again after
// the file system is mounted under another device number) holds it,
// together with a record of the file's path and identity and of what the
// save set out to write (CopyRecords.h). A save of the file that
// completes, on either road, removes it. A copy that outlives its save
// while the file holds neither the content before nor the one after it
// belongs to a rewrite that was cut short (a kill, a lost power supply):
// the file may then hold the new content in part, and opening it says
// where the old content lies. Further rewrites keep that copy rather than
// copy a file that may be mixed; a copy whose save did finish is stale and
// gives way to a fresh one.
// A copy's folder comes and goes whole: a new one is filled beside under a
// name of its own and then renamed into place, and one that goes is first
// renamed to a name that marks it as going. A kill at any step leaves the
// whole copy with its record, or folders of those two forms, which every
// open and every save of an existing file sweep from the player's folder.
#include <optional>
#include <string>
#include <string_view>

#include "platform/FilePath.h"
#include "platform/saving/CopyRecords.h"

// The copy kept for the file `fileName` names (through links), if a save
// that rewrote it in place was cut short and the file holds what that cut
// leaves. Raises EFOpenError "Datei %s kann nicht geöffnet werden. Die
// Datei wird gerade von einem anderen Programm gespeichert" where a copy
// is kept and another program's rewrite of the file goes on beyond a
// moment. A copy whose save did complete goes, and so do the folders that
// kills left.
std::optional<FilePath> CopyOfInterruptedSave(const FilePath& fileName);

// A save of the file at the absolute `path` with this identity completed:
// its copy, if any, goes, and so do the folders that kills left. Nothing
// else removes a copy of a save that was cut short, however old it is and
// wherever its file is: it may be the only whole content left.
void RemoveCopyOfCompletedSave(const std::string& path, const FileIdentity& identity);

// A copy of a file's old content about to be rewritten where it lies.
class SavedCopy {
public:
    // Keeps the copy an interrupted rewrite of the file at the absolute
    // `path` left, where the file holds what that cut left; otherwise puts
    // `before`, the file's content, there under the file's own name `name`
    // in place of any other copy. Either way the record beside it notes
    // that the save sets out from `before` to write `after`, and all is on
    // the disk before this returns. The copy goes into the player's cache
    // folder or, where that cannot take it, into a folder of the player's
    // own among the system's temporary files. 0, or the error number of
    // the failure FailedPlace() names.
    int Make(const std::string& path, const FileIdentity& identity, const std::string& name, std::string_view before,
             std::string_view after);

    // Where the copy lies once made.
    const std::string& Path() const { return path_; }
    // The copy was left by an earlier rewrite that was cut short.
    bool KeptFromBefore() const { return keptFromBefore_; }
    // Where Make failed.
    const std::string& FailedPlace() const { return failedPlace_; }

    // The file holds what it should: the copy goes.
    void Remove();

private:
    FileIdentity identity_;
    std::string path_;
    std::string failedPlace_;
    bool keptFromBefore_ = false;
};
