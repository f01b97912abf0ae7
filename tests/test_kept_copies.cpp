// The copies that rewrites in place keep, as a player meets them: a copy
// follows its file under a new name, an open names a copy only where the
// file holds what a cut of that save leaves (not another program's whole
// save, not a rewrite still at work), and a damaged record names nothing
// and stops no save. The player is the ordinary user in a child, with a
// cache folder in the test's own folder.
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
int heldWrites[2], heldRelease[2];

TEST_F(KeptCopy, AnOpenDuringARewriteSaysItIsBeingSaved)
{
    ASSERT_EQ(pipe(heldWrites), 0);
    ASSERT_EQ(pipe(heldRelease), 0);
    const pid_t saver = fork();
    if (saver == 0) {
        close(heldWrites[0]);
        close(heldRelease[1]);
        player.BecomeThePlayer();
        testBeforeCut = [] {
            char go;
            if (write(heldWrites[1], "w", 1) != 1 || read(heldRelease[0], &go, 1) != 1) _exit(3);
        };
        try {
            WriteWholeFile(FilePath::FromOsBytes(player.file), kNew);
        } catch (...) {
            _exit(2);
        }
        _exit(0);
    }
    close(heldWrites[1]);
    close(heldRelease[0]);
    char written = 0;
    const bool held = read(heldWrites[0], &written, 1) == 1;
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
    EXPECT_EQ(write(heldRelease[1], "g", 1), 1);
    int status = 0;
    ASSERT_EQ(waitpid(saver, &status, 0), saver);
    close(heldWrites[0]);
    close(heldRelease[1]);
    ASSERT_TRUE(held) << "the rewrite reached its cut";
    EXPECT_EQ(during, kNew + kOld.substr(kNew.size()));
    ASSERT_TRUE(opened.Finished()) << opened.Describe();
    EXPECT_EQ(opened.text, "busy: " + busy + "|busy: " + busy);
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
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

// The moments of a rewrite in place, seen from inside the saving child.
namespace moments {
std::vector<std::pair<dev_t, ino_t>> synced;  // what was waited for to be on the disk
std::string cache, file, said;

bool Synced(const std::string& path)
{
    struct stat info {};
    if (lstat(path.c_str(), &info) != 0) return false;
    return std::find(synced.begin(), synced.end(), std::make_pair(info.st_dev, info.st_ino)) != synced.end();
}

// No other open of the file may lock it for reading now.
void LockHeld(const char* moment)
{
    const int fd = open(file.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd >= 0 && TakeFileLock(fd, F_RDLCK) == 0) said += std::string(" not locked ") + moment;
    if (fd >= 0) close(fd);
}

// Before the first byte of the rewrite: the copy, its record and every
// folder they lie in are on the disk, names included, and the file is
// locked.
void BeforeRewrite()
{
    std::vector<std::string> paths{cache, cache + "/" + kCopiesPlace};
    for (const auto& entry : fs::recursive_directory_iterator(cache + "/" + kCopiesPlace))
        paths.push_back(entry.path().string());
    for (const std::string& path : paths)
        if (!Synced(path)) said += " not on the disk: " + path.substr(cache.size());
    LockHeld("before the rewrite");
}
}  // namespace moments

TEST_F(KeptCopy, IsOnTheDiskBeforeTheRewriteWhichTheLockCovers)
{
    const ChildOutcome outcome = AsThePlayer([&] {
        moments::cache = player.cache;
        moments::file = player.file;
        testOnSync = [](int fd) {
            struct stat info {};
            if (fstat(fd, &info) == 0) moments::synced.emplace_back(info.st_dev, info.st_ino);
        };
        testBeforeRewrite = moments::BeforeRewrite;
        testBeforeCut = [] { moments::LockHeld("before the cut"); };
        testAfterRewrite = [] { moments::LockHeld("after the rewrite"); };
        WriteWholeFile(FilePath::FromOsBytes(player.file), kNew);
        return "saved" + moments::said;
    });
    ASSERT_TRUE(outcome.Finished()) << outcome.Describe();
    EXPECT_EQ(outcome.text, "saved");
    EXPECT_EQ(TempDir::Read(player.file), kNew);
}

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

const std::string kA(3000, 'a'), kB(1700, 'b'), kC(5000, 'c');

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
                      CutCase{"SomethingElse", kA, kB, std::string(3000, 'x'), false}),
    [](const ::testing::TestParamInfo<CutCase>& i) { return std::string(i.param.name); });

}  // namespace

int main(int argc, char** argv)
{
    ::testing::InitGoogleTest(&argc, argv);
    InitializeForTests();
    return RUN_ALL_TESTS();
}
