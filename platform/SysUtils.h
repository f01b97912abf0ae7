#pragma once
// Number, text and file-name routines and the exception family, with the
// German messages the programs show.
#include <exception>
#include <initializer_list>
#include <string>
#include <vector>

#include "platform/AnsiString.h"
#include "platform/FilePath.h"
#include "platform/UnicodeString.h"

class Exception : public std::exception {
public:
    explicit Exception(UnicodeString message) : Message(std::move(message)) {}
    const char* what() const noexcept override { return Message.Utf8().c_str(); }
    UnicodeString Message;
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

// An argument of Format: each kind of text keeps its own encoding until it
// becomes part of the message.
class FormatArg {
public:
    FormatArg(const AnsiString& ansi);      // a Windows-1252 text
    FormatArg(const FilePath& fileName);    // shown as the player typed it
    FormatArg(const UnicodeString& text);   // already Unicode: a system reason, a message
    const std::string& Utf8() const { return utf8_; }

private:
    std::string utf8_;
};

// printf-style formatting: each %s or %d takes the next argument, %% is a
// percent sign. The pattern is a literal of the source (UTF-8).
UnicodeString Format(const char* utf8Pattern, std::initializer_list<FormatArg> args);

// The system's reason for the error number, in German whatever the
// user's locale.
UnicodeString SysErrorMessage(int errorNumber);

AnsiString IntToStr(int value);

// Leading blanks and one sign are accepted, then decimal digits only, in
// the 32-bit range; anything else, an empty text included, raises
// EConvertError "'%s' ist kein gültiger Integerwert". The text is quoted up
// to its 60th character, a longer one followed by "…", so that a huge line
// never makes a huge message.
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
// "'%s' ist kein gültiger Gleitkommawert" (quoted as StrToInt quotes).
double StrToFloat(const AnsiString& text);

// Fixed-point text with `digits` decimals, rounded half away from zero after
// rounding to `precision` significant digits.
AnsiString FloatToStrF(double value, TFloatFormat format, int precision, int digits);

// The command line, its arguments as the system gave them. ParamStr(0) is
// the program file; a missing argument is empty. Tests point the program
// file elsewhere through SetExeName.
void SetCommandLine(int argc, char** argv);
void SetCommandLine(const std::vector<FilePath>& args);  // args[0] = program
void SetExeName(const FilePath& fileName);
FilePath ParamStr(int index);
int ParamCount();
FilePath ExeName();
FilePath ProgramFolder();  // ExtractFilePath(ExeName())
