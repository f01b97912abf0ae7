#pragma once
// Number, text and file-name routines and the exception family, with the
// German messages the programs show.
#include <exception>
#include <string>
#include <vector>

#include "AnsiString.h"

class Exception : public std::exception {
public:
    explicit Exception(AnsiString message) : Message(std::move(message)) {}
    const char* what() const noexcept override { return Message.c_str(); }
    AnsiString Message;  // Windows-1252
};

// A text that is no integer.
class EConvertError : public Exception { using Exception::Exception; };
// A file that cannot be opened for reading.
class EFOpenError : public Exception { using Exception::Exception; };
// A file that cannot be created or written.
class EFCreateError : public Exception { using Exception::Exception; };
// A list index outside the list.
class EStringListError : public Exception { using Exception::Exception; };
// A picture file that cannot be read.
class EInvalidGraphic : public Exception { using Exception::Exception; };

// printf-style formatting of a Windows-1252 pattern (literal given in UTF-8).
AnsiString Format(const char* utf8Pattern, const std::vector<AnsiString>& args);

AnsiString IntToStr(int value);

// Leading blanks and one sign are accepted, then decimal digits only, in
// the 32-bit range; anything else, an empty text included, raises
// EConvertError "'%s' ist kein gültiger Integerwert".
int StrToInt(const AnsiString& text);

enum TFloatFormat { ffFixed };

struct TFormatSettings {
    char DecimalSeparator = '.';
};
// The user's regional settings; Application->Initialize reads them from the
// system, tests set them directly.
extern TFormatSettings FormatSettings;
void GetLocaleFormatSettings();

// A decimal number written with FormatSettings.DecimalSeparator (blanks
// around it and one sign accepted); anything else raises EConvertError
// "'%s' ist kein gültiger Gleitkommawert".
double StrToFloat(const AnsiString& text);

// Fixed-point text with `digits` decimals, rounded half away from zero after
// rounding to `precision` significant digits.
AnsiString FloatToStrF(double value, TFloatFormat format, int precision, int digits);

// The path up to and including the last separator ("" when none).
AnsiString ExtractFilePath(const AnsiString& fileName);
// From the last "." of the last path part, "" when it has none.
AnsiString ExtractFileExt(const AnsiString& fileName);

// Turns the backslashes of a program-relative path into the platform's
// separator.
AnsiString NativePath(const AnsiString& path);
// A Windows-1252 path as the file system's byte string, and back.
std::string OsPath(const AnsiString& path);
AnsiString FromOsPath(const std::string& osPath);

// The command line. ParamStr(0) is the program file; a missing argument is
// "". Tests point the program file elsewhere through SetExeName.
void SetCommandLine(int argc, char** argv);
void SetCommandLine(const std::vector<AnsiString>& args);  // args[0] = program
void SetExeName(const AnsiString& fileName);
AnsiString ParamStr(int index);
int ParamCount();
AnsiString ExeName();
AnsiString ProgramFolder();  // ExtractFilePath(ExeName())
