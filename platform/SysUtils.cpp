/*
 * Pascal-style helpers: a Format that fills %s and %d with text, integer and float parsing that
 * throws EConvertError with a German message quoting the input, fixed-point number output, and the
 * stored command line. StrToFloat and FloatToStrF both use FormatSettings.DecimalSeparator, which
 * GetLocaleFormatSettings takes from the system locale. gArgs never becomes empty: entry 0 is the
 * program's name, and ParamCount leaves it out.
 */
#include "platform/SysUtils.h"

#include <QLocale>
#include <charconv>
#include <cerrno>
#include <climits>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string_view>

TFormatSettings FormatSettings;

namespace {
std::vector<FilePath> gArgs{FilePath()};
}

FormatArg::FormatArg(const AnsiString& ansi) : utf8_(ToUtf8(ansi)) {}
FormatArg::FormatArg(const FilePath& fileName) : utf8_(fileName.Display().Utf8()) {}
FormatArg::FormatArg(const UnicodeString& text) : utf8_(text.Utf8()) {}

// %s and %d both insert the next argument's UTF-8 text as it stands, because the arguments are
// already text. A placeholder with no argument left is dropped, and extra arguments are ignored.
// For example, Format("%d%% of %s", {"5"}) gives "5% of ".
UnicodeString Format(const char* utf8Pattern, std::initializer_list<FormatArg> args)
{
    const std::string_view pattern = utf8Pattern;
    const FormatArg* next = args.begin();
    std::string out;
    for (size_t i = 0; i < pattern.size(); ++i) {
        if (pattern[i] == '%' && i + 1 < pattern.size()) {
            const char spec = pattern[i + 1];
            if (spec == 's' || spec == 'd') {
                if (next != args.end()) out += (next++)->Utf8();
                ++i;
                continue;
            }
            if (spec == '%') {
                out += '%';
                ++i;
                continue;
            }
        }
        out += pattern[i];
    }
    return UnicodeString::FromUtf8(std::move(out));
}

namespace {

// An input text quoted in a message: whole up to 60 characters, else its
// first 60 and "…" (a Windows-1252 character).
constexpr size_t kQuotedInputLength = 60;

AnsiString QuotedInput(const AnsiString& text)
{
    if (text.size() <= kQuotedInputLength) return text;
    // The cut counts bytes of the AnsiString, and \x85 is the ellipsis in Windows-1252.
    return text.substr(0, kQuotedInputLength) + "\x85";
}

}  // namespace

AnsiString IntToStr(int value) { return std::to_string(value); }

int StrToInt(const AnsiString& text)
{
    // Spaces are allowed before the number but not after it, and a sign may come once. Empty text,
    // a lone sign or text of only spaces all fail.
    size_t i = 0;
    while (i < text.size() && text[i] == ' ') ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) {
        negative = text[i] == '-';
        ++i;
    }
    const size_t digitsStart = i;
    long long value = 0;
    bool ok = i < text.size();
    for (; ok && i < text.size(); ++i) {
        const char c = text[i];
        if (c < '0' || c > '9') { ok = false; break; }
        value = value * 10 + (c - '0');
        // Stopping once the value is past INT_MAX + 1 keeps the long long from overflowing. That
        // bound still lets "-2147483648" through, while "2147483648" fails at the range check
        // below.
        if (value > static_cast<long long>(INT_MAX) + 1) { ok = false; break; }
    }
    if (ok && i == digitsStart) ok = false;
    if (ok) {
        if (negative) value = -value;
        if (value < INT_MIN || value > INT_MAX) ok = false;
    }
    if (!ok) throw EConvertError(Format("'%s' ist kein gültiger Integerwert", {QuotedInput(text)}));
    return static_cast<int>(value);
}

void GetLocaleFormatSettings()
{
    const QString point = QLocale::system().decimalPoint();
    const AnsiString ansi = Ansi(point.toStdString());
    // If the locale's separator does not become exactly one byte in the ANSI conversion, '.' is
    // used instead.
    FormatSettings.DecimalSeparator = ansi.size() == 1 ? ansi[0] : '.';
}

