// Arbitrary bytes as a colony file opened by the layout designer: its
// LoadColony on the sample catalogue through its main window on Qt's
// offscreen platform, then saving the layout and parsing the saved file with
// the planner's parser. LoadColony either raises one of the class library's
// exceptions, or passes over a file that is not of version "064", or takes
// the records' field types and the initial field types of the file, and the
// saved file holds exactly those.
#include <cstddef>
#include <cstdint>

#include "FuzzColony.h"
#include "catalogue/Info.h"
#include "designer/ColonyFile.h"
#include "designer/Globals.h"
#include "designer/Graphic.h"
#include "designer/TfrmMain.h"
#include "files/ColonyData.h"
#include "platform/Classes.h"
#include "platform/Forms.h"
#include "platform/SysUtils.h"

namespace {

// Where the current layout of the format puts the field records and the
// initial field types: records of 19 lines from line 53 on, then the 8
// people and limit lines, then one initial type per field, all in the same
// order of fields.
constexpr int kFirstRecordLine = 53;
constexpr int kRecordLines = 19;
constexpr int kPeopleLines = 8;

// The designer's main window, shown, after its start-up step (image lists;
// no command line), for the whole run.
void StartDesigner()
{
    StartBesideSampleCatalogue("designer");
    frmMain = new TfrmMain(nullptr);
    frmMain->Show();
    frmMain->tmStartupTimer(nullptr);
}

// The field types of a pair of grids (a layout's or a parsed file's) in the
// order of the file: column by column, surface before orbit.
template <class Cell>
std::vector<int> InFileOrder(const std::vector<std::vector<Cell>>& surface,
                             const std::vector<std::vector<Cell>>& orbit, int (*typeOf)(const Cell&))
{
    std::vector<int> types;
    for (size_t x = 0; x < surface.size(); ++x) {
        for (const Cell& c : surface[x]) types.push_back(typeOf(c));
        for (const Cell& c : orbit[x]) types.push_back(typeOf(c));
    }
    return types;
}

int TypeOfField(const Field& f) { return f.fieldType; }
int TypeOfRecord(const ColonyField& f) { return f.fieldType; }
int TypeOfNumber(const int& t) { return t; }

// The layout took the records' field types and the initial field types of
// the opened file, and the saved file holds the same.
void ExpectSameLayout(const TStringList& opened, const ColonyData& saved)
{
    Expect(StrToInt(opened[1]) == actPlan.planetType && saved.planetType == actPlan.planetType,
           "planet type differs");
    const std::vector<int> types = InFileOrder(actPlan.fields.surface, actPlan.fields.orbit, TypeOfField);
    const std::vector<int> initial =
        InFileOrder(actPlan.initialFields.surface, actPlan.initialFields.orbit, TypeOfField);
    const int fields = static_cast<int>(types.size());
    const int firstInitialLine = kFirstRecordLine + kRecordLines * fields + kPeopleLines;
    for (int k = 0; k < fields; ++k) {
        Expect(StrToInt(opened[kFirstRecordLine + kRecordLines * k]) == types[k], "field type not the file's");
        Expect(StrToInt(opened[firstInitialLine + k]) == initial[k], "initial field type not the file's");
    }
    Expect(InFileOrder(saved.surface, saved.orbit, TypeOfRecord) == types, "saved field types differ");
    Expect(saved.hasInitialFieldTypes, "saved file without initial field types");
    Expect(InFileOrder(saved.initialSurface, saved.initialOrbit, TypeOfNumber) == initial,
           "saved initial field types differ");
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int* /*argc*/, char*** /*argv*/)
{
    StartDesigner();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* bytes, std::size_t size)
{
    RunPendingEvents();  // the window shows what the previous input left
    const FilePath openedFile = WriteInput("opened.tsrs", bytes, size);
    unsavedChanges = true;  // so that a file passed over shows as one
    pickPending = false;
    try {
        LoadColony(openedFile);
    } catch (const Exception&) {
        return 0;  // a bad file: the error its caller shows
    }
    TStringList opened;
    opened.LoadFromFile(openedFile);
    const bool taken = opened[0] == programVersion;
    Expect(unsavedChanges != taken, "a file of another version changed the layout, or one of 064 did not");
    if (!taken) return 0;
    RunPendingEvents();

    ExpectSameLayout(opened, SaveAndParse(SaveColony));
    return 0;
}
