// The JPEG picture of the main window: the file names it is written under,
// the menu and the batch mode with their message boxes, failures, and the
// picture itself (outer size, classic frame, title bar, menu bar, baseline
// colour JPEG at quality 90).
#include <gtest/gtest.h>

#include <QColor>
#include <QImage>
#include <algorithm>
#include <csetjmp>
#include <cstdlib>
#include <cstdio>  // jpeglib.h needs FILE
#include <filesystem>
#include <optional>
#include <string>
#include <vector>
// clang-format off
#include <jpeglib.h>
// clang-format on

#include "ChildProcess.h"
#include "ErrorCases.h"
#include "PlannerWindowFixture.h"
#include "TempDir.h"
#include "files/Screenshot.h"
#include "planner/Graphic.h"
#include "platform/pictures/JpegImage.h"
#include "platform/pictures/WindowCapture.h"

#ifndef COLONY_FIXTURES
#error "COLONY_FIXTURES must name the folder of the colony fixture files"
#endif

namespace fs = std::filesystem;

namespace {

constexpr int kStandardPlanet = 0;
constexpr int kLargeAsteroidField = 9;
const UnicodeString kSuccess = "Screenshot konnte erfolgreich gespeichert werden!";
// `name` as the file system spells it, which here is UTF-8.
UnicodeString Failure(const std::string& name)
{
    return UnicodeString::FromUtf8("Screenshot konnte nicht gespeichert werden! (" + name + ")");
}

std::string Fixture(const char* name) { return std::string(COLONY_FIXTURES) + "/" + name; }

std::vector<std::string> Kinds()
{
    std::vector<std::string> kinds;
    for (const UiScript::Shown& shown : UiScript::Log()) kinds.push_back(shown.kind);
    return kinds;
}

// Every regular file below the folder, as paths relative to it.
std::vector<std::string> FilesIn(const std::string& folder)
{
    std::vector<std::string> files;
    for (const auto& entry : fs::recursive_directory_iterator(folder))
        if (entry.is_regular_file()) files.push_back(fs::relative(entry.path(), folder).string());
    std::sort(files.begin(), files.end());
    return files;
}

// ---------------------------------------------------------------- JPEG headers

// What the file's headers say, read with libjpeg; nullopt when it is no
// readable JPEG.
struct JpegHeader {
    int width = 0, height = 0, components = 0;
    J_COLOR_SPACE colorSpace = JCS_UNKNOWN;
    bool progressive = false, arithmetic = false, jfif = false;
    int precision = 0;
    std::vector<std::vector<unsigned>> quantTables;  // natural order
};

struct TestErrors {
    jpeg_error_mgr pub;
    std::jmp_buf back;
};
void JumpBack(j_common_ptr cinfo) { std::longjmp(reinterpret_cast<TestErrors*>(cinfo->err)->back, 1); }

std::vector<std::vector<unsigned>> Tables(JQUANT_TBL* const* tables)
{
    std::vector<std::vector<unsigned>> out;
    for (int t = 0; t < NUM_QUANT_TBLS && tables[t]; ++t)
        out.emplace_back(tables[t]->quantval, tables[t]->quantval + DCTSIZE2);
    return out;
}

// Plain C data only between setjmp and the jump.
bool ReadHeaderInto(std::FILE* in, JpegHeader& header)
{
    jpeg_decompress_struct cinfo;
    TestErrors errors;
    cinfo.err = jpeg_std_error(&errors.pub);
    errors.pub.error_exit = JumpBack;
    if (setjmp(errors.back)) {
        jpeg_destroy_decompress(&cinfo);
        return false;
    }
    jpeg_create_decompress(&cinfo);
    jpeg_stdio_src(&cinfo, in);
    jpeg_read_header(&cinfo, TRUE);
    header.width = static_cast<int>(cinfo.image_width);
    header.height = static_cast<int>(cinfo.image_height);
    header.components = cinfo.num_components;
    header.colorSpace = cinfo.jpeg_color_space;
    header.progressive = cinfo.progressive_mode;
    header.arithmetic = cinfo.arith_code;
    header.jfif = cinfo.saw_JFIF_marker;
    header.precision = cinfo.data_precision;
    header.quantTables = Tables(cinfo.quant_tbl_ptrs);
    jpeg_destroy_decompress(&cinfo);
    return true;
}

std::optional<JpegHeader> ReadHeader(const std::string& file)
{
    std::FILE* in = std::fopen(file.c_str(), "rb");
    if (!in) return std::nullopt;
    JpegHeader header;
    const bool ok = ReadHeaderInto(in, header);
    std::fclose(in);
    if (!ok) return std::nullopt;
    return header;
}

// The tables libjpeg chooses for its defaults at quality 90, baseline.
std::vector<std::vector<unsigned>> Quality90Tables()
{
    jpeg_compress_struct cinfo;
    jpeg_error_mgr errors;
    cinfo.err = jpeg_std_error(&errors);
    jpeg_create_compress(&cinfo);
    cinfo.in_color_space = JCS_RGB;
    cinfo.input_components = 3;
    jpeg_set_defaults(&cinfo);
    jpeg_set_quality(&cinfo, 90, TRUE);
    auto tables = Tables(cinfo.quant_tbl_ptrs);
    jpeg_destroy_compress(&cinfo);
    return tables;
}

// ---------------------------------------------------------------- colours

struct Rgb {
    int r, g, b;
};
Rgb At(const QImage& image, int x, int y)
{
    const QRgb p = image.pixel(x, y);
    return {qRed(p), qGreen(p), qBlue(p)};
}
Rgb At(const TBitmap& bitmap, int x, int y)
{
    const TColor c = bitmap.Pixel(x, y);  // 0x00BBGGRR
    return {static_cast<int>(c & 0xFF), static_cast<int>((c >> 8) & 0xFF), static_cast<int>((c >> 16) & 0xFF)};
}
bool Near(Rgb a, Rgb b, int tolerance)
{
    return std::abs(a.r - b.r) <= tolerance && std::abs(a.g - b.g) <= tolerance && std::abs(a.b - b.b) <= tolerance;
}
std::string Show(Rgb c)
{
    return "(" + std::to_string(c.r) + ", " + std::to_string(c.g) + ", " + std::to_string(c.b) + ")";
}

constexpr Rgb kCaptionNavy{0x0A, 0x24, 0x6A};
constexpr Rgb kFace{0xD4, 0xD0, 0xC8};

// ---------------------------------------------------------------- fixture

class ScreenshotTest : public PlannerWindowTest {
protected:
    void SetUp() override
    {
        PlannerWindowTest::SetUp();
        // What the start-up step loads before a plan is drawn.
        graphic.LoadImageLists();
        graphic.LoadIcons();
        frmMain->Show();
    }

