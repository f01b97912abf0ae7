// The save routine where a save is hard to get right: file systems that
// refuse permissions or links, a system without /proc, a naming step that
// fails or is killed, targets that are no regular file, and files whose
// owner, group and access list must survive a save.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <grp.h>
#include <sched.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/ioctl.h>
#include <sys/mount.h>
#include <sys/prctl.h>
#include <sys/socket.h>
#include <sys/syscall.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <thread>
#include <tuple>
#include <vector>

#include "ChildProcess.h"
#include "ErrorCases.h"
#include "HeldLocks.h"
#include "KeptCopies.h"
#include "KilledSaves.h"
#include "NamingFaults.h"
#include "SyscallFilters.h"
#include "TempDir.h"
#include "platform/Forms.h"
#include "platform/SysUtils.h"
#include "platform/saving/FileSteps.h"
#include "platform/saving/SavedCopies.h"
#include "platform/saving/TestSeams.h"
#include "platform/saving/WholeFile.h"

namespace {

namespace fs = std::filesystem;

// Longer than any save here takes on a busy machine: a save still at work
// then waits or loops for ever, and fails the test.
constexpr std::chrono::seconds kSaveBound{30};

// Another user: neither the saver nor the owner of any folder.
constexpr uid_t kAnotherUser = 4242;

const char kNotRegular[] = "Keine gewöhnliche Datei (ein Gerät, eine Pipe oder ein Socket)";

std::string CreateError(const std::string& file, const std::string& reason)
{
    return "Datei " + file + " kann nicht erstellt werden. " + reason;
}

void Save(const std::string& file, const std::string& bytes) { WriteWholeFile(FilePath::FromOsBytes(file), bytes); }

// The names in a folder, in the order of their bytes.
std::vector<std::string> EntriesOf(const std::string& folder)
{
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder)) names.push_back(entry.path().filename());
    std::sort(names.begin(), names.end());
    return names;
}

struct stat StatOf(const std::string& path)
{
    struct stat info {};
    if (lstat(path.c_str(), &info) != 0) ADD_FAILURE() << "no " << path;
    return info;
}

