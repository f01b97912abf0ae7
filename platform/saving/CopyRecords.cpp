#include "platform/saving/CopyRecords.h"

#include <fcntl.h>
#include <linux/magic.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <sys/statfs.h>

#include <algorithm>
#include <charconv>
#include <cstring>
#include <iomanip>
#include <memory>
#include <sstream>
#include <vector>

#include "platform/saving/WholeFile.h"

namespace {

constexpr char kHexDigits[] = "0123456789abcdef";

std::string Hex(std::string_view bytes)
{
    std::string text;
    for (const unsigned char byte : bytes) {
        text += kHexDigits[byte >> 4];
        text += kHexDigits[byte & 15];
    }
    return text.empty() ? "-" : text;
}

std::optional<std::string> FromHex(std::string_view text)
{
    if (text == "-") return std::string();
    if (text.size() % 2 != 0) return std::nullopt;
    std::string bytes;
    for (size_t i = 0; i < text.size(); i += 2) {
        const char* high = std::strchr(kHexDigits, text[i]);
        const char* low = std::strchr(kHexDigits, text[i + 1]);
        if (!high || !low || !*high || !*low) return std::nullopt;
        bytes += static_cast<char>((high - kHexDigits) * 16 + (low - kHexDigits));
    }
    return bytes;
}

// FNV-1a, 64 bits: tells contents apart; nobody crafts one against it here.
constexpr std::uint64_t kEmptySum = 14695981039346656037ull;
std::uint64_t Checksum(std::string_view bytes, std::uint64_t sum = kEmptySum)
{
    for (const unsigned char byte : bytes) {
        sum ^= byte;
        sum *= 1099511628211ull;
    }
    return sum;
}

// The first line of every record; another one is no record of ours.
constexpr char kRecordKind[] = "Sicherungseintrag-3";

// A number of the record: decimal digits only.
std::optional<std::uint64_t> Number(std::string_view text)
{
    std::uint64_t value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (text.empty() || error != std::errc() || end != text.data() + text.size() ||
        text.find_first_not_of("0123456789") != std::string_view::npos)
        return std::nullopt;
    return value;
}

// The UUID the system hands out for a file's file system (newer kernels).
struct FileSystemUuid {
    std::uint8_t size;
    std::uint8_t bytes[16];
};
constexpr unsigned long kGetFileSystemUuid = _IOR(0x15, 0, FileSystemUuid);

// The id of the open file's file system that outlives a new mount, as
// IdentityOf tells; empty where there is none.
std::string LastingFileSystemId(int fd)
{
    struct statfs info {};
    if (::fstatfs(fd, &info) != 0) return "";
    std::ostringstream id;
    id << std::hex << static_cast<unsigned long>(info.f_type) << '-' << std::setfill('0');
    switch (info.f_type) {
    case EXT4_SUPER_MAGIC:  // ext2 and ext3 too: their UUID halves folded together
    case BTRFS_SUPER_MAGIC: {  // the same, with the subvolume's number
        unsigned words[2];
        static_assert(sizeof words == sizeof info.f_fsid);
        std::memcpy(words, &info.f_fsid, sizeof words);
        if (words[0] == 0 && words[1] == 0) return "";
        id << std::setw(8) << words[0] << std::setw(8) << words[1];
        return id.str();
    }
    case XFS_SUPER_MAGIC: {
        FileSystemUuid uuid{};
        if (::ioctl(fd, kGetFileSystemUuid, &uuid) != 0 || uuid.size == 0 || uuid.size > sizeof uuid.bytes)
            return "";
        if (std::all_of(uuid.bytes, uuid.bytes + uuid.size, [](std::uint8_t b) { return b == 0; })) return "";
        for (std::uint8_t i = 0; i < uuid.size; ++i) id << std::setw(2) << static_cast<unsigned>(uuid.bytes[i]);
        return id.str();
    }
    default:
        return "";
    }
}

}  // namespace

std::optional<FileIdentity> IdentityOf(int fd)
{
    struct stat info {};
    if (::fstat(fd, &info) != 0) return std::nullopt;
    FileIdentity identity;
    identity.inode = info.st_ino;
    constexpr size_t kHandleBytes = MAX_HANDLE_SZ;
    const auto storage = std::make_unique<unsigned char[]>(sizeof(file_handle) + kHandleBytes);
    auto* handle = reinterpret_cast<file_handle*>(storage.get());
    handle->handle_bytes = kHandleBytes;
    int mount = 0;
    if (::name_to_handle_at(fd, "", handle, &mount, AT_EMPTY_PATH) == 0) {
        identity.handle.assign(reinterpret_cast<const char*>(&handle->handle_type), sizeof handle->handle_type);
        identity.handle.append(reinterpret_cast<const char*>(handle->f_handle), handle->handle_bytes);
        identity.fileSystem = LastingFileSystemId(fd);
    }
    if (identity.fileSystem.empty()) identity.device = info.st_dev;
    return identity;
}

std::string CopyFolderName(const FileIdentity& identity)
{
    // Never the name of an earlier kind's folder, "Sicherung-" and the
    // device's digits: its copy stays.
    std::string name = kCopyFolderPrefix;
    name += identity.fileSystem.empty() ? "d" + std::to_string(identity.device) : identity.fileSystem;
    name += "-" + std::to_string(identity.inode);
    if (!identity.handle.empty()) {
        // The handle, shortened to a checksum: the record holds it whole.
        std::ostringstream sum;
        sum << std::hex << Checksum(identity.handle);
        name += "-" + sum.str();
    }
    return name;
}

