// The platform layer's text, number, file-name and string-list routines.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <poll.h>
#include <sched.h>
#include <sys/syscall.h>
#include <signal.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QCoreApplication>
#include <algorithm>
#include <cerrno>
#include <clocale>
#include <locale.h>
#include <cstddef>
#include <climits>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "ChildProcess.h"
#include "ErrorCases.h"
#include "GzipText.h"
#include "HeldResolver.h"
#include "HostileFiles.h"
#include "KeptCopies.h"
#include "SyscallFilters.h"
#include "TempDir.h"
#include "platform/AnsiString.h"
#include "platform/Classes.h"
#include "platform/Forms.h"
#include "platform/SysUtils.h"
#include "platform/http/HostLookup.h"
#include "platform/http/HttpResponse.h"
#include "platform/saving/SavedCopies.h"
#include "platform/saving/TestSeams.h"
#include "platform/saving/WholeFile.h"

namespace {

std::vector<AnsiString> Lines(std::initializer_list<const char*> items)
{
    return std::vector<AnsiString>(items.begin(), items.end());
}

// Runs `body` in a child under the C locale, where the system words its
// reasons in English.
ChildOutcome RunUnderTheCLocale(const std::function<std::string()>& body)
{
    return RunInChild([&] {
        setenv("LC_ALL", "C", 1);
        setlocale(LC_ALL, "");
        return body();
    });
}

// ---------------------------------------------------------------- StrToInt

struct IntCase {
    const char* text;
    int value;
};
void PrintTo(const IntCase& c, std::ostream* out) { *out << '"' << c.text << "\" -> " << c.value; }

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
    const UnicodeString message = MessageOf<EConvertError>([&] { StrToInt(text); });
    EXPECT_EQ(message, UnicodeString::FromAnsi("'" + text + "' ist kein g\xFCltiger Integerwert"));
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

TEST(StrToInt, MessageQuotesTheWindows1252TextAsItWas)
{
    EXPECT_EQ(MessageOf<EConvertError>([] { StrToInt("  12a "); }), "'  12a ' ist kein gültiger Integerwert");
    EXPECT_EQ(MessageOf<EConvertError>([] { StrToInt("W\xFCste \x80"); }), "'Wüste €' ist kein gültiger Integerwert");
}

// A text of any length is quoted with at most 60 characters, so that a huge
// line of a file never makes a huge message box.
struct QuotedCase {
    const char* name;
    size_t length;
    bool cut;
};

class ConversionErrorQuotes : public ::testing::TestWithParam<QuotedCase> {};

TEST_P(ConversionErrorQuotes, AtMostSixtyCharacters)
{
    const QuotedCase& c = GetParam();
    const AnsiString text = "x" + AnsiString(c.length - 1, '\xE4');  // "xää...", no number
    const AnsiString quoted = c.cut ? text.substr(0, 60) + "\x85" : text;
    EXPECT_EQ(MessageOf<EConvertError>([&] { StrToInt(text); }),
              UnicodeString::FromAnsi("'" + quoted + "' ist kein g\xFCltiger Integerwert"));
    EXPECT_EQ(MessageOf<EConvertError>([&] { StrToFloat(text); }),
              UnicodeString::FromAnsi("'" + quoted + "' ist kein g\xFCltiger Gleitkommawert"));
}

INSTANTIATE_TEST_SUITE_P(Lengths, ConversionErrorQuotes, ::testing::Values(
    QuotedCase{"OneCharacter", 1, false},
    QuotedCase{"Sixty", 60, false},
    QuotedCase{"SixtyOne", 61, true},
    QuotedCase{"TwoMegabytes", 2 * 1024 * 1024, true}),
    [](const ::testing::TestParamInfo<QuotedCase>& info) { return std::string(info.param.name); });

TEST(IntToStr, Range)
{
    EXPECT_EQ(IntToStr(0), "0");
    EXPECT_EQ(IntToStr(-15), "-15");
    EXPECT_EQ(IntToStr(INT_MAX), "2147483647");
    EXPECT_EQ(IntToStr(INT_MIN), "-2147483648");
}

TEST(Format, ReplacesPlaceholdersInOrder)
{
    EXPECT_EQ(Format("%s und %d sind 100%%", {AnsiString("a"), IntToStr(7)}), "a und 7 sind 100%");
    EXPECT_EQ(Format("%s, %s", {AnsiString("a")}), "a, ") << "a missing argument is empty";
}

// Each kind of argument keeps every character: a Windows-1252 text, a file
// name as the file system spells it, a text that is Unicode already.
TEST(Format, EachKindOfArgumentKeepsItsCharacters)
{
    EXPECT_EQ(Format("Größe %s", {AnsiString("\xE4\x80")}), "Größe ä€");
    EXPECT_EQ(Format("Datei %s fehlt", {FilePath::FromOsBytes("/home/иван/日本 Größe.tsrs")}),
              "Datei /home/иван/日本 Größe.tsrs fehlt");
    EXPECT_EQ(Format("(%s)", {UnicodeString("Нет такого файла")}), "(Нет такого файла)");
}

// -------------------------------------------------------------- FloatToStrF

struct FloatCase {
    double value;
    const char* point;  // expected text with '.' as the decimal separator
};
void PrintTo(const FloatCase& c, std::ostream* out) { *out << c.value << " -> \"" << c.point << '"'; }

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
void PrintTo(const AnsiCase& c, std::ostream* out) { *out << '"' << c.utf8 << '"'; }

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
void PrintTo(const PathCase& c, std::ostream* out) { *out << '"' << c.name << '"'; }

class FileNameParts : public ::testing::TestWithParam<PathCase> {};

TEST_P(FileNameParts, PathAndExtension)
{
    const FilePath name = FilePath::FromOsBytes(GetParam().name);
    EXPECT_EQ(ExtractFilePath(name), FilePath::FromOsBytes(GetParam().path)) << GetParam().name;
    EXPECT_EQ(ExtractFileExt(name), FilePath::FromOsBytes(GetParam().ext)) << GetParam().name;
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
    PathCase{"C:datei.txt", "C:", ".txt"},
    PathCase{"/home/иван/plan.tsrs", "/home/иван/", ".tsrs"},
    PathCase{"/tmp/日本.d/中国", "/tmp/日本.d/", ""},
    PathCase{"/tmp/Größe.JPEG", "/tmp/", ".JPEG"}));

// Names of the catalogue (Windows-1252, "\" separated) below a folder of the
// system: the name in the file system's encoding with its separator, the
// folder's bytes untouched.
struct JoinCase {
    const char* folder;
    const char* relative;  // Windows-1252
    const char* joined;    // UTF-8
};

class FilePathJoin : public ::testing::TestWithParam<JoinCase> {};

TEST_P(FilePathJoin, CatalogueNameInTheFileSystemsSpelling)
{
    const JoinCase& c = GetParam();
    EXPECT_EQ(FilePath::FromOsBytes(c.folder).Join(c.relative), FilePath::FromOsBytes(c.joined));
}

INSTANTIATE_TEST_SUITE_P(Cases, FilePathJoin, ::testing::Values(
    JoinCase{"/opt/orvalis/", "planets.tsr", "/opt/orvalis/planets.tsr"},
    JoinCase{"/opt/orvalis/", "images\\m\\1\\0.gif", "/opt/orvalis/images/m/1/0.gif"},
    JoinCase{"/opt/日本/", "images\\W\xFCste.gif", "/opt/日本/images/Wüste.gif"},
    JoinCase{"/home/иван/\xFF/", "x", "/home/иван/\xFF/x"},  // no UTF-8, kept as it is
    JoinCase{"", "images\\a.gif", "images/a.gif"}));

TEST(FilePath, AppendsAndComparesLiteralsByteForByte)
{
    const FilePath name = FilePath::FromOsBytes("/tmp/日本");
    EXPECT_EQ(name + ".tsrs", FilePath::FromOsBytes("/tmp/日本.tsrs"));
    EXPECT_TRUE(ExtractFileExt(name + ".tsrs") == ".tsrs");
    EXPECT_FALSE(ExtractFileExt(name + ".TSRS") == ".tsrs");
    EXPECT_TRUE(FilePath::FromOsBytes("IMAGES") == "IMAGES");
    EXPECT_FALSE(FilePath::FromOsBytes("images") == "IMAGES");
    EXPECT_FALSE(FilePath::FromOsBytes("日本") == FilePath::FromOsBytes("中国"));
}

