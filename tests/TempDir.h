#pragma once
// A fresh folder below the system's temporary folder, removed with all its
// contents when the object goes away, and helpers that write files as raw
// bytes (no line-end or code-page conversion).
#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/FilePath.h"

class TempDir {
public:
    TempDir()
    {
        std::string pattern = (std::filesystem::temp_directory_path() / "orvalis-test-XXXXXX").string();
        if (!mkdtemp(pattern.data())) throw std::runtime_error("mkdtemp failed");
        path_ = pattern + "/";
    }
    ~TempDir()
    {
        std::error_code ignored;
        std::filesystem::remove_all(path_, ignored);
    }
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;

    // The folder, with a trailing "/".
    const std::string& Path() const { return path_; }
    std::string operator/(const std::string& name) const { return path_ + name; }
    // A file of the folder as the programs name it.
    FilePath File(const std::string& name) const { return FilePath::FromOsBytes(path_ + name); }

    // Writes `bytes` to the file `name` inside the folder, replacing it.
    std::string Write(const std::string& name, const std::string& bytes) const
    {
        const std::string file = path_ + name;
        std::ofstream out(file, std::ios::binary | std::ios::trunc);
        out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
        if (!out) throw std::runtime_error("cannot write " + file);
        return file;
    }

    // Writes `lines`, each followed by CR LF.
    std::string WriteLines(const std::string& name, const std::vector<std::string>& lines) const
    {
        return Write(name, JoinCrLf(lines));
    }

    static std::string JoinCrLf(const std::vector<std::string>& lines)
    {
        std::string bytes;
        for (const std::string& line : lines) bytes += line + "\r\n";
        return bytes;
    }

    // The names in the folder, in the order of their bytes.
    std::vector<std::string> Entries() const
    {
        std::vector<std::string> names;
        for (const auto& entry : std::filesystem::directory_iterator(path_)) names.push_back(entry.path().filename());
        std::sort(names.begin(), names.end());
        return names;
    }

    static std::string Read(const std::string& file)
    {
        std::ifstream in(file, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }

private:
    std::string path_;
};

// The longest name the file system takes for a file, 255 bytes: 125
// Cyrillic letters of two bytes each and ".tsrs".
inline std::string LongestFileName()
{
    std::string name;
    for (int i = 0; i < 125; ++i) name += "я";
    return name + ".tsrs";
}
