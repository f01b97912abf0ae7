// The copies that rewrites in place keep, as a player meets them: a copy
// follows its file under a new name, an open names a copy only where the
// file holds what a cut of that save leaves (not another program's whole
// save, not a rewrite still at work), a damaged record names nothing and
// stops no save, a kill while a copy goes leaves nothing past the next
// open or save, and the copy and its record are on the disk before the
// rewrite. The player is the ordinary user in a child, with a cache folder
// in the test's own folder.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "ChildProcess.h"
#include "ErrorCases.h"
#include "HeldLocks.h"
#include "KeptCopies.h"
#include "SyscallFilters.h"
#include "TempDir.h"
#include "platform/Forms.h"
#include "platform/SysUtils.h"
#include "platform/saving/CopyRecords.h"
#include "platform/saving/FileSteps.h"
#include "platform/saving/SavedCopies.h"
#include "platform/saving/TestSeams.h"
#include "platform/saving/WholeFile.h"

namespace {

namespace fs = std::filesystem;

// Another user, who may read the player's file but not write it.
constexpr uid_t kReader = 4242;

const std::string kOld = "064\r\n0\r\nder alte Plan, der die längste Zeile von allen hat\r\n";

// In the player's child: what opening the file names, the copy's content
// or "none"; "busy: " and the message where it is being saved.
std::string NamedCopy(const std::string& file)
{
    try {
        const std::optional<FilePath> copy = CopyOfInterruptedSave(FilePath::FromOsBytes(file));
        return copy ? TempDir::Read(copy->OsBytes()) : std::string("none");
    } catch (const EFOpenError& e) {
        return "busy: " + e.Message.Utf8();
    }
}

class KeptCopy : public ::testing::Test {
public:
    // In a child as the player (with another cache folder, where one is
    // given): `body`'s answer.
    ChildOutcome AsThePlayer(const std::function<std::string()>& body, const std::string& cache = "") const
    {
        return RunInChild([&] {
            player.BecomeThePlayer();
            if (!cache.empty()) {
                setenv("XDG_CACHE_HOME", cache.c_str(), 1);
                setenv("TMPDIR", cache.c_str(), 1);
            }
            return body();
        });
    }
    // The player's save of `bytes` into `file`, killed before the file is
    // cut to its new length.
    void CutSave(const std::string& file, const std::string& bytes) const
    {
        const ChildOutcome killed = AsThePlayer([&] {
            KillAtTheCut();
            WriteWholeFile(FilePath::FromOsBytes(file), bytes);
            return std::string("not killed");
        });
        if (killed.Skipped()) GTEST_SKIP() << killed.text;
        ASSERT_TRUE(WIFSIGNALED(killed.status)) << killed.Describe();
    }
protected:
    std::string Named(const std::string& file) const
    {
        const ChildOutcome outcome = AsThePlayer([&] { return NamedCopy(file); });
        EXPECT_TRUE(outcome.Finished()) << outcome.Describe();
        return outcome.text;
    }
    // The file system of the test's folder gives a handle for each file.
    bool HandlesHere() const
    {
        const Descriptor fd(open(player.file.c_str(), O_RDONLY | O_CLOEXEC));
        const std::optional<FileIdentity> identity = IdentityOf(fd.Get());
        return identity && !identity->handle.empty();
    }

public:
    TempDir dir;
    const PlayersFileInAReadOnlyFolder player{dir, kOld};
};

// A cut file renamed by whoever may rename in its folder names its copy
// under the new name; a second save of it cut short keeps the copy of the
// last whole content; a save that completes removes it.
TEST_F(KeptCopy, FollowsItsFileUnderANewName)
{
    if (!HandlesHere()) GTEST_SKIP() << "no file handles on " << dir.Path();
    CutSave(player.file, "064\r\n1\r\n");
    const std::string renamed = player.folder + "/umbenannt.tsrs";
    chmod(player.folder.c_str(), 0755);
    fs::rename(player.file, renamed);
    chmod(player.folder.c_str(), 0555);
    EXPECT_EQ(Named(renamed), kOld);

    CutSave(renamed, "064\r\n2\r\n");
    EXPECT_EQ(TempDir::Read(renamed).substr(0, 8), "064\r\n2\r\n") << "the second save reached the file";
    EXPECT_EQ(Named(renamed), kOld) << "the copy of the last whole content survives";
    ASSERT_EQ(CopiesBelow(player.cache).size(), 1u);

    const ChildOutcome saved = AsThePlayer([&] {
        WriteWholeFile(FilePath::FromOsBytes(renamed), "064\r\n3\r\n");
        return std::string("saved");
    });
    ASSERT_TRUE(saved.Finished()) << saved.Describe();
    EXPECT_EQ(Named(renamed), "none");
    EXPECT_EQ(CopiesBelow(player.cache), std::vector<std::string>{});
}

// What stands in the file after the player's save was cut short, and
// whether opening it names the copy then; the copy stays wherever it is
// not named, but for a file that holds the old or the new content whole.
struct AfterTheCut {
    const char* name;
    std::function<void(const std::string& file, const std::string& otherCache, const KeptCopy& test)> then;
    bool named;
    bool copyStays;
};

class WhatStandsInTheFile : public KeptCopy, public ::testing::WithParamInterface<AfterTheCut> {};

const std::string kNew = "064\r\n1\r\n";

// Writes the file as an editor would, not through the save routine.
bool Overwrite(const std::string& file, const std::string& bytes)
{
    const int fd = open(file.c_str(), O_WRONLY | O_TRUNC | O_CLOEXEC);
    const bool written = fd >= 0 && write(fd, bytes.data(), bytes.size()) == static_cast<ssize_t>(bytes.size());
    if (fd >= 0) close(fd);
    return written;
}

TEST_P(WhatStandsInTheFile, DecidesWhetherTheCopyIsNamed)
{
    const AfterTheCut& c = GetParam();
    CutSave(player.file, kNew);
    ASSERT_EQ(Named(player.file), kOld) << "the cut itself is told of";
    const std::string otherCache = dir / "cache-b";
    fs::create_directory(otherCache);
    GiveToOrdinaryUser(otherCache);
    c.then(player.file, otherCache, *this);
    EXPECT_EQ(Named(player.file), c.named ? kOld : "none");
    EXPECT_EQ(CopiesBelow(player.cache).size(), c.copyStays ? 1u : 0u);
}

INSTANTIATE_TEST_SUITE_P(
    Contents, WhatStandsInTheFile,
    ::testing::Values(
        AfterTheCut{"AsTheCutLeftIt", [](const std::string&, const std::string&, const KeptCopy&) {}, true, true},
        AfterTheCut{"SavedWholeByAnotherPlayer",
                    [](const std::string& file, const std::string& otherCache, const KeptCopy& test) {
                        const ChildOutcome saved = test.AsThePlayer(
                            [&] {
                                WriteWholeFile(FilePath::FromOsBytes(file), "064\r\n2\r\nder Plan eines anderen\r\n");
                                return std::string("saved");
                            },
                            otherCache);
                        ASSERT_TRUE(saved.Finished()) << saved.Describe();
                    },
                    false, true},
        AfterTheCut{"SavedWholeByAnotherPlayerLongerOnAStep",
                    [](const std::string& file, const std::string& otherCache, const KeptCopy& test) {
                        const ChildOutcome saved = test.AsThePlayer(
                            [&] {
                                WriteWholeFile(FilePath::FromOsBytes(file), "064\r\n2\r\n" + std::string(1016, 'b'));
                                return std::string("saved");
                            },
                            otherCache);
                        ASSERT_TRUE(saved.Finished()) << saved.Describe();
                        ASSERT_EQ(TempDir::Read(file).size(), 1024u);
                    },
                    false, true},
        AfterTheCut{"WrittenByAnEditorAsLongAsTheOld",
                    [](const std::string& file, const std::string&, const KeptCopy&) {
                        ASSERT_TRUE(Overwrite(file, std::string(kOld.size(), 'e')));
                    },
                    false, true},
        AfterTheCut{"TheNewContentsBeginningAloneWithAnotherEnd",
                    [](const std::string& file, const std::string&, const KeptCopy&) {
                        ASSERT_TRUE(Overwrite(file, kNew + std::string(kOld.size() - kNew.size(), 'e')));
                    },
                    false, true},
        AfterTheCut{"TheOldContentWhole",
                    [](const std::string& file, const std::string&, const KeptCopy&) { ASSERT_TRUE(Overwrite(file, kOld)); },
                    false, false},
        AfterTheCut{"TheNewContentWhole",
                    [](const std::string& file, const std::string&, const KeptCopy&) { ASSERT_TRUE(Overwrite(file, kNew)); },
                    false, false}),
    [](const ::testing::TestParamInfo<AfterTheCut>& i) { return std::string(i.param.name); });

// A new content of whole steps (512 bytes, 1,024 and more), shorter or
// longer than the old one, cut short after each of its steps in turn: its
// record reads, and opening the file names the copy wherever the file
// holds neither content whole.
TEST_F(KeptCopy, ANewContentOfWholeStepsCutAfterAnyStepNamesItsCopy)
{
    const auto steps = [](size_t size, const char* letters) {
        std::string bytes;
        for (size_t at = 0; at < size; ++at) bytes += letters[at / kStepBytes % 8];
        return bytes;
    };
    const std::string old = steps(2500, "ABCDEFGH");
    const std::string store = player.cache + "/" + kCopiesPlace;
    for (const size_t size : {512u, 1024u, 2048u, 3072u}) {
        const std::string bytes = steps(size, "nopqrstu");
        for (size_t written = kStepBytes; written <= size; written += kStepBytes) {
            SCOPED_TRACE(std::to_string(written) + " of " + std::to_string(size) + " bytes written");
            std::error_code none;
            fs::remove_all(store, none);
            ASSERT_TRUE(Overwrite(player.file, old));
            CutSave(player.file, bytes);
            const std::vector<std::string> records = RecordsBelow(player.cache);
            ASSERT_EQ(records.size(), 1u);
            EXPECT_TRUE(ParseRecord(TempDir::Read(records[0]))) << "the record reads";
            const std::string left = bytes.substr(0, written) + (written < old.size() ? old.substr(written) : "");
            ASSERT_TRUE(Overwrite(player.file, left));
            EXPECT_EQ(Named(player.file), left == bytes ? "none" : old);
        }
    }
}

// A record damaged anywhere (a byte changed, cut off, a number made
// negative, something added) names no copy, whether the file holds the new
// content whole (a save killed after its rewrite) or what a cut left, and
// a save of the file goes through and leaves no copy.
TEST_F(KeptCopy, ADamagedRecordNamesNothingAndStopsNoSave)
{
    CutSave(player.file, kNew);
    const std::vector<std::string> records = RecordsBelow(player.cache);
    ASSERT_EQ(records.size(), 1u);
    const std::string record = records[0];
    const std::string intact = TempDir::Read(record);
    std::vector<std::string> damaged;
    for (size_t at = 0; at < intact.size(); ++at) {
        for (const char other : {'1', ' ', '-'}) {
            if (intact[at] == other) continue;
            std::string form = intact;
            form[at] = other;
            damaged.push_back(form);
        }
        damaged.push_back(intact.substr(0, at));
    }
    for (size_t at = 0; (at = intact.find(' ', at)) != std::string::npos; ++at) {
        std::string form = intact;
        form.insert(at + 1, "-");
        damaged.push_back(form);
    }
    damaged.push_back(intact + "0\n");
    damaged.push_back(intact + " ");
    const std::string cut = TempDir::Read(player.file);

    // The child answers with the forms that named a copy, and then whether
    // the save went through.
    const ChildOutcome outcome = AsThePlayer([&] {
        std::string named;
        for (size_t i = 0; i < damaged.size(); ++i) {
            for (const std::string& content : {cut, kNew}) {
                if (!Overwrite(player.file, content)) return std::string("cannot write the file");
                const int fd = open(record.c_str(), O_WRONLY | O_TRUNC | O_CLOEXEC);
                if (fd < 0 || write(fd, damaged[i].data(), damaged[i].size()) != static_cast<ssize_t>(damaged[i].size()))
                    return std::string("cannot damage the record");
                close(fd);
                if (NamedCopy(player.file) != "none") named += " " + std::to_string(i);
            }
        }
        WriteWholeFile(FilePath::FromOsBytes(player.file), "064\r\n5\r\n");
        return "named by:" + named + "|saved";
    });
    ASSERT_TRUE(outcome.Finished()) << outcome.Describe();
    EXPECT_EQ(outcome.text, "named by:|saved") << damaged.size() << " forms";
    EXPECT_EQ(TempDir::Read(player.file), "064\r\n5\r\n");
    EXPECT_EQ(CopiesBelow(player.cache), std::vector<std::string>{});
}

// An open while another program's rewrite stands between writing the new,
// shorter content and cutting the old one's rest: the file holds what a
// cut leaves, yet the open says the file is being saved, and once the
// rewrite is through it names nothing.
TEST_F(KeptCopy, AnOpenDuringARewriteSaysItIsBeingSaved)
{
    SaveHeldAtTheCut save([&] { player.BecomeThePlayer(); }, player.file, kNew);
    const bool held = save.AtTheCut();
    const std::string during = TempDir::Read(player.file);

    const std::string busy = "Datei " + player.file +
                             " kann nicht geöffnet werden. Die Datei wird gerade von einem anderen Programm gespeichert";
    // Bounded: an open that waited for ever would keep the rewrite held.
    const ChildOutcome opened = RunInChild(
        [&] {
            player.BecomeThePlayer();
            if (!held) return std::string("not held");
            std::string read;
            try {
                read = ReadWholeFile(FilePath::FromOsBytes(player.file), ReadLock::Shared);
            } catch (const EFOpenError& e) {
                read = "busy: " + e.Message.Utf8();
            }
            return NamedCopy(player.file) + "|" + read;
        },
        std::chrono::seconds(30));
    const bool completed = save.Release();
    ASSERT_TRUE(held) << "the rewrite reached its cut";
    EXPECT_EQ(during, kNew + kOld.substr(kNew.size()));
    ASSERT_TRUE(opened.Finished()) << opened.Describe();
    EXPECT_EQ(opened.text, "busy: " + busy + "|busy: " + busy);
    ASSERT_TRUE(completed) << "the rewrite went through";
    EXPECT_EQ(Named(player.file), "none");
    EXPECT_EQ(TempDir::Read(player.file), kNew);
}

// Another user who may only read the player's cut file holds every lock
// they can get of it (flock alone, as `flock -x` takes it, and a shared
// lock of the programs' kind): the open reads the file and names its copy
// at once, where a lock that such a user could hold alone would make it
// give up with "… wird gerade von einem anderen Programm gespeichert".
TEST_F(KeptCopy, AReadersLocksHoldNoOpenUp)
{
    if (geteuid() != 0) GTEST_SKIP() << "another user needs the super-user";
    CutSave(player.file, kNew);
    chmod(player.file.c_str(), 0644);
    const std::string cut = TempDir::Read(player.file);
    const ReadersLocks reader(player.file, kReader);
    ASSERT_TRUE(reader.Held()) << reader.Failure();
    const ChildOutcome opened = AsThePlayer([&] {
        return NamedCopy(player.file) + "|" + ReadWholeFile(FilePath::FromOsBytes(player.file), ReadLock::Shared);
    });
    ASSERT_TRUE(opened.Finished()) << opened.Describe();
    EXPECT_EQ(opened.text, kOld + "|" + cut);
}

// ------------------------------------------------ kills while a copy goes

// The copy and record folders below the player's shared folder that are
// not a whole copy with its record: one marked as going, a making's left
// beside, one without a record that reads or without its copy. Empty where
// there are none. A copy of an earlier kind of record is passed over.
const char kEarlierKindsCopy[] = "Sicherung-1792-12-1f";
std::string NotWholeCopies(const std::string& cache)
{
    std::string found;
    std::error_code ignored;
    for (const auto& entry : fs::directory_iterator(cache + "/" + kCopiesPlace, ignored)) {
        const std::string folder = entry.path().string();
        if (entry.path().filename() == kEarlierKindsCopy) continue;
        const std::optional<CopyRecord> record =
            fs::exists(folder + "/Eintrag") ? ParseRecord(TempDir::Read(folder + "/Eintrag")) : std::nullopt;
        if (folder.find(".weg-") != std::string::npos || folder.ends_with(".neu") || !record ||
            CopiesBelow(folder).size() != 1)
            found += " " + entry.path().filename().string();
    }
    return found;
}

// Where a copy goes once its save completed, and what brings the file and
// the copy there.
struct CopyRemoval {
    const char* name;
    std::function<void(const KeptCopy& test)> before;  // in the test, as the player
    std::function<std::string(const std::string& file)> removal;  // in the player's child
};

// In the removing child: the call at which it is killed, and from where on
// the calls are counted.
int killAtCall = 0;
void CountCallsFromHere() { KillAtCall(RemovingAndSyncingCalls(), killAtCall); }

// A save that completed, killed before its copy went: the copy is stale.
void LeaveAStaleCopy(const KeptCopy& test)
{
    const ChildOutcome killed = test.AsThePlayer([&] {
        testAfterRewrite = [] { raise(SIGKILL); };
        WriteWholeFile(FilePath::FromOsBytes(test.player.file), kNew);
        return std::string("not killed");
    });
    ASSERT_TRUE(WIFSIGNALED(killed.status)) << killed.Describe();
}

class AKillWhileACopyGoes : public KeptCopy, public ::testing::WithParamInterface<CopyRemoval> {};

// Killed at each step of a copy's removal in turn (each rename, removal
// and sync of a file or folder), the player's next open or save leaves
// nothing in the shared folder but whole copies with their records; the
// copy of another file that a save left cut stays named throughout, and
// a copy whose record is of an earlier kind stays untouched.
TEST_P(AKillWhileACopyGoes, LeavesNothingPastTheNextOpenOrSave)
{
    const CopyRemoval& c = GetParam();
    const std::string beside = player.folder + "/daneben.tsrs", other = player.folder + "/anders.tsrs";
    chmod(player.folder.c_str(), 0755);
    for (const std::string& file : {beside, other}) {
        dir.Write("nurlesen/" + fs::path(file).filename().string(), kOld);
        GiveToOrdinaryUser(file);
    }
    chmod(player.folder.c_str(), 0555);
    CutSave(beside, kNew);
    const std::string store = player.cache + "/" + kCopiesPlace;
    const std::vector<std::string> besideCopy = CopiesBelow(store);
    ASSERT_EQ(besideCopy.size(), 1u);
    const fs::path besideFolder = fs::path(besideCopy[0]).parent_path().parent_path();
    const std::string earlier = store + "/" + kEarlierKindsCopy;
    fs::create_directories(earlier + "/Kopie");
    const std::string earlierRecord = "Sicherungseintrag-2\n2f612f702e74737273 1792 12 -\n1 2 1 2 3 4\n-\n5\n";
    const std::string inDir = std::string("cache/") + kCopiesPlace + "/" + kEarlierKindsCopy;
    dir.Write(inDir + "/Eintrag", earlierRecord);
    dir.Write(inDir + "/Kopie/p.tsrs", kOld);
    for (const std::string& planted : {earlier, earlier + "/Kopie", earlier + "/Eintrag", earlier + "/Kopie/p.tsrs"})
        GiveToOrdinaryUser(planted);

    int kills = 0, leftBehind = 0;
    bool completed = false;
    for (killAtCall = 1; !completed && killAtCall <= 60; ++killAtCall) {
        for (const bool thenAnOpen : {true, false}) {
            SCOPED_TRACE(std::string("killed at call ") + std::to_string(killAtCall) + ", then " +
                         (thenAnOpen ? "an open" : "a save of another file"));
            for (const auto& entry : fs::directory_iterator(store))
                if (entry.path() != besideFolder && entry.path() != earlier) fs::remove_all(entry.path());
            ASSERT_TRUE(Overwrite(player.file, kOld));
            c.before(*this);
            const ChildOutcome removing = AsThePlayer([&] { return c.removal(player.file); });
            if (removing.Skipped()) GTEST_SKIP() << removing.text;
            completed = removing.Finished();
            if (!completed) {
                ASSERT_TRUE(WIFSIGNALED(removing.status) && WTERMSIG(removing.status) == SIGKILL)
                    << removing.Describe();
                ++kills;
            }
            if (!NotWholeCopies(player.cache).empty()) ++leftBehind;

            const ChildOutcome next = AsThePlayer([&] {
                if (thenAnOpen) return NamedCopy(player.file);
                WriteWholeFile(FilePath::FromOsBytes(other), "064\r\n7\r\n");
                return std::string("saved");
            });
            ASSERT_TRUE(next.Finished()) << next.Describe();
            EXPECT_EQ(next.text, thenAnOpen ? "none" : "saved") << "the file holds a whole content";
            EXPECT_EQ(NotWholeCopies(player.cache), "");
            if (thenAnOpen) {
                EXPECT_EQ(CopiesBelow(store).size(), 2u) << "the open removed the stale copy, and no other";
            }
            EXPECT_EQ(Named(beside), kOld) << "the cut file's copy stays";
        }
    }
    EXPECT_EQ(TempDir::Read(earlier + "/Eintrag"), earlierRecord);
    EXPECT_EQ(TempDir::Read(earlier + "/Kopie/p.tsrs"), kOld);
    EXPECT_TRUE(completed) << "the removal ended within 60 calls";
    EXPECT_GE(kills, 6) << "killed at three steps or more";
    EXPECT_GT(leftBehind, 0) << "a kill fell inside the removal";
}

const std::string kNewer = "064\r\n2\r\n";

INSTANTIATE_TEST_SUITE_P(
    Removals, AKillWhileACopyGoes,
    ::testing::Values(
        CopyRemoval{"ASaveThatCompleted", [](const KeptCopy&) {},
                    [](const std::string& file) {
                        testAfterRewrite = CountCallsFromHere;
                        WriteWholeFile(FilePath::FromOsBytes(file), kNew);
                        return std::string("saved");
                    }},
        CopyRemoval{"ASaveOfACutFileThatCompleted",
                    [](const KeptCopy& test) { test.CutSave(test.player.file, kNew); },
                    [](const std::string& file) {
                        testAfterRewrite = CountCallsFromHere;
                        WriteWholeFile(FilePath::FromOsBytes(file), kNewer);
                        return std::string("saved");
                    }},
        CopyRemoval{"AnOpenOfAFileSavedWhole",
                    LeaveAStaleCopy,
                    [](const std::string& file) {
                        CountCallsFromHere();
                        return NamedCopy(file);
                    }},
        // The new copy made beside, the stale one stepping aside for it.
        CopyRemoval{"ASaveOverAStaleCopy",
                    LeaveAStaleCopy,
                    [](const std::string& file) {
                        CountCallsFromHere();
                        WriteWholeFile(FilePath::FromOsBytes(file), kNewer);
                        return std::string("saved");
                    }}),
    [](const ::testing::TestParamInfo<CopyRemoval>& i) { return std::string(i.param.name); });

// The moments of a rewrite in place, seen from inside the saving children.
namespace moments {
std::string cache, file, log, said;

// Notes in the log, which the children share, each file or folder that
// was waited for to be on the disk, and for a folder the entries it held
// then: "S device inode", then "E inode name" for each entry.
void Note(int fd)
{
    struct stat info {};
    if (fstat(fd, &info) != 0) return;
    std::string lines = "S " + std::to_string(info.st_dev) + " " + std::to_string(info.st_ino) + "\n";
    if (S_ISDIR(info.st_mode)) {
        ForEachEntry(openat(fd, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC), [&](int folder, const std::string& name) {
            struct stat entry {};
            if (fstatat(folder, name.c_str(), &entry, AT_SYMLINK_NOFOLLOW) == 0)
                lines += "E " + std::to_string(entry.st_ino) + " " + name + "\n";
            return true;
        });
    }
    const int out = open(log.c_str(), O_WRONLY | O_APPEND | O_CLOEXEC);
    if (out < 0 || write(out, lines.data(), lines.size()) != static_cast<ssize_t>(lines.size())) said += " no log";
    if (out >= 0) close(out);
}

// What `path` is on the disk as of its last sync that the log notes: for a
// folder, the entries it held, each with its inode; nothing where it was
// never synced.
std::optional<std::vector<std::string>> OnTheDisk(const std::string& path)
{
    struct stat info {};
    if (lstat(path.c_str(), &info) != 0) return std::nullopt;
    const std::string synced = "S " + std::to_string(info.st_dev) + " " + std::to_string(info.st_ino);
    std::optional<std::vector<std::string>> last;
    bool inIt = false;
    const std::string text = TempDir::Read(log);
    for (size_t at = 0, end; at < text.size(); at = end + 1) {
        end = text.find('\n', at);
        const std::string line = text.substr(at, end - at);
        if (line.rfind("S ", 0) == 0) {
            inIt = line == synced;
            if (inIt) last.emplace();
        } else if (inIt) {
            last->push_back(line);
        }
    }
    return last;
}

// No other open of the file may lock it for reading now.
void LockHeld(const char* moment)
{
    const int fd = open(file.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd >= 0 && TakeFileLock(fd, F_RDLCK) == 0) said += std::string(" not locked ") + moment;
    if (fd >= 0) close(fd);
}

// Before the first byte of the rewrite: the copy, its record and every
// folder they lie in are on the disk as they are now, names included
// (every entry of a folder was in it with the same inode at its last
// sync), and the file is locked.
void BeforeRewrite()
{
    std::vector<std::string> paths{cache, cache + "/" + kCopiesPlace};
    for (const auto& entry : fs::recursive_directory_iterator(cache + "/" + kCopiesPlace))
        paths.push_back(entry.path().string());
    for (const std::string& path : paths) {
        const std::optional<std::vector<std::string>> disk = OnTheDisk(path);
        if (!disk) {
            said += " not on the disk: " + path.substr(cache.size());
            continue;
        }
        std::error_code notAFolder;
        for (const auto& entry : fs::directory_iterator(path, notAFolder)) {
            struct stat info {};
            lstat(entry.path().c_str(), &info);
            const std::string line = "E " + std::to_string(info.st_ino) + " " + entry.path().filename().string();
            if (std::find(disk->begin(), disk->end(), line) == disk->end())
                said += " not on the disk as it is: " + entry.path().string().substr(cache.size());
        }
    }
    LockHeld("before the rewrite");
}
}  // namespace moments

// Whether a save's rewrite sets out from the file as it is, or from what a
// save cut short left (the copy of that save stays, its record is
// rewritten).
class KeptCopyIsOnTheDisk : public KeptCopy, public ::testing::WithParamInterface<bool> {};

TEST_P(KeptCopyIsOnTheDisk, BeforeTheRewriteWhichTheLockCovers)
{
    const bool afterACut = GetParam();
    moments::log = dir / "syncs";
    dir.Write("syncs", "");
    GiveToOrdinaryUser(moments::log);
    moments::cache = player.cache;
    moments::file = player.file;
    if (afterACut) {
        const ChildOutcome killed = AsThePlayer([&] {
            testOnSync = moments::Note;
            KillAtTheCut();
            WriteWholeFile(FilePath::FromOsBytes(player.file), kNew);
            return std::string("not killed");
        });
        if (killed.Skipped()) GTEST_SKIP() << killed.text;
        ASSERT_TRUE(WIFSIGNALED(killed.status)) << killed.Describe();
        ASSERT_EQ(RecordsBelow(player.cache).size(), 1u);
    }
    const std::string record = afterACut ? TempDir::Read(RecordsBelow(player.cache)[0]) : "";
    const std::string bytes = afterACut ? "064\r\n2\r\n" : kNew;
    const ChildOutcome outcome = AsThePlayer([&] {
        testOnSync = moments::Note;
        testBeforeRewrite = [] {
            moments::BeforeRewrite();
            const std::vector<std::string> records = RecordsBelow(moments::cache);
            if (records.size() == 1) moments::said += "|" + TempDir::Read(records[0]);
        };
        testBeforeCut = [] { moments::LockHeld("before the cut"); };
        testAfterRewrite = [] { moments::LockHeld("after the rewrite"); };
        WriteWholeFile(FilePath::FromOsBytes(player.file), bytes);
        return "saved" + moments::said;
    });
    ASSERT_TRUE(outcome.Finished()) << outcome.Describe();
    const size_t end = outcome.text.find('|');
    EXPECT_EQ(outcome.text.substr(0, end), "saved");
    ASSERT_NE(end, std::string::npos) << "one record before the rewrite";
    if (afterACut) {
        EXPECT_NE(outcome.text.substr(end + 1), record) << "the record was rewritten";
    }
    EXPECT_EQ(TempDir::Read(player.file), bytes);
}

INSTANTIATE_TEST_SUITE_P(Saves, KeptCopyIsOnTheDisk, ::testing::Values(false, true),
                         [](const ::testing::TestParamInfo<bool>& i) {
                             return std::string(i.param ? "OfACutFile" : "OfAWholeFile");
                         });

// What a cut of a save leaves, as a table: the new content's beginning, up
// to a step or its whole length, over the content the save set out from.
struct CutCase {
    const char* name;
    std::string start, after, now;
    bool cut;
};

class CutShapes : public ::testing::TestWithParam<CutCase> {};

TEST_P(CutShapes, AreToldFromOtherContents)
{
    const CutCase& c = GetParam();
    const CopyRecord record{"/p", {}, MarkOf(c.start), MarkOf(c.start), MarkOf(c.after), StepsOf(c.after)};
    EXPECT_EQ(IsCutShort(record, c.start, c.now), c.cut);
    const std::optional<CopyRecord> read = ParseRecord(Serialize(record));
    ASSERT_TRUE(read);
    EXPECT_EQ(IsCutShort(*read, c.start, c.now), c.cut) << "the record read back says the same";
}

const std::string kA(3000, 'a'), kB(1700, 'b'), kC(5000, 'c'), kD(1024, 'd'), kE(4096, 'e');

INSTANTIATE_TEST_SUITE_P(
    Table, CutShapes,
    ::testing::Values(CutCase{"NothingWritten", kA, kB, kA, true},
                      CutCase{"OneStepWritten", kA, kB, kB.substr(0, 512) + kA.substr(512), true},
                      CutCase{"AllWrittenNotCut", kA, kB, kB + kA.substr(kB.size()), true},
                      CutCase{"CutToTheNewLengthWithOldPages", kA, kB, kB.substr(0, 1024) + kA.substr(1024, 676), true},
                      CutCase{"WrittenOffAStep", kA, kB, kB.substr(0, 700) + kA.substr(700), false},
                      CutCase{"OldBeforeNew", kA, kB, kA.substr(0, 512) + kB.substr(512) + kA.substr(kB.size()),
                              false},
                      CutCase{"OtherLength", kA, kB, kB.substr(0, 512) + kA.substr(512, 1000), false},
                      CutCase{"LongerNewInPart", kA, kC, kC.substr(0, 3584), true},
                      CutCase{"LongerNewInPartOffAStep", kA, kC, kC.substr(0, 3500), false},
                      CutCase{"LongerNewOverOld", kA, kC, kC.substr(0, 2048) + kA.substr(2048), true},
                      CutCase{"LongerOtherOnAStep", kA, kC, std::string(3584, 'x'), false},
                      CutCase{"NewOfWholeStepsOneStepWritten", kA, kD, kD.substr(0, 512) + kA.substr(512), true},
                      CutCase{"NewOfWholeStepsAllWritten", kA, kD, kD + kA.substr(kD.size()), true},
                      CutCase{"LongerNewOfWholeStepsInPart", kA, kE, kE.substr(0, 3584), true},
                      CutCase{"SomethingElse", kA, kB, std::string(3000, 'x'), false}),
    [](const ::testing::TestParamInfo<CutCase>& i) { return std::string(i.param.name); });

}  // namespace

int main(int argc, char** argv)
{
    ::testing::InitGoogleTest(&argc, argv);
    InitializeForTests();
    return RUN_ALL_TESTS();
}