// Runs a program of the system and gives its exit code (127 when it is
// missing).
int RunProgram(const std::vector<std::string>& arguments)
{
    const pid_t child = fork();
    if (child == 0) {
        std::vector<char*> argv;
        for (const std::string& a : arguments) argv.push_back(const_cast<char*>(a.c_str()));
        argv.push_back(nullptr);
        execvp(argv[0], argv.data());
        _exit(127);
    }
    int status = 0;
    if (child < 0 || waitpid(child, &status, 0) != child) return -1;
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

// ---------------------------------------------- a mount that refuses chmod

// `over` shows the folder `under` through bindfs, which refuses every
// change of permissions, as shares of other systems do.
class ModeRefusingMount {
public:
    ModeRefusingMount(const std::string& under, const std::string& over) : over_(over)
    {
        mounted_ = RunProgram({"bindfs", "--chmod-deny", under, over}) == 0;
    }
    ~ModeRefusingMount()
    {
        if (mounted_ && RunProgram({"fusermount3", "-u", over_}) != 0) umount2(over_.c_str(), MNT_DETACH);
    }
    bool Mounted() const { return mounted_; }

private:
    std::string over_;
    bool mounted_;
};

// The first save makes the file, every later one replaces it and keeps its
// permissions: where the user's mask makes a new file narrower than the
// old one and the mount refuses to widen it, the file is rewritten in
// place instead.
TEST(SaveOnAMountThatRefusesChmod, ReplacesAgainAndAgain)
{
    if (access("/dev/fuse", R_OK | W_OK) != 0) GTEST_SKIP() << "no FUSE device here";
    TempDir dir;
    const std::string under = dir / "unten", over = dir / "oben", cache = dir / "cache";
    fs::create_directory(under);
    fs::create_directory(over);
    const ModeRefusingMount mount(under, over);
    if (!mount.Mounted()) {
        ASSERT_EQ(RunProgram({"sh", "-c", "command -v bindfs"}), 0) << "bindfs is missing (scripts/install-deps.sh)";
        GTEST_SKIP() << "FUSE mounts are refused here";
    }
    dir.Write("oben/probe", "");
    ASSERT_NE(chmod((over + "/probe").c_str(), 0600), 0) << "the mount takes chmod";
    fs::remove(over + "/probe");

    const ChildOutcome outcome = RunInChild([&] {
        umask(022);
        setenv("XDG_CACHE_HOME", cache.c_str(), 1);
        std::string said;
        const std::string file = over + "/k.tsr";
        for (const auto& [mode, bytes] : std::vector<std::pair<mode_t, std::string>>{
                 {0, "eins\r\n"}, {0, "zwei\r\n"}, {0600, "drei\r\n"}, {0664, "vier\r\n"}}) {
            if (mode != 0 && chmod((under + "/k.tsr").c_str(), mode) != 0) throw std::runtime_error("no chmod");
            Save(file, bytes);
            said += TempDir::Read(file) + std::to_string(StatOf(under + "/k.tsr").st_mode & 07777) + "|";
        }
        return said;
    });
    ASSERT_TRUE(outcome.Finished()) << outcome.Describe();
    EXPECT_EQ(outcome.text, "eins\r\n" + std::to_string(0644) + "|zwei\r\n" + std::to_string(0644) + "|drei\r\n" +
                                std::to_string(0600) + "|vier\r\n" + std::to_string(0664) + "|");
    EXPECT_EQ(EntriesOf(under), std::vector<std::string>{"k.tsr"});
}

// ------------------------------------------------------- a system without /proc

// In a container or sandbox without /proc an ordinary user cannot name an
// unnamed file; the save then goes through a named temporary file.
TEST(SaveWithoutProc, AnOrdinaryUserReplacesAndMakesFiles)
{
    TempDir dir;
    chmod(dir.Path().c_str(), 0755);
    const std::string folder = dir / "ordner";
    fs::create_directory(folder);
    const std::string file = dir.Write("ordner/k.tsr", "alt\r\n");
    chmod(file.c_str(), 0640);
    GiveToOrdinaryUser(folder);
    GiveToOrdinaryUser(file);

    const ChildOutcome outcome = RunInChild([&] {
        const int space = geteuid() == 0 ? CLONE_NEWNS : CLONE_NEWUSER | CLONE_NEWNS;
        if (unshare(space) != 0 || mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0 ||
            mount("tmpfs", "/proc", "tmpfs", 0, "size=16k") != 0)
            throw ChildSkip{"no mount namespace of its own here"};
        BecomeOrdinaryUser();
        if (access("/proc/self/fd", F_OK) == 0) throw std::runtime_error("/proc is still there");
        Save(file, "neu\r\n");
        Save(folder + "/frisch.tsr", "frisch\r\n");
        return std::string("saved");
    });
    if (outcome.Skipped()) GTEST_SKIP() << outcome.text;
    ASSERT_TRUE(outcome.Finished()) << outcome.Describe();
    EXPECT_EQ(TempDir::Read(file), "neu\r\n");
    EXPECT_EQ(StatOf(file).st_mode & 07777, 0640u);
    EXPECT_EQ(TempDir::Read(folder + "/frisch.tsr"), "frisch\r\n");
    EXPECT_EQ(EntriesOf(folder), (std::vector<std::string>{"frisch.tsr", "k.tsr"}));
}

// ------------------------------------------------- the naming step fails

struct NamingFaultCase {
    const char* name;
    bool unnamedFiles;  // the file system keeps unnamed files
    int (*fault)();
    std::string reason;
    friend void PrintTo(const NamingFaultCase& c, std::ostream* os) { *os << c.name; }
};

class FailedNaming : public ::testing::TestWithParam<NamingFaultCase> {};

// A save whose new content does not reach the target's name says so, and
// leaves the old file and nothing beside it.
TEST_P(FailedNaming, IsReportedAndLeavesNoTemporaryFile)
{
    const NamingFaultCase& c = GetParam();
    TempDir dir;
    const std::string file = dir.Write("k.tsr", "alt\r\n");
    const ChildOutcome outcome = RunInChild([&] {
        if (!c.unnamedFiles) ForbidUnnamedFiles();
        const NamingFault fault(c.fault);
        return MessageOf<EFCreateError>([&] { Save(file, "neu\r\n"); }).Utf8();
    });
    if (outcome.Skipped()) GTEST_SKIP() << outcome.text;
    ASSERT_TRUE(outcome.Finished()) << outcome.Describe();
    EXPECT_EQ(outcome.text, CreateError(file, c.reason));
    EXPECT_EQ(TempDir::Read(file), "alt\r\n");
    EXPECT_EQ(dir.Entries(), std::vector<std::string>{"k.tsr"});
}

INSTANTIATE_TEST_SUITE_P(
    Faults, FailedNaming,
    ::testing::Values(
        NamingFaultCase{"RenameRefused", true, RefuseTheRename, SysErrorMessage(EIO).Utf8()},
        NamingFaultCase{"RenameRefusedWithoutUnnamedFiles", false, RefuseTheRename, SysErrorMessage(EIO).Utf8()},
        NamingFaultCase{"NamingProcessKilled", true, EndTheNamingProcess,
                        "Der Schritt, der die neue Datei an ihren Platz stellt, wurde abgebrochen (Signal 9)"}),
    [](const ::testing::TestParamInfo<NamingFaultCase>& i) { return std::string(i.param.name); });

// ------------------------------------------- what reaches the disk first

// What the save waited for to be on the disk, in order, and how many of
// them it had waited for when the rename began (-1 before).
std::vector<std::pair<dev_t, ino_t>> syncedFiles;
int syncedBeforeRename = -1;

// In the naming process, which shares the program's memory: nothing but a
// store.
__attribute__((no_sanitize("address", "undefined"))) int CountTheSyncsBeforeRename()
{
    syncedBeforeRename = static_cast<int>(syncedFiles.size());
    return 0;
}

class ReplacementOnTheDisk : public ::testing::TestWithParam<bool> {};

// The replacement's content is on the disk before it takes the file's
// name: else a lost power supply right after the rename could leave an
// empty file where a save was reported done. With unnamed files and with
// a named temporary file.
TEST_P(ReplacementOnTheDisk, BeforeItsRename)
{
    const bool unnamedFiles = GetParam();
    TempDir dir;
    const std::string file = dir.Write("k.tsr", "alt\r\n");
    const ChildOutcome outcome = RunInChild([&] {
        if (!unnamedFiles) ForbidUnnamedFiles();
        testOnSync = [](int fd) {
            struct stat info {};
            if (fstat(fd, &info) == 0) syncedFiles.emplace_back(info.st_dev, info.st_ino);
        };
        const NamingFault counted(CountTheSyncsBeforeRename);
        Save(file, "neu\r\n");
        const struct stat saved = StatOf(file);
        if (syncedBeforeRename < 0) return std::string("no rename");
        const auto before = syncedFiles.begin() + syncedBeforeRename;
        const bool synced = std::find(syncedFiles.begin(), before, std::make_pair(saved.st_dev, saved.st_ino)) != before;
        return synced ? std::string("synced") : std::string("not synced before the rename");
    });
    if (outcome.Skipped()) GTEST_SKIP() << outcome.text;
    ASSERT_TRUE(outcome.Finished()) << outcome.Describe();
    EXPECT_EQ(outcome.text, "synced");
    EXPECT_EQ(TempDir::Read(file), "neu\r\n");
}

INSTANTIATE_TEST_SUITE_P(Files, ReplacementOnTheDisk, ::testing::Bool(), [](const ::testing::TestParamInfo<bool>& i) {
    return std::string(i.param ? "Unnamed" : "NamedTemporary");
});

// -------------------------------------------- a kill of the whole program

// The saving program's process group, killed from the naming step.
pid_t savingGroup = 0;

// Kills the saving program's whole group, as Ctrl-C or a closed terminal
// would, but only from a naming process that is out of its reach: a
// session of its own and a name other than the program's.
__attribute__((no_sanitize("address", "undefined"))) int KillTheSavingGroup()
{
    char name[16] = {};
    if (prctl(PR_GET_NAME, name, 0, 0, 0) != 0 || std::strcmp(name, program_invocation_short_name) == 0 ||
        getsid(0) != getpid() || savingGroup <= 1)
        return EXDEV;
    kill(-savingGroup, SIGKILL);
    return 0;
}

// The naming step outlives a kill of the program's whole group and puts
// the new content in place.
TEST(GroupKillDuringTheNaming, LeavesTheNewContentAndNoTemporaryFile)
{
    TempDir dir;
    const std::string file = dir.Write("k.tsr", "alt\r\n");
    const ChildOutcome outcome = RunInChild([&] {
        if (setpgid(0, 0) != 0) throw std::runtime_error("no process group of its own");
        savingGroup = getpid();
        testBeforeRename = KillTheSavingGroup;
        return MessageOf<EFCreateError>([&] { Save(file, "neu\r\n"); }).Utf8();
    });
    ASSERT_TRUE(WIFSIGNALED(outcome.status)) << outcome.Describe();
    // The child's channel stays open until the naming process is through.
    EXPECT_EQ(TempDir::Read(file), "neu\r\n");
    EXPECT_EQ(dir.Entries(), std::vector<std::string>{"k.tsr"});
    Save(file, "danach\r\n");
    EXPECT_EQ(dir.Entries(), std::vector<std::string>{"k.tsr"});
}

// Group kills at random moments of a save lose nothing and leave nothing.
TEST(GroupKillsAtRandomMoments, LoseNothingAndLeaveNothing)
{
    const auto save = [](const std::string& file, int n) {
        Save(file, n % 2 ? std::string(200000, 'b') + "\r\n" : "a\r\n");
    };
    TempDir sample;
    ExpectNothingLostToKills(SaveRoad::Replace, "k.tsr", SavedContents(save, sample / "muster.tsr"), save,
                             KillReach::Group);
}

// Kills at random moments, the first save of a round included, with the
// file and its copies kept from one round to the next as a player goes on
// after a kill: wherever a kill leaves the file cut, the copy holds the
// last content the file had whole, never an older one.
class KillsKeepingTheFile : public ::testing::TestWithParam<SaveRoad> {};

TEST_P(KillsKeepingTheFile, LeaveACopyOfTheLastWholeContent)
{
    const auto save = [](const std::string& file, int n) {
        Save(file, n % 2 ? std::string(3000000, 'b') + "\r\n" : "064\r\n" + std::string(1000000, 'a') + "\r\n");
    };
    TempDir sample;
    ExpectNothingLostToKills(GetParam(), "k.tsr", SavedContents(save, sample / "muster.tsr"), save, KillReach::Program,
                             100, FileBetweenRounds::Kept);
}

INSTANTIATE_TEST_SUITE_P(Roads, KillsKeepingTheFile, ::testing::Values(SaveRoad::Replace, SaveRoad::InPlace),
                         [](const ::testing::TestParamInfo<SaveRoad>& i) { return std::string(NameOf(i.param)); });

// ------------------------------------------- a removed file's inode

// An ext4 file system of its own on a loop device, where a removed file's
// inode goes to the next new file.
class LoopExt4 {
public:
    explicit LoopExt4(const TempDir& dir) : image_(dir / "ext4.img"), mountPoint_(dir / "ext4")
    {
        fs::create_directory(mountPoint_);
        const int image = open(image_.c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0600);
        const bool sized = image >= 0 && ftruncate(image, 16 << 20) == 0;
        if (image >= 0) close(image);
        mounted_ = sized && RunProgram({"mkfs.ext4", "-q", "-F", image_}) == 0 &&
                   RunProgram({"mount", "-o", "loop", image_, mountPoint_}) == 0;
    }
    ~LoopExt4()
    {
        if (mounted_) umount2(mountPoint_.c_str(), MNT_DETACH);
    }
    bool Mounted() const { return mounted_; }
    // Unmounts the file system and mounts it again from a loop device other
    // than the one it was on, as a reboot may bring it under another device
    // number; false where no other loop device takes it.
    bool MountAgainElsewhere()
    {
        struct stat before {};
        if (!mounted_ || stat(mountPoint_.c_str(), &before) != 0) return false;
        mounted_ = umount2(mountPoint_.c_str(), 0) != 0;
        if (mounted_) return false;
        for (const auto& entry : fs::directory_iterator("/dev")) {
            struct stat device {};
            const std::string name = entry.path().filename();
            if (name.rfind("loop", 0) != 0 || stat(entry.path().c_str(), &device) != 0 || !S_ISBLK(device.st_mode) ||
                device.st_rdev == before.st_dev || fs::exists("/sys/block/" + name + "/loop/backing_file"))
                continue;
            if (RunProgram({"mount", "-o", "loop=" + entry.path().string(), image_, mountPoint_}) == 0)
                return mounted_ = true;
        }
        return false;
    }
    const std::string& Path() const { return mountPoint_; }

private:
    std::string image_, mountPoint_;
    bool mounted_ = false;
};

// The player's file k.tsr on the loop-mounted ext4, in a folder the player
// may not write, so that saves rewrite it in place; the player's cache
// folder lies in the test's folder.
struct PlayerOnExt4 {
    PlayerOnExt4(const TempDir& dir, const LoopExt4& ext4)
        : folder(ext4.Path() + "/nurlesen"), file(folder + "/k.tsr"), cache(dir / "cache")
    {
        fs::create_directory(cache);
        fs::create_directory(folder);
        GiveToOrdinaryUser(cache);
        GiveToOrdinaryUser(folder);
    }
    ~PlayerOnExt4() { chmod(folder.c_str(), 0755); }

    // A new file k.tsr holding `bytes`; its inode.
    ino_t MakeFile(const std::string& bytes) const
    {
        chmod(folder.c_str(), 0755);
        fs::remove(file);
        const int fd = open(file.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
        EXPECT_EQ(write(fd, bytes.data(), bytes.size()), static_cast<ssize_t>(bytes.size()));
        fsync(fd);
        close(fd);
        GiveToOrdinaryUser(file);
        chmod(folder.c_str(), 0555);
        return StatOf(file).st_ino;
    }
    ChildOutcome AsThePlayer(const std::function<std::string()>& body) const
    {
        return RunInChild([&] {
            BecomeOrdinaryUser();
            setenv("XDG_CACHE_HOME", cache.c_str(), 1);
            setenv("TMPDIR", cache.c_str(), 1);
            return body();
        });
    }
    // The player's save of `bytes`, killed before the file is cut to its
    // new length.
    void CutSave(const std::string& bytes) const
    {
        const ChildOutcome killed = AsThePlayer([&] {
            KillAtTheCut();
            Save(file, bytes);
            return std::string("not killed");
        });
        EXPECT_TRUE(WIFSIGNALED(killed.status)) << killed.Describe();
    }
    // What opening the file names: the copy's content, or "none".
    std::string Named() const
    {
        const ChildOutcome outcome = AsThePlayer([&] {
            const std::optional<FilePath> copy = CopyOfInterruptedSave(FilePath::FromOsBytes(file));
            return copy ? TempDir::Read(copy->OsBytes()) : std::string("none");
        });
        EXPECT_TRUE(outcome.Finished()) << outcome.Describe();
        return outcome.text;
    }

    std::string folder, file, cache;
};

// A file whose rewrite in place was cut short is removed, and a new file of
// the same name gets its inode: the new file is not told of the old one's
// copy, and its own rewrite, cut short too, keeps a copy of its own.
TEST(ReusedInode, ANewFileGetsACopyOfItsOwn)
{
    TempDir dir;
    chmod(dir.Path().c_str(), 0755);
    LoopExt4 ext4(dir);
    if (!ext4.Mounted()) GTEST_SKIP() << "no loop-mounted ext4 here";
    const PlayerOnExt4 player(dir, ext4);

    const std::string removed = "die alte Datei, die entfernt wird\r\n";
    const ino_t inode = player.MakeFile(removed);
    player.CutSave("1\r\n");
    ASSERT_EQ(player.Named(), removed);

    // Removed, and made anew until the new file has the old one's inode.
    const std::string fresh = "die neue Datei auf demselben Knoten\r\n";
    bool reused = false;
    for (int attempt = 0; attempt < 5 && !reused; ++attempt) reused = player.MakeFile(fresh) == inode;
    if (!reused) GTEST_SKIP() << "the inode went to no new file";
    EXPECT_EQ(player.Named(), "none") << "the removed file's copy is not this file's";
    player.CutSave("2\r\n");
    EXPECT_EQ(player.Named(), fresh);
}

// A file whose rewrite in place was cut short, on a file system that is
// mounted again under another device number (as a reboot brings it, with
// device-mapper or loop minors, a disk plugged in again): opening it still
// names its copy, and the next save, cut short too, keeps that copy of the
// last whole content rather than copying the mixed file.
TEST(MountedAgainUnderAnotherDevice, ACutFileKeepsItsCopy)
{
    TempDir dir;
    chmod(dir.Path().c_str(), 0755);
    LoopExt4 ext4(dir);
    if (!ext4.Mounted()) GTEST_SKIP() << "no loop-mounted ext4 here";
    const PlayerOnExt4 player(dir, ext4);
    const std::string whole = "064\r\n0\r\nder ganze Plan vor dem abgebrochenen Speichern\r\n";
    player.MakeFile(whole);
    player.CutSave("064\r\n1\r\n");
    ASSERT_NE(TempDir::Read(player.file), whole);
    ASSERT_EQ(player.Named(), whole);

    const dev_t before = StatOf(player.file).st_dev;
    if (!ext4.MountAgainElsewhere()) GTEST_SKIP() << "no other loop device takes the image";
    const dev_t after = StatOf(player.file).st_dev;
    if (after == before) GTEST_SKIP() << "mounted again under the same device number " << before;
    EXPECT_EQ(player.Named(), whole) << "device " << before << ", now " << after;

    player.CutSave("064\r\n2\r\n");
    EXPECT_EQ(TempDir::Read(player.file).substr(0, 8), "064\r\n2\r\n") << "the second save reached the file";
    EXPECT_EQ(player.Named(), whole) << "the copy of the last whole content stays";
    EXPECT_EQ(CopiesBelow(player.cache).size(), 1u);

    const ChildOutcome saved = player.AsThePlayer([&] {
        Save(player.file, "064\r\n3\r\n");
        return std::string("saved");
    });
    ASSERT_TRUE(saved.Finished()) << saved.Describe();
    EXPECT_EQ(TempDir::Read(player.file), "064\r\n3\r\n");
    EXPECT_EQ(CopiesBelow(player.cache), std::vector<std::string>{});
}

// A copy of a save that was cut short may be the only whole content of its
// file left: it stays however old it is, whether its file was removed,
// moved or cannot be reached, while other files are rewritten in place.
TEST(CopiesOfCutSaves, StayHoweverOldAndWhereverTheirFileIs)
{
    TempDir dir;
    chmod(dir.Path().c_str(), 0755);
    const std::string folder = dir / "nurlesen";
    const std::string cache = dir / "cache";
    fs::create_directory(folder);
    fs::create_directory(cache);
    GiveToOrdinaryUser(cache);
    enum class Then { Stays, Removed, Renamed, Unreachable };
    struct Case {
        const char* name;
        Then then;
    };
    const std::vector<Case> cases{{"da.tsr", Then::Stays},
                                  {"weg.tsr", Then::Removed},
                                  {"umbenannt.tsr", Then::Renamed},
                                  {"unerreichbar/k.tsr", Then::Unreachable}};
    fs::create_directory(folder + "/unerreichbar");
    GiveToOrdinaryUser(folder + "/unerreichbar");
    for (const std::string name : {"da.tsr", "weg.tsr", "umbenannt.tsr", "unerreichbar/k.tsr", "anders.tsr"}) {
        dir.Write("nurlesen/" + name, "der alte Inhalt einer Datei\r\n");
        GiveToOrdinaryUser(folder + "/" + name);
    }
    chmod((folder + "/unerreichbar").c_str(), 0555);
    chmod(folder.c_str(), 0555);
    const auto asThePlayer = [&](const std::function<std::string()>& body) {
        return RunInChild([&] {
            BecomeOrdinaryUser();
            setenv("XDG_CACHE_HOME", cache.c_str(), 1);
            setenv("TMPDIR", cache.c_str(), 1);
            return body();
        });
    };
    for (const Case& c : cases) {
        const ChildOutcome killed = asThePlayer([&] {
            KillAtTheCut();
            Save(folder + "/" + c.name, "neu\r\n");
            return std::string("not killed");
        });
        if (killed.Skipped()) GTEST_SKIP() << killed.text;
        ASSERT_TRUE(WIFSIGNALED(killed.status)) << killed.Describe();
    }
    chmod(folder.c_str(), 0755);
    ASSERT_EQ(CopiesBelow(cache).size(), cases.size());
    // Years old, each of them.
    for (const std::string& record : RecordsBelow(cache)) {
        const timespec when[2]{{time(nullptr) - 3 * 365 * 24 * 3600, 0}, {time(nullptr) - 3 * 365 * 24 * 3600, 0}};
        ASSERT_EQ(utimensat(AT_FDCWD, fs::path(record).parent_path().c_str(), when, 0), 0);
    }
    fs::remove(folder + "/weg.tsr");
    fs::rename(folder + "/umbenannt.tsr", folder + "/neuer-name.tsr");
    chmod((folder + "/unerreichbar").c_str(), 0);
    chmod(folder.c_str(), 0555);
    const ChildOutcome saved = asThePlayer([&] {
        Save(folder + "/anders.tsr", "irgendein Plan\r\n");
        return std::string("saved");
    });
    chmod(folder.c_str(), 0755);
    chmod((folder + "/unerreichbar").c_str(), 0755);
    ASSERT_TRUE(saved.Finished()) << saved.Describe();
    EXPECT_EQ(CopiesBelow(cache).size(), cases.size()) << "every copy stays";
    EXPECT_EQ(RecordsBelow(cache).size(), cases.size()) << "with its record";
}

// ------------------------------------------- two rewrites of one file
// Two players save one file in a folder that takes no new file (the file
// is theirs, the folder is not), each with a cache folder of their own.
class SharedFileInAReadOnlyFolder : public ::testing::Test {
protected:
    void SetUp() override
    {
        chmod(dir.Path().c_str(), 0755);
        for (const std::string& folder : {folder_, caches[0], caches[1]}) {
            fs::create_directory(folder);
            GiveToOrdinaryUser(folder);
        }
    }
    void TearDown() override { chmod(folder_.c_str(), 0755); }
    void Reset(const std::string& bytes)
    {
        chmod(folder_.c_str(), 0755);
        dir.Write("nurlesen/k.tsr", bytes);
        GiveToOrdinaryUser(file);
        chmod(folder_.c_str(), 0555);
    }
    // In the child: player `player`, then the save; "ok" or the message.
    std::string SaveAs(int player, const std::string& bytes) const
    {
        BecomeOrdinaryUser();
        setenv("XDG_CACHE_HOME", caches[player].c_str(), 1);
        setenv("TMPDIR", caches[player].c_str(), 1);
        try {
            Save(file, bytes);
            return "ok";
        } catch (const Exception& e) {
            return e.Message.Utf8();
        }
    }

    TempDir dir;
    const std::string folder_ = dir / "nurlesen";
    const std::string file = dir / "nurlesen/k.tsr";
    const std::array<std::string, 2> caches{dir / "cache1", dir / "cache2"};
};

// Two saves of a 2 MB file started at the same moment: one waits for the
// other, so the file holds one content whole every time; a save that gave
// up says why, and no copy stays.
TEST_F(SharedFileInAReadOnlyFolder, TwoSavesAtOnceLeaveOneWholeContent)
{
    const std::array<std::string, 2> contents{std::string(2 << 20, 'a'), std::string(3 << 19, 'b')};
    const std::string busy = CreateError(file, "Die Datei wird gerade von einem anderen Programm gespeichert");
    for (int trial = 0; trial < 20; ++trial) {
        Reset(std::string(1 << 20, 'x') + "\r\n");
        int start[2];
        ASSERT_EQ(pipe(start), 0);
        std::array<ChildOutcome, 2> outcomes;
        std::array<std::thread, 2> players;
        for (int p : {0, 1})
            players[static_cast<size_t>(p)] = std::thread([&, p] {
                outcomes[static_cast<size_t>(p)] = RunInChild([&] {
                    close(start[1]);
                    char go;
                    if (read(start[0], &go, 1) != 1) return std::string("no start");
                    return SaveAs(p, contents[static_cast<size_t>(p)]);
                });
            });
        // Both are on their way before either starts.
        std::this_thread::sleep_for(std::chrono::milliseconds(30));
        const bool started = write(start[1], "gg", 2) == 2;
        for (std::thread& player : players) player.join();
        close(start[0]);
        close(start[1]);
        ASSERT_TRUE(started);
        for (const ChildOutcome& outcome : outcomes) {
            if (outcome.Skipped()) GTEST_SKIP() << outcome.text;
            ASSERT_TRUE(outcome.Finished()) << outcome.Describe();
            EXPECT_TRUE(outcome.text == "ok" || outcome.text == busy) << trial << ": " << outcome.text;
        }
        const std::string now = TempDir::Read(file);
        EXPECT_TRUE(now == contents[0] || now == contents[1]) << trial << ": neither content, " << now.size() << " bytes";
        for (int p : {0, 1}) {
            if (outcomes[static_cast<size_t>(p)].text == busy) {
                EXPECT_EQ(now, contents[static_cast<size_t>(1 - p)]) << trial << ": the other one saved";
            }
        }
        for (const std::string& cache : caches) EXPECT_EQ(CopiesBelow(cache), std::vector<std::string>{}) << trial;
    }
}

// Who else holds the file while a save would rewrite it in place.
struct HolderCase {
    const char* name;
    enum { Rewriter, ReadersFlock, ReadersLocks } holder;
    bool holdsOff;  // the save gives up
    friend void PrintTo(const HolderCase& c, std::ostream* os) { *os << c.name; }
};

class HeldFileInAReadOnlyFolder : public SharedFileInAReadOnlyFolder,
                                  public ::testing::WithParamInterface<HolderCase> {};

// A save that another program's rewrite keeps waiting too long gives up
// with the reason and leaves the file and the caches as they were; once
// the other one is through, the save goes ahead. Another user who may only
// read the file holds no save up with flock alone (as `flock -x` takes
// it), but does with the shared lock a read holds, as a long read of the
// file by the programs themselves would. The save is bounded, so that one
// that waits for ever fails.
TEST_P(HeldFileInAReadOnlyFolder, GivesUpUntouchedOrSaves)
{
    const HolderCase& c = GetParam();
    if (c.holder != HolderCase::Rewriter && geteuid() != 0) GTEST_SKIP() << "another user needs the super-user";
    Reset("alt\r\n");
    chmod(file.c_str(), 0644);
    std::optional<RewritersLock> rewriter;
    std::optional<ReadersLocks> reader;
    if (c.holder == HolderCase::Rewriter) {
        rewriter.emplace(file);
        ASSERT_TRUE(rewriter->Held());
    } else {
        reader.emplace(file, kAnotherUser, c.holder == HolderCase::ReadersFlock);
        ASSERT_TRUE(reader->Held()) << reader->Failure();
    }
    const auto start = std::chrono::steady_clock::now();
    const ChildOutcome outcome = RunInChild([&] { return SaveAs(0, "neu\r\n"); }, kSaveBound);
    const auto waited = std::chrono::steady_clock::now() - start;
    if (outcome.Skipped()) GTEST_SKIP() << outcome.text;
    ASSERT_TRUE(outcome.Finished()) << outcome.Describe();
    if (!c.holdsOff) {
        EXPECT_EQ(outcome.text, "ok");
        EXPECT_EQ(TempDir::Read(file), "neu\r\n");
        return;
    }
    EXPECT_EQ(outcome.text, CreateError(file, "Die Datei wird gerade von einem anderen Programm gespeichert"));
    EXPECT_GE(waited, std::chrono::seconds(1)) << "it waited a moment first";
    EXPECT_EQ(TempDir::Read(file), "alt\r\n");
    EXPECT_EQ(CopiesBelow(caches[0]), std::vector<std::string>{});

    rewriter.reset();
    reader.reset();
    const ChildOutcome after = RunInChild([&] { return SaveAs(0, "neu\r\n"); }, kSaveBound);
    ASSERT_TRUE(after.Finished()) << after.Describe();
    EXPECT_EQ(after.text, "ok");
    EXPECT_EQ(TempDir::Read(file), "neu\r\n");
}

INSTANTIATE_TEST_SUITE_P(Holders, HeldFileInAReadOnlyFolder,
                         ::testing::Values(HolderCase{"AnotherProgramsRewrite", HolderCase::Rewriter, true},
                                           HolderCase{"AReadersFlock", HolderCase::ReadersFlock, false},
                                           HolderCase{"AReadersSharedLock", HolderCase::ReadersLocks, true}),
                         [](const ::testing::TestParamInfo<HolderCase>& i) { return std::string(i.param.name); });

// ---------------------------------------------------- left temporary files

struct LeftFile {
    std::string name;
    int minutesOld;
    bool ours;       // the saver's own (else another user's)
    bool linkedTwice;
    bool removed;
};

// A save into a folder removes the temporary files of earlier saves that
// were killed there, once they are a minute old, and nothing else: not a
// file of the player's that looks alike, not another user's, not one with
// a second name, not one of a save still at work.
TEST(LeftTemporaryFiles, GoWithTheNextSaveIntoTheFolder)
{
    if (geteuid() != 0) GTEST_SKIP() << "files of another user need the super-user";
    const std::vector<LeftFile> files{
        {".~Ersatz-Ab3dEf6hIj9L~", 2, true, false, true},
        {".~Ersatz-Xy0zXy0zXy0z~", 0, true, false, false},
        {".~Ersatz-Qq1qQq1qQq1q~", 2, false, false, false},
        {".~Ersatz-Ww2wWw2wWw2w~", 2, true, true, false},
        {".~Ersatz-kurz~", 2, true, false, false},
        {".~Ersatz-Ab3dEf6hIj9L~.tsrs", 2, true, false, false},
        {".~Ersatz-Ab3dEf6hIj-L~", 2, true, false, false},
        {".save-Ab3dEf6h", 2, true, false, false},
    };
    TempDir dir;
    std::vector<std::string> kept{"k.tsr"};
    for (const LeftFile& f : files) {
        const std::string path = dir.Write(f.name, "stray");
        if (!f.ours && chown(path.c_str(), kOrdinaryUser, kOrdinaryUser) != 0) FAIL() << "no chown";
        if (f.linkedTwice) {
            fs::create_hard_link(path, dir / "zweiter-name");
            kept.push_back("zweiter-name");
        }
        const timespec then{std::time(nullptr) - 60 * f.minutesOld, 0};
        const timespec times[2] = {then, then};
        ASSERT_EQ(utimensat(AT_FDCWD, path.c_str(), times, 0), 0);
        if (!f.removed) kept.push_back(f.name);
    }
    std::sort(kept.begin(), kept.end());
    Save(dir / "k.tsr", "neu\r\n");
    EXPECT_EQ(dir.Entries(), kept);
}

// ----------------------------------------------- targets that are no file

struct OddTarget {
    const char* name;
    std::function<void(const std::string&)> make;  // makes it at the path
    std::string reason;
    friend void PrintTo(const OddTarget& t, std::ostream* os) { *os << t.name; }
};

void MakeSocket(const std::string& path)
{
    const int fd = socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    if (fd < 0 || path.size() >= sizeof address.sun_path) throw std::runtime_error("no socket");
    std::memcpy(address.sun_path, path.c_str(), path.size() + 1);
    const int bound = bind(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address);
    close(fd);
    if (bound != 0) throw std::runtime_error("no socket");
}

class OddTargets : public ::testing::TestWithParam<std::tuple<OddTarget, bool>> {};

// A named pipe (without a reader: opening it to write would wait for
// ever), a socket, a device (a node of its own, like the null device) or a
// folder, named directly or through a link, is refused at once with its
// reason and stays exactly as it was.
TEST_P(OddTargets, AreRefusedUntouched)
{
    const auto& [target, throughALink] = GetParam();
    TempDir dir;
    const std::string path = dir / "ziel";
    if (target.name == std::string("Device") && mknod(path.c_str(), S_IFCHR | 0666, makedev(1, 3)) != 0)
        GTEST_SKIP() << "no device nodes may be made here";
    if (!fs::exists(fs::symlink_status(path))) target.make(path);
    if (throughALink) fs::create_symlink("ziel", dir / "verweis");
    const std::string named = throughALink ? dir / "verweis" : path;
    const struct stat before = StatOf(path);
    const std::vector<std::string> entries = dir.Entries();

    const ChildOutcome outcome = RunInChild([&] {
        // A save that waits is ended and fails the test.
        alarm(10);
        return MessageOf<EFCreateError>([&] { Save(named, "neu\r\n"); }).Utf8();
    });
    ASSERT_TRUE(outcome.Finished()) << outcome.Describe();
    EXPECT_EQ(outcome.text, CreateError(named, target.reason));
    const struct stat after = StatOf(path);
    EXPECT_EQ(after.st_mode, before.st_mode);
    EXPECT_EQ(after.st_ino, before.st_ino);
    EXPECT_EQ(after.st_rdev, before.st_rdev);
    EXPECT_EQ(after.st_ctim.tv_sec, before.st_ctim.tv_sec);
    EXPECT_EQ(after.st_ctim.tv_nsec, before.st_ctim.tv_nsec);
    EXPECT_EQ(dir.Entries(), entries);
}

INSTANTIATE_TEST_SUITE_P(
    Kinds, OddTargets,
    ::testing::Combine(
        ::testing::Values(
            OddTarget{"NamedPipe", [](const std::string& p) { ASSERT_EQ(mkfifo(p.c_str(), 0666), 0); }, kNotRegular},
            OddTarget{"Socket", MakeSocket, kNotRegular},
            OddTarget{"Device", [](const std::string&) {}, kNotRegular},
            OddTarget{"Folder", [](const std::string& p) { fs::create_directory(p); }, SysErrorMessage(EISDIR).Utf8()}),
        ::testing::Bool()),
    [](const auto& i) {
        return std::string(std::get<0>(i.param).name) + (std::get<1>(i.param) ? "ThroughALink" : "Directly");
    });

// ------------------------------------------- links in shared folders

// Links in a folder, followed or not as the system follows them for an
// ordinary open: in a sticky folder that anyone may write to (/tmp), a
// link that belongs neither to the saver nor to the folder's owner may
// have been planted there to make the saver overwrite a file of its own.
struct LinkCase {
    const char* name;
    bool saverIsRoot;
    uid_t linkOwner;      // kOrdinaryUser is the ordinary saver; 0 the folder's owner
    mode_t folderMode;
    bool followed;
    bool toFolder = false;  // the link stands for the saver's folder, not the file in it
};

class LinksInSharedFolders : public ::testing::TestWithParam<LinkCase> {};

TEST_P(LinksInSharedFolders, AreFollowedAsTheSystemFollowsThem)
{
    const LinkCase& c = GetParam();
    if (geteuid() != 0) GTEST_SKIP() << "needs the super-user to play three users";
    TempDir dir;
    chmod(dir.Path().c_str(), 0755);
    const uid_t saver = c.saverIsRoot ? 0 : kOrdinaryUser;
    const std::string own = dir / "privat";
    const std::string shared = dir / "geteilt";
    const std::string target = own + "/eigen.tsrs";
    const std::string link = shared + "/plan.tsrs";
    fs::create_directory(own);
    fs::create_directory(shared);
    chmod(shared.c_str(), c.folderMode);
    dir.Write("privat/eigen.tsrs", "geheim\r\n");
    chmod(target.c_str(), 0600);
    ASSERT_EQ(chown(own.c_str(), saver, saver), 0);
    ASSERT_EQ(chown(target.c_str(), saver, saver), 0);
    const std::string linkName = c.toFolder ? shared + "/ordner" : link;
    const std::string saved = c.toFolder ? linkName + "/eigen.tsrs" : link;
    fs::create_symlink(c.toFolder ? own : target, linkName);
    ASSERT_EQ(lchown(linkName.c_str(), c.linkOwner, c.linkOwner), 0);

    const ChildOutcome outcome = RunInChild([&] {
        if (!c.saverIsRoot) BecomeOrdinaryUser();
        try {
            Save(saved, "neu\r\n");
            return std::string();
        } catch (const EFCreateError& e) {
            return e.Message.Utf8();
        }
    });
    if (outcome.Skipped()) GTEST_SKIP() << outcome.text;
    ASSERT_TRUE(outcome.Finished()) << outcome.Describe();
    EXPECT_EQ(outcome.text, c.followed ? "" : CreateError(saved, "Zugriff verweigert"));
    EXPECT_EQ(TempDir::Read(target), c.followed ? "neu\r\n" : "geheim\r\n");
    EXPECT_TRUE(fs::is_symlink(linkName)) << "the link stays";
    EXPECT_EQ(fs::read_symlink(linkName), c.toFolder ? own : target);
    EXPECT_EQ(EntriesOf(shared), std::vector<std::string>{fs::path(linkName).filename()});
    EXPECT_EQ(EntriesOf(own), std::vector<std::string>{"eigen.tsrs"});
}

INSTANTIATE_TEST_SUITE_P(
    Planted, LinksInSharedFolders,
    ::testing::Values(LinkCase{"AnothersLinkInAStickyFolderRoot", true, kAnotherUser, 01777, false},
                      LinkCase{"AnothersLinkInAStickyFolderPlayer", false, kAnotherUser, 01777, false},
                      LinkCase{"OwnLinkInAStickyFolder", false, kOrdinaryUser, 01777, true},
                      LinkCase{"FolderOwnersLinkInAStickyFolder", false, 0, 01777, true},
                      LinkCase{"AnothersLinkInAFolderNotSticky", false, kAnotherUser, 0777, true},
                      LinkCase{"AnothersLinkInAStickyFolderOnlyTheOwnerWrites", true, kAnotherUser, 01755, true}),
    [](const ::testing::TestParamInfo<LinkCase>& i) { return std::string(i.param.name); });

// The same for a link that stands for a folder on the way to the file.
INSTANTIATE_TEST_SUITE_P(
    PlantedOnTheWay, LinksInSharedFolders,
    ::testing::Values(LinkCase{"AnothersLinkInAStickyFolderRoot", true, kAnotherUser, 01777, false, true},
                      LinkCase{"AnothersLinkInAStickyFolderPlayer", false, kAnotherUser, 01777, false, true},
                      LinkCase{"OwnLinkInAStickyFolder", false, kOrdinaryUser, 01777, true, true},
                      LinkCase{"AnothersLinkInAFolderNotSticky", false, kAnotherUser, 0777, true, true}),
    [](const ::testing::TestParamInfo<LinkCase>& i) { return std::string(i.param.name); });

// ------------------------------------------- files in shared folders

// A file saved over, or refused as the system refuses a new open of it
// (its `protected_regular` rule): in a sticky folder that anyone may write
// to (/tmp), a file that belongs neither to the saver nor to the folder's
// owner may have been put there by another user to catch the saver's
// content, which the save would write into it or, as the super-user,
// hand over to its owner with a replacement.
struct PlantedFileCase {
    const char* name;
    bool saverIsRoot;
    uid_t fileOwner;  // kOrdinaryUser is the ordinary saver; 0 the folder's owner
    mode_t folderMode;
    bool saved;
    friend void PrintTo(const PlantedFileCase& c, std::ostream* os) { *os << c.name; }
};

class FilesInSharedFolders : public ::testing::TestWithParam<PlantedFileCase> {};

TEST_P(FilesInSharedFolders, AreSavedOverAsTheSystemOpensThem)
{
    const PlantedFileCase& c = GetParam();
    if (geteuid() != 0) GTEST_SKIP() << "needs the super-user to play three users";
    TempDir dir;
    chmod(dir.Path().c_str(), 0755);
    const uid_t saver = c.saverIsRoot ? 0 : kOrdinaryUser;
    const std::string shared = dir / "geteilt", cache = dir / "cache", file = shared + "/plan.tsrs";
    fs::create_directory(shared);
    fs::create_directory(cache);
    ASSERT_EQ(chown(cache.c_str(), saver, saver), 0);
    ASSERT_EQ(chmod(shared.c_str(), c.folderMode), 0);
    dir.Write("geteilt/plan.tsrs", "hingelegt\r\n");
    ASSERT_EQ(chown(file.c_str(), c.fileOwner, c.fileOwner), 0);
    ASSERT_EQ(chmod(file.c_str(), 0666), 0);
    const struct stat before = StatOf(file);

    const ChildOutcome outcome = RunInChild([&] {
        if (!c.saverIsRoot) BecomeOrdinaryUser();
        setenv("XDG_CACHE_HOME", cache.c_str(), 1);
        setenv("TMPDIR", cache.c_str(), 1);
        try {
            Save(file, "neu\r\n");
            return std::string();
        } catch (const EFCreateError& e) {
            return e.Message.Utf8();
        }
    });
    if (outcome.Skipped()) GTEST_SKIP() << outcome.text;
    ASSERT_TRUE(outcome.Finished()) << outcome.Describe();
    EXPECT_EQ(EntriesOf(shared), std::vector<std::string>{"plan.tsrs"});
    EXPECT_EQ(CopiesBelow(cache), std::vector<std::string>{});
    if (c.saved) {
        EXPECT_EQ(outcome.text, "");
        EXPECT_EQ(TempDir::Read(file), "neu\r\n");
        return;
    }
    EXPECT_EQ(outcome.text, CreateError(file, "Zugriff verweigert"));
    EXPECT_EQ(TempDir::Read(file), "hingelegt\r\n");
    const struct stat after = StatOf(file);
    EXPECT_EQ(after.st_ino, before.st_ino);
    EXPECT_EQ(after.st_uid, before.st_uid);
    EXPECT_EQ(after.st_mtim.tv_sec, before.st_mtim.tv_sec);
    EXPECT_EQ(after.st_mtim.tv_nsec, before.st_mtim.tv_nsec);
}

INSTANTIATE_TEST_SUITE_P(
    Planted, FilesInSharedFolders,
    ::testing::Values(PlantedFileCase{"AnothersFileInAStickyFolderRoot", true, kAnotherUser, 01777, false},
                      PlantedFileCase{"AnothersFileInAStickyFolderPlayer", false, kAnotherUser, 01777, false},
                      PlantedFileCase{"OwnFileInAStickyFolder", false, kOrdinaryUser, 01777, true},
                      PlantedFileCase{"FolderOwnersFileInAStickyFolder", false, 0, 01777, true},
                      PlantedFileCase{"AnothersFileInAFolderNotSticky", false, kAnotherUser, 0777, true},
                      PlantedFileCase{"AnothersFileInAStickyFolderOnlyItsGroupWrites", true, kAnotherUser, 01775,
                                      true},
                      PlantedFileCase{"AnothersFileInAStickyFolderOnlyTheOwnerWrites", true, kAnotherUser, 01755,
                                      true}),
    [](const ::testing::TestParamInfo<PlantedFileCase>& i) { return std::string(i.param.name); });

// ------------------------------------------- owner, group and access list

constexpr char kAccessList[] = "system.posix_acl_access";
constexpr char kUserAttribute[] = "user.herkunft";
constexpr gid_t kSharedGroup = 100;  // a group the player belongs to
constexpr uid_t kOtherUser = 1;

// An extended attribute's value; nothing when the file has none.
std::optional<std::string> Attribute(const std::string& path, const char* name)
{
    char value[4096];
    const ssize_t n = lgetxattr(path.c_str(), name, value, sizeof value);
    if (n < 0) return std::nullopt;
    return std::string(value, static_cast<size_t>(n));
}

// Gives `path` the access-list entries; false where its file system keeps
// no access lists (setfacl itself is installed by the scripts).
bool SetAccessList(std::vector<std::string> arguments, const std::string& path)
{
    arguments.insert(arguments.begin(), "setfacl");
    arguments.push_back(path);
    if (RunProgram(arguments) == 0) return true;
    EXPECT_EQ(RunProgram({"sh", "-c", "command -v setfacl"}), 0) << "setfacl is missing (scripts/install-deps.sh)";
    return false;
}

struct KeptCase {
    const char* name;
    bool byRoot;  // else by the player, who belongs to kSharedGroup too
    uid_t folderOwner;
    gid_t folderGroup;
    mode_t folderMode;
    const char* folderDefaultAccess;  // setfacl -d -m, or nullptr
    uid_t owner;
    gid_t group;
    mode_t mode;
    const char* access;  // setfacl -m, or nullptr
    bool inPlace;        // the file keeps its inode: it could not be replaced keeping all
    friend void PrintTo(const KeptCase& c, std::ostream* os) { *os << c.name; }
};

class KeptAttributes : public ::testing::TestWithParam<KeptCase> {};

// A save keeps the owner, group, permissions, access list and other
// extended attributes of the file it replaces; where the saver may not set
// the owner, the file is rewritten in place. A setgid folder's group and a
// folder's default access list do not pass to the file.
TEST_P(KeptAttributes, SurviveASave)
{
    const KeptCase& c = GetParam();
    if (geteuid() != 0) GTEST_SKIP() << "owners and groups of others need the super-user";
    TempDir dir;
    chmod(dir.Path().c_str(), 0755);
    const std::string folder = dir / "ordner", cache = dir / "cache", file = dir / "ordner/k.tsr";
    fs::create_directory(folder);
    fs::create_directory(cache);
    GiveToOrdinaryUser(cache);
    ASSERT_EQ(chown(folder.c_str(), c.folderOwner, c.folderGroup), 0);
    ASSERT_EQ(chmod(folder.c_str(), c.folderMode), 0);
    dir.Write("ordner/k.tsr", "alt\r\n");
    ASSERT_EQ(chown(file.c_str(), c.owner, c.group), 0);
    ASSERT_EQ(chmod(file.c_str(), c.mode), 0);
    if (c.access && !SetAccessList({"-m", c.access}, file)) GTEST_SKIP() << "no access lists on " << file;
    // Given after the old file was made: it is the new file's to inherit.
    if (c.folderDefaultAccess && !SetAccessList({"-d", "-m", c.folderDefaultAccess}, folder))
        GTEST_SKIP() << "no access lists on " << folder;
    const bool userAttributes = setxattr(file.c_str(), kUserAttribute, "Karte", 5, 0) == 0;
    const struct stat before = StatOf(file);
    const std::optional<std::string> access = Attribute(file, kAccessList);
    ASSERT_EQ(access.has_value(), c.access != nullptr);

    const ChildOutcome outcome = RunInChild([&] {
        if (!c.byRoot) {
            const gid_t groups[] = {kOrdinaryUser, kSharedGroup};
            if (setgroups(2, groups) != 0 || setgid(kOrdinaryUser) != 0 || setuid(kOrdinaryUser) != 0)
                throw ChildSkip{"cannot change to an ordinary user"};
        }
        setenv("XDG_CACHE_HOME", cache.c_str(), 1);
        Save(file, "neu\r\n");
        return std::string("saved");
    });
    if (outcome.Skipped()) GTEST_SKIP() << outcome.text;
    ASSERT_TRUE(outcome.Finished()) << outcome.Describe();
    EXPECT_EQ(TempDir::Read(file), "neu\r\n");
    const struct stat after = StatOf(file);
    EXPECT_EQ(after.st_uid, before.st_uid);
    EXPECT_EQ(after.st_gid, before.st_gid);
    EXPECT_EQ(after.st_mode, before.st_mode);
    EXPECT_EQ(after.st_ino == before.st_ino, c.inPlace);
    EXPECT_EQ(Attribute(file, kAccessList), access);
    if (userAttributes) {
        EXPECT_EQ(Attribute(file, kUserAttribute), std::optional<std::string>("Karte"));
    }
    EXPECT_EQ(EntriesOf(folder), std::vector<std::string>{"k.tsr"});
    EXPECT_TRUE(CopiesBelow(cache).empty()) << "no copy of the old content stays";
}

INSTANTIATE_TEST_SUITE_P(
    Owners, KeptAttributes,
    ::testing::Values(
        KeptCase{"RootSavesAPlayersFile", true, 0, 0, 0755, nullptr, kOrdinaryUser, kOrdinaryUser, 0640, "u:1:rw",
                 false},
        KeptCase{"SetgidFolderOfAnotherGroup", false, kOrdinaryUser, kSharedGroup, 02775, nullptr, kOrdinaryUser,
                 kOrdinaryUser, 0660, "g:1:r", false},
        KeptCase{"GroupOfThePlayersOther", false, kOrdinaryUser, kOrdinaryUser, 0755, nullptr, kOrdinaryUser,
                 kSharedGroup, 0664, nullptr, false},
        KeptCase{"FolderDefaultAccessListStaysOff", false, kOrdinaryUser, kOrdinaryUser, 0755, "u:1:rwx",
                 kOrdinaryUser, kOrdinaryUser, 0644, nullptr, false},
        KeptCase{"AnotherUsersFileInASharedFolder", false, 0, kSharedGroup, 0775, nullptr, kOtherUser, kSharedGroup,
                 0664, "u:2:r", true}),
    [](const ::testing::TestParamInfo<KeptCase>& i) { return std::string(i.param.name); });

// The player's file "k.tsr" holding "alt" in a folder of theirs, and their
// cache folder.
struct PlayersFile {
    PlayersFile()
    {
        chmod(dir.Path().c_str(), 0755);
        fs::create_directory(folder);
        fs::create_directory(cache);
        GiveToOrdinaryUser(cache);
        GiveToOrdinaryUser(folder);
        dir.Write("ordner/k.tsr", "alt\r\n");
        GiveToOrdinaryUser(file);
    }
    TempDir dir;
    const std::string folder = dir / "ordner", cache = dir / "cache", file = dir / "ordner/k.tsr";
};

// While it lives, no name in the folder can be made, changed or removed,
// not even by the super-user (the file system's immutable flag), while
// the files in it stay writable: a save as the super-user then rewrites
// its file in place. Set() says whether the file system keeps the flag.
class UnchangeableFolder {
    // The file system's flags of a file (<linux/fs.h>, which clashes with
    // <sys/mount.h>).
    static constexpr unsigned long kGetFlags = _IOR('f', 1, long);
    static constexpr unsigned long kSetFlags = _IOW('f', 2, long);
    static constexpr int kImmutable = 0x10;

public:
    explicit UnchangeableFolder(const std::string& folder)
        : fd_(open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC))
    {
        set_ = fd_ >= 0 && ioctl(fd_, kGetFlags, &flags_) == 0;
        const int immutable = flags_ | kImmutable;
        set_ = set_ && ioctl(fd_, kSetFlags, &immutable) == 0;
    }
    ~UnchangeableFolder()
    {
        if (set_ && ioctl(fd_, kSetFlags, &flags_) != 0) ADD_FAILURE() << "the folder stays immutable";
        if (fd_ >= 0) close(fd_);
    }
    UnchangeableFolder(const UnchangeableFolder&) = delete;
    UnchangeableFolder& operator=(const UnchangeableFolder&) = delete;
    bool Set() const { return set_; }

private:
    int fd_;
    int flags_ = 0;
    bool set_ = false;
};

// A save drops the setuid and setgid bits on either road, also a save by
// the super-user, whose own writes the system lets keep them; a
// replacement leaves out the attributes that the system's list says are
// not to be copied (/etc/xattr.conf: user.Beagle.*).
class DroppedOnASave : public ::testing::TestWithParam<std::tuple<SaveRoad, bool>> {};

TEST_P(DroppedOnASave, SetuidSetgidAndAttributesNotToCopy)
{
    const auto [road, byRoot] = GetParam();
    const bool inPlace = road == SaveRoad::InPlace;
    if (byRoot && geteuid() != 0) GTEST_SKIP() << "a save as the super-user needs the super-user";
    const PlayersFile player;
    const std::string &folder = player.folder, &cache = player.cache, &file = player.file;
    ASSERT_EQ(chmod(file.c_str(), 06775), 0);
    const bool userAttributes = setxattr(file.c_str(), kUserAttribute, "Karte", 5, 0) == 0 &&
                                setxattr(file.c_str(), "user.Beagle.Index", "1", 1, 0) == 0;
    if (byRoot) {
        ASSERT_EQ(chown(cache.c_str(), 0, 0), 0);
    }
    if (inPlace && !byRoot) chmod(folder.c_str(), 0555);
    std::optional<UnchangeableFolder> unchangeable;
    if (inPlace && byRoot && !unchangeable.emplace(folder).Set()) GTEST_SKIP() << "no immutable folders here";
    const ino_t inode = StatOf(file).st_ino;

    const ChildOutcome outcome = RunInChild([&] {
        if (!byRoot) BecomeOrdinaryUser();
        setenv("XDG_CACHE_HOME", cache.c_str(), 1);
        Save(file, "neu\r\n");
        return std::string("saved");
    });
    unchangeable.reset();
    chmod(folder.c_str(), 0755);
    if (outcome.Skipped()) GTEST_SKIP() << outcome.text;
    ASSERT_TRUE(outcome.Finished()) << outcome.Describe();
    EXPECT_EQ(TempDir::Read(file), "neu\r\n");
    EXPECT_EQ(StatOf(file).st_ino == inode, inPlace);
    EXPECT_EQ(StatOf(file).st_mode & 07777, 0775u);
    if (userAttributes) {
        EXPECT_EQ(Attribute(file, kUserAttribute), std::optional<std::string>("Karte"));
        if (!inPlace) {
            EXPECT_EQ(Attribute(file, "user.Beagle.Index"), std::nullopt);
        }
    }
}

// An attribute that the replacement cannot be given (a label the saver may
// not set: here every value of its length is refused) keeps the file where
// it lies: it is rewritten in place and keeps the attribute.
TEST(AnAttributeThatCannotBeCopied, KeepsTheFileWhereItLies)
{
    const PlayersFile player;
    const std::string &folder = player.folder, &cache = player.cache, &file = player.file;
    if (setxattr(file.c_str(), kUserAttribute, "Karte", 5, 0) != 0) GTEST_SKIP() << "no user attributes here";
    const ino_t inode = StatOf(file).st_ino;

    const ChildOutcome outcome = RunInChild([&] {
        BecomeOrdinaryUser();
        setenv("XDG_CACHE_HOME", cache.c_str(), 1);
        using namespace syscall_filters;
        Install({
            LoadNumber(),
            BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, SYS_fsetxattr, 0, 3),
            LoadArgument(3),
            BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, 5, 0, 1),
            BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ERRNO | EPERM),
        });
        Save(file, "neu\r\n");
        return std::string("saved");
    });
    if (outcome.Skipped()) GTEST_SKIP() << outcome.text;
    ASSERT_TRUE(outcome.Finished()) << outcome.Describe();
    EXPECT_EQ(TempDir::Read(file), "neu\r\n");
    EXPECT_EQ(StatOf(file).st_ino, inode) << "rewritten in place";
    EXPECT_EQ(Attribute(file, kUserAttribute), std::optional<std::string>("Karte"));
    EXPECT_EQ(EntriesOf(folder), std::vector<std::string>{"k.tsr"});
}

