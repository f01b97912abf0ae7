#include "SysUtils.h"

#include <QLocale>
#include <charconv>
#include <cerrno>
#include <climits>
#include <cmath>
#include <cstdio>
#include <cstdlib>

TFormatSettings FormatSettings;

namespace {
std::vector<AnsiString> gArgs{""};
}

AnsiString Format(const char* utf8Pattern, const std::vector<AnsiString>& args)
{
    const AnsiString pattern = Ansi(utf8Pattern);
    AnsiString out;
    size_t next = 0;
    for (size_t i = 0; i < pattern.size(); ++i) {
        if (pattern[i] == '%' && i + 1 < pattern.size()) {
            const char spec = pattern[i + 1];
            if (spec == 's' || spec == 'd') {
                if (next < args.size()) out += args[next++];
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
    return out;
}

AnsiString IntToStr(int value) { return std::to_string(value); }

int StrToInt(const AnsiString& text)
{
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
        if (value > static_cast<long long>(INT_MAX) + 1) { ok = false; break; }
    }
    if (ok && i == digitsStart) ok = false;
    if (ok) {
        if (negative) value = -value;
        if (value < INT_MIN || value > INT_MAX) ok = false;
    }
    if (!ok) throw EConvertError(Format("'%s' ist kein gültiger Integerwert", {text}));
    return static_cast<int>(value);
}

void GetLocaleFormatSettings()
{
    const QString point = QLocale::system().decimalPoint();
    const AnsiString ansi = Ansi(point.toStdString());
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
        ok = !number.empty() && number[0] != '-';
    }
    for (char& c : number) {
        if (c == FormatSettings.DecimalSeparator) c = '.';
        else if (c == '.') ok = false;
    }
    double value = 0;
    if (ok) {
        const auto [rest, error] = std::from_chars(number.data(), number.data() + number.size(), value);
        ok = error == std::errc() && rest == number.data() + number.size();
    }
    if (!ok) throw EConvertError(Format("'%s' ist kein gültiger Gleitkommawert", {text}));
    return value;
}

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
        fracPart = std::string(-exponent - 1, '0') + mantissa;
    }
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
    if (value < 0 && !allZero) out.insert(out.begin(), '-');
    return out;
}

namespace {
bool IsSeparator(char c) { return c == '/' || c == '\\'; }
}

AnsiString ExtractFilePath(const AnsiString& fileName)
{
    for (size_t i = fileName.size(); i > 0; --i)
        if (IsSeparator(fileName[i - 1]) || fileName[i - 1] == ':') return fileName.substr(0, i);
    return "";
}

AnsiString ExtractFileExt(const AnsiString& fileName)
{
    for (size_t i = fileName.size(); i > 0; --i) {
        const char c = fileName[i - 1];
        if (IsSeparator(c) || c == ':') return "";
        if (c == '.') return fileName.substr(i - 1);
    }
    return "";
}

AnsiString NativePath(const AnsiString& path)
{
    AnsiString out = path;
    for (char& c : out)
        if (c == '\\') c = '/';
    return out;
}

std::string OsPath(const AnsiString& path) { return ToUtf8(path); }
AnsiString FromOsPath(const std::string& osPath) { return Ansi(osPath); }

void SetCommandLine(int argc, char** argv)
{
    gArgs.clear();
    for (int i = 0; i < argc; ++i) gArgs.push_back(FromOsPath(argv[i]));
    if (gArgs.empty()) gArgs.push_back("");
}

void SetCommandLine(const std::vector<AnsiString>& args)
{
    gArgs = args;
    if (gArgs.empty()) gArgs.push_back("");
}

void SetExeName(const AnsiString& fileName) { gArgs[0] = fileName; }

AnsiString ParamStr(int index)
{
    if (index < 0 || index >= static_cast<int>(gArgs.size())) return "";
    return gArgs[index];
}

int ParamCount() { return static_cast<int>(gArgs.size()) - 1; }
AnsiString ExeName() { return gArgs[0]; }
AnsiString ProgramFolder() { return ExtractFilePath(ExeName()); }
