#pragma once
// Reads and writes files whole. A file is read only when it is a regular
// file of a sensible size. It is written into a new file beside it that
// takes the target's name only once every byte is on the disk, so neither a
// failed write nor a killed program leaves a half-written file in place of
// a good one, nor a stray file beside it. A file that can only be
// rewritten where it lies keeps a copy of its old content until the rewrite
// is through.
#include <cstdint>
#include <string>
#include <string_view>

#include "platform/FilePath.h"

// The most bytes a file that the programs read may hold. The largest plan
// the programs can work with is 100 columns of 100 surface and 100 orbit
// rows (a field picture's Tag, 10000 + 100 c + r, tells no more apart):
// 20,000 fields. Its colony file has 61 + 20 x 20,000 = 400,061 lines of at
// most 13 bytes ("-2147483648" and CR LF), 5.2 MB; ten such planets make a
// planet catalogue of 10 x (15 + 20,000) lines, 2.6 MB; the pictures of the
// images folder are a few kilobytes. 16 MiB is three times the largest of
// them, while the largest sample plan (70 fields) is about 20 kB.
constexpr std::int64_t kMaxFileBytes = 16 * 1024 * 1024;

// Whether a read keeps clear of a rewrite in place of the file.
enum class ReadLock {
    // For a file the programs never write (the catalogues, the pictures):
    // read as it lies, with no lock that anyone could hold against it.
    None,
    // For a file the programs write (colony files, the settings): read
    // under a shared lock, so never while a rewrite in place of it goes
    // on, which would show it mixed for a moment. A rewrite of another
    // program is waited for two seconds at the most; then the read gives
    // up with kSavedByAnother (FileSteps.h). Only a user who may write the
    // file can hold the read off.
    Shared,
};

// The whole content of a regular file of at most kMaxFileBytes. Anything
// else (missing, unreadable, a folder, a named pipe, a device, a larger
// file) raises EFOpenError "Datei %s kann nicht geöffnet werden. %s" with
// the reason, at once: a named pipe without a writer is never waited for.
std::string ReadWholeFile(const FilePath& fileName, ReadLock lock);

// Raises EFCreateError "Datei %s kann nicht erstellt werden. %s" with the
// system's reason when the file cannot be created or written; the file that
// was there then stays as it was. It returns only once the new content
// stands under the file's name. A link is followed to the file it points
// to, which is replaced, as the system follows links for an ordinary open:
// a link in a sticky folder that anyone may write to, owned neither by the
// saver nor by the folder's owner, is refused ("Zugriff verweigert"),
// whether it names the file or a folder on the way; so is a file there
// of such an owner, which is neither replaced nor written into (as the
// system's `protected_regular` rule refuses it to a new open). The name
// is looked up once; every later step acts on the folder and the file
// that gave, so a name swapped meanwhile for a link or another file leads
// the save to no other file: it saves the file it checked or gives up
// with the reason. A named pipe, a socket, a device or a folder there is
// refused untouched. The name is taken as the system's bytes, whatever
// they spell. The replacement keeps the old file's owner, group,
// permissions, access list and other extended attributes, but not its
// setuid and setgid bits, which a save drops on either road, also a save
// by the super-user, whose own writes the system lets keep them. Where
// the folder takes no new file, or a new one could not keep the owner,
// the group, the access list or the permissions, but the file itself is
// writable, the file is rewritten in place, but only once a copy of its
// old content lies in a folder of the player's cache folder (a file that
// cannot be copied is not touched), and only while no other program
// rewrites it (ReadLock::Shared: a user who may read the file can keep
// this rewrite from starting by holding a read lock of it; after two
// seconds it gives up with kSavedByAnother and leaves the file alone).
// Should the write fail, the old content is put back; should that fail too
// (the one failure after which the file may not be as it was), the reason
// says where the copy lies.
void WriteWholeFile(const FilePath& fileName, std::string_view bytes);
