#pragma once
// The list of text lines through which every data file is read and written.
#include <vector>

#include "platform/AnsiString.h"
#include "platform/FilePath.h"
#include "platform/saving/WholeFile.h"

class TStringList {
public:
    // Reads the whole file; lines end at CR LF, a lone CR or a lone LF, and
    // a final line end adds no empty line. A file that cannot be opened,
    // or is no regular file of at most kMaxFileBytes (platform/saving/WholeFile.h),
    // raises EFOpenError "Datei %s kann nicht geöffnet werden. %s". A file
    // the programs never write (a catalogue) is read with ReadLock::None,
    // so that no lock of another program can hold its read up.
    void LoadFromFile(const FilePath& fileName, ReadLock lock = ReadLock::Shared);
    // Writes CR LF after every line, the last included, as WriteWholeFile
    // does (platform/saving/WholeFile.h); a failure raises EFCreateError and leaves
    // an existing file as it was.
    void SaveToFile(const FilePath& fileName) const;
    void SetText(const AnsiString& text);  // split as LoadFromFile does

    // A missing line raises EStringListError
    // "Listenindex überschreitet das Maximum (%d)" with the index asked for.
    const AnsiString& operator[](int index) const;
    AnsiString& operator[](int index);

    void Add(const AnsiString& line) { Strings.push_back(line); }
    int Count() const { return static_cast<int>(Strings.size()); }
    void Clear() { Strings.clear(); }

    std::vector<AnsiString> Strings;
};