TEST(FilePath, DisplayShowsTheNameAsTyped)
{
    EXPECT_EQ(FilePath::FromOsBytes("/home/иван/日本 Größe.tsrs").Display(), "/home/иван/日本 Größe.tsrs");
    EXPECT_EQ(FilePath::FromOsBytes("a\xFF" "b").Display(), "a\uFFFD" "b") << "a byte that is no UTF-8";
}

TEST(ProgramFolder, FollowsTheProgramFile)
{
    const FilePath before = ExeName();
    SetExeName(FilePath::FromOsBytes("/opt/orvalis/planner"));
    EXPECT_EQ(ExeName(), FilePath::FromOsBytes("/opt/orvalis/planner"));
    EXPECT_EQ(ParamStr(0), FilePath::FromOsBytes("/opt/orvalis/planner"));
    EXPECT_EQ(ProgramFolder(), FilePath::FromOsBytes("/opt/orvalis/"));
    SetExeName(FilePath::FromOsBytes("/opt/日本/planner"));
    EXPECT_EQ(ProgramFolder(), FilePath::FromOsBytes("/opt/日本/"));
    SetExeName(FilePath::FromOsBytes("planner"));
    EXPECT_EQ(ProgramFolder(), FilePath());
    SetExeName(before);
}

TEST(CommandLine, ArgumentsAreTakenByteForByteAndMissingOnesAreEmpty)
{
    char program[] = "/x/planner";
    char images[] = "IMAGES";
    char colony[] = "/home/иван/日本.tsrs";
    char* argv[] = {program, images, colony, nullptr};
    SetCommandLine(3, argv);
    EXPECT_EQ(ParamCount(), 2);
    EXPECT_EQ(ParamStr(1), FilePath::FromOsBytes("IMAGES"));
    EXPECT_EQ(ParamStr(2), FilePath::FromOsBytes("/home/иван/日本.tsrs"));
    EXPECT_EQ(ParamStr(3), FilePath());
    EXPECT_EQ(ParamStr(-1), FilePath());
    SetCommandLine(std::vector<FilePath>{});
    EXPECT_EQ(ParamCount(), 0);
    EXPECT_EQ(ExeName(), FilePath());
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
    dir.Write("f.tsr", GetParam().bytes);
    TStringList list;
    list.Add("left over");
    list.LoadFromFile(dir.File("f.tsr"));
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
    TStringList list;
    const std::string message = MessageOf<EFOpenError>([&] { list.LoadFromFile(dir.File("fehlt.tsr")); }).Utf8();
    const std::string head = "Datei " + (dir / "fehlt.tsr") + " kann nicht geöffnet werden. ";
    ASSERT_GE(message.size(), head.size());
    EXPECT_EQ(message.substr(0, head.size()), head);
    EXPECT_GT(message.size(), head.size()) << "the system's reason follows";
}

TEST(StringList, FolderCannotBeReadAsFile)
{
    TempDir dir;
    std::filesystem::create_directory(dir / "ordner.tsr");
    TStringList list;
    const std::string message = MessageOf<EFOpenError>([&] { list.LoadFromFile(dir.File("ordner.tsr")); }).Utf8();
    const std::string head = "Datei " + (dir / "ordner.tsr") + " kann nicht geöffnet werden. ";
    EXPECT_EQ(message.substr(0, head.size()), head);
}

// A device, a named pipe, a folder and a file beyond the bound: each gives
// the open error with its reason at once, without waiting or reading on.
TEST(StringList, OnlyRegularFilesOfSensibleSizeAreRead)
{
    ExpectEachGivesTheOpenError([](const FilePath& path) { TStringList().LoadFromFile(path); });
}

TEST(StringList, AFileAsLargeAsTheBoundIsRead)
{
    TempDir dir;
    std::string bytes(static_cast<size_t>(kMaxFileBytes), 'x');
    bytes.back() = '\n';
    TStringList list;
    dir.Write("gross.tsr", bytes);
    list.LoadFromFile(dir.File("gross.tsr"));
    ASSERT_EQ(list.Count(), 1);
    EXPECT_EQ(list[0].size(), static_cast<size_t>(kMaxFileBytes - 1));
}


// Names in any script reach the file system as they are: each file is read
// and written under exactly its own name, and no two names meet in one file.
// A name that is missing is shown in the message as it was given.
TEST(StringList, FileNamesInAnyScriptReachTheFileSystemUnchanged)
{
    const std::vector<std::string> names = {"иван.tsr", "日本.tsr", "中国.tsr", "Größe.tsr"};
    TempDir dir;
    for (const std::string& name : names) {
        TStringList list;
        list.Add(name);
        list.SaveToFile(dir.File(name));
    }
    for (const std::string& name : names) {
        EXPECT_EQ(TempDir::Read(dir / name), name + "\r\n") << name;
        TStringList list;
        list.LoadFromFile(dir.File(name));
        EXPECT_EQ(list.Strings, std::vector<AnsiString>{name}) << name;
    }
    int entries = 0;
    for ([[maybe_unused]] const auto& e : std::filesystem::directory_iterator(dir.Path())) ++entries;
    EXPECT_EQ(entries, static_cast<int>(names.size()));

    TStringList list;
    const std::string message = MessageOf<EFOpenError>([&] { list.LoadFromFile(dir.File("日本/иван.tsr")); }).Utf8();
    EXPECT_EQ(message.rfind("Datei " + (dir / "日本/иван.tsr") + " kann nicht geöffnet werden. ", 0), 0u) << message;
}

// A name that is no UTF-8 (an old Latin-1 file system) is read and written
// under exactly its bytes: the save replaces that very file and makes no
// other.
TEST(StringList, NameThatIsNoUtf8IsReadAndWrittenUnderItsOwnName)
{
    TempDir dir;
    const std::string latin1 = "Gr\xF6\xDF" "e.tsr";
    dir.Write(latin1, "alt\r\n");
    TStringList list;
    list.LoadFromFile(dir.File(latin1));
    EXPECT_EQ(list.Strings, Lines({"alt"}));

    list.Strings = Lines({"neu"});
    list.SaveToFile(dir.File(latin1));
    EXPECT_EQ(TempDir::Read(dir / latin1), "neu\r\n");
    EXPECT_EQ(dir.Entries(), std::vector<std::string>{latin1});
}

TEST(StringList, IndexOutsideRaisesListIndexError)
{
    TStringList list;
    list.SetText("a\r\nb\r\n");
    EXPECT_EQ(list[1], "b");
    EXPECT_EQ(MessageOf<EStringListError>([&] { (void)list[2]; }),
              "Listenindex überschreitet das Maximum (2)");
    EXPECT_EQ(MessageOf<EStringListError>([&] { (void)list[-1]; }),
              "Listenindex überschreitet das Maximum (-1)");
    const TStringList& constList = list;
    EXPECT_EQ(MessageOf<EStringListError>([&] { (void)constList[5]; }),
              "Listenindex überschreitet das Maximum (5)");
    TStringList empty;
    EXPECT_EQ(MessageOf<EStringListError>([&] { (void)empty[0]; }),
              "Listenindex überschreitet das Maximum (0)");
}

TEST(StringList, SaveWritesCrLfAfterEveryLine)
{
    TempDir dir;
    TStringList list;
    list.Add("064");
    list.Add("");
    list.Add("W\xFCste");
    list.SaveToFile(dir.File("k.tsr"));
    EXPECT_EQ(TempDir::Read(dir / "k.tsr"), "064\r\n\r\nW\xFCste\r\n");

    TStringList again;
    again.LoadFromFile(dir.File("k.tsr"));
    EXPECT_EQ(again.Strings, list.Strings);

    TStringList empty;
    empty.SaveToFile(dir.File("k.tsr"));
    EXPECT_EQ(TempDir::Read(dir / "k.tsr"), "");
}

