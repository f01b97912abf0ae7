// The platform layer's text, number, file-name and string-list routines.
#include <gtest/gtest.h>

#include <sched.h>
#include <signal.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>

#include "ChildProcess.h"
#include "ErrorCases.h"
#include "HostileFiles.h"
#include "TempDir.h"
#include "platform/AnsiString.h"
#include "platform/Classes.h"
#include "platform/Forms.h"
#include "platform/SysUtils.h"
#include "platform/WholeFile.h"

namespace {

std::vector<AnsiString> Lines(std::initializer_list<const char*> items)
{
    return std::vector<AnsiString>(items.begin(), items.end());
}

// ---------------------------------------------------------------- StrToInt

struct IntCase {
    const char* text;
    int value;
};

class StrToIntAccepts : public ::testing::TestWithParam<IntCase> {};

TEST_P(StrToIntAccepts, Value)
{
    EXPECT_EQ(StrToInt(GetParam().text), GetParam().value) << "text '" << GetParam().text << "'";
}

INSTANTIATE_TEST_SUITE_P(Cases, StrToIntAccepts, ::testing::Values(
    IntCase{"0", 0},
    IntCase{"7", 7},
    IntCase{"-7", -7},
    IntCase{"+7", 7},
    IntCase{"   42", 42},
    IntCase{"  -42", -42},
    IntCase{" +42", 42},
    IntCase{"-0", 0},
    IntCase{"007", 7},
    IntCase{"000000000000000000002147483647", INT_MAX},
    IntCase{"2147483647", INT_MAX},
    IntCase{"-2147483648", INT_MIN},
    IntCase{"2147483646", 2147483646},
    IntCase{"-2147483647", -2147483647}));

class StrToIntRejects : public ::testing::TestWithParam<const char*> {};

TEST_P(StrToIntRejects, WithConversionError)
{
    const AnsiString text = GetParam();
    const AnsiString message = MessageOf<EConvertError>([&] { StrToInt(text); });
    EXPECT_EQ(message, "'" + text + "' ist kein g\xFCltiger Integerwert");
}

INSTANTIATE_TEST_SUITE_P(Cases, StrToIntRejects, ::testing::Values(
    "",                 // an empty line
    " ",                // blanks only
    "12 ",              // a trailing blank
    "12a",
    "a12",
    "1 2",
    "+",
    "-",
    "- 5",              // a blank after the sign
    "+-5",
    "--5",
    "2147483648",       // one above the 32-bit range
    "-2147483649",      // one below
    "99999999999",
    "99999999999999999999999999",
    "1.5",
    "1,5",
    "\t5",              // only blanks may lead
    "5\r",
    "$10",              // no hexadecimal forms
    "0x10",
    "1e3",
    "\xFC"));

TEST(StrToInt, MessageIsWindows1252WithTheTextAsItWas)
{
    const AnsiString message = MessageOf<EConvertError>([] { StrToInt("  12a "); });
    EXPECT_EQ(message, Ansi("'  12a ' ist kein gültiger Integerwert"));
    EXPECT_EQ(message, "'  12a ' ist kein g\xFCltiger Integerwert");
}

TEST(IntToStr, Range)
{
    EXPECT_EQ(IntToStr(0), "0");
    EXPECT_EQ(IntToStr(-15), "-15");
    EXPECT_EQ(IntToStr(INT_MAX), "2147483647");
    EXPECT_EQ(IntToStr(INT_MIN), "-2147483648");
}

TEST(Format, ReplacesPlaceholdersInOrder)
{
    EXPECT_EQ(Format("%s und %d sind 100%%", {"a", "7"}), "a und 7 sind 100%");
    EXPECT_EQ(Format("Größe %s", {"\xE4"}), "Gr\xF6\xDF" "e \xE4");
}

// -------------------------------------------------------------- FloatToStrF

struct FloatCase {
    double value;
    const char* point;  // expected text with '.' as the decimal separator
};

class FloatToStrFFixed : public ::testing::TestWithParam<FloatCase> {
protected:
    void TearDown() override { FormatSettings.DecimalSeparator = '.'; }
};

TEST_P(FloatToStrFFixed, PointAndComma)
{
    const FloatCase& c = GetParam();
    FormatSettings.DecimalSeparator = '.';
    EXPECT_EQ(FloatToStrF(c.value, ffFixed, 15, 1), c.point) << "value " << c.value;
    std::string comma = c.point;
    for (char& ch : comma)
        if (ch == '.') ch = ',';
    FormatSettings.DecimalSeparator = ',';
    EXPECT_EQ(FloatToStrF(c.value, ffFixed, 15, 1), comma) << "value " << c.value;
}

INSTANTIATE_TEST_SUITE_P(Cases, FloatToStrFFixed, ::testing::Values(
    FloatCase{0.0, "0.0"},
    FloatCase{-0.0, "0.0"},
    FloatCase{1.0, "1.0"},
    FloatCase{-3.0f, "-3.0"},
    FloatCase{7.6f, "7.6"},             // 7.599999904632568...
    FloatCase{-7.6f, "-7.6"},
    FloatCase{0.1f, "0.1"},             // 0.100000001490116...
    FloatCase{2.0f / 3.0f, "0.7"},
    FloatCase{0.25, "0.3"},             // half away from zero
    FloatCase{-0.25, "-0.3"},
    FloatCase{0.35, "0.4"},             // 0.34999999999999997... is 0.35 at 15 digits
    FloatCase{1.45, "1.5"},             // 1.44999999999999995...
    FloatCase{2.5, "2.5"},
    FloatCase{0.05, "0.1"},
    FloatCase{-0.05, "-0.1"},
    FloatCase{0.04, "0.0"},
    FloatCase{-0.04, "0.0"},            // rounds to zero: no minus sign
    FloatCase{-0.000001, "0.0"},
    FloatCase{0.96, "1.0"},
    FloatCase{9.96, "10.0"},
    FloatCase{-9.95, "-10.0"},
    FloatCase{99.95, "100.0"},
    FloatCase{12345.0, "12345.0"},
    FloatCase{-1234.56f, "-1234.6"},
    FloatCase{16777216.0f, "16777216.0"},
    FloatCase{999999999999999.0, "999999999999999.0"}));

TEST(FloatToStrF, OtherDigitCounts)
{
    FormatSettings.DecimalSeparator = '.';
    EXPECT_EQ(FloatToStrF(2.345, ffFixed, 15, 2), "2.35");
    EXPECT_EQ(FloatToStrF(2.5, ffFixed, 15, 0), "3");
    EXPECT_EQ(FloatToStrF(-2.5, ffFixed, 15, 0), "-3");
    EXPECT_EQ(FloatToStrF(0.4, ffFixed, 15, 0), "0");
    EXPECT_EQ(FloatToStrF(-0.4, ffFixed, 15, 0), "0");
}

// ------------------------------------------------------------ AnsiString

struct AnsiCase {
    const char* utf8;
    const char* ansi;
};

class AnsiConversion : public ::testing::TestWithParam<AnsiCase> {};

TEST_P(AnsiConversion, RoundTrip)
{
    EXPECT_EQ(Ansi(GetParam().utf8), GetParam().ansi);
    EXPECT_EQ(ToUtf8(GetParam().ansi), GetParam().utf8);
}

INSTANTIATE_TEST_SUITE_P(Cases, AnsiConversion, ::testing::Values(
    AnsiCase{"", ""},
    AnsiCase{"Wiese", "Wiese"},
    AnsiCase{"Wüste", "W\xFCste"},
    AnsiCase{"Großes", "Gro\xDF" "es"},
    AnsiCase{"ä€", "\xE4\x80"},
    AnsiCase{"ÄÖÜäöüß", "\xC4\xD6\xDC\xE4\xF6\xFC\xDF"},
    AnsiCase{"„Zitat“ – …", "\x84Zitat\x93 \x96 \x85"},
    AnsiCase{"Dyson-Sphäre", "Dyson-Sph\xE4re"}));

TEST(AnsiConversion, EveryByteSurvivesTheRoundTrip)
{
    AnsiString all;
    for (int b = 1; b < 256; ++b) all += static_cast<char>(b);
    EXPECT_EQ(Ansi(ToUtf8(all)), all);
}

TEST(AnsiConversion, CharactersOutsideTheCodePageBecomeQuestionMarks)
{
    EXPECT_EQ(Ansi("Ω→x"), "??x");
}

// --------------------------------------------------------- file names

struct PathCase {
    const char* name;
    const char* path;
    const char* ext;
};

class FileNameParts : public ::testing::TestWithParam<PathCase> {};

TEST_P(FileNameParts, PathAndExtension)
{
    EXPECT_EQ(ExtractFilePath(GetParam().name), GetParam().path) << GetParam().name;
    EXPECT_EQ(ExtractFileExt(GetParam().name), GetParam().ext) << GetParam().name;
}

INSTANTIATE_TEST_SUITE_P(Cases, FileNameParts, ::testing::Values(
    PathCase{"", "", ""},
    PathCase{"planner", "", ""},
    PathCase{"/opt/orvalis/planner", "/opt/orvalis/", ""},
    PathCase{"./planner", "./", ""},
    PathCase{"/", "/", ""},
    PathCase{"/a/b/", "/a/b/", ""},
    PathCase{"kolonie.tsr", "", ".tsr"},
    PathCase{"/home/x/bild.jpeg", "/home/x/", ".jpeg"},
    PathCase{"/home/x/bild.JPEG", "/home/x/", ".JPEG"},
    PathCase{"a.tar.gz", "", ".gz"},
    PathCase{"name.", "", "."},
    PathCase{".hidden", "", ".hidden"},
    PathCase{"/dir.d/file", "/dir.d/", ""},
    PathCase{"m\\1\\0.gif", "m\\1\\", ".gif"},
    PathCase{"dir.d\\file", "dir.d\\", ""},
    PathCase{"C:\\Spiele\\planner.exe", "C:\\Spiele\\", ".exe"},
    PathCase{"C:datei.txt", "C:", ".txt"}));

TEST(NativePath, BackslashesBecomeSlashes)
{
    EXPECT_EQ(NativePath("m\\1\\0.gif"), "m/1/0.gif");
    EXPECT_EQ(NativePath("planet.gif"), "planet.gif");
    EXPECT_EQ(NativePath(""), "");
}

TEST(ProgramFolder, FollowsTheProgramFile)
{
    const AnsiString before = ExeName();
    SetExeName("/opt/orvalis/planner");
    EXPECT_EQ(ExeName(), "/opt/orvalis/planner");
    EXPECT_EQ(ParamStr(0), "/opt/orvalis/planner");
    EXPECT_EQ(ProgramFolder(), "/opt/orvalis/");
    SetExeName("planner");
    EXPECT_EQ(ProgramFolder(), "");
    SetExeName(before);
}

TEST(CommandLine, MissingArgumentsAreEmpty)
{
    SetCommandLine({"/x/planner", "IMAGES", "k.tsr"});
    EXPECT_EQ(ParamCount(), 2);
    EXPECT_EQ(ParamStr(1), "IMAGES");
    EXPECT_EQ(ParamStr(2), "k.tsr");
    EXPECT_EQ(ParamStr(3), "");
    EXPECT_EQ(ParamStr(-1), "");
    SetCommandLine(std::vector<AnsiString>{});
    EXPECT_EQ(ParamCount(), 0);
    EXPECT_EQ(ExeName(), "");
}

// ------------------------------------------------------------- TStringList

struct SplitCase {
    const char* name;
    std::string bytes;
    std::vector<AnsiString> lines;
};

class StringListSplit : public ::testing::TestWithParam<SplitCase> {};

TEST_P(StringListSplit, SetText)
{
    TStringList list;
    list.SetText(GetParam().bytes);
    EXPECT_EQ(list.Strings, GetParam().lines);
}

TEST_P(StringListSplit, LoadFromFile)
{
    TempDir dir;
    const std::string file = dir.Write("f.tsr", GetParam().bytes);
    TStringList list;
    list.Add("left over");
    list.LoadFromFile(file);
    EXPECT_EQ(list.Strings, GetParam().lines);
}

INSTANTIATE_TEST_SUITE_P(Cases, StringListSplit, ::testing::Values(
    SplitCase{"Empty", "", {}},
    SplitCase{"NoLineEnd", "a", Lines({"a"})},
    SplitCase{"CrLf", "a\r\nb\r\n", Lines({"a", "b"})},
    SplitCase{"CrLfWithoutFinal", "a\r\nb", Lines({"a", "b"})},
    SplitCase{"LoneCr", "a\rb\r", Lines({"a", "b"})},
    SplitCase{"LoneLf", "a\nb\n", Lines({"a", "b"})},
    SplitCase{"Mixed", "a\rb\nc\r\nd", Lines({"a", "b", "c", "d"})},
    SplitCase{"OnlyCrLf", "\r\n", Lines({""})},
    SplitCase{"EmptyLastLine", "a\r\n\r\n", Lines({"a", ""})},
    SplitCase{"EmptyLinesBetween", "a\n\nb", Lines({"a", "", "b"})},
    SplitCase{"LfThenCrIsTwoEnds", "\n\r", Lines({"", ""})},
    SplitCase{"CrThenCrLf", "\r\r\n", Lines({"", ""})},
    SplitCase{"BlanksKept", "  x \t\r\n ", Lines({"  x \t", " "})},
    SplitCase{"HighBytes", "W\xFCste\r\n\x80\xFF", Lines({"W\xFCste", "\x80\xFF"})}),
    [](const ::testing::TestParamInfo<SplitCase>& info) { return std::string(info.param.name); });

TEST(StringList, MissingFileRaisesOpenErrorWithFullName)
{
    TempDir dir;
    const AnsiString file = dir / "fehlt.tsr";
    TStringList list;
    const AnsiString message = MessageOf<EFOpenError>([&] { list.LoadFromFile(file); });
    const AnsiString head = "Datei " + file + " kann nicht ge\xF6" "ffnet werden. ";
    ASSERT_GE(message.size(), head.size());
    EXPECT_EQ(message.substr(0, head.size()), head);
    EXPECT_GT(message.size(), head.size()) << "the system's reason follows";
}

TEST(StringList, FolderCannotBeReadAsFile)
{
    TempDir dir;
    std::filesystem::create_directory(dir / "ordner.tsr");
    TStringList list;
    const AnsiString file = dir / "ordner.tsr";
    const AnsiString message = MessageOf<EFOpenError>([&] { list.LoadFromFile(file); });
    const AnsiString head = "Datei " + file + " kann nicht ge\xF6" "ffnet werden. ";
    EXPECT_EQ(message.substr(0, head.size()), head);
}

// A device, a named pipe, a folder and a file beyond the bound: each gives
// the open error with its reason at once, without waiting or reading on.
TEST(StringList, OnlyRegularFilesOfSensibleSizeAreRead)
{
    ExpectEachGivesTheOpenError([](const std::string& path) { TStringList().LoadFromFile(path); });
}

TEST(StringList, AFileAsLargeAsTheBoundIsRead)
{
    TempDir dir;
    std::string bytes(static_cast<size_t>(kMaxFileBytes), 'x');
    bytes.back() = '\n';
    TStringList list;
    list.LoadFromFile(dir.Write("gross.tsr", bytes));
    ASSERT_EQ(list.Count(), 1);
    EXPECT_EQ(list[0].size(), static_cast<size_t>(kMaxFileBytes - 1));
}

TEST(StringList, FileNameIsWindows1252)
{
    TempDir dir;
    dir.Write("W\xC3\xBCste.tsr", "x\r\n");  // "Wüste.tsr" on disk in UTF-8
    TStringList list;
    list.LoadFromFile(dir.Path() + "W\xFCste.tsr");
    EXPECT_EQ(list.Strings, Lines({"x"}));
}

TEST(StringList, IndexOutsideRaisesListIndexError)
{
    TStringList list;
    list.SetText("a\r\nb\r\n");
    EXPECT_EQ(list[1], "b");
    EXPECT_EQ(MessageOf<EStringListError>([&] { (void)list[2]; }),
              "Listenindex \xFC" "berschreitet das Maximum (2)");
    EXPECT_EQ(MessageOf<EStringListError>([&] { (void)list[-1]; }),
              "Listenindex \xFC" "berschreitet das Maximum (-1)");
    const TStringList& constList = list;
    EXPECT_EQ(MessageOf<EStringListError>([&] { (void)constList[5]; }),
              Ansi("Listenindex überschreitet das Maximum (5)"));
    TStringList empty;
    EXPECT_EQ(MessageOf<EStringListError>([&] { (void)empty[0]; }),
              "Listenindex \xFC" "berschreitet das Maximum (0)");
}

TEST(StringList, SaveWritesCrLfAfterEveryLine)
{
    TempDir dir;
    TStringList list;
    list.Add("064");
    list.Add("");
    list.Add("W\xFCste");
    list.SaveToFile(dir / "k.tsr");
    EXPECT_EQ(TempDir::Read(dir / "k.tsr"), "064\r\n\r\nW\xFCste\r\n");

    TStringList again;
    again.LoadFromFile(dir / "k.tsr");
    EXPECT_EQ(again.Strings, list.Strings);

    TStringList empty;
    empty.SaveToFile(dir / "k.tsr");
    EXPECT_EQ(TempDir::Read(dir / "k.tsr"), "");
}

TEST(StringList, SaveIntoMissingFolderRaises)
{
    TempDir dir;
    TStringList list;
    list.Add("x");
    const AnsiString file = dir / "fehlt/k.tsr";
    const AnsiString message = MessageOf<EFCreateError>([&] { list.SaveToFile(file); });
    const AnsiString head = "Datei " + file + " kann nicht erstellt werden. ";
    EXPECT_EQ(message.substr(0, head.size()), head);
    EXPECT_FALSE(std::filesystem::exists(dir / "fehlt"));
}

// A folder that takes no new file: a writable file in it is rewritten in
// place (and a write that fails part-way puts the old content back), a
// read-only one stays as it was. Run as an ordinary user (the super-user,
// whom permissions do not bind, becomes one in a child).
struct ReadOnlyFolderCase {
    const char* name;
    mode_t fileMode;
    int lines;         // the new content: "neu", then long lines
    rlim_t sizeLimit;
    bool saved;
    int reason;        // the error number the failure names, 0 for any
    friend void PrintTo(const ReadOnlyFolderCase& c, std::ostream* os) { *os << c.name; }
};

class ReadOnlyFolder : public ::testing::TestWithParam<ReadOnlyFolderCase> {
protected:
    // The folder "nurlesen" with the file "k.tsr" holding "alt", both the
    // ordinary user's; the folder is made writable again for the clean-up.
    void SetUp() override
    {
        chmod(dir.Path().c_str(), 0755);
        std::filesystem::create_directory(folder);
        dir.Write("nurlesen/k.tsr", "alt\r\n");
        GiveToOrdinaryUser(folder);
        GiveToOrdinaryUser(file);
        chmod(file.c_str(), GetParam().fileMode);
        chmod(folder.c_str(), 0555);
    }
    void TearDown() override { chmod(folder.c_str(), 0755); }