double StrToFloat(const AnsiString& text)
{
    size_t begin = 0, end = text.size();
    while (begin < end && text[begin] == ' ') ++begin;
    while (end > begin && text[end - 1] == ' ') --end;
    std::string number = text.substr(begin, end - begin);
    bool ok = !number.empty();
    // from_chars knows no plus sign and only the point as separator.
    if (ok && number[0] == '+') {
        number.erase(0, 1);
        // Only one plus sign is dropped, so "+-1" fails instead of reaching from_chars as a
        // negative number.
        ok = !number.empty() && number[0] != '-';
    }
    for (char& c : number) {
        // With ',' as the separator, " 1,5 " is read as 1.5, but "1.5" fails because a literal
        // point is refused. When the separator is '.', the first test matches first.
        if (c == FormatSettings.DecimalSeparator) c = '.';
        else if (c == '.') ok = false;
    }
    double value = 0;
    if (ok) {
        const auto [rest, error] = std::from_chars(number.data(), number.data() + number.size(), value);
        ok = error == std::errc() && rest == number.data() + number.size();
    }
    if (!ok) throw EConvertError(Format("'%s' ist kein gültiger Gleitkommawert", {QuotedInput(text)}));
    return value;
}

// The TFloatFormat argument is not used. For 2.675 with precision 15 and digits 2: "%.14e" gives
// mantissa 267500000000000 and exponent 0, so fracPart[2] is '5' and "267" rounds up to "2.68".
// For 9.996 the carry runs through every 9, so "999" becomes "1000", which is printed as "10.00".
AnsiString FloatToStrF(double value, TFloatFormat, int precision, int digits)
{
    if (std::isnan(value)) return "NAN";
    if (std::isinf(value)) return value < 0 ? "-INF" : "INF";
    // First the value as `precision` significant digits, then those digits
    // rounded half away from zero to `digits` decimals.
    char buf[64];
    std::snprintf(buf, sizeof buf, "%.*e", precision - 1, std::fabs(value));
    std::string mantissa;
    int exponent = 0;
    {
        const std::string s(buf);
        const size_t e = s.find('e');
        for (size_t k = 0; k < e; ++k)
            if (s[k] != '.') mantissa += s[k];
        exponent = std::atoi(s.c_str() + e + 1);
    }
    // mantissa holds d0 d1 d2 ... with the decimal point after d(exponent).
    if (exponent >= precision) {
        // Too large for fixed notation with this precision: general format.
        std::snprintf(buf, sizeof buf, "%.*E", precision - 1, value);
        return buf;
    }
    // Digits before the point and after it, as a plain decimal string.
    std::string intPart, fracPart;
    if (exponent >= 0) {
        intPart = mantissa.substr(0, exponent + 1);
        fracPart = mantissa.substr(exponent + 1);
    } else {
        intPart = "0";
        // For 0.00123 with precision 3, the exponent is -3, so fracPart becomes "00123". With
        // digits 2 the result is "0.00".
        fracPart = std::string(-exponent - 1, '0') + mantissa;
    }
    // The padding makes sure that fracPart[digits], the digit that decides the rounding, exists.
    if (static_cast<int>(fracPart.size()) < digits + 1)
        fracPart.append(digits + 1 - fracPart.size(), '0');
    const bool roundUp = fracPart[digits] >= '5';
    std::string number = intPart + fracPart.substr(0, digits);
    if (roundUp) {
        int k = static_cast<int>(number.size()) - 1;
        while (k >= 0 && number[k] == '9') number[k--] = '0';
        if (k >= 0) ++number[k];
        else number.insert(number.begin(), '1');
    }
    const size_t intLen = number.size() - digits;
    std::string out = number.substr(0, intLen);
    if (digits > 0) {
        out += FormatSettings.DecimalSeparator;
        out += number.substr(intLen);
    }
    bool allZero = true;
    for (char c : number)
        if (c != '0') allZero = false;
    // A negative value that rounds to all zeros gets no minus sign.
    if (value < 0 && !allZero) out.insert(out.begin(), '-');
    return out;
}

void SetCommandLine(int argc, char** argv)
{
    gArgs.clear();
    for (int i = 0; i < argc; ++i) gArgs.push_back(FilePath::FromOsBytes(argv[i]));
    // With no arguments, one empty entry is kept so that ExeName and SetExeName can still use
    // index 0.
    if (gArgs.empty()) gArgs.emplace_back();
}

void SetCommandLine(const std::vector<FilePath>& args)
{
    gArgs = args;
    if (gArgs.empty()) gArgs.emplace_back();
}

void SetExeName(const FilePath& fileName) { gArgs[0] = fileName; }

FilePath ParamStr(int index)
{
    // An index out of range gives an empty FilePath rather than throwing.
    if (index < 0 || index >= static_cast<int>(gArgs.size())) return FilePath();
    return gArgs[index];
}

int ParamCount() { return static_cast<int>(gArgs.size()) - 1; }
FilePath ExeName() { return gArgs[0]; }
FilePath ProgramFolder() { return ExtractFilePath(ExeName()); }