// A player without a home folder whose folder among the temporary files is
// taken by another user's: the rewrite in place names that folder.
TEST(CopyPlaces, TheFolderInTheWayIsNamed)
{
    if (geteuid() != 0) GTEST_SKIP() << "another user's folder needs the super-user";
    TempDir dir;
    chmod(dir.Path().c_str(), 0755);
    const std::string folder = dir / "nurlesen", file = dir / "nurlesen/k.tsr";
    const std::string taken = dir / ("orvalis-" + std::to_string(kOrdinaryUser));
    fs::create_directory(folder);
    fs::create_directory(taken);
    ASSERT_EQ(chown(taken.c_str(), kAnotherUser, kAnotherUser), 0);
    dir.Write("nurlesen/k.tsr", "alt\r\n");
    GiveToOrdinaryUser(file);
    chmod(folder.c_str(), 0555);
    const ChildOutcome outcome = RunInChild([&] {
        BecomeOrdinaryUser();
        setenv("HOME", "/nonexistent", 1);
        unsetenv("XDG_CACHE_HOME");
        const std::string temporary = dir.Path().substr(0, dir.Path().size() - 1);
        setenv("TMPDIR", temporary.c_str(), 1);
        return MessageOf<EFCreateError>([&] { Save(file, "neu\r\n"); }).Utf8();
    });
    chmod(folder.c_str(), 0755);
    if (outcome.Skipped()) GTEST_SKIP() << outcome.text;
    ASSERT_TRUE(outcome.Finished()) << outcome.Describe();
    EXPECT_EQ(outcome.text, CreateError(file, "Zugriff verweigert. Der alte Inhalt lässt sich nicht in " + taken +
                                                  " sichern: Die Datei existiert bereits"));
    EXPECT_EQ(TempDir::Read(file), "alt\r\n");
}

