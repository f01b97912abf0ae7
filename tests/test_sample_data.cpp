// The sample data beside the programs: the three catalogue files copied from
// data/ and the images folder painted by tools/make_sample_images. Loads the
// catalogue from the programs' folder with the catalogue readers and opens
// every picture that the catalogue and the built-in field types name.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QFile>
#include <QImage>
#include <QImageReader>

#include <fstream>
#include <iterator>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "catalogue/Catalogue.h"
#include "catalogue/Info.h"
#include "platform/AnsiString.h"
#include "platform/SysUtils.h"

#ifndef ORVALIS_BIN_DIR
#error "ORVALIS_BIN_DIR must name the programs' folder"
#endif

namespace {

const std::string kBinDir = std::string(ORVALIS_BIN_DIR) + "/";

// Reads the whole file in binary mode, so CR LF pairs reach the checks unchanged. A file that
// cannot be opened gives an empty string, which the first read in
// CatalogueFilesAreWindows1252WithCrLf asserts against.
std::string ReadBytes(const std::string& file)
{
    std::ifstream in(file, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// A picture path below the images folder as the catalogue writes it.
QString ImagePath(const AnsiString& relative)
{
    // The relative part keeps the catalogue's backslashes and is joined below an "images" segment
    // of the programs' folder. The resulting OS bytes go to Qt through fromStdString, which reads
    // them as UTF-8.
    return QString::fromStdString(FilePath::FromOsBytes(kBinDir).Join("images\\" + relative).OsBytes());
}

// What a picture must be: its path and, when fixed, its size.
struct Expected {
    AnsiString path;
    int width;   // 0: any size up to maxSide
    int height;
};
// The bound for entries listed with width 0; both sides of such a picture must lie between 1 and
// this value.
constexpr int kMaxIconSide = 17;

class SampleData : public ::testing::Test {
protected:
    // Runs once for the whole suite. The loaders fill the global info tables that every test
    // reads. SetExeName comes first and names a program file in the programs' folder, ahead of the
    // loaders.
    static void SetUpTestSuite()
    {
        SetExeName(FilePath::FromOsBytes(kBinDir + "planner"));
        InitFields();
        LoadPlanets();
        LoadBuildings();
        InitTerraformings();
        LoadRessources();
    }

    // Every picture path of the images folder.
    static std::vector<Expected> AllPictures()
    {
        std::vector<Expected> all;
        // One 16x16 picture per planet type.
        for (const InfoPlanet& p : info.planet) all.push_back({p.image, 16, 16});
        for (const InfoField& f : info.field) {
            // Each field type gives its bare picture and one picture per building it may carry,
            // all 32x32. Only buildings whose canBuild flag is set are listed, so the flags decide
            // how many entries there are.
            all.push_back({f.image + "\\0.gif", 32, 32});
            for (int b = 0; b < kBuildingCount; ++b)
                if (f.canBuild[static_cast<size_t>(b)])
                    all.push_back({f.image + "\\" + info.building[b].image + "\\0.gif", 32, 32});
        }
        // Eight 34x34 frame pictures at the top of the images folder.
        for (const char* frame : {"a", "ab", "as", "abs", "i", "ib", "is", "ibs"})
            all.push_back({AnsiString(frame) + ".gif", 34, 34});
        // A size of 0 marks these icons as any size up to kMaxIconSide.
        for (const char* icon : {"bev\\max.gif", "bev\\grenze.gif", "bev\\work.gif", "bev\\free.gif",
                                 "bev\\umwelt.gif", "bev\\holo.gif", "bev\\wissenschaftler.gif",
                                 "bev\\soldat.gif", "w\\30.gif", "b\\beamfrom_o.gif"})
            all.push_back({icon, 0, 0});
        // Unlike w\30.gif above, this picture of the same folder has a fixed size.
        all.push_back({"w\\31.gif", 16, 16});
        for (const InfoRessource& r : info.ressource) all.push_back({r.image, 16, 16});
        return all;
    }
};

// ---------------------------------------------------------------------------
// The catalogue files

TEST_F(SampleData, CatalogueFilesAreWindows1252WithCrLf)
{
    for (const char* name : {"planets.tsr", "buildings.tsr", "ressources.tsr"}) {
        SCOPED_TRACE(name);
        const std::string bytes = ReadBytes(kBinDir + name);
        ASSERT_FALSE(bytes.empty());
        // The copy beside the programs must match the source tree's data/ file byte for byte.
        EXPECT_EQ(ReadBytes(std::string(ORVALIS_SOURCE_DIR) + "/data/" + name), bytes)
            << "the copy beside the programs differs from data/";
        // Guards the substr below; a file of one byte would otherwise give a short tail.
        ASSERT_GE(bytes.size(), 2u);
        EXPECT_EQ("\r\n", bytes.substr(bytes.size() - 2)) << "the last line ends with CR LF";
        // Every LF must follow a CR, and every CR must precede an LF. The index tests keep i-1 and
        // i+1 in range, so an LF at byte 0 or a CR at the last byte fails.
        for (size_t i = 0; i < bytes.size(); ++i) {
            if (bytes[i] == '\n') {
                ASSERT_TRUE(i > 0 && bytes[i - 1] == '\r') << "lone LF at byte " << i;
            }
            if (bytes[i] == '\r') {
                ASSERT_TRUE(i + 1 < bytes.size() && bytes[i + 1] == '\n') << "lone CR at byte " << i;
            }
        }
        EXPECT_EQ(std::string::npos, bytes.find("\xC3")) << "UTF-8 umlauts instead of Windows-1252";
    }
    // Umlauts in Windows-1252: "ü" is the single byte 0xFC.
    EXPECT_NE(std::string::npos, ReadBytes(kBinDir + "buildings.tsr").find("W\xFCstenmine"));
    EXPECT_NE(std::string::npos, ReadBytes(kBinDir + "planets.tsr").find("Gem\xE4\xDFigter Planet"));
}

TEST_F(SampleData, TenPlanetTypesInMenuOrder)
{
    // Indexed by planet type in the order the menu shows them. Each name goes through Ansi before
    // it is compared with the catalogue's name.
    const char* names[kPlanetCount] = {"Standardplanet", "Wüstenplanet", "Felsplanet", "Lavaplanet",
                                       "Eisplanet", "Gemäßigter Planet", "Wasserplanet",
                                       "Kleines Asteroidenfeld", "Eisasteroid", "Großes Asteroidenfeld"};
    for (int p = 0; p < kPlanetCount; ++p) {
        EXPECT_EQ(Ansi(names[p]), info.planet[p].name) << p;
        EXPECT_FALSE(info.planet[p].image.empty()) << p;
    }
}

TEST_F(SampleData, PlanetShapes)
{
    for (int p = 0; p < kPlanetCount; ++p) {
        SCOPED_TRACE(p);
        const InfoPlanet& planet = info.planet[p];
        // Types 0 to 6 share a 10-column, 5-row surface with two orbit rows. Types 7 and 8 have
        // fewer than 50 surface fields, for example 8 columns by 5 rows gives 40. Type 9 has no
        // orbit.
        if (p <= 6) {
            EXPECT_EQ(10, planet.columns);
            EXPECT_EQ(5, planet.surfaceRows);
            EXPECT_EQ(2, planet.orbitRows);
        }
        if (p == 7 || p == 8) {  // smaller asteroid fields with an orbit
            EXPECT_LT(planet.columns * planet.surfaceRows, 50);
            EXPECT_GE(planet.orbitRows, 1);
        }
        if (p == 9) {
            EXPECT_EQ(0, planet.orbitRows);
            EXPECT_GT(planet.columns * planet.surfaceRows, 0);
        }
        // Both grids are indexed column first, then row. The orbit still has one entry per column
        // when orbitRows is 0, each entry then empty.
        ASSERT_EQ(static_cast<size_t>(planet.columns), planet.surface.size());
        ASSERT_EQ(static_cast<size_t>(planet.columns), planet.orbit.size());
        for (int c = 0; c < planet.columns; ++c) {
            ASSERT_EQ(static_cast<size_t>(planet.surfaceRows), planet.surface[c].size());
            ASSERT_EQ(static_cast<size_t>(planet.orbitRows), planet.orbit[c].size());
            for (int t : planet.surface[c]) {
                EXPECT_GE(t, 0);
                // Field type numbers run from 0 to 14. The tests below use them directly as
                // indices into info.field.
                EXPECT_LE(t, 14);
            }
            for (int t : planet.orbit[c]) EXPECT_EQ(0, t) << "the orbit is all \"Weltraum\"";
        }
    }
}

// The values that make the popup menu's rules reachable.
TEST_F(SampleData, PlanetValuesExerciseTheRules)
{
    // Both flags must end up true: at least one planet has conditionalYield 0 and at least one has
    // more.
    bool yield0 = false, yieldAbove0 = false;
    for (int p = 0; p < kPlanetCount; ++p) {
        SCOPED_TRACE(p);
        const InfoPlanet& planet = info.planet[p];
        for (int limit : {planet.maxCraterFields, planet.maxRiftFields, planet.maxVolcanoFields,
                          planet.maxBuilding47, planet.maxBuilding49}) {
            EXPECT_GE(limit, 0);
            EXPECT_LE(limit, 3);
        }
        (planet.conditionalYield > 0 ? yieldAbove0 : yield0) = true;

        // A base building fits somewhere on the surface: 0 or 1 on the planet
        // types 0, 5 and 6, else 2.
        const std::vector<int> bases = (p == 0 || p == 5 || p == 6) ? std::vector<int>{0, 1} : std::vector<int>{2};
        // A planet passes if any of its surface field types allows any of its base building
        // numbers.
        bool baseFits = false;
        for (const auto& column : planet.surface)
            for (int t : column)
                for (int b : bases) baseFits = baseFits || info.field[t].canBuild[static_cast<size_t>(b)];
        EXPECT_TRUE(baseFits);
    }
    EXPECT_TRUE(yield0);
    EXPECT_TRUE(yieldAbove0);
    // A planet limit is hit by its initial fields somewhere: a crater limit
    // equal to the initial craters.
    bool craterLimitHit = false;
    for (const InfoPlanet& planet : info.planet) {
        int craters = 0;
        for (const auto& column : planet.surface)
            for (int t : column) craters += (t == 10);
        craterLimitHit = craterLimitHit || (craters > 0 && craters == planet.maxCraterFields);
    }
    EXPECT_TRUE(craterLimitHit);
}

TEST_F(SampleData, BuildingsAndResources)
{
    std::set<AnsiString> folders;
    for (int b = 0; b < kBuildingCount; ++b) {
        SCOPED_TRACE(b);
        EXPECT_FALSE(info.building[b].name.empty());
        EXPECT_FALSE(info.building[b].image.empty());
        // insert returns false for a folder that is already present, so two buildings that share
        // one picture folder fail here. AllPictures joins these folder names into picture paths.
        EXPECT_TRUE(folders.insert(info.building[b].image).second) << "picture folder used twice";
        EXPECT_GE(info.building[b].workers, 0);
        EXPECT_GE(info.building[b].housing, 0);
    }
    // Buildings 32 and 33 are fixed positions. Building 32 is also used by
    // SomeBuildingPictureIsAnimatedAndTransparent.
    EXPECT_EQ(Ansi("Workbee-Raumbahnhof"), info.building[32].name);
    EXPECT_EQ(Ansi("Orbitalseil"), info.building[33].name);
    // production is indexed by resource number. Index 1 is the resource checked as "Nahrung"
    // below.
    EXPECT_GT(info.building[6].production[1], 0) << "the farm produces food";
    EXPECT_GT(info.building[8].production[1], 0) << "the water farm produces food";
    EXPECT_EQ(Ansi("Nahrung"), info.ressource[1].name);
    EXPECT_EQ(Ansi("Forschung"), info.ressource[8].name);
    for (int r = 0; r < kRessourceCount; ++r) {
        EXPECT_FALSE(info.ressource[r].name.empty()) << r;
        EXPECT_FALSE(info.ressource[r].image.empty()) << r;
    }
}

// ---------------------------------------------------------------------------
// The images folder

TEST_F(SampleData, EveryPictureIsAReadableGifOfItsSize)
{
    const std::vector<Expected> all = AllPictures();
    // 10 planets + 15 bare field pictures + 140 building-on-field pictures + 8 frames + 11 icons +
    // 16 resources = 200. Any change to the canBuild flags changes the 140.
    EXPECT_EQ(10u + 15u + 140u + 8u + 11u + 16u, all.size());
    for (const Expected& e : all) {
        SCOPED_TRACE(ToUtf8(e.path));
        QImageReader reader(ImagePath(e.path));
        // canRead checks only that a handler recognises the file. The decoding happens in the read
        // below, which has its own null check.
        ASSERT_TRUE(reader.canRead()) << reader.errorString().toStdString();
        EXPECT_EQ("gif", reader.format().toStdString());
        const QImage image = reader.read();
        ASSERT_FALSE(image.isNull()) << reader.errorString().toStdString();
        if (e.width > 0) {
            EXPECT_EQ(e.width, image.width());
            EXPECT_EQ(e.height, image.height());
        } else {
            EXPECT_GT(image.width(), 0);
            EXPECT_GT(image.height(), 0);
            EXPECT_LE(image.width(), kMaxIconSide);
            EXPECT_LE(image.height(), kMaxIconSide);
        }
    }
}

TEST_F(SampleData, EveryPictureIsDistinct)
{
    std::map<QByteArray, AnsiString> seen;
    for (const Expected& e : AllPictures()) {
        QImageReader reader(ImagePath(e.path));
        // Converting to ARGB32 gives every picture one pixel layout, so equal pictures hash equal
        // whatever format their GIF decoded to.
        const QImage image = reader.read().convertToFormat(QImage::Format_ARGB32);
        ASSERT_FALSE(image.isNull()) << ToUtf8(e.path);
        QCryptographicHash hash(QCryptographicHash::Sha1);
        hash.addData(QByteArrayView(reinterpret_cast<const char*>(image.constBits()), image.sizeInBytes()));
        // The width is hashed as well, since the bits alone match for equal bytes in another
        // shape. For example, 16x32 and 32x16 pictures of one colour both have 2048 identical
        // bytes.
        hash.addData(QByteArray::number(image.width()));
        // emplace keeps the first entry. On a repeated hash, it points at the earlier path, which
        // the failure message names.
        const auto [it, added] = seen.emplace(hash.result(), e.path);
        EXPECT_TRUE(added) << ToUtf8(e.path) << " looks like " << ToUtf8(it->second);
    }
}

TEST_F(SampleData, SomeBuildingPictureIsAnimatedAndTransparent)
{
    int found = 0;
    for (const InfoField& f : info.field)
        for (int b = 0; b < kBuildingCount; ++b) {
            if (!f.canBuild[static_cast<size_t>(b)]) continue;
            QImageReader reader(ImagePath(f.image + "\\" + info.building[b].image + "\\0.gif"));
            // Only pictures that Qt reports as animated with at least two frames are inspected;
            // still pictures are skipped.
            if (!reader.supportsAnimation() || reader.imageCount() < 2) continue;
            int frames = 0;
            bool transparent = false;
            // read returns a null image after the last frame, which ends the loop.
            for (QImage frame = reader.read(); !frame.isNull(); frame = reader.read()) {
                ++frames;
                EXPECT_EQ(QSize(32, 32), frame.size());
                for (int y = 0; y < frame.height(); ++y)
                    for (int x = 0; x < frame.width(); ++x) transparent = transparent || qAlpha(frame.pixel(x, y)) == 0;
            }
            // Only pictures with both several frames and transparency count.
            if (frames >= 2 && transparent) ++found;
        }
    EXPECT_GT(found, 0);
    // The workbee space station on "Wiese" is one of them.
    QImageReader station(ImagePath(info.field[1].image + "\\" + info.building[32].image + "\\0.gif"));
    EXPECT_GE(station.imageCount(), 2);
    EXPECT_EQ(-1, station.loopCount()) << "the animation loops for ever";
    const QImage first = station.read();
    ASSERT_FALSE(first.isNull());
    EXPECT_TRUE(first.hasAlphaChannel());
    // The first frame's corner pixel alone is checked, after hasAlphaChannel.
    EXPECT_EQ(0, qAlpha(first.pixel(0, 0))) << "a transparent corner";
}

}  // namespace

int main(int argc, char** argv)
{
    // The application object must exist before any QImageReader runs. SetUpTestSuite and the tests
    // all run later, inside RUN_ALL_TESTS.
    QCoreApplication app(argc, argv);  // image format plug-ins
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