    // A Standardplanet with a building on its first surface field.
    static void PlanWithBuilding()
    {
        graphic.NewPlan(kStandardPlanet);
        actPlan.selection = Selection{0, 0, true};  // "Wiese"
        actPlan.selection.Build(0);
    }

    // The colony fixture copied into the test's folder under `name`.
    std::string CopyColony(const std::string& name)
    {
        const std::string file = dir_ / name;
        fs::copy_file(Fixture("class2.tsrs"), file);
        return file;
    }

    void RunBatch(const std::string& colony)
    {
        SetCommandLine(std::vector<FilePath>{SamplePlannerFile(), FilePath::FromOsBytes("IMAGES"),
                                             FilePath::FromOsBytes(colony)});
        frmMain->tmStartupTimer(frmMain->tmStartup);
    }

    TempDir dir_;
};

// ---------------------------------------------------------------- names

TEST_F(ScreenshotTest, AppendsJpegUnlessTheExtensionIsExactlyJpeg)
{
    fs::create_directory(dir_ / "pics.old");
    const std::vector<std::pair<std::string, std::string>> names{
        {"plan.jpeg", "plan.jpeg"},
        {"plan2", "plan2.jpeg"},
        {"plan.jpg", "plan.jpg.jpeg"},
        {"plan.JPEG", "plan.JPEG.jpeg"},
        {"pics.old/plan", "pics.old/plan.jpeg"},  // the extension of the last part only
        {"plan.jpeg.txt", "plan.jpeg.txt.jpeg"},
        {"日本", "日本.jpeg"},  // names in any script, exactly as given
        {"中国", "中国.jpeg"},
        {"иван.jpeg", "иван.jpeg"},
        {"Größe.JPEG", "Größe.JPEG.jpeg"},
    };
    std::vector<std::string> expected;
    for (const auto& [given, written] : names) {
        SaveScreenshot(dir_.File(given), false);
        EXPECT_TRUE(ReadHeader(dir_ / written)) << given << " is written as " << written;
        expected.push_back(written);
    }
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(FilesIn(dir_.Path()), expected) << "no other file was written";
    EXPECT_TRUE(UiScript::Log().empty()) << "no box without the success message";
}

// ---------------------------------------------------------------- the menu

TEST_F(ScreenshotTest, MenuSavesThePictureAndSaysSoOnce)
{
    PlanWithBuilding();
    UiScript::PushFileName(dir_.File("plan"));
    frmMain->Screenshot1->Click();
    ASSERT_EQ(Kinds(), (std::vector<std::string>{"SaveDialog", "ShowMessage"}));
    EXPECT_EQ(UiScript::Log()[0].text, "JPEG-Grafikdatei (*.jpeg)|*.jpeg");
    EXPECT_EQ(UiScript::Log()[1].text, kSuccess);
    EXPECT_EQ(FilesIn(dir_.Path()), std::vector<std::string>{"plan.jpeg"});
    EXPECT_TRUE(ReadHeader(dir_ / "plan.jpeg"));
}

TEST_F(ScreenshotTest, MenuIntoAMissingFolderReportsTheNameAsGiven)
{
    for (const char* name : {"missing/plan", "日本/иван Größe"}) {
        UiScript::Reset();
        const std::string given = dir_ / name;
        UiScript::PushFileName(FilePath::FromOsBytes(given));
        frmMain->Screenshot1->Click();
        ASSERT_EQ(Kinds(), (std::vector<std::string>{"SaveDialog", "ShowMessage"}));
        EXPECT_EQ(UiScript::Log()[1].text, Failure(given)) << "without the appended .jpeg";
        EXPECT_TRUE(FilesIn(dir_.Path()).empty());
        EXPECT_TRUE(frmMain->Visible());
    }
}

// A write that fails part-way (the disk full) leaves the picture that was
// there as it was, and no temporary file.
TEST_F(ScreenshotTest, FailedWriteKeepsTheOldPicture)
{
    PlanWithBuilding();
    const std::string old = dir_.Write("plan.jpeg", "old picture");
    FileSizeLimit limit;
    ASSERT_NO_FATAL_FAILURE(limit.Set(1024));  // the window's picture is far larger
    SaveScreenshot(dir_.File("plan.jpeg"), true);
    limit.Restore();
    ASSERT_EQ(Kinds(), std::vector<std::string>{"ShowMessage"});
    EXPECT_EQ(UiScript::Log()[0].text, Failure(dir_ / "plan.jpeg"));
    EXPECT_EQ(TempDir::Read(old), "old picture");
    EXPECT_EQ(FilesIn(dir_.Path()), std::vector<std::string>{"plan.jpeg"});
}

// ---------------------------------------------------------------- batch mode

TEST_F(ScreenshotTest, BatchModeWritesTheColonysPictureSilentlyAndCloses)
{
    const std::string colony = CopyColony("colony.tsrs");
    const std::string bytes = TempDir::Read(colony);
    RunBatch(colony);
    EXPECT_TRUE(UiScript::Log().empty()) << "no box on success";
    EXPECT_FALSE(frmMain->Visible());
    EXPECT_EQ(FilesIn(dir_.Path()), (std::vector<std::string>{"colony.tsrs", "colony.tsrs.jpeg"}));
    EXPECT_EQ(TempDir::Read(colony), bytes);
    const auto header = ReadHeader(colony + ".jpeg");
    ASSERT_TRUE(header);
    EXPECT_EQ(header->width, frmMain->Width());
    EXPECT_EQ(header->height, frmMain->Height());
}

// The picture must not replace the colony file it shows.
TEST_F(ScreenshotTest, BatchModeKeepsAColonyFileNamedJpeg)
{
    const std::string colony = CopyColony("colony.jpeg");
    const std::string bytes = TempDir::Read(colony);
    RunBatch(colony);
    EXPECT_TRUE(UiScript::Log().empty());
    EXPECT_FALSE(frmMain->Visible());
    EXPECT_EQ(TempDir::Read(colony), bytes);
    EXPECT_EQ(FilesIn(dir_.Path()), (std::vector<std::string>{"colony.jpeg", "colony.jpeg.jpeg"}));
    EXPECT_TRUE(ReadHeader(colony + ".jpeg"));
}

// A picture that cannot be written: the failure message with the colony
// file's name, and once it is confirmed the window still closes.
TEST_F(ScreenshotTest, BatchModeFailureReportsAndStillCloses)
{
    const std::string colony = CopyColony("colony.tsrs");
    fs::create_directory(colony + ".jpeg");  // a folder where the picture would go
    RunBatch(colony);
    ASSERT_EQ(Kinds(), std::vector<std::string>{"ShowMessage"});
    EXPECT_EQ(UiScript::Log()[0].text, Failure(colony));
    EXPECT_FALSE(frmMain->Visible());
    EXPECT_EQ(FilesIn(dir_.Path()), std::vector<std::string>{"colony.tsrs"}) << "no temporary file is left";
}

// The super-user acting as `user` until it goes out of scope.
struct EffectiveUser {
    explicit EffectiveUser(uid_t user) : taken(setegid(user) == 0 && seteuid(user) == 0) {}
    ~EffectiveUser()
    {
        if (seteuid(0) != 0 || setegid(0) != 0) std::abort();
    }
    bool taken;
};

// The picture's name in a sticky folder anyone may write to, where
// another user planted a link of that name to a private file of the saver:
// the link is not followed, the failure message shows, and the file stays
// as it was; for the super-user and an ordinary user alike.
TEST_F(ScreenshotTest, BatchModeRefusesALinkAnotherUserPlanted)
{
    if (geteuid() != 0) GTEST_SKIP() << "needs the super-user to play three users";
    constexpr uid_t kAnotherUser = 4242;
    for (const bool asRoot : {true, false}) {
        TempDir dir;
        chmod(dir.Path().c_str(), 0755);
        const uid_t saver = asRoot ? 0 : kOrdinaryUser;
        const std::string shared = dir / "geteilt";
        const std::string own = dir / "privat";
        fs::create_directory(shared);
        fs::create_directory(own);
        chmod(shared.c_str(), 01777);
        const std::string colony = shared + "/colony.tsrs";
        fs::copy_file(Fixture("class2.tsrs"), colony);
        chmod(colony.c_str(), 0644);
        const std::string secret = own + "/geheim";
        dir.Write("privat/geheim", "geheim\r\n");
        chmod(secret.c_str(), 0600);
        ASSERT_EQ(chown(own.c_str(), saver, saver), 0);
        ASSERT_EQ(chown(secret.c_str(), saver, saver), 0);
        fs::create_symlink(secret, colony + ".jpeg");
        ASSERT_EQ(lchown((colony + ".jpeg").c_str(), kAnotherUser, kAnotherUser), 0);

        // The ordinary user saves as its effective user, within this
        // process: a forked copy of it would miss the threads that Qt's
        // picture conversion waits for.
        frmMain->Show();
        UiScript::Reset();
        frmMain->tmStartup->SetEnabled(true);
        {
            const EffectiveUser as(saver);
            ASSERT_TRUE(as.taken) << "cannot become user " << saver;
            RunBatch(colony);
        }
        ASSERT_EQ(Kinds(), std::vector<std::string>{"ShowMessage"}) << asRoot;
        EXPECT_EQ(UiScript::Log()[0].text, Failure(colony)) << asRoot;
        EXPECT_FALSE(frmMain->Visible()) << asRoot;
        EXPECT_EQ(TempDir::Read(secret), "geheim\r\n") << asRoot;
        EXPECT_TRUE(fs::is_symlink(colony + ".jpeg")) << asRoot;
        EXPECT_EQ(fs::read_symlink(colony + ".jpeg"), secret) << asRoot;
        EXPECT_EQ(std::distance(fs::directory_iterator(shared), {}), 2) << "nothing else was written";
    }
}

// ---------------------------------------------------------------- the picture

// The window's outer size, which changes with the planet type.
TEST_F(ScreenshotTest, PictureHasTheWindowsOuterSize)
{
    graphic.NewPlan(kStandardPlanet);
    SaveScreenshot(dir_.File("standard"), false);
    graphic.NewPlan(kLargeAsteroidField);
    SaveScreenshot(dir_.File("asteroids"), false);

    const auto standard = ReadHeader(dir_ / "standard.jpeg");
    const auto asteroids = ReadHeader(dir_ / "asteroids.jpeg");
    ASSERT_TRUE(standard && asteroids);
    EXPECT_EQ(standard->width, 760);
    EXPECT_EQ(standard->height, 756);
    EXPECT_EQ(asteroids->width, frmMain->Width());
    EXPECT_EQ(asteroids->height, frmMain->Height());
    EXPECT_LT(asteroids->width * asteroids->height, standard->width * standard->height);
}

// A baseline JFIF file in colour with libjpeg's quality-90 tables.
TEST_F(ScreenshotTest, PictureIsABaselineColourJpegAtQuality90)
{
    PlanWithBuilding();
    SaveScreenshot(dir_.File("plan"), false);
    const auto header = ReadHeader(dir_ / "plan.jpeg");
    ASSERT_TRUE(header);
    EXPECT_EQ(header->components, 3);
    EXPECT_EQ(header->colorSpace, JCS_YCbCr);
    EXPECT_FALSE(header->progressive);
    EXPECT_FALSE(header->arithmetic);
    EXPECT_EQ(header->precision, 8);
    EXPECT_TRUE(header->jfif);
    EXPECT_EQ(header->quantTables, Quality90Tables());
}

// From top to bottom: the classic frame, the navy title bar with the
// caption in white, the menu bar, the black client area.
TEST_F(ScreenshotTest, PictureShowsFrameTitleBarMenuBarAndClientArea)
{
    PlanWithBuilding();
    const TBitmap shot = CaptureWindow(*frmMain);
    ASSERT_EQ(shot.Width(), frmMain->Width());
    ASSERT_EQ(shot.Height(), frmMain->Height());
    const int border = TFrameMetrics::Border;
    const int menuTop = border + TFrameMetrics::TitleBar;
    const int clientTop = menuTop + TFrameMetrics::MenuBar;

    EXPECT_TRUE(Near(At(shot, 2, shot.Height() / 2), kFace, 0)) << "the frame's face";
    EXPECT_TRUE(Near(At(shot, border, border + 10), kCaptionNavy, 2)) << Show(At(shot, border, border + 10));
    int white = 0;
    for (int x = border; x < border + 150; ++x)
        for (int y = border; y < menuTop; ++y) white += Near(At(shot, x, y), {255, 255, 255}, 55) ? 1 : 0;
    EXPECT_GT(white, 50) << "the caption in white";
    const Rgb menu = At(shot, shot.Width() - border - 10, menuTop + TFrameMetrics::MenuBar / 2);
    EXPECT_GT(menu.r + menu.g + menu.b, 3 * 150) << "a light menu bar " << Show(menu);
    EXPECT_TRUE(Near(At(shot, shot.Width() - border - 5, clientTop + 3), {0, 0, 0}, 0)) << "the black client area";

    // The same in the written file, within what JPEG keeps of it.
    SaveScreenshot(dir_.File("plan"), false);
    const QImage picture(QString::fromStdString(dir_ / "plan.jpeg"));
    ASSERT_EQ(picture.size(), QSize(shot.Width(), shot.Height()));
    const int right = shot.Width() - 24;
    for (const auto& [x, y] : {std::pair{shot.Width() / 2, border + 10}, std::pair{right, menuTop + 10},
                               std::pair{right, clientTop + 9}})
        EXPECT_TRUE(Near(At(picture, x, y), At(shot, x, y), 24))
            << x << ", " << y << ": " << Show(At(picture, x, y)) << " for " << Show(At(shot, x, y));
    const Rgb title = At(picture, shot.Width() / 2, border + 10);
    EXPECT_GT(title.b, title.r + 60) << "a blue title bar " << Show(title);
}

// The picture shows the plan as it is, without waiting for the window to
// repaint.
TEST_F(ScreenshotTest, PictureShowsTheCurrentPlan)
{
    graphic.NewPlan(kStandardPlanet);
    const TBitmap before = CaptureWindow(*frmMain);
    actPlan.selection = Selection{0, 0, true};
    actPlan.selection.Build(0);
    const TBitmap after = CaptureWindow(*frmMain);
    int changed = 0;
    // The first surface field lies near the top left of the box "Oberfläche".
    const int left = TFrameMetrics::Border, top = TFrameMetrics::Border + TFrameMetrics::TitleBar + TFrameMetrics::MenuBar;
    for (int x = left; x < left + 80; ++x)
        for (int y = top; y < top + 80; ++y) changed += before.Pixel(x, y) != after.Pixel(x, y) ? 1 : 0;
    EXPECT_GT(changed, 100);
}

// ---------------------------------------------------------------- the JPEG picture

TEST_F(ScreenshotTest, EmptyPictureIsAnError)
{
    TJPEGImage jpeg;
    jpeg.Assign(TBitmap());
    EXPECT_THROW(jpeg.SaveToFile(dir_.File("empty.jpeg")), EInvalidGraphic);
    EXPECT_TRUE(FilesIn(dir_.Path()).empty());
}

TEST_F(ScreenshotTest, JpegKeepsTheBitmapsColours)
{
    TBitmap bitmap;
    bitmap.SetWidth(40);
    bitmap.SetHeight(24);
    bitmap.Image().fill(QColor(200, 30, 40));
    TJPEGImage jpeg;
    jpeg.Assign(bitmap);
    EXPECT_EQ(jpeg.Width(), 40);
    EXPECT_EQ(jpeg.Height(), 24);
    const std::string file = dir_.Write("red.jpeg", "old");
    jpeg.SaveToFile(FilePath::FromOsBytes(file));
    const QImage back(QString::fromStdString(file));
    ASSERT_EQ(back.size(), QSize(40, 24));
    EXPECT_TRUE(Near(At(back, 20, 12), {200, 30, 40}, 6)) << Show(At(back, 20, 12));
}

}  // namespace

PLANNER_TEST_MAIN()