ContentMark MarkOf(std::string_view bytes) { return {bytes.size(), Checksum(bytes)}; }

std::vector<std::uint64_t> StepsOf(std::string_view bytes)
{
    std::vector<std::uint64_t> steps;
    std::uint64_t sum = kEmptySum;
    for (size_t at = 0; at + kStepBytes <= bytes.size(); at += kStepBytes)
        steps.push_back(sum = Checksum(bytes.substr(at, kStepBytes), sum));
    return steps;
}

std::string Serialize(const CopyRecord& r)
{
    std::ostringstream text;
    text << kRecordKind << '\n'
         << Hex(r.path) << ' ' << Hex(r.identity.fileSystem) << ' ' << r.identity.device << ' ' << r.identity.inode
         << ' ' << Hex(r.identity.handle) << '\n'
         << r.before.size << ' ' << r.before.sum << ' ' << r.start.size << ' ' << r.start.sum << ' ' << r.after.size
         << ' ' << r.after.sum << '\n';
    for (size_t i = 0; i < r.afterSteps.size(); ++i) text << (i ? " " : "") << r.afterSteps[i];
    text << (r.afterSteps.empty() ? "-\n" : "\n");
    const std::string body = text.str();
    return body + std::to_string(Checksum(body)) + '\n';
}

std::optional<CopyRecord> ParseRecord(std::string_view text)
{
    // Five lines of fields parted by single spaces, each line ended.
    std::vector<std::vector<std::string_view>> lines;
    for (size_t start = 0; start < text.size();) {
        const size_t end = text.find('\n', start);
        if (end == std::string_view::npos) return std::nullopt;
        std::vector<std::string_view> fields;
        for (size_t at = start; at <= end;) {
            const size_t space = std::min(text.find(' ', at), end);
            fields.push_back(text.substr(at, space - at));
            at = space + 1;
        }
        lines.push_back(std::move(fields));
        start = end + 1;
    }
    if (lines.size() != 5 || lines[0].size() != 1 || lines[0][0] != kRecordKind || lines[1].size() != 5 ||
        lines[2].size() != 6 || lines[4].size() != 1)
        return std::nullopt;
    const std::optional<std::uint64_t> sum = Number(lines[4][0]);
    if (!sum || *sum != Checksum(text.substr(0, text.size() - lines[4][0].size() - 1))) return std::nullopt;

    CopyRecord r;
    const std::optional<std::string> path = FromHex(lines[1][0]), fileSystem = FromHex(lines[1][1]),
                                     handle = FromHex(lines[1][4]);
    const std::optional<std::uint64_t> device = Number(lines[1][2]), inode = Number(lines[1][3]);
    std::optional<std::uint64_t> marks[6];
    for (size_t i = 0; i < 6; ++i) marks[i] = Number(lines[2][i]);
    if (!path || path->empty() || !fileSystem || !handle || !device || !inode) return std::nullopt;
    for (const auto& mark : marks)
        if (!mark) return std::nullopt;
    r.path = *path;
    r.identity = {*fileSystem, static_cast<dev_t>(*device), static_cast<ino_t>(*inode), *handle};
    r.before = {*marks[0], *marks[1]};
    r.start = {*marks[2], *marks[3]};
    r.after = {*marks[4], *marks[5]};
    for (const ContentMark& mark : {r.before, r.start, r.after})
        if (mark.size > static_cast<std::uint64_t>(kMaxFileBytes)) return std::nullopt;
    if (lines[3] != std::vector<std::string_view>{"-"}) {
        for (const std::string_view field : lines[3]) {
            const std::optional<std::uint64_t> step = Number(field);
            if (!step) return std::nullopt;
            r.afterSteps.push_back(*step);
        }
    }
    if (r.afterSteps.size() != r.after.size / kStepBytes) return std::nullopt;
    return r;
}

bool RecordsFile(const CopyRecord& record, const std::string& path, const FileIdentity& identity)
{
    if (!(record.identity == identity)) return false;
    return !identity.handle.empty() || record.path == path;
}

bool IsCutShort(const CopyRecord& record, std::string_view start, std::string_view now)
{
    // The save writes the new content from the file's start, then cuts the
    // file to its length: what it wrote is the new content's beginning, up
    // to a step or to its end, and the rest is what it set out from.
    const std::uint64_t size = now.size();
    if (size > start.size()) {
        if (size >= record.after.size || size % kStepBytes != 0) return false;
        return record.afterSteps[size / kStepBytes - 1] == Checksum(now);
    }
    if (size != start.size() && size != record.after.size) return false;
    std::uint64_t untouched = size;  // from where on `now` is what the save set out from
    while (untouched > 0 && now[untouched - 1] == start[untouched - 1]) --untouched;
    const std::uint64_t most = std::min(size, record.after.size);  // the most the save can have written
    if (untouched > most) return false;
    // The beginnings of `now` that may be the new content's, each checked
    // against the record's checksum of as much of it.
    if (most == record.after.size && Checksum(now.substr(0, most)) == record.after.sum) return true;
    std::uint64_t sum = kEmptySum;
    for (std::uint64_t written = 0;; written += kStepBytes) {
        if (written > 0 && record.afterSteps[written / kStepBytes - 1] != sum) return false;
        if (written >= untouched) return true;
        if (written + kStepBytes > most) return false;
        sum = Checksum(now.substr(written, kStepBytes), sum);
    }
}