TEST(StringList, SaveIntoMissingFolderRaises)
{
    TempDir dir;
    TStringList list;
    list.Add("x");
    const std::string message = MessageOf<EFCreateError>([&] { list.SaveToFile(dir.File("fehlt/k.tsr")); }).Utf8();
    const std::string head = "Datei " + (dir / "fehlt/k.tsr") + " kann nicht erstellt werden. ";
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
    rlim_t sizeLimit;  // of every file the save writes, the record of a rewrite in place too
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
            list.SaveToFile(FilePath::FromOsBytes(file));
            return std::string("saved");
        } catch (const EFCreateError& e) {
            return e.Message.Utf8();
        }
    });
    if (outcome.Skipped()) GTEST_SKIP() << outcome.text;
    ASSERT_TRUE(outcome.Finished()) << outcome.Describe();
    if (c.saved) {
        EXPECT_EQ(outcome.text, "saved");
        EXPECT_EQ(TempDir::Read(file), TempDir::JoinCrLf(list.Strings));
    } else {
        const std::string refused =
            "Datei " + file + " kann nicht erstellt werden. " + (c.reason ? SysErrorMessage(c.reason).Utf8() : "");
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
                      ReadOnlyFolderCase{"FailedWriteInPlacePutsTheOldContentBack", 0644, 200, 4096, false, EFBIG}),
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
        std::string message = MessageOf<EFCreateError>([&] { list.SaveToFile(FilePath::FromOsBytes(file)); }).Utf8();
        int entries = 0;
        for ([[maybe_unused]] const auto& e : std::filesystem::directory_iterator(folder)) ++entries;
        return message + "|" + TempDir::Read(file) + "|" + std::to_string(entries);
    });
    if (outcome.Skipped()) GTEST_SKIP() << outcome.text;
    ASSERT_TRUE(outcome.Finished()) << outcome.Describe();
    EXPECT_EQ(outcome.text, "Datei " + file + " kann nicht erstellt werden. " + SysErrorMessage(GetParam().reason).Utf8() +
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

// A save through a link replaces the file the link finally points to and
// keeps the links; a link to a file not yet there makes that file. The
// replacement keeps the permissions of the file it replaces; a new file
// gets the usual ones. Links that go round in a circle name their reason.
TEST(StringList, SaveThroughALinkReplacesTheFileItPointsTo)
{
    TempDir dir;
    namespace fs = std::filesystem;
    dir.Write("ziel.tsr", "alt\r\n");
    chmod((dir / "ziel.tsr").c_str(), 0640);
    fs::create_symlink("ziel.tsr", dir / "link.tsr");
    fs::create_symlink(dir / "link.tsr", dir / "kette.tsr");
    fs::create_directory(dir / "unter");
    fs::create_symlink("unter/neu.tsr", dir / "offen.tsr");
    fs::create_symlink("rund2.tsr", dir / "rund1.tsr");
    fs::create_symlink("rund1.tsr", dir / "rund2.tsr");

    TStringList list;
    list.Add("neu");
    list.SaveToFile(dir.File("kette.tsr"));
    EXPECT_EQ(TempDir::Read(dir / "ziel.tsr"), "neu\r\n");
    EXPECT_TRUE(fs::is_symlink(dir / "kette.tsr"));
    EXPECT_TRUE(fs::is_symlink(dir / "link.tsr"));
    struct stat info {};
    ASSERT_EQ(stat((dir / "ziel.tsr").c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 07777, 0640u);

    list.SaveToFile(dir.File("offen.tsr"));
    EXPECT_EQ(TempDir::Read(dir / "unter/neu.tsr"), "neu\r\n");
    EXPECT_TRUE(fs::is_symlink(dir / "offen.tsr"));
    const mode_t mask = umask(0);
    umask(mask);
    ASSERT_EQ(stat((dir / "unter/neu.tsr").c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 07777, 0666u & ~mask);

    EXPECT_EQ(MessageOf<EFCreateError>([&] { list.SaveToFile(dir.File("rund1.tsr")); }).Utf8(),
              "Datei " + (dir / "rund1.tsr") + " kann nicht erstellt werden. " + SysErrorMessage(ELOOP).Utf8());
    EXPECT_EQ(dir.Entries(), (std::vector<std::string>{"kette.tsr", "link.tsr", "offen.tsr", "rund1.tsr",
                                                       "rund2.tsr", "unter", "ziel.tsr"}));
}

// Where the file system keeps no unnamed files (an older kernel, some
// network file systems; here a filter on the system call makes it so), the
// new content goes under a short temporary name beside the target: a save
// still makes or replaces the file, also one of the longest name, keeps
// its permissions, and one that fails leaves no temporary file.
TEST(SaveWithoutUnnamedFiles, ReplacesTheFileAndLeavesNothingBehind)
{
    TempDir dir;
    const std::string longest = LongestFileName();
    const std::string old = dir.Write(longest, "alt\r\n");
    chmod(old.c_str(), 0600);
    const std::string large(8192, 'x');

    const ChildOutcome outcome = RunInChild([&] {
        ForbidUnnamedFiles();
        WriteWholeFile(dir.File("neu.tsr"), "eins\r\n");
        WriteWholeFile(dir.File(longest), "zwei\r\n");
        LimitFileSize(4096);
        return MessageOf<EFCreateError>([&] { WriteWholeFile(dir.File(longest), large); }).Utf8();
    });
    if (outcome.Skipped()) GTEST_SKIP() << outcome.text;
    ASSERT_TRUE(outcome.Finished()) << outcome.Describe();
    EXPECT_EQ(outcome.text, "Datei " + old + " kann nicht erstellt werden. " + SysErrorMessage(EFBIG).Utf8());
    EXPECT_EQ(TempDir::Read(dir / "neu.tsr"), "eins\r\n");
    EXPECT_EQ(TempDir::Read(old), "zwei\r\n");
    struct stat info {};
    ASSERT_EQ(stat(old.c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 07777, 0600u);
    EXPECT_EQ(dir.Entries(), (std::vector<std::string>{"neu.tsr", longest}));
}

// A rewrite in place first copies the old content into a fresh folder of
// the player's cache (XDG_CACHE_HOME, here the test's own folder). The copy
// goes once the file holds the new content or the old one again; a file
// whose old content cannot be copied is not touched; and where putting the
// old content back fails too, the message says where the copy lies.
// Longer than any save here takes on a busy machine: a save still at work
// then waits or loops for ever, and fails the test.
constexpr std::chrono::seconds kSaveBound{30};

class InPlaceCopy : public ::testing::Test {
protected:
    void SetUp() override
    {
        chmod(dir.Path().c_str(), 0755);
        std::filesystem::create_directory(folder);
        std::filesystem::create_directory(cache);
        GiveToOrdinaryUser(cache);
    }
    // The file "k.tsr" holding `bytes`, the ordinary user's, in a folder
    // the ordinary user cannot write.
    void ReadOnlyFolderWith(const std::string& bytes)
    {
        dir.Write("nurlesen/k.tsr", bytes);
        GiveToOrdinaryUser(file);
        chmod(folder.c_str(), 0555);
    }
    void TearDown() override { chmod(folder.c_str(), 0755); }

    // In the child: the ordinary user, with the test's cache folder.
    void BecomeThePlayer() const
    {
        BecomeOrdinaryUser();
        setenv("XDG_CACHE_HOME", cache.c_str(), 1);
        setenv("TMPDIR", cache.c_str(), 1);
    }
    std::vector<std::string> FilesInTheCache() const { return CopiesBelow(cache); }

    TempDir dir;
    const std::string folder = dir / "nurlesen";
    const std::string cache = dir / "cache";
    const std::string file = dir / "nurlesen/k.tsr";
};

TEST_F(InPlaceCopy, GoesOnceTheFileHoldsTheNewContent)
{
    ReadOnlyFolderWith("alt\r\n");
    const ChildOutcome outcome = RunInChild([&] {
        BecomeThePlayer();
        WriteWholeFile(FilePath::FromOsBytes(file), "neu\r\n");
        return std::string("saved");
    });
    if (outcome.Skipped()) GTEST_SKIP() << outcome.text;
    ASSERT_TRUE(outcome.Finished()) << outcome.Describe();
    EXPECT_EQ(TempDir::Read(file), "neu\r\n");
    EXPECT_EQ(FilesInTheCache(), std::vector<std::string>{});
    EXPECT_TRUE(std::filesystem::is_empty(cache + "/" + kCopiesPlace)) << "nor its folder";
}

// The old file is larger than the file-size limit: no copy of it can be
// written, so the save stops before touching it.
TEST_F(InPlaceCopy, WithoutACopyTheFileIsNotTouched)
{
    const std::string old(8192, 'a');
    ReadOnlyFolderWith(old);
    const ChildOutcome outcome = RunInChild([&] {
        BecomeThePlayer();
        LimitFileSize(4096);
        return MessageOf<EFCreateError>([&] { WriteWholeFile(FilePath::FromOsBytes(file), "neu\r\n"); }).Utf8();
    });
    if (outcome.Skipped()) GTEST_SKIP() << outcome.text;
    ASSERT_TRUE(outcome.Finished()) << outcome.Describe();
    EXPECT_EQ(outcome.text, "Datei " + file + " kann nicht erstellt werden. " + SysErrorMessage(EACCES).Utf8() +
                                ". Der alte Inhalt lässt sich nicht in " + cache + "/" +
                                kCopiesPlace + " sichern: " + SysErrorMessage(EFBIG).Utf8());
    EXPECT_EQ(TempDir::Read(file), old);
    EXPECT_EQ(FilesInTheCache(), std::vector<std::string>{});
}

// The file lies on a full file system (a small one of the child's own) and
// its old content has a hole, which takes space only once written: the new
// content stops part-way for want of space, and so does putting the old
// content back.
TEST_F(InPlaceCopy, WhenPuttingBackFailsTooTheMessageSaysWhereTheCopyLies)
{
    std::string old(1 << 20, '\0');
    old.replace(old.size() - 5, 5, "alt\r\n");
    const std::string bytes(1 << 20, 'n');
    const ChildOutcome outcome = RunInChild([&] {
        if (unshare(CLONE_NEWNS) != 0 || mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0 ||
            mount("tmpfs", folder.c_str(), "tmpfs", 0, "size=64k,mode=0555") != 0)
            throw ChildSkip{"no file system of its own to fill here"};
        const int fd = open(file.c_str(), O_WRONLY | O_CREAT | O_EXCL, 0644);
        if (fd < 0 || pwrite(fd, "alt\r\n", 5, static_cast<off_t>(old.size() - 5)) != 5 || close(fd) != 0)
            throw std::runtime_error("no old file");
        GiveToOrdinaryUser(file);
        BecomeThePlayer();
        return MessageOf<EFCreateError>([&] { WriteWholeFile(FilePath::FromOsBytes(file), bytes); }).Utf8();
    });
    if (outcome.Skipped()) GTEST_SKIP() << outcome.text;
    ASSERT_TRUE(outcome.Finished()) << outcome.Describe();
    const std::vector<std::string> copies = FilesInTheCache();
    ASSERT_EQ(copies.size(), 1u);
    const std::string& copy = copies[0];
    EXPECT_EQ(copy.rfind(cache + "/" + kCopiesPlace + "/", 0), 0u) << copy;
    EXPECT_EQ(std::filesystem::path(copy).filename(), "k.tsr");
    EXPECT_TRUE(TempDir::Read(copy) == old) << "the copy holds the old content";
    EXPECT_EQ(outcome.text, "Datei " + file + " kann nicht erstellt werden. " + SysErrorMessage(ENOSPC).Utf8() +
                                ". Der alte Inhalt liegt in " + copy + ".");
}

// An old file too large to be read whole cannot be copied, so it is not
// rewritten; the reason says so, in German also under the C locale.
TEST_F(InPlaceCopy, AnOldFileTooLargeToCopyIsNamedAsSuch)
{
    ReadOnlyFolderWith("");
    ASSERT_EQ(truncate(file.c_str(), kMaxFileBytes + 1), 0);
    const ChildOutcome outcome = RunUnderTheCLocale([&] {
        BecomeThePlayer();
        return MessageOf<EFCreateError>([&] { WriteWholeFile(FilePath::FromOsBytes(file), "neu\r\n"); }).Utf8();
    });
    if (outcome.Skipped()) GTEST_SKIP() << outcome.text;
    ASSERT_TRUE(outcome.Finished()) << outcome.Describe();
    EXPECT_EQ(outcome.text, "Datei " + file +
                                " kann nicht erstellt werden. Zugriff verweigert. Der alte Inhalt lässt sich nicht "
                                "sichern: Die Datei ist größer als 16 MiB");
    EXPECT_EQ(std::filesystem::file_size(file), static_cast<std::uintmax_t>(kMaxFileBytes + 1));
    EXPECT_EQ(FilesInTheCache(), std::vector<std::string>{});
}

// Rewrites in place killed after the new content is written and before
// the file is cut to its length leave the new content followed by the old
// one's tail. One copy stays, of the content the file held before the first
// of them (later ones would copy a mixed file); opening names it; and the
// next save that completes, on either road, removes it.
class InPlaceKills : public InPlaceCopy, public ::testing::WithParamInterface<bool> {};

TEST_P(InPlaceKills, LeaveOneCopyUntilASaveCompletes)
{
    const bool completedByReplacing = GetParam();
    const std::string whole = "064\r\n0\r\nder alte Plan, der die längste Zeile von allen hat\r\n";
    ReadOnlyFolderWith(whole);
    for (const std::string next : {"064\r\n1\r\n", "064\r\n2\r\n", "064\r\n3\r\n"}) {
        const std::string before = TempDir::Read(file);
        const ChildOutcome outcome = RunInChild([&] {
            BecomeThePlayer();
            KillAtTheCut();
            WriteWholeFile(FilePath::FromOsBytes(file), next);
            return std::string("not killed");
        });
        if (outcome.Skipped()) GTEST_SKIP() << outcome.text;
        ASSERT_TRUE(WIFSIGNALED(outcome.status) && WTERMSIG(outcome.status) == SIGSYS) << outcome.Describe();
        EXPECT_EQ(TempDir::Read(file), next + before.substr(next.size())) << "new content, then the old tail";
        const std::vector<std::string> copies = FilesInTheCache();
        ASSERT_EQ(copies.size(), 1u) << next;
        EXPECT_EQ(TempDir::Read(copies[0]), whole) << next;
        EXPECT_EQ(std::filesystem::path(copies[0]).filename(), "k.tsr");
    }
    const std::string copy = FilesInTheCache().at(0);

    // A save that fails and puts the mixed file back keeps the copy too.
    const std::string mixed = TempDir::Read(file);
    const ChildOutcome failed = RunInChild(
        [&] {
            BecomeThePlayer();
            WritesOfSizeTakeNothing(9);
            return MessageOf<EFCreateError>([&] { WriteWholeFile(FilePath::FromOsBytes(file), "064\r\n10\r\n"); })
                .Utf8();
        },
        kSaveBound);
    if (failed.Skipped()) GTEST_SKIP() << failed.text;
    ASSERT_TRUE(failed.Finished()) << failed.Describe();
    EXPECT_NE(failed.text, "") << "the save failed";
    EXPECT_EQ(TempDir::Read(file), mixed);
    EXPECT_EQ(FilesInTheCache(), std::vector<std::string>{copy});
    EXPECT_EQ(TempDir::Read(copy), whole);

    if (completedByReplacing) {
        GiveToOrdinaryUser(folder);
        chmod(folder.c_str(), 0755);
    }
    const ChildOutcome outcome = RunInChild([&] {
        BecomeThePlayer();
        const auto named = [&] {
            const std::optional<FilePath> found = CopyOfInterruptedSave(FilePath::FromOsBytes(file));
            return found ? found->OsBytes() : std::string("none");
        };
        const std::string before = named();
        WriteWholeFile(FilePath::FromOsBytes(file), "064\r\n4\r\n");
        return before + "|" + named();
    });
    if (outcome.Skipped()) GTEST_SKIP() << outcome.text;
    ASSERT_TRUE(outcome.Finished()) << outcome.Describe();
    EXPECT_EQ(outcome.text, copy + "|none");
    EXPECT_EQ(TempDir::Read(file), "064\r\n4\r\n");
    EXPECT_EQ(FilesInTheCache(), std::vector<std::string>{});
    EXPECT_TRUE(std::filesystem::is_empty(cache + "/" + kCopiesPlace)) << "nor a folder";
}

INSTANTIATE_TEST_SUITE_P(Roads, InPlaceKills, ::testing::Bool(), [](const ::testing::TestParamInfo<bool>& i) {
    return std::string(i.param ? "ThenReplaced" : "ThenRewrittenInPlace");
});

// Rewrites in place one after another, each killed at a chosen moment or
// let through. A kill after the rewrite is on the disk, before its copy
// goes, leaves the file whole and a stale copy: the next rewrite copies the
// file afresh. Whatever the order, the copy named on opening holds the
// last content the file had whole, and none is named for a whole file.
enum class RewriteEnd { Completes, KilledAfterRewrite, KilledAtTheCut };

struct RewriteSequence {
    const char* name;
    std::vector<RewriteEnd> ends;
    int namedCopy;  // the content (0 before the first save, i after the i-th) the named copy holds; -1: none
};

class RewriteSequences : public InPlaceCopy, public ::testing::WithParamInterface<RewriteSequence> {};

TEST_P(RewriteSequences, NameACopyOfTheLastWholeContent)
{
    using enum RewriteEnd;
    const RewriteSequence& sequence = GetParam();
    // Each later content is shorter, so that a kill at the cut leaves it
    // followed by the tail of the one before.
    std::vector<std::string> contents{"064\r\n0\r\nder alte Plan, der die längste Zeile von allen hat\r\n"};
    for (size_t i = 1; i <= sequence.ends.size(); ++i)
        contents.push_back("064\r\n" + std::to_string(i) + "\r\n" + std::string(40 - 4 * i, 'x') + "\r\n");
    ReadOnlyFolderWith(contents[0]);
    for (size_t i = 0; i < sequence.ends.size(); ++i) {
        const RewriteEnd end = sequence.ends[i];
        const ChildOutcome outcome = RunInChild([&] {
            BecomeThePlayer();
            if (end == KilledAtTheCut) KillAtTheCut();
            if (end == KilledAfterRewrite) testAfterRewrite = [] { raise(SIGKILL); };
            WriteWholeFile(FilePath::FromOsBytes(file), contents[i + 1]);
            return std::string("saved");
        });
        if (outcome.Skipped()) GTEST_SKIP() << outcome.text;
        if (end == Completes)
            ASSERT_TRUE(outcome.Finished()) << outcome.Describe();
        else
            ASSERT_TRUE(WIFSIGNALED(outcome.status)) << outcome.Describe();
        EXPECT_LE(FilesInTheCache().size(), 1u) << "one copy at most, after save " << i + 1;
    }
    const ChildOutcome named = RunInChild([&] {
        BecomeThePlayer();
        const std::optional<FilePath> copy = CopyOfInterruptedSave(FilePath::FromOsBytes(file));
        return copy ? TempDir::Read(copy->OsBytes()) : std::string("none");
    });
    ASSERT_TRUE(named.Finished()) << named.Describe();
    EXPECT_EQ(named.text, sequence.namedCopy < 0 ? "none" : contents[static_cast<size_t>(sequence.namedCopy)]);
    if (sequence.ends.back() == Completes) {
        EXPECT_EQ(FilesInTheCache(), std::vector<std::string>{});
        EXPECT_EQ(RecordsBelow(cache), std::vector<std::string>{});
    }
}

INSTANTIATE_TEST_SUITE_P(
    Orders, RewriteSequences,
    ::testing::Values(
        RewriteSequence{"KilledAfterRewrite", {RewriteEnd::KilledAfterRewrite}, -1},
        RewriteSequence{"KilledAfterRewriteThenAtTheCut", {RewriteEnd::KilledAfterRewrite, RewriteEnd::KilledAtTheCut}, 1},
        RewriteSequence{"KilledAtTheCutTwice", {RewriteEnd::KilledAtTheCut, RewriteEnd::KilledAtTheCut}, 0},
        RewriteSequence{"KilledAtTheCutThenAfterRewrite", {RewriteEnd::KilledAtTheCut, RewriteEnd::KilledAfterRewrite}, -1},
        RewriteSequence{"CutAfterRewriteCut",
                        {RewriteEnd::KilledAtTheCut, RewriteEnd::KilledAfterRewrite, RewriteEnd::KilledAtTheCut}, 2},
        RewriteSequence{"KilledAfterRewriteThenCompletes", {RewriteEnd::KilledAfterRewrite, RewriteEnd::Completes}, -1},
        RewriteSequence{"KilledAtTheCutThenCompletes", {RewriteEnd::KilledAtTheCut, RewriteEnd::Completes}, -1}),
    [](const ::testing::TestParamInfo<RewriteSequence>& i) { return std::string(i.param.name); });

// A file system whose write takes nothing and names no error ends the save
// with the reason of a full device, on either road, and the old content
// stays; it does not keep the save waiting.
class WriteTakingNothing : public InPlaceCopy, public ::testing::WithParamInterface<bool> {};

TEST_P(WriteTakingNothing, FailsAsAFullDevice)
{
    const bool inPlace = GetParam();
    ReadOnlyFolderWith("alt\r\n");
    if (!inPlace) {
        GiveToOrdinaryUser(folder);
        chmod(folder.c_str(), 0755);
    }
    const std::string bytes(7777, 'n');
    const ChildOutcome outcome = RunInChild(
        [&] {
            BecomeThePlayer();
            WritesOfSizeTakeNothing(static_cast<unsigned>(bytes.size()));
            return MessageOf<EFCreateError>([&] { WriteWholeFile(FilePath::FromOsBytes(file), bytes); }).Utf8();
        },
        kSaveBound);
    if (outcome.Skipped()) GTEST_SKIP() << outcome.text;
    ASSERT_TRUE(outcome.Finished()) << outcome.Describe();
    EXPECT_EQ(outcome.text, "Datei " + file + " kann nicht erstellt werden. Kein freier Speicherplatz auf dem Gerät vorhanden");
    EXPECT_EQ(TempDir::Read(file), "alt\r\n");
    EXPECT_EQ(FilesInTheCache(), std::vector<std::string>{});
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder), {}), 1) << "no file beside it";
}

INSTANTIATE_TEST_SUITE_P(Roads, WriteTakingNothing, ::testing::Bool(), [](const ::testing::TestParamInfo<bool>& i) {
    return std::string(i.param ? "InPlace" : "Replacing");
});

// ---------------------------------------------------------- system reasons

// The programs' start (which the test programs share) ignores SIGXFSZ, so
// that a write past the file-size limit fails instead of ending them.
TEST(ProgramStart, IgnoresTheFileSizeSignal)
{
    struct sigaction action {};
    ASSERT_EQ(sigaction(SIGXFSZ, nullptr, &action), 0);
    EXPECT_EQ(action.sa_handler, SIG_IGN);
}

// The reasons a save or an open meets most, in German under any locale:
// the child runs under the C locale, where the system speaks English.
struct ReasonCase {
    int errorNumber;
    const char* text;
};
void PrintTo(const ReasonCase& c, std::ostream* out) { *out << strerrorname_np(c.errorNumber); }

class GermanReason : public ::testing::TestWithParam<ReasonCase> {};

TEST_P(GermanReason, UnderTheCLocale)
{
    const ChildOutcome outcome = RunUnderTheCLocale([] {
        return SysErrorMessage(GetParam().errorNumber).Utf8();
    });
    ASSERT_TRUE(outcome.Finished()) << outcome.Describe();
    EXPECT_EQ(outcome.text, GetParam().text);
}

INSTANTIATE_TEST_SUITE_P(
    Common, GermanReason,
    ::testing::Values(ReasonCase{ENOENT, "Die Datei oder das Verzeichnis konnte nicht gefunden werden"},
                      ReasonCase{EACCES, "Zugriff verweigert"}, ReasonCase{EPERM, "Vorgang nicht erlaubt"},
                      ReasonCase{EROFS, "Das Dateisystem ist schreibgeschützt"},
                      ReasonCase{ENOSPC, "Kein freier Speicherplatz auf dem Gerät vorhanden"},
                      ReasonCase{EDQUOT, "Das zugeteilte Speicherkontingent ist erschöpft"},
                      ReasonCase{EFBIG, "Die Datei ist zu groß"}, ReasonCase{EIO, "Ein-/Ausgabefehler"},
                      ReasonCase{EISDIR, "Ist ein Verzeichnis"},
                      ReasonCase{ENAMETOOLONG, "Der Dateiname ist zu lang"},
                      ReasonCase{ELOOP, "Zu viele Ebenen symbolischer Verknüpfungen"},
                      ReasonCase{EMFILE, "Zu viele Dateien geöffnet"},
                      ReasonCase{EPROTO, "Systemfehler EPROTO (71)"}),
    [](const ::testing::TestParamInfo<ReasonCase>& i) { return std::string(strerrorname_np(i.param.errorNumber)); });

// No error number is named in the system's English, and where Qt's German
// translation words a reason (the programs named them so when Qt wrote
// their files), the programs word it the same.
TEST(SysErrorMessage, NoReasonIsEnglishAndQtsGermanWordingsStay)
{
    const locale_t c = newlocale(LC_ALL_MASK, "C", nullptr);
    ASSERT_NE(c, locale_t{});
    ASSERT_NE(QCoreApplication::translate("QIODevice", "Permission denied"), "Permission denied")
        << "Qt's German texts are not installed";
    int qtWorded = 0;
    for (int e = 1; e < 134; ++e) {
        const std::string english = strerror_l(e, c);
        const std::string ours = SysErrorMessage(e).Utf8();
        EXPECT_NE(ours, english) << e;
        const QString qt = QCoreApplication::translate("QIODevice", english.c_str());
        if (qt.toStdString() != english) {
            ++qtWorded;
            EXPECT_EQ(ours, qt.toStdString()) << english;
        }
    }
    freelocale(c);
    EXPECT_GE(qtWorded, 4) << "Qt's translation words the common reasons";
}

// A real save that fails under the C locale names its reason in German.
TEST(SysErrorMessage, ASaveFailingUnderTheCLocaleSaysWhyInGerman)
{
    TempDir dir;
    const std::string file = dir / "fehlt/k.tsr";
    const ChildOutcome outcome = RunUnderTheCLocale([&] {
        return MessageOf<EFCreateError>([&] { WriteWholeFile(FilePath::FromOsBytes(file), "neu\r\n"); }).Utf8();
    });
    ASSERT_TRUE(outcome.Finished()) << outcome.Describe();
    EXPECT_EQ(outcome.text, "Datei " + file +
                                " kann nicht erstellt werden. Die Datei oder das Verzeichnis konnte nicht gefunden "
                                "werden");
}

// ------------------------------------------------------- HTTP response reader

enum class Outcome { Reading, Complete, Failed };

struct ResponseCase {
    const char* name;
    std::string bytes;
    bool connectionEnds;  // after the bytes
    Outcome outcome;
    int status = 0;
    std::string body = "";
    const char* location = nullptr;
};

// The reader keeps at most this much of a body here.
constexpr size_t kBodyBound = 16;

class ResponseReader : public ::testing::TestWithParam<ResponseCase> {
protected:
    static void Expect(const HttpResponseReader& r, const ResponseCase& c, const char* fed)
    {
        const Outcome outcome = r.Failed() ? Outcome::Failed : r.Complete() ? Outcome::Complete : Outcome::Reading;
        EXPECT_EQ(outcome, c.outcome) << fed;
        if (c.outcome == Outcome::Failed) return;
        EXPECT_EQ(r.Status(), c.status) << fed;
        EXPECT_EQ(r.Body(), c.body) << fed;
        EXPECT_EQ(r.HasLocation(), c.location != nullptr) << fed;
        if (c.location) {
            EXPECT_EQ(r.Location(), c.location) << fed;
        }
    }
};

// However the bytes are split as they arrive, the response reads the same.
TEST_P(ResponseReader, WholeOrByteByByte)
{
    const ResponseCase& c = GetParam();
    HttpResponseReader whole(kBodyBound);
    whole.Feed(c.bytes.data(), c.bytes.size());
    if (c.connectionEnds) whole.End();
    Expect(whole, c, "whole");

    HttpResponseReader bytewise(kBodyBound);
    for (char byte : c.bytes) bytewise.Feed(&byte, 1);
    if (c.connectionEnds) bytewise.End();
    Expect(bytewise, c, "byte by byte");
}

const std::string kChunked = "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n";

INSTANTIATE_TEST_SUITE_P(Cases, ResponseReader, ::testing::Values(
    ResponseCase{"Length", "HTTP/1.1 200 OK\r\nContent-Length: 3\r\n\r\n064 and what follows", false,
                 Outcome::Complete, 200, "064"},
    ResponseCase{"LoneLineFeeds", "HTTP/1.0 200 OK\ncontent-length:3\n\n064", false, Outcome::Complete, 200, "064"},
    ResponseCase{"LengthCutShortByTheConnection", "HTTP/1.1 200 OK\r\nContent-Length: 9\r\n\r\n064", true,
                 Outcome::Failed},
    ResponseCase{"LengthNotYetReached", "HTTP/1.1 200 OK\r\nContent-Length: 9\r\n\r\n064", false,
                 Outcome::Reading, 200, "064"},
    ResponseCase{"UntilTheConnectionEnds", "HTTP/1.0 200 OK\r\n\r\n065\r\nmehr", false, Outcome::Reading, 200,
                 "065\r\nmehr"},
    ResponseCase{"UntilTheConnectionEnded", "HTTP/1.0 200 OK\r\n\r\n065\r\nmehr", true, Outcome::Complete, 200,
                 "065\r\nmehr"},
    ResponseCase{"BodyIsCutAtTheBound", "HTTP/1.0 200 OK\r\n\r\n" + std::string(100, '9'), false,
                 Outcome::Complete, 200, std::string(kBodyBound, '9')},
    ResponseCase{"Chunks", kChunked + "3;x=1\r\n064\r\na \r\n0123456789\r\n0\r\n\r\n", false,
                 Outcome::Complete, 200, "0640123456789"},
    ResponseCase{"ChunkedOverridesTheLength",
                 "HTTP/1.1 200 OK\r\nContent-Length: 99\r\nTransfer-Encoding: identity, Chunked\r\n\r\n3\r\n064\r\n0\r\n\r\n",
                 false, Outcome::Complete, 200, "064"},
    ResponseCase{"ZeroPaddedChunkSizes", kChunked + "0000000000000005\r\n065\r\n\r\n000000000000000000\r\n\r\n", false,
                 Outcome::Complete, 200, "065\r\n"},
    ResponseCase{"ChunkCutShortByTheConnection", kChunked + "5\r\n06", true, Outcome::Failed},
    ResponseCase{"ChunkEndCutShortByTheConnection", kChunked + "3\r\n064", true, Outcome::Failed},
    ResponseCase{"ChunkSizeCutShortByTheConnection", kChunked + "3\r\n064\r\n0", true, Outcome::Failed},
    ResponseCase{"LastChunkMissing", kChunked + "3\r\n064\r\n", true, Outcome::Failed},
    // Broken framing leaves the end of the body unknown, whatever came
    // before it.
    ResponseCase{"ChunkSizeLineWithoutEnd", kChunked + "5\r\n065\r\n\r\n" + std::string(5000, '9'), false,
                 Outcome::Failed},
    ResponseCase{"ChunkSizeLineOfZerosWithoutEnd", kChunked + "5\r\n065\r\n\r\n" + std::string(5000, '0'), false,
                 Outcome::Failed},
    ResponseCase{"ChunkSizeThatIsNoNumber", kChunked + "5\r\n065\r\n\r\nzz\r\n064", false, Outcome::Failed},
    ResponseCase{"ChunkSizeThatIsEmpty", kChunked + "3\r\n064\r\n\r\n0\r\n\r\n", false, Outcome::Failed},
    ResponseCase{"ChunkWithoutLineEnd", kChunked + "3\r\n064xx3\r\n065\r\n", false, Outcome::Failed},
    ResponseCase{"ChunkFollowedByOtherThanALineEnd", kChunked + "3\r\n064x\n0\r\n\r\n", false, Outcome::Failed},
    ResponseCase{"ChunkLongerThanItsSize", kChunked + "2\r\n064\r\n0\r\n\r\n", false, Outcome::Failed},
    ResponseCase{"ChunkSizeBeyondAnyPage", kChunked + "1000000000000000\r\n064", false, Outcome::Failed},
    ResponseCase{"ChunkLargerThanThePage", kChunked + "fffffffffffffff\r\n" + std::string(100, '9'), false,
                 Outcome::Complete, 200, std::string(kBodyBound, '9')},
    // A field folded onto further lines is one field, joined with a blank;
    // blanks before the first field belong to none.
    ResponseCase{"FoldedTransferEncoding",
                 "HTTP/1.1 200 OK\r\nTransfer-Encoding:\r\n chunked\r\n\r\n3\r\n064\r\n0\r\n\r\n", false,
                 Outcome::Complete, 200, "064"},
    ResponseCase{"FoldedCodingList",
                 "HTTP/1.1 200 OK\r\nTransfer-Encoding: identity,\r\n\t \tchunked\r\nContent-Length: 9\r\n\r\n"
                 "3\r\n064\r\n0\r\n\r\n",
                 false, Outcome::Complete, 200, "064"},
    ResponseCase{"FoldedLength", "HTTP/1.1 200 OK\r\nContent-Length:\r\n  3\r\n\r\n064 and more", false,
                 Outcome::Complete, 200, "064"},
    ResponseCase{"FoldsJoinWithABlank",
                 "HTTP/1.1 302 Found\r\nLocation: /neu\r\n   .php\r\n\tzwei  \r\nContent-Length: 0\r\n\r\n", false,
                 Outcome::Complete, 302, "", "/neu .php zwei"},
    ResponseCase{"BlanksBeforeTheFirstField",
                 "HTTP/1.1 200 OK\r\n Transfer-Encoding: chunked\r\nContent-Length: 3\r\n\r\n064", false,
                 Outcome::Complete, 200, "064"},
    ResponseCase{"InterimResponsesAreSkipped",
                 "HTTP/1.1 100 Continue\r\n\r\nHTTP/1.1 200 OK\r\nContent-Length: 3\r\n\r\n064", false,
                 Outcome::Complete, 200, "064"},
    ResponseCase{"NoContentHasNoBody", "HTTP/1.1 204 No Content\r\nContent-Length: 3\r\n\r\n064", false,
                 Outcome::Complete, 204, ""},
    ResponseCase{"Redirect", "HTTP/1.1 302 Found\r\nLOCATION:  /neu.php \r\nLocation: /zweite\r\n\r\n", false,
                 Outcome::Reading, 302, "", "/neu.php"},
    ResponseCase{"ErrorStatus", "HTTP/1.1 404 Not Found\r\nContent-Length: 5\r\n\r\nError", false,
                 Outcome::Complete, 404, "Error"},
    ResponseCase{"StatusWithoutReason", "HTTP/1.1 200\r\nContent-Length: 3\r\n\r\n064", false,
                 Outcome::Complete, 200, "064"},
    ResponseCase{"NoHttp", "ICY 200 OK\r\n\r\n064", false, Outcome::Failed},
    ResponseCase{"OtherHttpVersion", "HTTP/2 200\r\n\r\n064", false, Outcome::Failed},
    ResponseCase{"StatusOfTwoDigits", "HTTP/1.1 20 OK\r\n\r\n064", false, Outcome::Failed},
    ResponseCase{"HeadCutShortByTheConnection", "HTTP/1.1 200 OK\r\nContent-Len", true, Outcome::Failed},
    ResponseCase{"NothingBeforeTheConnectionEnds", "", true, Outcome::Failed},
    ResponseCase{"LengthThatIsNoNumber", "HTTP/1.1 200 OK\r\nContent-Length: 3x\r\n\r\n064", false,
                 Outcome::Failed},
    ResponseCase{"TwoDifferentLengths", "HTTP/1.1 200 OK\r\nContent-Length: 3\r\nContent-Length: 4\r\n\r\n064",
                 false, Outcome::Failed},
    ResponseCase{"HeadWithoutEnd", "HTTP/1.1 200 OK\r\nX: " + std::string(HttpResponseReader::MaxHead, 'x'), false,
                 Outcome::Failed},
    ResponseCase{"InterimResponsesWithoutEnd",
                 [] {
                     std::string bytes;
                     while (bytes.size() <= HttpResponseReader::MaxHead) bytes += "HTTP/1.1 100 Continue\r\n\r\n";
                     return bytes;
                 }(),
                 false, Outcome::Failed}),
    [](const auto& info) { return std::string(info.param.name); });

// A body in gzip is read inflated, and only once its member has ended whole
// (or the inflated page reaches the bound); a body in a coding the reader
// cannot undo is no page.
const std::string kGzip064 = Gzip("064\r\n");

std::string Chunks(const std::string& bytes, size_t size)
{
    std::string chunks;
    for (size_t at = 0; at < bytes.size(); at += size) {
        const std::string chunk = bytes.substr(at, size);
        char line[16];
        std::snprintf(line, sizeof line, "%zx\r\n", chunk.size());
        chunks += line + chunk + "\r\n";
    }
    return chunks + "0\r\n\r\n";
}

// In gzip, with the CRC in its trailer wrong.
std::string WrongCheck(const std::string& page)
{
    std::string bytes = Gzip(page);
    bytes[bytes.size() - 6] ^= 1;
    return bytes;
}

INSTANTIATE_TEST_SUITE_P(Codings, ResponseReader, ::testing::Values(
    ResponseCase{"GzipContentWithLength",
                 "HTTP/1.1 200 OK\r\nContent-Encoding: gzip\r\nContent-Length: " + std::to_string(kGzip064.size()) +
                     "\r\n\r\n" + kGzip064,
                 false, Outcome::Complete, 200, "064\r\n"},
    ResponseCase{"GzipContentChunked",
                 "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\nContent-Encoding: X-Gzip\r\n\r\n" +
                     Chunks(kGzip064, 5),
                 false, Outcome::Complete, 200, "064\r\n"},
    ResponseCase{"GzipTransferCodingChunked",
                 "HTTP/1.1 200 OK\r\nTransfer-Encoding: gzip\r\nTransfer-Encoding: chunked\r\n\r\n" +
                     Chunks(kGzip064, 7),
                 false, Outcome::Complete, 200, "064\r\n"},
    ResponseCase{"GzipTransferCodingUntilTheConnectionEnds",
                 "HTTP/1.1 200 OK\r\nTransfer-Encoding: gzip\r\n\r\n" + kGzip064, true, Outcome::Complete, 200,
                 "064\r\n"},
    // A further member may follow until the framing ends.
    ResponseCase{"GzipMemberEndedButNotItsFraming",
                 "HTTP/1.1 200 OK\r\nTransfer-Encoding: gzip\r\n\r\n" + kGzip064, false, Outcome::Reading, 200,
                 "064\r\n"},
    ResponseCase{"GzipMembersInTurn",
                 "HTTP/1.1 200 OK\r\nContent-Encoding: gzip\r\nTransfer-Encoding: chunked\r\n\r\n" +
                     Chunks(Gzip("06") + Gzip("") + Gzip("4\r\n"), 9),
                 false, Outcome::Complete, 200, "064\r\n"},
    ResponseCase{"GzipMemberFollowedByWhatIsNone",
                 "HTTP/1.1 200 OK\r\nContent-Encoding: gzip\r\n\r\n" + kGzip064 + "065", true, Outcome::Failed},
    ResponseCase{"GzipSecondMemberCutShort",
                 [] {
                     const std::string second = Gzip("4\r\n");
                     return "HTTP/1.1 200 OK\r\nContent-Encoding: gzip\r\n\r\n" + Gzip("06") +
                            second.substr(0, second.size() - 1);
                 }(),
                 true, Outcome::Failed},
    ResponseCase{"GzipMembersBeyondTheBound",
                 "HTTP/1.1 200 OK\r\nContent-Encoding: gzip\r\n\r\n" + Gzip(std::string(kBodyBound, '9')) +
                     Gzip("mehr"),
                 false, Outcome::Complete, 200, std::string(kBodyBound, '9')},
    ResponseCase{"GzipCutShortByTheConnection",
                 "HTTP/1.1 200 OK\r\nContent-Encoding: gzip\r\n\r\n" + kGzip064.substr(0, kGzip064.size() - 4),
                 true, Outcome::Failed},
    ResponseCase{"GzipCutShortByItsLength",
                 "HTTP/1.1 200 OK\r\nContent-Encoding: gzip\r\nContent-Length: " +
                     std::to_string(kGzip064.size() - 1) + "\r\n\r\n" + kGzip064,
                 false, Outcome::Failed},
    ResponseCase{"GzipCutShortByTheLastChunk",
                 "HTTP/1.1 200 OK\r\nContent-Encoding: gzip\r\nTransfer-Encoding: chunked\r\n\r\n" +
                     Chunks(kGzip064.substr(0, 10), 4),
                 false, Outcome::Failed},
    ResponseCase{"GzipWithBrokenFraming",
                 "HTTP/1.1 200 OK\r\nContent-Encoding: gzip\r\nTransfer-Encoding: chunked\r\n\r\n5\r\n" +
                     kGzip064.substr(0, 5) + "\r\nzz\r\n",
                 false, Outcome::Failed},
    ResponseCase{"GzipWithAWrongCheck", "HTTP/1.1 200 OK\r\nContent-Encoding: gzip\r\n\r\n" + WrongCheck("064\r\n"),
                 true, Outcome::Failed},
    // A member that ends within the bound or right at it is checked to its
    // end; one that goes on beyond it is cut there.
    ResponseCase{"GzipWithAWrongCheckBelowTheBound",
                 "HTTP/1.1 200 OK\r\nContent-Encoding: gzip\r\n\r\n" + WrongCheck(std::string(kBodyBound - 1, '9')),
                 true, Outcome::Failed},
    ResponseCase{"GzipWithAWrongCheckAtTheBound",
                 "HTTP/1.1 200 OK\r\nContent-Encoding: gzip\r\n\r\n" + WrongCheck(std::string(kBodyBound, '9')),
                 true, Outcome::Failed},
    ResponseCase{"GzipWithAWrongCheckBeyondTheBound",
                 "HTTP/1.1 200 OK\r\nContent-Encoding: gzip\r\n\r\n" + WrongCheck(std::string(kBodyBound + 1, '9')),
                 true, Outcome::Complete, 200, std::string(kBodyBound, '9')},
    ResponseCase{"GzipAtTheBoundAndItsLength",
                 [] {
                     const std::string body = Gzip(std::string(kBodyBound, '9'));
                     return "HTTP/1.1 200 OK\r\nContent-Encoding: gzip\r\nContent-Length: " +
                            std::to_string(body.size()) + "\r\n\r\n" + body;
                 }(),
                 false, Outcome::Complete, 200, std::string(kBodyBound, '9')},
    ResponseCase{"GzipThatIsNone", "HTTP/1.1 200 OK\r\nContent-Encoding: gzip\r\nContent-Length: 3\r\n\r\n064",
                 false, Outcome::Failed},
    ResponseCase{"GzipInflatedBeyondTheBound",
                 "HTTP/1.1 200 OK\r\nContent-Encoding: gzip\r\n\r\n" + Gzip(std::string(1 << 20, '9')), false,
                 Outcome::Complete, 200, std::string(kBodyBound, '9')},
    ResponseCase{"IdentityIsNoCoding",
                 "HTTP/1.1 200 OK\r\nContent-Encoding: identity\r\nContent-Length: 3\r\n\r\n064", false,
                 Outcome::Complete, 200, "064"},
    ResponseCase{"GzipTwice",
                 "HTTP/1.1 200 OK\r\nContent-Encoding: gzip\r\nTransfer-Encoding: gzip\r\n\r\n" + Gzip(kGzip064),
                 true, Outcome::Failed},
    ResponseCase{"Deflate", "HTTP/1.1 200 OK\r\nContent-Encoding: deflate\r\nContent-Length: 3\r\n\r\n064",
                 false, Outcome::Failed},
    ResponseCase{"Brotli", "HTTP/1.1 200 OK\r\nContent-Encoding: gzip, br\r\n\r\n" + kGzip064, true,
                 Outcome::Failed},
    ResponseCase{"ChunkedNotLast", "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked, gzip\r\n\r\n" + kGzip064, true,
                 Outcome::Failed},
    ResponseCase{"UnknownTransferCoding",
                 "HTTP/1.1 200 OK\r\nTransfer-Encoding: compress, chunked\r\n\r\n3\r\n064\r\n0\r\n\r\n", false,
                 Outcome::Failed},
    ResponseCase{"CodingOfNoBody", "HTTP/1.1 200 OK\r\nContent-Encoding: br\r\nContent-Length: 0\r\n\r\n", false,
                 Outcome::Complete, 200, ""}),
    [](const auto& info) { return std::string(info.param.name); });

// Lookups of one host share the resolver's work, yet each is told its end
// through its own descriptor and gets the addresses, also when another
// one of the same host is given up meanwhile.
TEST(HostLookups, EachOfOneHostIsToldItsAddresses)
{
    std::vector<std::unique_ptr<HostLookup>> lookups;
    for (int i = 0; i < 4; ++i) lookups.push_back(std::make_unique<HostLookup>("localhost"));
    lookups[1].reset();
    for (const auto& lookup : lookups) {
        if (!lookup) continue;
        pollfd ready{lookup->ReadyDescriptor(), POLLIN, 0};
        ASSERT_EQ(poll(&ready, 1, 10000), 1);
        const std::vector<std::string> addresses = lookup->Addresses();
        EXPECT_NE(std::find(addresses.begin(), addresses.end(), "127.0.0.1"), addresses.end());
    }
    // A later lookup asks anew.
    HostLookup again("localhost");
    pollfd ready{again.ReadyDescriptor(), POLLIN, 0};
    ASSERT_EQ(poll(&ready, 1, 10000), 1);
    EXPECT_FALSE(again.Addresses().empty());
}

// Many checks of one host while its lookup runs (a player who clicks again
// and again gives each check up for the next) hold one thread in the
// resolver for it, and the lookup of another host one more beside it;
// once the resolver answers, each check still waiting gets the addresses.
TEST(HostLookups, ManyOfOneHostHoldOneThread)
{
    const std::string host = "update.orvalis.example";
    const std::string other = "spiegel.orvalis.example";
    const auto threads = [] {
        const std::filesystem::directory_iterator tasks("/proc/self/task");
        return static_cast<int>(std::distance(begin(tasks), end(tasks)));
    };
    std::vector<std::unique_ptr<HostLookup>> waiting;
    {
        HeldResolver resolver({host, other});
        const int before = threads();
        for (int check = 0; check < 50; ++check) {
            auto lookup = std::make_unique<HostLookup>(host);
            if (check % 10 == 9) waiting.push_back(std::move(lookup));
        }
        HostLookup beside(other);
        ASSERT_TRUE(resolver.AwaitAskers(host, 1));
        ASSERT_TRUE(resolver.AwaitAskers(other, 1));
        EXPECT_LE(threads() - before, 2) << "threads looking up two hosts for 51 checks";
        EXPECT_EQ(resolver.Askers(host), 1);
    }
    for (const auto& lookup : waiting) {
        pollfd ready{lookup->ReadyDescriptor(), POLLIN, 0};
        ASSERT_EQ(poll(&ready, 1, 10000), 1);
        EXPECT_EQ(lookup->Addresses(), std::vector<std::string>{"127.0.0.1"});
    }
}

}  // namespace

int main(int argc, char** argv)
{
    ::testing::InitGoogleTest(&argc, argv);
    InitializeForTests();
    return RUN_ALL_TESTS();
}
