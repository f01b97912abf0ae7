// The field display: the image lists and icons filled at start-up, the
// field pictures (frame and content, Tags, overlays, hints, building
// pictures) and the new plan with its window layout and "Neu" handlers.
// Each test runs on a fresh main window with the sample catalogue; tests
// about missing or odd pictures work on a copy of the sample folder.
#include <gif_lib.h>
#include <gtest/gtest.h>

#include <QAccessible>
#include <QApplication>
#include <QMouseEvent>
#include <QPointer>
#include <QThread>
#include <QWidget>
#include <algorithm>
#include <climits>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <stdexcept>
#include <string>
#include <vector>

#include "PictureMatch.h"
#include "PlannerWindowFixture.h"
#include "TempDir.h"
#include "catalogue/Info.h"
#include "plan/CatalogueIndex.h"
#include "planner/Graphic.h"

namespace fs = std::filesystem;

namespace {

// ---------------------------------------------------------------- helpers

// Palette: 0 red, 1 green, 2 blue, 3 black.
constexpr TColor kRed = 0x0000FF, kGreen = 0x00FF00, kBlue = 0xFF0000, kBlack = 0x000000;

// A one-frame GIF of w x h pixels in palette colour `fill`, with the given
// pixels set to other palette colours.
struct Dot {
    int x, y;
    unsigned char index;
};
// Builds a w x h pixel buffer, then writes it as a GIF89 with a four-entry global colour map and
// one full-size image. It throws std::runtime_error when the file cannot be opened, so a test
// never goes on against a picture it did not write.
void WriteGif(const std::string& file, int w, int h, unsigned char fill, const std::vector<Dot>& dots)
{
    // Every pixel starts at `fill`. The buffer is row-major, so pixel (x, y) sits at y*w + x: in a
    // 40-wide picture (31, 0) is index 31 and (0, 31) is index 1240. Each dot must lie inside w x
    // h because its position is used directly as an index.
    std::vector<GifPixelType> pixels(static_cast<size_t>(w * h), fill);
    for (const Dot& d : dots) pixels[static_cast<size_t>(d.y * w + d.x)] = d.index;
    int error = 0;
    // false means an existing file is not refused, so a test can overwrite a copied sample picture
    // in place.
    GifFileType* gif = EGifOpenFileName(file.c_str(), false, &error);
    if (!gif) throw std::runtime_error("cannot write GIF " + file);
    // RGB entries in palette order. Read back through the BGR TColor order they compare equal to
    // kRed, kGreen, kBlue and kBlack.
    const GifColorType colours[4] = {{255, 0, 0}, {0, 255, 0}, {0, 0, 255}, {0, 0, 0}};
    ColorMapObject* map = GifMakeMapObject(4, colours);
    // true selects the GIF89 signature.
    EGifSetGifVersion(gif, true);
    // A colour resolution of 2 bits covers the four map entries; background index 0.
    EGifPutScreenDesc(gif, w, h, 2, 0, map);
    // One non-interlaced image at (0, 0) covering the whole screen, with no local map, so the
    // global map applies.
    EGifPutImageDesc(gif, 0, 0, w, h, false, nullptr);
    // Row y starts w pixels after row y - 1 in the buffer.
    for (int y = 0; y < h; ++y) EGifPutLine(gif, pixels.data() + static_cast<size_t>(y * w), w);
    GifFreeMapObject(map);
    // Closing writes the GIF trailer and releases `gif`.
    EGifCloseFile(gif, &error);
}

// Both helpers index column first, then row, and return references into the active plan. A redraw
// that replaces a cell's pictures is therefore seen through the same reference.
PictureCell& SurfaceCell(int c, int r) { return actPlan.pictures.surface[c][r]; }
PictureCell& OrbitCell(int c, int r) { return actPlan.pictures.orbit[c][r]; }

// The picture controls placed in a group box.
std::vector<TImage*> PicturesIn(TWinControl* box)
{
    // Keeps the box's own control order. The tests read a later index as lying above an earlier
    // one.
    std::vector<TImage*> pictures;
    for (int i = 0; i < box->ControlCount(); ++i)
        if (auto* image = dynamic_cast<TImage*>(box->Controls(i))) pictures.push_back(image);
    return pictures;
}

int CountImagesOwnedByTheWindow()
{
    // Counts every TImage the main window owns, including the people and resource icons, not only
    // field pictures. Tests compare the count before and after an action to see that replaced
    // pictures were released.
    int count = 0;
    for (TComponent* c : frmMain->Components())
        if (dynamic_cast<TImage*>(c)) ++count;
    return count;
}

// The first building that field type t allows, -1 when none.
int AllowedBuilding(int t, int from = 0)
{
    // Scans canBuild from `from` upward and returns the first building index whose flag is set.
    for (int b = from; b < kBuildingCount; ++b)
        if (info.field[t].canBuild[static_cast<size_t>(b)]) return b;
    return -1;
}

// Used for gtest messages so that catalogue names print as UTF-8.
std::string Utf8(const AnsiString& text) { return ToUtf8(text); }

// Delivers pending events, such as an animation start or a deferred delete, before a check reads
// the widgets.
void Settle() { QApplication::processEvents(); }

// A press and release of `button` at `at` in the widget.
void Click(QWidget* w, Qt::MouseButton button, QPoint at)
{
    // The press carries both the local and the global position. The buttons mask holds the pressed
    // button.
    QMouseEvent press(QEvent::MouseButtonPress, at, w->mapToGlobal(at), button, button, Qt::NoModifier);
    QApplication::sendEvent(w, &press);
    // On release the button is no longer held, so the buttons mask is Qt::NoButton.
    QMouseEvent release(QEvent::MouseButtonRelease, at, w->mapToGlobal(at), button, Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(w, &release);
}

int CountShown(const char* kind)
{
    // UiScript records each box or menu instead of showing it. This counts the records of one
    // kind, such as "Error", "Popup" or "MessageBox".
    const auto& log = UiScript::Log();
    return static_cast<int>(
        std::count_if(log.begin(), log.end(), [&](const UiScript::Shown& s) { return s.kind == kind; }));
}

// ---------------------------------------------------------------- fixtures

class FieldDisplay : public PlannerWindowTest {
protected:
    void SetUp() override
    {
        PlannerWindowTest::SetUp();
        // Each test starts without a plan, so the first "Neu" has nothing to protect and asks no
        // question.
        planExists = false;
    }
    void TearDown() override
    {
        PlannerWindowTest::TearDown();
        // Some tests point the program file at a copy or another folder. Restoring it keeps the
        // next test on the sample folder.
        SetExeName(SamplePlannerFile());
    }

    // The start-up's two loaders on the sample pictures.
    static void LoadPictures()
    {
        // Same order as the start-up step: image lists first, then icons.
        graphic.LoadImageLists();
        graphic.LoadIcons();
    }
};

// The same, with the program file pointed at a copy of the sample folder
// that a test may change before it loads the pictures.
class CopiedImages : public FieldDisplay {
protected:
    void SetUp() override
    {
        FieldDisplay::SetUp();
        // Only the three catalogue files and the images folder are copied. No planner file is
        // needed: the exe name given below only decides the folder that pictures and catalogue are
        // read from.
        for (const char* file : {"planets.tsr", "buildings.tsr", "ressources.tsr"})
            fs::copy_file(fs::path(ORVALIS_BIN_DIR) / file, dir / file);
        fs::copy(fs::path(ORVALIS_BIN_DIR) / "images", dir / "images", fs::copy_options::recursive);
        // From here on ProgramFolder() resolves to the copy, so removing or rewriting a picture
        // there affects only this test.
        SetExeName(dir.File("planner"));
    }
    // A picture of the copy, by its path below "images" ("/" separated).
    std::string Image(const std::string& name) const { return dir / ("images/" + name); }
    // An ASSERT inside a void helper ends only this helper; the calling test goes on after a
    // failed removal.
    void Remove(const std::string& name) const { ASSERT_TRUE(fs::remove(Image(name))) << name; }
    static std::string Folder(const AnsiString& catalogueFolder)
    {
        // Joining onto an empty FilePath turns a catalogue folder, written with backslashes, into
        // its OS byte form. The result can then be appended to the "/"-separated names Image()
        // takes.
        return FilePath().Join(catalogueFolder).OsBytes();
    }

    TempDir dir;
};

}  // namespace

// ================================================================ image lists

TEST_F(FieldDisplay, AllPicturesFillTheThreeListsAndTheNeuItems)
{
    // Only the lists are loaded here; the icons play no part in these counts.
    graphic.LoadImageLists();
    TfrmMain* f = frmMain;
    // Ten planet icons, fifteen field types and eight overlays.
    EXPECT_EQ(f->imlPlanets->Count(), 10);
    EXPECT_EQ(f->imlFields->Count(), 15);
    EXPECT_EQ(f->imlOthers->Count(), 8);
    // Width * 1000 + Height packs both sizes into one number: 16016 is 16 x 16, 32032 is 32 x 32
    // and 34034 is 34 x 34.
    for (const TBitmap& b : f->imlPlanets->Images) EXPECT_EQ(b.Width() * 1000 + b.Height(), 16016);
    for (const TBitmap& b : f->imlFields->Images) EXPECT_EQ(b.Width() * 1000 + b.Height(), 32032);
    for (const TBitmap& b : f->imlOthers->Images) EXPECT_EQ(b.Width() * 1000 + b.Height(), 34034);
    ASSERT_EQ(f->Neu1->Count(), 10);
    // The ten "Neu" items are in planet order, so item p shows planet p's icon.
    for (int p = 0; p < 10; ++p) EXPECT_EQ(f->Neu1->Items(p)->ImageIndex(), p);

    // Each image is the picture of its path, in the order the lists are filled.
    const auto expect = [](const TImageList* list, int index, const AnsiString& name) {
        TGIFImage gif;
        gif.LoadFromFile(ProgramFolder().Join("images\\" + name));
        TBitmap bitmap;
        bitmap.Assign(gif);
        // Sizing after Assign reproduces what the lists do to odd-sized pictures. The
        // copied-folder tests below check this: a larger picture is cut and a smaller one is
        // padded.
        bitmap.SetWidth(list->Width);
        bitmap.SetHeight(list->Height);
        EXPECT_TRUE(SamePixels(list->Images[static_cast<size_t>(index)], bitmap)) << Utf8(name);
    };
    for (int p = 0; p < 10; ++p) expect(f->imlPlanets, p, info.planet[p].image);
    // A field type's picture is "0.gif" inside that type's folder.
    for (int t = 0; t < 15; ++t) expect(f->imlFields, t, info.field[t].image + "\\0.gif");
    // The overlay files are added in this fixed order, which gives imlOthers indices 0 to 7.
    const char* overlays[] = {"a.gif", "ab.gif", "as.gif", "abs.gif", "i.gif", "ib.gif", "is.gif", "ibs.gif"};
    for (int i = 0; i < 8; ++i) expect(f->imlOthers, i, overlays[i]);
    // Loading the sample pictures shows no box at all.
    EXPECT_TRUE(UiScript::Log().empty());
}

TEST_F(CopiedImages, LargerFieldPictureIsCutToItsTopLeft)
{
    // Field type 0 ("m\1"): 40 x 40 green, marks at the corners of the
    // top-left 32 x 32 and just outside it.
    WriteGif(Image(Folder(info.field[0].image) + "/0.gif"), 40, 40, 1,
             {{0, 0, 2}, {31, 0, 0}, {0, 31, 3}, {31, 31, 2}, {32, 32, 0}, {35, 5, 0}});
    // Field type 0 is the first picture of imlFields. The list keeps only x, y < 32, so the marks
    // at (32, 32) and (35, 5) must not appear and the centre stays the green fill.
    graphic.LoadImageLists();
    ASSERT_EQ(frmMain->imlFields->Count(), 15);
    const TBitmap& b = frmMain->imlFields->Images[0];
    ASSERT_EQ(b.Width(), 32);
    ASSERT_EQ(b.Height(), 32);
    EXPECT_EQ(b.Pixel(0, 0), kBlue);
    EXPECT_EQ(b.Pixel(31, 0), kRed);
    EXPECT_EQ(b.Pixel(0, 31), kBlack);
    EXPECT_EQ(b.Pixel(31, 31), kBlue);
    EXPECT_EQ(b.Pixel(16, 16), kGreen);
}

TEST_F(CopiedImages, SmallerFramePictureIsPaddedWhiteAtRightAndBottom)
{
    // "a.gif" is imlOthers index 0. It is written as 30 x 30 green, with blue at (0, 0) and red at
    // (29, 29).
    WriteGif(Image("a.gif"), 30, 30, 1, {{0, 0, 2}, {29, 29, 0}});
    graphic.LoadImageLists();
    ASSERT_EQ(frmMain->imlOthers->Count(), 8);
    const TBitmap& b = frmMain->imlOthers->Images[0];
    ASSERT_EQ(b.Width(), 34);
    ASSERT_EQ(b.Height(), 34);
    EXPECT_EQ(b.Pixel(0, 0), kBlue);
    EXPECT_EQ(b.Pixel(15, 15), kGreen);
    EXPECT_EQ(b.Pixel(29, 29), kRed);
    // Columns and rows 30 to 33 of the 34 x 34 bitmap lie outside the 30 x 30 picture; both
    // strips, the right one and the bottom one, must be white.
    for (int i = 0; i < 34; ++i) {
        for (int strip = 30; strip < 34; ++strip) {
            EXPECT_EQ(b.Pixel(strip, i), clWhite) << strip << "," << i;
            EXPECT_EQ(b.Pixel(i, strip), clWhite) << i << "," << strip;
        }
    }
}

TEST_F(CopiedImages, MissingFieldTypeZeroStopsSilentlyAndTheStartupGoesOn)
{
    // Field type 0 is the first field picture. Loading stops at the first missing picture, so
    // imlFields and imlOthers stay empty while the planet list, filled earlier, is complete.
    Remove(Folder(info.field[0].image) + "/0.gif");
    EXPECT_NO_THROW(graphic.LoadImageLists());
    EXPECT_EQ(frmMain->imlPlanets->Count(), 10);
    EXPECT_EQ(frmMain->imlFields->Count(), 0);
    EXPECT_EQ(frmMain->imlOthers->Count(), 0);
    for (int p = 0; p < 10; ++p) EXPECT_EQ(frmMain->Neu1->Items(p)->ImageIndex(), p);
    EXPECT_TRUE(UiScript::Log().empty()) << "no message";

    // The whole start-up step: the icons are loaded after it, no box.
    frmMain->tmStartupTimer(frmMain->tmStartup);
    EXPECT_NE(frmMain->imgFree->Gif(), nullptr);
    // Seventeen rows: one per resource (16) plus the credits row.
    ASSERT_EQ(graphic.resourceIcons.size(), 17u);
    EXPECT_NE(graphic.resourceIcons[16][1]->Gif(), nullptr);
    EXPECT_TRUE(UiScript::Log().empty());

    // A plan still draws every field, without field and frame pictures.
    graphic.NewPlan(0);
    const PictureCell& cell = SurfaceCell(0, 0);
    ASSERT_NE(cell[kFramePicture], nullptr);
    ASSERT_NE(cell[kContentPicture], nullptr);
    EXPECT_EQ(cell[kFramePicture]->Bitmap(), nullptr);
    EXPECT_EQ(cell[kContentPicture]->Bitmap(), nullptr);
    // Surface field (0, 0): 10000 marks the surface, and column 0, row 0 add nothing.
    EXPECT_EQ(cell[kContentPicture]->Tag, 10000);
    EXPECT_EQ(cell[kContentPicture]->Hint(), info.field[info.planet[0].surface[0][0]].name);
}

TEST_F(CopiedImages, MissingLastOverlayLacksOnlyIndexSeven)
{
    // "ibs.gif" is the last overlay, so everything before it loads and only index 7 is lacking.
    Remove("ibs.gif");
    graphic.LoadImageLists();
    EXPECT_EQ(frmMain->imlPlanets->Count(), 10);
    EXPECT_EQ(frmMain->imlFields->Count(), 15);
    EXPECT_EQ(frmMain->imlOthers->Count(), 7);
    EXPECT_TRUE(UiScript::Log().empty());
}

TEST_F(CopiedImages, MissingPlanetIconLeavesTheLaterNeuItemsWithoutImage)
{
    // Planets 0 to 2 load. The stop at planet 3 also means the field and overlay lists are never
    // started.
    Remove(Folder(info.planet[3].image));
    graphic.LoadImageLists();
    EXPECT_EQ(frmMain->imlPlanets->Count(), 3);
    EXPECT_EQ(frmMain->imlFields->Count(), 0);
    EXPECT_EQ(frmMain->imlOthers->Count(), 0);
    // Items whose planet icon was never added get ImageIndex -1, not a wrong picture.
    for (int p = 0; p < 10; ++p) EXPECT_EQ(frmMain->Neu1->Items(p)->ImageIndex(), p < 3 ? p : -1) << p;
}

TEST_F(CopiedImages, UnreadableGifCountsAsMissing)
{
    // A file with a GIF header but no valid data. "as.gif" is overlay index 2, so loading stops
    // after indices 0 and 1.
    std::ofstream(Image("as.gif"), std::ios::binary | std::ios::trunc) << "GIF89a but not really";
    graphic.LoadImageLists();
    EXPECT_EQ(frmMain->imlOthers->Count(), 2);
    EXPECT_TRUE(UiScript::Log().empty());
}

TEST_F(FieldDisplay, AddGifRaisesForAMissingFile)
{
    TImageList list(16, 16);
    // AddGif raises EFOpenError for a missing file and leaves the list unchanged.
    EXPECT_THROW(graphic.AddGif(ProgramFolder().Join("images\\fehlt.gif"), &list, 16), EFOpenError);
    EXPECT_EQ(list.Count(), 0);
}

// ================================================================ icons

// ================================================================ program folder

// The planner in a folder whose name holds CJK and Cyrillic letters reads
// its catalogue there and takes every picture from there.
TEST_F(FieldDisplay, ProgramFolderNamedInAnyScriptHoldsTheCatalogueAndThePictures)
{
    TempDir dir;
    // A folder name mixing CJK, Cyrillic and spaces checks that paths keep their bytes from
    // catalogue to picture.
    const std::string folder = dir / "日本 程序 иван/";
    fs::create_directory(folder);
    for (const char* file : {"planets.tsr", "buildings.tsr", "ressources.tsr"})
        fs::copy_file(fs::path(ORVALIS_BIN_DIR) / file, folder + file);
    // A directory symlink stands in for the images folder, so pictures are read through the new
    // folder name without being copied.
    fs::create_directory_symlink(fs::path(ORVALIS_BIN_DIR) / "images", folder + "images");
    SetExeName(FilePath::FromOsBytes(folder + "planner"));
    // The window is rebuilt because its constructor reads the catalogue from the program folder,
    // which has just changed.
    delete frmMain;
    frmMain = new TfrmMain(nullptr);  // reads the catalogue
    // With the real start-up timer off, only this test's own LoadPictures call reads the pictures.
    frmMain->tmStartup->SetEnabled(false);

    LoadPictures();
    EXPECT_EQ(frmMain->imlPlanets->Count(), 10);
    EXPECT_EQ(frmMain->imlFields->Count(), 15);
    EXPECT_EQ(frmMain->imlOthers->Count(), 8);
    ASSERT_NE(frmMain->imgFree->Gif(), nullptr);
    EXPECT_EQ(frmMain->imgFree->Gif()->FileName(), FilePath::FromOsBytes(folder + "images/bev/max.gif"));
    // Credits is the last icon read, so a picture here means the whole icon step went through the
    // non-Latin path.
    ASSERT_NE(graphic.resourceIcons[16][1]->Gif(), nullptr) << "the last icon was read";

    graphic.NewPlan(0);
    const int b = AllowedBuilding(Surface(0, 0).fieldType);
    Place(Surface(0, 0), b, true);
    graphic.DrawBuilding(0, 0, b, true);
    ASSERT_NE(SurfaceCell(0, 0)[kContentPicture]->Gif(), nullptr);
    // rfind(prefix, 0) == 0 is a starts-with test: the building picture must come from the
    // non-Latin folder's images.
    EXPECT_EQ(SurfaceCell(0, 0)[kContentPicture]->Gif()->FileName().OsBytes().rfind(folder + "images/", 0), 0u);
    EXPECT_TRUE(UiScript::Log().empty());
}

TEST_F(FieldDisplay, IconsAreLoadedAndPlacedBesideTheirRows)
{
    LoadPictures();
    TfrmMain* f = frmMain;
    // The people images size themselves to their picture; imgLager and
    // imgEps keep 17 x 17.
    for (TImage* image : {f->imgFree, f->imgGrenze, f->imgWork, f->imgWorkless, f->imgOeko, f->imgHolo,
                          f->imgStudy, f->imgSoldier}) {
        SCOPED_TRACE(image->Name);
        ASSERT_NE(image->Gif(), nullptr);
        // These eight images take their size from their picture.
        EXPECT_EQ(image->Width(), image->Gif()->Width());
        EXPECT_EQ(image->Height(), image->Gif()->Height());
    }
    EXPECT_TRUE(f->imgFree->Gif()->FileName().OsBytes().ends_with("images/bev/max.gif"));
    EXPECT_TRUE(f->imgSoldier->Gif()->FileName().OsBytes().ends_with("images/bev/soldat.gif"));
    for (TImage* image : {f->imgLager, f->imgEps}) {
        ASSERT_NE(image->Gif(), nullptr) << image->Name;
        // imgLager and imgEps keep their 17 x 17 even though a picture is loaded into them.
        EXPECT_EQ(image->Width(), 17);
        EXPECT_EQ(image->Height(), 17);
    }
    EXPECT_TRUE(f->imgLager->Gif()->FileName().OsBytes().ends_with("images/w/30.gif"));
    EXPECT_TRUE(f->imgEps->Gif()->FileName().OsBytes().ends_with("images/b/beamfrom_o.gif"));

    const auto& icons = graphic.resourceIcons;
    ASSERT_EQ(icons.size(), 17u);
    for (int r = 0; r < 16; ++r) {
        SCOPED_TRACE(r);
        // Each resource row holds two pictures: index 0 in grpTick and index 1 in grpGesRess.
        ASSERT_EQ(icons[r].size(), 2u);
        TImage* tick = icons[r][0];
        TImage* cost = icons[r][1];
        ASSERT_NE(tick, nullptr);
        ASSERT_NE(cost, nullptr);
        EXPECT_EQ(tick->Owner(), f);
        EXPECT_EQ(tick->Parent(), f->grpTick);
        EXPECT_EQ(cost->Parent(), f->grpGesRess);
        // Rows are 16 pixels apart. Tick icons start at top 64 and cost icons at top 48, so
        // resource 2 has its tick icon at 96 and its cost icon at 80.
        EXPECT_EQ((TRect{tick->Left(), tick->Top(), tick->Left() + tick->Width(), tick->Top() + tick->Height()}),
                  (TRect{10, 64 + 16 * r, 26, 80 + 16 * r}));
        EXPECT_EQ((TRect{cost->Left(), cost->Top(), cost->Left() + cost->Width(), cost->Top() + cost->Height()}),
                  (TRect{10, 48 + 16 * r, 26, 64 + 16 * r}));
        ASSERT_NE(tick->Gif(), nullptr);
        ASSERT_NE(cost->Gif(), nullptr);
        EXPECT_EQ(tick->Gif()->FileName(), ProgramFolder().Join("images\\" + info.ressource[r].image));
        // Both icons of a resource show the same catalogue picture.
        EXPECT_EQ(cost->Gif()->FileName(), tick->Gif()->FileName());
        EXPECT_TRUE(tick->Visible());
    }
    ASSERT_EQ(icons[16].size(), 2u);
    // The credits row has no grpTick icon.
    EXPECT_EQ(icons[16][0], nullptr);
    TImage* credits = icons[16][1];
    ASSERT_NE(credits, nullptr);
    EXPECT_EQ(credits->Parent(), f->grpGesRess);
    EXPECT_EQ(credits->Left(), 10);
    // Credits continues the cost column: 48 + 16 * 16 = 304.
    EXPECT_EQ(credits->Top(), 304);
    EXPECT_EQ(credits->Width(), 16);
    EXPECT_EQ(credits->Height(), 16);
    ASSERT_NE(credits->Gif(), nullptr);
    EXPECT_TRUE(credits->Gif()->FileName().OsBytes().ends_with("images/w/31.gif"));
    EXPECT_TRUE(UiScript::Log().empty());
}

TEST_F(CopiedImages, MissingCreditsIconRaisesAfterEveryOtherIcon)
{
    // Every other icon is read before credits, so this test checks how far loading got before the
    // error.
    Remove("w/31.gif");
    graphic.LoadImageLists();
    try {
        graphic.LoadIcons();
        FAIL() << "no error";
    } catch (const EFOpenError& e) {
        // The error message names the missing file.
        EXPECT_NE(e.Message.Utf8().find("31.gif"), std::string::npos) << e.Message;
    }
    TfrmMain* f = frmMain;
    for (TImage* image : {f->imgFree, f->imgGrenze, f->imgWork, f->imgWorkless, f->imgOeko, f->imgHolo,
                          f->imgStudy, f->imgSoldier, f->imgLager, f->imgEps})
        EXPECT_NE(image->Gif(), nullptr) << image->Name;
    const auto& icons = graphic.resourceIcons;
    ASSERT_EQ(icons.size(), 17u);
    for (int r = 0; r < 16; ++r) {
        ASSERT_EQ(icons[r].size(), 2u);
        EXPECT_NE(icons[r][0]->Gif(), nullptr) << r;
        EXPECT_NE(icons[r][1]->Gif(), nullptr) << r;
    }
    // The credits picture exists but shows nothing.
    ASSERT_EQ(icons[16].size(), 2u);
    EXPECT_EQ(icons[16][0], nullptr);
    ASSERT_NE(icons[16][1], nullptr);
    // The credits TImage is created before its picture is loaded. When the load fails, the image
    // stays in place with neither a GIF nor a bitmap.
    EXPECT_EQ(icons[16][1]->Gif(), nullptr);
    EXPECT_EQ(icons[16][1]->Bitmap(), nullptr);
}

TEST_F(CopiedImages, MissingIconEndsTheStartupStepWithTheErrorBoxBeforeTheCommandLine)
{
    Remove("w/31.gif");
    // A colony file on the command line: the step must end before it.
    SetCommandLine(std::vector<FilePath>{dir.File("planner"), dir.File("plan.tsrs")});
    frmMain->Show();
    frmMain->tmStartup->SetEnabled(true);
    // The real timer: its error goes to the default error box.
    for (int i = 0; i < 500 && frmMain->tmStartup->Enabled(); ++i) {
        QApplication::processEvents(QEventLoop::AllEvents, 10);
        QThread::msleep(2);
    }
    Settle();
    ASSERT_FALSE(frmMain->tmStartup->Enabled());
    // The failure reaches the user exactly once, through the default error box.
    ASSERT_EQ(CountShown("Error"), 1);
    const auto& log = UiScript::Log();
    const auto error = std::find_if(log.begin(), log.end(), [](const UiScript::Shown& s) { return s.kind == "Error"; });
    EXPECT_NE(error->text.Utf8().find("31.gif"), std::string::npos) << error->text;
    // planetType -1 means no plan was made.
    EXPECT_EQ(actPlan.planetType, -1) << "the colony file was not opened";
    EXPECT_FALSE(planExists);
}

TEST_F(CopiedImages, MissingResourceIconStopsTheIconsFromThatResourceOn)
{
    // Resources 0 to 4 load fully before resource 5's picture is missing.
    Remove(Folder(info.ressource[5].image));
    graphic.LoadImageLists();
    EXPECT_THROW(graphic.LoadIcons(), EFOpenError);
    const auto& icons = graphic.resourceIcons;
    ASSERT_EQ(icons.size(), 17u);
    for (int r = 0; r < 5; ++r) {
        ASSERT_EQ(icons[r].size(), 2u);
        EXPECT_NE(icons[r][0]->Gif(), nullptr) << r;
        EXPECT_NE(icons[r][1]->Gif(), nullptr) << r;
    }
    // From resource 5 on nothing shows: 5's grpTick picture exists without
    // picture, its grpGesRess picture was never made; no credits icon.
    int shown = 0;
    // No icon from resource 5 onward, credits included, carries a picture.
    for (int r = 5; r < 17; ++r)
        for (TImage* image : icons[r])
            if (image && (image->Gif() || image->Bitmap())) ++shown;
    EXPECT_EQ(shown, 0);
    for (TImage* image : PicturesIn(frmMain->grpGesRess)) EXPECT_NE(image, nullptr);
    EXPECT_EQ(static_cast<int>(PicturesIn(frmMain->grpGesRess).size()), 5);
    // The tick picture of resource 5 exists because it is created before its load fails, while its
    // cost picture never is. That leaves grpTick with imgLager, imgEps and tick pictures 0 to 5,
    // and grpGesRess with cost pictures 0 to 4.
    EXPECT_EQ(static_cast<int>(PicturesIn(frmMain->grpTick).size()), 2 + 6);  // imgLager, imgEps, 0..5
}

// ================================================================ field pictures

TEST_F(FieldDisplay, PicturesCarryTheirFieldInTagAndPosition)
{
    LoadPictures();
    // An orbit with a third row, so that orbit field (3, 2) exists.
    InfoPlanet& planet = info.planet[0];
    // Every orbit column gets a third row of field type 0, so orbit field (3, 2) exists after
    // NewPlan.
    planet.orbitRows = 3;
    for (auto& column : planet.orbit) column.push_back(0);
    graphic.NewPlan(0);
    TfrmMain* f = frmMain;

    struct Case {
        PictureCell& cell;
        TGroupBox* box;
        int tag;
    };
    // Tag is 10000 for the surface plus 100 * column + row. Surface (3, 2) gives 10302 and orbit
    // (3, 2) gives 302.
    for (const Case& c : {Case{SurfaceCell(3, 2), f->grpPlanet, 10302}, Case{OrbitCell(3, 2), f->grpOrbit, 302}}) {
        SCOPED_TRACE(c.tag);
        TImage* frame = c.cell[kFramePicture];
        TImage* content = c.cell[kContentPicture];
        ASSERT_NE(frame, nullptr);
        ASSERT_NE(content, nullptr);
        EXPECT_EQ(frame->Owner(), f);
        EXPECT_EQ(content->Owner(), f);
        EXPECT_EQ(frame->Parent(), c.box);
        EXPECT_EQ(content->Parent(), c.box);
        // The frame sits at 35 * column + 14, 35 * row + 19 and is 34 square. The content sits one
        // pixel further in and is 32 square. For (3, 2) that is 119, 89 and 120, 90.
        EXPECT_EQ(frame->Left(), 119);
        EXPECT_EQ(frame->Top(), 89);
        EXPECT_EQ(frame->Width(), 34);
        EXPECT_EQ(frame->Height(), 34);
        EXPECT_EQ(content->Left(), 120);
        EXPECT_EQ(content->Top(), 90);
        EXPECT_EQ(content->Width(), 32);
        EXPECT_EQ(content->Height(), 32);
        EXPECT_EQ(content->Tag, c.tag);
        // Only the content picture is the field's handle.
        EXPECT_TRUE(content->ShowHint());
        EXPECT_EQ(content->PopupMenu, f->menPopup);
        EXPECT_TRUE(static_cast<bool>(content->OnMouseUp));
        EXPECT_FALSE(frame->ShowHint());
        EXPECT_EQ(frame->Hint(), "");
        EXPECT_EQ(frame->PopupMenu, nullptr);
        EXPECT_FALSE(static_cast<bool>(frame->OnMouseUp));
        EXPECT_EQ(frame->Tag, 0);
        // The content picture lies above its frame.
        const auto pictures = PicturesIn(c.box);
        // The index of a picture in the box's control order; a later index lies above an earlier
        // one.
        const auto at = [&](TImage* p) { return std::find(pictures.begin(), pictures.end(), p) - pictures.begin(); };
        EXPECT_LT(at(frame), at(content));
        EXPECT_TRUE(frame->Visible());
        EXPECT_TRUE(content->Visible());
    }
    EXPECT_EQ(SurfaceCell(0, 0)[kContentPicture]->Tag, 10000);
    // Orbit (0, 0) has Tag 0, the same as any frame. Tests therefore tell fields apart by the
    // content picture, not by Tag alone.
    EXPECT_EQ(OrbitCell(0, 0)[kContentPicture]->Tag, 0);
    EXPECT_EQ(SurfaceCell(9, 4)[kContentPicture]->Tag, 10904);
    EXPECT_EQ(OrbitCell(9, 1)[kContentPicture]->Tag, 901);
    // The field-type picture of an empty field comes from imlFields.
    const int t = info.planet[0].surface[3][2];
    // An empty field shows the imlFields image whose index is its field type.
    EXPECT_EQ(ImageIndexOf(SurfaceCell(3, 2)[kContentPicture], f->imlFields), t);
}

// One row of the overlay table: a test name, the field's state, its two marker counters, and the
// imlOthers index the frame must show.
struct OverlayCase {
    const char* what;
    bool built;
    bool active;
    int radius1;
    int radius2;
    int overlay;
};

class Overlays : public FieldDisplay, public ::testing::WithParamInterface<OverlayCase> {};

TEST_P(Overlays, FrameShowsBuildingStateAndMarkers)
{
    const OverlayCase& c = GetParam();
    LoadPictures();
    graphic.NewPlan(0);
    // A surface field that allows a building.
    int column = -1, row = -1, building = -1;
    // The first surface field, by column then row, whose field type allows any building.
    for (int x = 0; x < 10 && building < 0; ++x)
        for (int y = 0; y < 5 && building < 0; ++y)
            if ((building = AllowedBuilding(Surface(x, y).fieldType)) >= 0) {
                column = x;
                row = y;
            }
    ASSERT_GE(building, 0);
    Field& field = Surface(column, row);
    // The counters are set before drawing so that the draw call reads them.
    field.radius1Markers = c.radius1;
    field.radius2Markers = c.radius2;
    // A built field goes through Place and DrawBuilding; an empty one is redrawn with DrawField,
    // keeping its active flag as given.
    if (c.built) {
        Place(field, building, c.active);
        graphic.DrawBuilding(column, row, building, true);
    } else {
        field.active = c.active;
        graphic.DrawField(column, row, field.fieldType, true);
    }
    EXPECT_EQ(ImageIndexOf(SurfaceCell(column, row)[kFramePicture], frmMain->imlOthers), c.overlay);

    // The same in the orbit (radius-1 counters are kept there too).
    Field& orbit = Orbit(0, 0);
    orbit.radius1Markers = c.radius1;
    orbit.radius2Markers = c.radius2;
    const int orbital = AllowedBuilding(orbit.fieldType);
    ASSERT_GE(orbital, 0);
    if (c.built) {
        Place(orbit, orbital, c.active);
        graphic.DrawBuilding(0, 0, orbital, false);
    } else {
        orbit.active = c.active;
        graphic.DrawField(0, 0, orbit.fieldType, false);
    }
    EXPECT_EQ(ImageIndexOf(OrbitCell(0, 0)[kFramePicture], frmMain->imlOthers), c.overlay);
}

// Built and active fields use indices 0 to 3; every other field uses 4 to 7. Add 1 when only
// radius-2 counters are positive, 2 when only radius-1 counters are, and 3 when both are. So
// "active_both" is 0 + 3 = 3, "empty_one_r1_two_r2" is 4 + 3 = 7, and a radius-2 counter of -1
// counts as none, giving 4.
INSTANTIATE_TEST_SUITE_P(
    IndexRule, Overlays,
    ::testing::Values(OverlayCase{"empty", false, false, 0, 0, 4}, OverlayCase{"empty_r2", false, false, 0, 1, 5},
                      OverlayCase{"empty_r1", false, false, 1, 0, 6},
                      OverlayCase{"empty_one_r1_two_r2", false, false, 1, 2, 7},
                      OverlayCase{"active", true, true, 0, 0, 0}, OverlayCase{"active_r2_only", true, true, 0, 2, 1},
                      OverlayCase{"active_r1", true, true, 3, 0, 2}, OverlayCase{"active_both", true, true, 1, 1, 3},
                      OverlayCase{"off_no_markers", true, false, 0, 0, 4},
                      OverlayCase{"off_both", true, false, 2, 2, 7},
                      OverlayCase{"negative_counter_shows_nothing", false, false, 1, -1, 4},
                      OverlayCase{"active_flag_of_an_empty_field_is_ignored", false, true, 0, 0, 4}),
    [](const ::testing::TestParamInfo<OverlayCase>& info) { return std::string(info.param.what); });

TEST_F(FieldDisplay, HintNamesTheFieldTypeOrTheBuilding)
{
    LoadPictures();
    graphic.NewPlan(0);
    // A fresh field's hint is the name of its field type.
    const int t = Surface(2, 1).fieldType;
    EXPECT_EQ(SurfaceCell(2, 1)[kContentPicture]->Hint(), info.field[t].name);
    EXPECT_TRUE(SurfaceCell(2, 1)[kContentPicture]->ShowHint());
    const int b = AllowedBuilding(1);  // a building of "Wiese"
    // The field is set to type 1 so that b may stand on it.
    Surface(2, 1).fieldType = 1;
    Place(Surface(2, 1), b, true);
    graphic.DrawBuilding(2, 1, b, true);
    // Once built, the hint changes to the building's name.
    EXPECT_EQ(SurfaceCell(2, 1)[kContentPicture]->Hint(), info.building[b].name);
    EXPECT_TRUE(SurfaceCell(2, 1)[kContentPicture]->ShowHint());
    const int orbitType = Orbit(0, 0).fieldType;
    EXPECT_EQ(OrbitCell(0, 0)[kContentPicture]->Hint(), info.field[orbitType].name);
}

// A screen reader meets each field once, named by what stands on it; the
// frame around it and the pictures a redraw hid are not read as fields.
TEST_F(FieldDisplay, AssistiveTechnologyReadsEachFieldOnceByWhatStandsOnIt)
{
    LoadPictures();
    // Shown, so that the widgets carry the accessible visibility state the loop below reads.
    frmMain->Show();
    // The scene below: one building on surface (2, 2... see next) is placed at surface (2, 1), so
    // a built field and empty fields are read side by side.
    graphic.NewPlan(0);
    const int b = AllowedBuilding(1);
    Surface(2, 1).fieldType = 1;
    Place(Surface(2, 1), b, true);
    graphic.DrawBuilding(2, 1, b, true);
    const InfoPlanet& planet = info.planet[0];
    for (const bool onSurface : {true, false}) {
        SCOPED_TRACE(onSurface ? "surface" : "orbit");
        TGroupBox* box = onSurface ? frmMain->grpPlanet : frmMain->grpOrbit;
        QAccessibleInterface* group = QAccessible::queryAccessibleInterface(box->Widget());
        ASSERT_NE(group, nullptr);
        std::map<std::pair<int, int>, QAccessibleInterface*> shown;  // by place
        for (int i = 0; i < group->childCount(); ++i) {
            QAccessibleInterface* picture = group->child(i);
            // Pictures a redraw hid are skipped, as a screen reader would skip them.
            if (picture->state().invisible) continue;
            const auto* widget = static_cast<const QWidget*>(picture->object());
            // Keyed by top-left position, so two visible pictures at one place would show up as a
            // duplicate.
            EXPECT_TRUE(shown.emplace(std::pair{widget->x(), widget->y()}, picture).second) << "read once";
        }
        const int rows = onSurface ? planet.surfaceRows : planet.orbitRows;
        // One entry per field. Frame pictures, which sit one pixel off, must therefore not be
        // exposed as accessible children.
        EXPECT_EQ(static_cast<int>(shown.size()), planet.columns * rows);
        for (int x = 0; x < planet.columns; ++x)
            for (int y = 0; y < rows; ++y) {
                const Field& field = onSurface ? Surface(x, y) : Orbit(x, y);
                const AnsiString& name = field.built ? info.building[field.building].name : info.field[field.fieldType].name;
                // Content pictures sit at 35x + 15, 35y + 20.
                const auto at = shown.find({35 * x + 15, 35 * y + 20});
                ASSERT_NE(at, shown.end()) << x << "," << y;
                EXPECT_EQ(at->second->role(), QAccessible::Graphic);
                EXPECT_EQ(at->second->text(QAccessible::Name).toStdString(), ToUtf8(name)) << x << "," << y;
                // The first action is the menu action, matching the popup that a right-click
                // opens.
                EXPECT_EQ(at->second->actionInterface()->actionNames().value(0),
                          QAccessibleActionInterface::showMenuAction());
            }
    }
}

TEST_F(FieldDisplay, BuildingPictureFolderFollowsTheFieldTypeOfTheField)
{
    LoadPictures();
    graphic.NewPlan(0);
    // A building that stands on field types 1 and 3.
    int b = -1;
    // Any building allowed on both field types 1 and 3.
    for (int k = 0; k < kBuildingCount && b < 0; ++k)
        if (info.field[1].canBuild[k] && info.field[3].canBuild[k]) b = k;
    ASSERT_GE(b, 0);
    // The building picture path is images, then the field type's folder, then the building's
    // folder, then 0.gif. For type 1 the path is written out; for type 3 it is built from the
    // catalogue.
    const FilePath expected1 = ProgramFolder().Join("images\\m\\2\\" + info.building[b].image + "\\0.gif");
    const FilePath expected3 =
        ProgramFolder().Join("images\\" + info.field[3].image + "\\" + info.building[b].image + "\\0.gif");

    Surface(4, 1).fieldType = 1;
    Place(Surface(4, 1), b, true);
    graphic.DrawBuilding(4, 1, b, true);
    ASSERT_NE(SurfaceCell(4, 1)[kContentPicture]->Gif(), nullptr);
    EXPECT_EQ(SurfaceCell(4, 1)[kContentPicture]->Gif()->FileName(), expected1);

    // The building stays the same and only the field type changes. The redraw must pick the folder
    // of the new type.
    Surface(4, 1).fieldType = 3;
    graphic.DrawBuilding(4, 1, b, true);
    ASSERT_NE(SurfaceCell(4, 1)[kContentPicture]->Gif(), nullptr);
    EXPECT_EQ(SurfaceCell(4, 1)[kContentPicture]->Gif()->FileName(), expected3);
}

TEST_F(FieldDisplay, SurfaceShowsTheGifItselfAndTheOrbitAStillBitmap)
{
    LoadPictures();
    graphic.NewPlan(0);
    frmMain->Show();
    // Base building 0 has a transparent, animated sample picture on "Wiese".
    Surface(0, 0).fieldType = 1;
    Place(Surface(0, 0), baseBuilding0, true);
    // Base building 0 on "Wiese" has an animated sample picture with transparency.
    graphic.DrawBuilding(0, 0, baseBuilding0, true);
    TImage* surface = SurfaceCell(0, 0)[kContentPicture];
    ASSERT_NE(surface->Gif(), nullptr);
    EXPECT_EQ(surface->Bitmap(), nullptr);
    EXPECT_TRUE(surface->Gif()->HasTransparency());
    EXPECT_GT(surface->Gif()->FrameCount(), 1);
    // The animation starts only after events are processed.
    Settle();
    EXPECT_TRUE(surface->Animated());

    // In the orbit the same kind of picture is shown as a still bitmap instead of a GIF.
    const int orbital = AllowedBuilding(Orbit(1, 1).fieldType);
    Place(Orbit(1, 1), orbital, true);
    graphic.DrawBuilding(1, 1, orbital, false);
    TImage* orbit = OrbitCell(1, 1)[kContentPicture];
    EXPECT_EQ(orbit->Gif(), nullptr);
    ASSERT_NE(orbit->Bitmap(), nullptr);
    EXPECT_FALSE(orbit->Animated());
    // The still bitmap is the building's picture at its own size.
    TGIFImage gif;
    gif.LoadFromFile(ProgramFolder().Join("images\\" + info.field[Orbit(1, 1).fieldType].image + "\\" +
                                          info.building[orbital].image + "\\0.gif"));
    TBitmap still;
    // Assign takes the GIF's first frame at its own size; the orbit bitmap must match it pixel for
    // pixel.
    still.Assign(gif);
    EXPECT_TRUE(SamePixels(*orbit->Bitmap(), still));
}

TEST_F(CopiedImages, AnimatedPictureStandsStillInTheOrbit)
{
    LoadPictures();
    graphic.NewPlan(0);
    frmMain->Show();
    const int orbital = AllowedBuilding(Orbit(2, 0).fieldType);
    ASSERT_GE(orbital, 0);
    // The animated picture of building 0 as that orbital building's picture.
    const std::string target = Image(Folder(info.field[Orbit(2, 0).fieldType].image) + "/" +
                                     Folder(info.building[orbital].image) + "/0.gif");
    // overwrite_existing replaces the orbital building's own picture with the animated one.
    fs::copy_file(Image("m/2/" + Folder(info.building[baseBuilding0].image) + "/0.gif"), target,
                  fs::copy_options::overwrite_existing);
    Place(Orbit(2, 0), orbital, true);
    graphic.DrawBuilding(2, 0, orbital, false);
    Settle();
    TImage* orbit = OrbitCell(2, 0)[kContentPicture];
    EXPECT_EQ(orbit->Gif(), nullptr);
    ASSERT_NE(orbit->Bitmap(), nullptr);
    EXPECT_FALSE(orbit->Animated());
    // The still bitmap stays on the first frame even after events are processed.
    EXPECT_EQ(orbit->CurrentFrame(), 0);
}

TEST_F(CopiedImages, MissingBuildingPictureRaisesAndLeavesTheOldPictures)
{
    LoadPictures();
    graphic.NewPlan(0);
    const int b = AllowedBuilding(1);
    // Only the building picture is removed; the field-type picture still loads.
    Remove("m/2/" + Folder(info.building[b].image) + "/0.gif");
    Surface(5, 3).fieldType = 1;
    graphic.DrawField(5, 3, 1, true);
    // A copy of the cell's pointers, compared after the failing draw.
    const PictureCell before = SurfaceCell(5, 3);
    // A component count that would grow if the failed draw left a half-made picture behind.
    const int components = static_cast<int>(frmMain->Components().size());
    Place(Surface(5, 3), b, true);

    EXPECT_THROW(graphic.DrawBuilding(5, 3, b, true), EFOpenError);

    // The cell still points at the old pictures, which stay visible and keep their hint, Tag and
    // menu.
    EXPECT_EQ(SurfaceCell(5, 3), before);
    EXPECT_EQ(static_cast<int>(frmMain->Components().size()), components);
    TImage* content = before[kContentPicture];
    EXPECT_TRUE(content->Visible());
    EXPECT_TRUE(before[kFramePicture]->Visible());
    EXPECT_EQ(content->Hint(), info.field[1].name);
    // Surface (5, 3): 10000 + 500 + 3.
    EXPECT_EQ(content->Tag, 10503);
    EXPECT_EQ(content->PopupMenu, frmMain->menPopup);
    // It still opens the popup menu for its field.
    actPlan.selection = Selection{-1, -1, false};
    // Calls the handler as a right-button release at (5, 5) inside the picture; the handler must
    // select field (5, 3).
    content->OnMouseUp(content, mbRight, 0, 5, 5);
    EXPECT_EQ(actPlan.selection.column, 5);
    EXPECT_EQ(actPlan.selection.row, 3);
    EXPECT_TRUE(actPlan.selection.onSurface);
}

TEST_F(FieldDisplay, RedrawLeavesExactlyOnePairOfPicturesAndReleasesTheOldOnes)
{
    LoadPictures();
    graphic.NewPlan(0);
    const int images = CountImagesOwnedByTheWindow();
    const int onSurface = static_cast<int>(PicturesIn(frmMain->grpPlanet).size());
    const int inOrbit = static_cast<int>(PicturesIn(frmMain->grpOrbit).size());
    // Two pictures per field: planet 0 has 10 x 5 surface fields and 10 x 2 orbit fields.
    EXPECT_EQ(onSurface, 2 * 10 * 5);
    EXPECT_EQ(inOrbit, 2 * 10 * 2);

    // Repeated redraws of the same fields; each must release the pair it replaces.
    for (int i = 0; i < 3; ++i) {
        graphic.DrawField(6, 4, Surface(6, 4).fieldType, true);
        graphic.DrawField(6, 1, Orbit(6, 1).fieldType, false);
    }
    const int b = AllowedBuilding(Orbit(6, 1).fieldType);
    Place(Orbit(6, 1), b, true);
    graphic.DrawBuilding(6, 1, b, false);
    // Drawing the same building twice must also leave only one pair.
    graphic.DrawBuilding(6, 1, b, false);

    EXPECT_EQ(CountImagesOwnedByTheWindow(), images);
    EXPECT_EQ(static_cast<int>(PicturesIn(frmMain->grpPlanet).size()), onSurface);
    EXPECT_EQ(static_cast<int>(PicturesIn(frmMain->grpOrbit).size()), inOrbit);
    // Exactly one frame and one content picture at the field's place.
    for (TGroupBox* box : {frmMain->grpPlanet, frmMain->grpOrbit}) {
        int frames = 0, contents = 0;
        for (TImage* p : PicturesIn(box)) {
            // Frame and content positions of column 6, row 4 on the surface and row 1 in the
            // orbit, from the same 35-pixel grid.
            if (p->Left() == 35 * 6 + 14 && p->Top() == 35 * (box == frmMain->grpPlanet ? 4 : 1) + 19) ++frames;
            if (p->Left() == 35 * 6 + 15 && p->Top() == 35 * (box == frmMain->grpPlanet ? 4 : 1) + 20) ++contents;
        }
        EXPECT_EQ(frames, 1) << box->Name;
        EXPECT_EQ(contents, 1) << box->Name;
    }
}

TEST_F(FieldDisplay, RightClickOnTheContentPictureOpensThePopupForItsField)
{
    LoadPictures();
    graphic.NewPlan(0);
    frmMain->Show();
    Settle();
    QWidget* area = frmMain->grpPlanet->ClientWidget();
    TImage* content = SurfaceCell(3, 2)[kContentPicture];
    TImage* frame = SurfaceCell(3, 2)[kFramePicture];

    // On the frame's one-pixel border, outside the content picture: no menu.
    QWidget* border = area->childAt(119, 89);
    ASSERT_EQ(border, frame->Widget());
    actPlan.selection = Selection{-1, -1, false};
    Click(border, Qt::RightButton, QPoint(0, 0));
    EXPECT_EQ(CountShown("Popup"), 0);
    EXPECT_EQ(actPlan.selection.column, -1);

    // Inside the content picture: the selection is its field, the menu opens.
    QWidget* inside = area->childAt(130, 100);
    ASSERT_EQ(inside, content->Widget());
    Click(inside, Qt::RightButton, QPoint(10, 10));
    EXPECT_EQ(actPlan.selection.column, 3);
    EXPECT_EQ(actPlan.selection.row, 2);
    EXPECT_TRUE(actPlan.selection.onSurface);
    EXPECT_EQ(CountShown("Popup"), 1);

    // The orbit picture at the same place selects the orbit field.
    QWidget* orbit = frmMain->grpOrbit->ClientWidget()->childAt(35 * 3 + 20, 35 * 1 + 25);
    ASSERT_EQ(orbit, OrbitCell(3, 1)[kContentPicture]->Widget());
    Click(orbit, Qt::RightButton, QPoint(5, 5));
    EXPECT_EQ(actPlan.selection.column, 3);
    EXPECT_EQ(actPlan.selection.row, 1);
    EXPECT_FALSE(actPlan.selection.onSurface);
}

// The popup action redraws the very field whose picture opened the menu:
// that picture is released while its own event is being handled.
TEST_F(FieldDisplay, PopupActionMayRedrawTheFieldThatOpenedIt)
{
    LoadPictures();
    graphic.NewPlan(0);
    frmMain->Show();
    Settle();
    TImage* content = SurfaceCell(2, 2)[kContentPicture];
    content->OnMouseUp = nullptr;  // keep the field menu's own entries out
    int redraws = 0;
    auto* entry = new TMenuItem(nullptr);
    entry->SetCaption("Neu zeichnen");
    // The entry redraws the field twice, so the picture that opened the menu is replaced while its
    // own mouse event is still being handled.
    entry->OnClick = [&](TObject*) {
        ++redraws;
        graphic.DrawField(2, 2, Surface(2, 2).fieldType, true);
        graphic.DrawField(2, 2, Surface(2, 2).fieldType, true);
    };
    frmMain->menPopup->Items()->Add(entry);
    // The scripted popup picks item 0 instead of waiting for the user.
    UiScript::PushPopupChoice(std::vector<int>{0});

    // A QPointer becomes null when the widget is deleted. This lets the test see when the old
    // widget goes away without touching freed memory.
    const QPointer<QWidget> widget = content->Widget();
    Click(widget, Qt::RightButton, QPoint(5, 5));
    EXPECT_EQ(redraws, 1);
    EXPECT_EQ(CountShown("Error"), 0);
    // The old picture is gone from the plan and the box; its widget, whose
    // event was being handled, only goes once control is back in the loop.
    ASSERT_NE(SurfaceCell(2, 2)[kContentPicture], nullptr);
    EXPECT_NE(SurfaceCell(2, 2)[kContentPicture]->Widget(), widget.data());
    // The new picture keeps its field's Tag: 10000 + 200 + 2.
    EXPECT_EQ(SurfaceCell(2, 2)[kContentPicture]->Tag, 10202);
    EXPECT_EQ(static_cast<int>(PicturesIn(frmMain->grpPlanet).size()), 2 * 10 * 5);
    ASSERT_FALSE(widget.isNull());
    EXPECT_FALSE(widget->isVisible());
    // Delivers the deferred deletion, after which the old widget must be gone.
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    Settle();
    EXPECT_TRUE(widget.isNull());
    // (90, 95) lies inside the new content picture at (85, 90).
    EXPECT_EQ(frmMain->grpPlanet->ClientWidget()->childAt(90, 95), SurfaceCell(2, 2)[kContentPicture]->Widget());
}

// ================================================================ new plan

TEST_F(FieldDisplay, FirstNeuAsksNothingAndEnablesThePlan)
{
    LoadPictures();
    TfrmMain* f = frmMain;
    // Standardplanet1 is planet 0's item.
    f->Standardplanet1->Click();
    EXPECT_TRUE(UiScript::Log().empty()) << "no question";
    EXPECT_EQ(actPlan.planetType, 0);
    EXPECT_TRUE(planExists);
    EXPECT_FALSE(unsavedChanges);
    EXPECT_TRUE(f->Speichern1->Enabled());
    EXPECT_TRUE(f->grpTick->Enabled());
    EXPECT_TRUE(f->grpGesRess->Enabled());
    EXPECT_TRUE(f->grpPersons->Enabled());
    EXPECT_FALSE(f->grpInfo->Enabled());
    // The filter choice is reset to "all".
    EXPECT_TRUE(f->rbtAll->Checked());
    EXPECT_FALSE(f->rbtBuildings->Checked());
    EXPECT_FALSE(f->rbtTerraformings->Checked());
    EXPECT_EQ(f->barStatus->PanelText(0), "Fertig");
    // The first evaluation filled the result grids.
    EXPECT_GT(f->grdTick->RowCount(), 1);
    EXPECT_GT(f->grdGesRess->RowCount(), 1);
}

TEST_F(FieldDisplay, EveryNeuItemStartsItsPlanetType)
{
    LoadPictures();
    // Items in planet order, so item p must start planet p.
    TMenuItem* items[] = {frmMain->Standardplanet1, frmMain->Wstenplanet1, frmMain->Felsplanet1,
                          frmMain->Lavaplanet1, frmMain->Eisplanet1, frmMain->GemigterPlanet1,
                          frmMain->Wasserplanet1, frmMain->kleinesAsteroidenfeld1, frmMain->Eisasteroid1,
                          frmMain->GroesAsteroidenfeld1};
    for (int p = 0; p < 10; ++p) {
        // No plan has unsaved changes, so no item asks a question.
        items[p]->Click();
        EXPECT_EQ(actPlan.planetType, p);
        EXPECT_EQ(static_cast<int>(actPlan.fields.surface.size()), info.planet[p].columns);
    }
    EXPECT_TRUE(UiScript::Log().empty());
}

TEST_F(FieldDisplay, LayoutOfTheWorkedExample)
{
    LoadPictures();
    // Planet 0 gives the worked example's numbers.
    graphic.NewPlan(0);  // 10 columns, 5 surface rows, 2 orbit rows
    TfrmMain* f = frmMain;
    const auto bounds = [](TControl* c) {
        return std::vector<int>{c->Left(), c->Top(), c->Width(), c->Height()};
    };
    // Width 34 * 10 + 38 = 378 and height 34 * 5 + 38 = 208.
    EXPECT_EQ(bounds(f->grpPlanet), (std::vector<int>{8, 8, 378, 208}));
    // The orbit box lies 10 below the planet box, at 208 + 10 = 218, with height 34 * 2 + 38 =
    // 106.
    EXPECT_EQ(bounds(f->grpOrbit), (std::vector<int>{8, 218, 378, 106}));
    EXPECT_TRUE(f->grpOrbit->Visible());
    // The tick box starts at 208 + 16 + 106 = 330.
    EXPECT_EQ(bounds(f->grpTick), (std::vector<int>{8, 330, 209, 350}));
    EXPECT_EQ(bounds(f->grpGesRess), (std::vector<int>{228, 330, 281, 350}));
    EXPECT_EQ(bounds(f->grpPersons), (std::vector<int>{519, 330, 225, 246}));
    // grpInfo lies 252 below the row top: 330 + 252 = 582.
    EXPECT_EQ(bounds(f->grpInfo), (std::vector<int>{519, 582, 225, 96}));
    EXPECT_EQ(f->Width(), 760);
    // Window height 330 + 350 + 76 = 756. The client area is 51 less, 705, and the 19-pixel status
    // bar sits at its bottom.
    EXPECT_EQ(f->Height(), 756);
    EXPECT_EQ(f->ClientWidth(), 752);
    EXPECT_EQ(f->ClientHeight(), 705);
    EXPECT_EQ(f->barStatus->Top(), 705 - 19);
}

TEST_F(FieldDisplay, PlanetWithoutOrbitHidesTheOrbitAndShrinksTheWindow)
{
    LoadPictures();
    TfrmMain* f = frmMain;
    // Planet 0 first, so there are orbit pictures that the next plan must remove.
    graphic.NewPlan(0);
    const InfoPlanet& planet = info.planet[9];
    ASSERT_EQ(planet.orbitRows, 0);
    graphic.NewPlan(9);
    // Each box is 34 per field plus 38.
    const int planetHeight = 34 * planet.surfaceRows + 38;
    EXPECT_EQ(f->grpPlanet->Width(), 34 * planet.columns + 38);
    EXPECT_EQ(f->grpPlanet->Height(), planetHeight);
    EXPECT_FALSE(f->grpOrbit->Visible());
    // With the orbit hidden, the row of boxes starts 16 below the planet box.
    const int tickTop = planetHeight + 16;
    EXPECT_EQ(f->grpTick->Top(), tickTop);
    EXPECT_EQ(f->grpGesRess->Top(), tickTop);
    EXPECT_EQ(f->grpPersons->Top(), tickTop);
    EXPECT_EQ(f->grpInfo->Top(), tickTop + 252);
    // The window is the row top plus 350 plus 76 high; the client area is 51 less.
    EXPECT_EQ(f->Height(), tickTop + 350 + 76);
    EXPECT_EQ(f->Width(), 760);
    EXPECT_EQ(f->ClientHeight(), tickTop + 350 + 76 - 51);
    EXPECT_EQ(f->barStatus->Top(), f->ClientHeight() - 19);
    // Planet 0's orbit pictures are released, not merely hidden.
    EXPECT_TRUE(PicturesIn(f->grpOrbit).empty());

    // Back to a planet with orbit: the box returns between the two.
    graphic.NewPlan(7);
    const InfoPlanet& small = info.planet[7];
    ASSERT_GT(small.orbitRows, 0);
    EXPECT_TRUE(f->grpOrbit->Visible());
    // The orbit box returns 10 below the planet box: 34 * rows + 38 + 10.
    EXPECT_EQ(f->grpOrbit->Top(), 34 * small.surfaceRows + 48);
    EXPECT_EQ(f->grpOrbit->Height(), 34 * small.orbitRows + 38);
    // The row of boxes again starts below the orbit box: planet height + 16 + orbit height.
    EXPECT_EQ(f->grpTick->Top(), f->grpPlanet->Height() + 16 + f->grpOrbit->Height());
    EXPECT_GT(f->grpTick->Top(), f->grpOrbit->Top() + f->grpOrbit->Height());
}

TEST_F(FieldDisplay, PlanetWithoutBlockHasNoFields)
{
    LoadPictures();
    graphic.NewPlan(0);
    InfoPlanet& planet = info.planet[6];
    // An empty catalogue entry has no columns and no rows.
    planet = InfoPlanet{};
    graphic.NewPlan(6);
    // 34 * 0 + 38 = 38 in both directions.
    EXPECT_EQ(frmMain->grpPlanet->Width(), 38);
    EXPECT_EQ(frmMain->grpPlanet->Height(), 38);
    EXPECT_FALSE(frmMain->grpOrbit->Visible());
    EXPECT_TRUE(PicturesIn(frmMain->grpPlanet).empty());
    EXPECT_TRUE(PicturesIn(frmMain->grpOrbit).empty());
}

// A catalogue planet without columns may name any number of rows (its rows
// take no lines of the file): the boxes stop at the largest size a window
// takes and the window's layout stays in range.
TEST_F(FieldDisplay, PlanetWithoutColumnsButHugeRowCountsGetsBoxesOfTheLargestSize)
{
    LoadPictures();
    graphic.NewPlan(0);
    InfoPlanet& planet = info.planet[6];
    planet = InfoPlanet{};
    // No columns, so no field is ever made, but the row counts alone would give a box height of
    // about 34 * INT_MAX.
    planet.surfaceRows = INT_MAX;
    planet.orbitRows = INT_MAX;
    graphic.NewPlan(6);
    // 2^24 - 1 = 16777215 is the largest size a box gets.
    constexpr int largest = (1 << 24) - 1;
    EXPECT_EQ(frmMain->grpPlanet->Width(), 38);
    EXPECT_EQ(frmMain->grpPlanet->Height(), largest);
    // The orbit top would be the planet height + 10; it is capped as well.
    EXPECT_EQ(frmMain->grpOrbit->Top(), largest);
    EXPECT_EQ(frmMain->grpOrbit->Height(), largest);
    // 2 * 16777215 + 16 = 33554446 still fits in an int.
    EXPECT_EQ(frmMain->grpTick->Top(), 2 * largest + 16);
    EXPECT_TRUE(PicturesIn(frmMain->grpPlanet).empty());
}

TEST_F(FieldDisplay, PlanetYieldsFollowTheLatestPlan)
{
    LoadPictures();
    // The two planets differ, so each NewPlan must overwrite the yields.
    ASSERT_NE(info.planet[0].desertYield, info.planet[1].desertYield);
    ASSERT_NE(info.planet[0].conditionalYield, info.planet[1].conditionalYield);
    // The return to planet 0 after planet 1 shows that the yields are set anew on each plan, not
    // only on the first.
    for (int p : {0, 1, 0, 2}) {
        SCOPED_TRACE(p);
        graphic.NewPlan(p);
        // Each pair is one building's production entry and the planet yield NewPlan copies into
        // it.
        EXPECT_EQ(info.building[36].production[0], info.planet[p].orbitalYield);
        EXPECT_EQ(info.building[12].production[0], info.planet[p].desertYield);
        EXPECT_EQ(info.building[46].production[3], info.planet[p].mountainYield);
        EXPECT_EQ(info.building[48].production[12], info.planet[p].conditionalYield);
    }
}

TEST_F(FieldDisplay, EveryFieldOfANewPlanIsEmptyWithThePlanetsTypes)
{
    LoadPictures();
    graphic.NewPlan(0);
    // Dirty the plan, then start another.
    Place(Surface(1, 1), AllowedBuilding(Surface(1, 1).fieldType), true);
    Surface(2, 2).fieldType = 14;
    Orbit(0, 0).radius2Markers = 2;
    for (int p : {0, 8}) {
        graphic.NewPlan(p);
        const InfoPlanet& planet = info.planet[p];
        ASSERT_EQ(static_cast<int>(actPlan.fields.surface.size()), planet.columns);
        for (int x = 0; x < planet.columns; ++x) {
            for (int side = 0; side < 2; ++side) {
                // side 0 is the surface and side 1 the orbit. fields, initialFields, the planet's
                // type grid and the row count are taken from the same side.
                const FieldCells& fields = side == 0 ? actPlan.fields.surface : actPlan.fields.orbit;
                const FieldCells& initial = side == 0 ? actPlan.initialFields.surface : actPlan.initialFields.orbit;
                const FieldGrid& types = side == 0 ? planet.surface : planet.orbit;
                const int rows = side == 0 ? planet.surfaceRows : planet.orbitRows;
                ASSERT_EQ(static_cast<int>(fields[x].size()), rows);
                for (int y = 0; y < rows; ++y) {
                    SCOPED_TRACE(testing::Message() << p << " side " << side << " " << x << "," << y);
                    const Field& f = fields[x][y];
                    EXPECT_EQ(f.building, -1);
                    EXPECT_FALSE(f.built);
                    EXPECT_FALSE(f.active);
                    EXPECT_EQ(f.radius1Markers, 0);
                    EXPECT_EQ(f.radius2Markers, 0);
                    EXPECT_EQ(f.fieldType, types[x][y]);
                    // initialFields hold the same field types as the fresh fields.
                    EXPECT_EQ(initial[x][y].fieldType, types[x][y]);
                    const PictureCell& cell = side == 0 ? actPlan.pictures.surface[x][y] : actPlan.pictures.orbit[x][y];
                    ASSERT_NE(cell[kContentPicture], nullptr);
                    EXPECT_EQ(ImageIndexOf(cell[kContentPicture], frmMain->imlFields), types[x][y]);
                    // An empty field with no markers shows overlay 4.
                    EXPECT_EQ(ImageIndexOf(cell[kFramePicture], frmMain->imlOthers), 4);
                }
            }
        }
    }
}

TEST_F(FieldDisplay, NoPictureOfTheOldPlanRemainsAfterASmallerOne)
{
    LoadPictures();
    graphic.NewPlan(0);  // 10 x 5 + 10 x 2
    // Planet 0 has 10 x 5 + 10 x 2 = 70 fields with two pictures each. Subtracting them leaves the
    // images the window owns besides field pictures.
    const int before = CountImagesOwnedByTheWindow() - 2 * 70;
    std::set<TImage*> current;
    // The order mixes smaller and larger plans, including planet 9, which has no orbit.
    for (int p : {7, 9, 0, 8}) {
        graphic.NewPlan(p);
        const InfoPlanet& planet = info.planet[p];
        const int fields = planet.columns * (planet.surfaceRows + planet.orbitRows);
        // Every picture in the two boxes is one of the new plan's, and
        // nothing else is left with the window.
        current.clear();
        for (auto* grid : {&actPlan.pictures.surface, &actPlan.pictures.orbit})
            for (auto& column : *grid)
                for (PictureCell& cell : column) current.insert(cell.begin(), cell.end());
        // Two distinct pictures per field of the new plan.
        EXPECT_EQ(static_cast<int>(current.size()), 2 * fields) << p;
        for (TGroupBox* box : {frmMain->grpPlanet, frmMain->grpOrbit})
            for (TImage* picture : PicturesIn(box)) EXPECT_TRUE(current.count(picture)) << p;
        EXPECT_EQ(static_cast<int>(PicturesIn(frmMain->grpPlanet).size()), 2 * planet.columns * planet.surfaceRows);
        EXPECT_EQ(static_cast<int>(PicturesIn(frmMain->grpOrbit).size()), 2 * planet.columns * planet.orbitRows);
        // The window owns exactly the other images plus the new pair per field, so no picture of
        // an earlier plan survives.
        EXPECT_EQ(CountImagesOwnedByTheWindow(), before + 2 * fields) << p;
    }
}

TEST_F(FieldDisplay, NeuWithUnsavedChangesAsksAndNoKeepsEverything)
{
    LoadPictures();
    // Wasserplanet1 is planet 6's item.
    frmMain->Wasserplanet1->Click();
    ASSERT_EQ(actPlan.planetType, 6);
    const int b = AllowedBuilding(Surface(0, 0).fieldType);
    Place(Surface(0, 0), b, true);
    graphic.DrawBuilding(0, 0, b, true);
    // With changes marked unsaved, the next "Neu" must ask.
    unsavedChanges = true;
    const PictureCell cell = SurfaceCell(0, 0);
    const int top = frmMain->grpTick->Top();

    // The scripted answer "No" keeps the current plan.
    UiScript::PushAnswer(IDNO);
    frmMain->kleinesAsteroidenfeld1->Click();
    ASSERT_EQ(CountShown("MessageBox"), 1);
    EXPECT_EQ(UiScript::Log()[0].caption, "Warnung");
    // The question's caption and text, as the user reads them.
    EXPECT_EQ(UiScript::Log()[0].text, "Alle nichtgespeicherten Änderungen gehen verloren,\nwirklich fortsetzen?");
    EXPECT_EQ(actPlan.planetType, 6);
    EXPECT_TRUE(unsavedChanges);
    EXPECT_EQ(SurfaceCell(0, 0), cell);
    EXPECT_EQ(Surface(0, 0).building, b);
    EXPECT_TRUE(cell[kContentPicture]->Visible());
    // The layout is unchanged too.
    EXPECT_EQ(frmMain->grpTick->Top(), top);

    // The scripted answer "Yes" replaces the plan with planet 7.
    UiScript::PushAnswer(IDYES);
    frmMain->kleinesAsteroidenfeld1->Click();
    EXPECT_EQ(CountShown("MessageBox"), 2);
    EXPECT_EQ(actPlan.planetType, 7);
    // The new plan starts with no unsaved changes.
    EXPECT_FALSE(unsavedChanges);
    const InfoPlanet& small = info.planet[7];
    EXPECT_EQ(static_cast<int>(PicturesIn(frmMain->grpPlanet).size()), 2 * small.columns * small.surfaceRows);
    EXPECT_EQ(Surface(0, 0).building, -1);

    // The same item again: no question, the same plan.
    frmMain->kleinesAsteroidenfeld1->Click();
    // With no unsaved changes, the same item starts planet 7 again without a question.
    EXPECT_EQ(CountShown("MessageBox"), 2);
    EXPECT_EQ(actPlan.planetType, 7);
    EXPECT_EQ(Surface(0, 0).fieldType, small.surface[0][0]);
}

PLANNER_TEST_MAIN()