INSTANTIATE_TEST_SUITE_P(Roads, DroppedOnASave,
                         ::testing::Combine(::testing::Values(SaveRoad::Replace, SaveRoad::InPlace),
                                            ::testing::Bool()),
                         [](const auto& i) {
                             return std::string(NameOf(std::get<0>(i.param))) +
                                    (std::get<1>(i.param) ? "BySuperUser" : "ByPlayer");
                         });

// From here on the disk refuses every wait for written data with EIO, as
// a failing disk or a network file system that lost the data does.
void SyncsFail() { syscall_filters::RefuseCalls(SYS_fsync, EIO); }

class RefusedSync : public ::testing::TestWithParam<SaveRoad> {};

// A save whose content the disk would not confirm fails with the reason,
// on either road, and the file keeps its old content: the replacement
// never takes its name, and a rewrite in place puts the old content back
// and says where its copy lies.
TEST_P(RefusedSync, FailsAndKeepsTheOldContent)
{
    const bool inPlace = GetParam() == SaveRoad::InPlace;
    const PlayersFile player;
    const std::string &folder = player.folder, &cache = player.cache, &file = player.file;
    if (inPlace) chmod(folder.c_str(), 0555);
    const ChildOutcome outcome = RunInChild(
        [&] {
            BecomeOrdinaryUser();
            setenv("XDG_CACHE_HOME", cache.c_str(), 1);
            // In place, once the copy is on the disk: the rewrite's own wait fails.
            if (inPlace)
                testBeforeRewrite = SyncsFail;
            else
                SyncsFail();
            return MessageOf<EFCreateError>([&] { Save(file, "neu\r\n"); }).Utf8();
        },
        kSaveBound);
    chmod(folder.c_str(), 0755);
    if (outcome.Skipped()) GTEST_SKIP() << outcome.text;
    ASSERT_TRUE(outcome.Finished()) << outcome.Describe();
    const std::string refused = CreateError(file, SysErrorMessage(EIO).Utf8());
    EXPECT_EQ(outcome.text.substr(0, refused.size()), refused) << outcome.text;
    EXPECT_EQ(TempDir::Read(file), "alt\r\n");
    EXPECT_EQ(EntriesOf(folder), std::vector<std::string>{"k.tsr"});
}

INSTANTIATE_TEST_SUITE_P(Roads, RefusedSync, ::testing::Values(SaveRoad::Replace, SaveRoad::InPlace),
                         [](const ::testing::TestParamInfo<SaveRoad>& i) { return std::string(NameOf(i.param)); });

}  // namespace

int main(int argc, char** argv)
{
    ::testing::InitGoogleTest(&argc, argv);
    InitializeForTests();
    return RUN_ALL_TESTS();
}