    TempDir dir;
    const std::string folder = dir / "nurlesen";
    const std::string file = dir / "nurlesen/k.tsr";
};

TEST_P(ReadOnlyFolder, SavesWhatTheFileAllows)
{
    const ReadOnlyFolderCase& c = GetParam();
    TStringList list;
    list.Add("neu");
    for (int i = 1; i < c.lines; ++i) list.Add("eine lange Zeile, die den Grenzwert sprengt");

    // The child answers "saved" or the error's message.
    const ChildOutcome outcome = RunInChild([&] {
        BecomeOrdinaryUser();
        LimitFileSize(c.sizeLimit);
        try {
            list.SaveToFile(file);
            return std::string("saved");
        } catch (const EFCreateError& e) {
            return e.Message;
        }
    });
    if (outcome.Skipped()) GTEST_SKIP() << outcome.text;
    ASSERT_TRUE(outcome.Finished()) << outcome.Describe();
    if (c.saved) {
        EXPECT_EQ(outcome.text, "saved");
        EXPECT_EQ(TempDir::Read(file), TempDir::JoinCrLf(list.Strings));
    } else {
        const AnsiString refused =
            "Datei " + file + " kann nicht erstellt werden. " + (c.reason ? Ansi(std::strerror(c.reason)) : "");
        EXPECT_EQ(outcome.text.rfind(refused, 0), 0u) << outcome.text;
        EXPECT_EQ(TempDir::Read(file), "alt\r\n");
    }
    std::vector<std::string> entries;
    for (const auto& e : std::filesystem::directory_iterator(folder)) entries.push_back(e.path().filename());
    EXPECT_EQ(entries, std::vector<std::string>{"k.tsr"}) << "no temporary file is left behind";
}

INSTANTIATE_TEST_SUITE_P(
    Files, ReadOnlyFolder,
    ::testing::Values(ReadOnlyFolderCase{"WritableFileIsSavedInPlace", 0644, 1, RLIM_INFINITY, true, 0},
                      ReadOnlyFolderCase{"ReadOnlyFileStays", 0444, 1, RLIM_INFINITY, false, 0},
                      ReadOnlyFolderCase{"FailedWriteInPlacePutsTheOldContentBack", 0644, 20000, 4096, false, EFBIG}),
    [](const ::testing::TestParamInfo<ReadOnlyFolderCase>& i) { return std::string(i.param.name); });

// A write that fails part-way leaves the file that was to be replaced as it
// was and no temporary file behind, and names the system's reason: a full
// disk (a small file system of the child's own, where it may mount one) or
// the file-size limit.
struct FailedSaveCase {
    const char* name;
    int reason;                                    // the error number named
    std::function<void(const std::string&)> make;  // readies the folder, in the child
    friend void PrintTo(const FailedSaveCase& c, std::ostream* os) { *os << c.name; }
};

class FailedSave : public ::testing::TestWithParam<FailedSaveCase> {};

TEST_P(FailedSave, KeepsTheFileAndNamesTheSystemsReason)
{
    TempDir dir;
    const std::string folder = dir / "voll";
    std::filesystem::create_directory(folder);
    const std::string file = folder + "/k.tsr";
    TStringList list;
    for (int i = 0; i < 20000; ++i) list.Add("eine lange Zeile, die den Grenzwert sprengt");

    // The child answers with the message, the file's content and the
    // folder's entries; a file system mounted by it goes with it.
    const ChildOutcome outcome = RunInChild([&] {
        GetParam().make(folder);
        std::ofstream(file, std::ios::binary) << "alt\r\n";
        std::string message = MessageOf<EFCreateError>([&] { list.SaveToFile(file); });
        int entries = 0;
        for ([[maybe_unused]] const auto& e : std::filesystem::directory_iterator(folder)) ++entries;
        return message + "|" + TempDir::Read(file) + "|" + std::to_string(entries);
    });
    if (outcome.Skipped()) GTEST_SKIP() << outcome.text;
    ASSERT_TRUE(outcome.Finished()) << outcome.Describe();
    EXPECT_EQ(outcome.text, "Datei " + file + " kann nicht erstellt werden. " + Ansi(std::strerror(GetParam().reason)) +
                                "|alt\r\n|1");
}

INSTANTIATE_TEST_SUITE_P(
    Causes, FailedSave,
    ::testing::Values(FailedSaveCase{"DiskFull", ENOSPC,
                                     [](const std::string& folder) {
                                         if (unshare(CLONE_NEWNS) != 0 ||
                                             mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0 ||
                                             mount("tmpfs", folder.c_str(), "tmpfs", 0, "size=64k") != 0)
                                             throw ChildSkip{"no file system of its own to fill here"};
                                     }},
                      FailedSaveCase{"FileSizeLimit", EFBIG, [](const std::string&) { LimitFileSize(4096); }}),
    [](const ::testing::TestParamInfo<FailedSaveCase>& i) { return std::string(i.param.name); });

// The programs' start (which the test programs share) ignores SIGXFSZ, so
// that a write past the file-size limit fails instead of ending them.
TEST(ProgramStart, IgnoresTheFileSizeSignal)
{
    struct sigaction action {};
    ASSERT_EQ(sigaction(SIGXFSZ, nullptr, &action), 0);
    EXPECT_EQ(action.sa_handler, SIG_IGN);
}

}  // namespace

int main(int argc, char** argv)
{
    ::testing::InitGoogleTest(&argc, argv);
    InitializeForTests();
    return RUN_ALL_TESTS();
}
