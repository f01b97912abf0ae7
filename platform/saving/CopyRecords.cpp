#include "platform/saving/CopyRecords.h"

#include <fcntl.h>
#include <sys/stat.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <sstream>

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

std::optional<std::string> FromHex(const std::string& text)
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
std::uint64_t Checksum(std::string_view bytes)
{
    std::uint64_t sum = 14695981039346656037ull;
    for (const unsigned char byte : bytes) {
        sum ^= byte;
        sum *= 1099511628211ull;
    }
    return sum;
}

// The first line of every record; another one is no record of ours.
constexpr char kRecordKind[] = "Sicherungseintrag-1";

}  // namespace

std::optional<FileIdentity> IdentityOf(int fd)
{
    struct stat info {};
    if (::fstat(fd, &info) != 0) return std::nullopt;
    FileIdentity identity{info.st_dev, info.st_ino, {}};
    constexpr size_t kHandleBytes = MAX_HANDLE_SZ;
    const auto storage = std::make_unique<unsigned char[]>(sizeof(file_handle) + kHandleBytes);
    auto* handle = reinterpret_cast<file_handle*>(storage.get());
    handle->handle_bytes = kHandleBytes;
    int mount = 0;
    if (::name_to_handle_at(fd, "", handle, &mount, AT_EMPTY_PATH) == 0) {
        identity.handle.assign(reinterpret_cast<const char*>(&handle->handle_type), sizeof handle->handle_type);
        identity.handle.append(reinterpret_cast<const char*>(handle->f_handle), handle->handle_bytes);
    }
    return identity;
}

std::string CopyFolderName(const FileIdentity& identity)
{
    std::string name = "Sicherung-" + std::to_string(identity.device) + "-" + std::to_string(identity.inode);
    if (!identity.handle.empty()) {
        // The handle, shortened to a checksum: the record holds it whole.
        std::ostringstream sum;
        sum << std::hex << Checksum(identity.handle);
        name += "-" + sum.str();
    }
    return name;
}

ContentMark MarkOf(std::string_view bytes) { return {bytes.size(), Checksum(bytes)}; }

std::string Serialize(const CopyRecord& r)
{
    std::ostringstream text;
    text << kRecordKind << '\n'
         << Hex(r.path) << ' ' << r.identity.device << ' ' << r.identity.inode << ' ' << Hex(r.identity.handle) << '\n'
         << r.before.size << ' ' << r.before.sum << ' ' << r.after.size << ' ' << r.after.sum << '\n';
    return text.str();
}

std::optional<CopyRecord> ParseRecord(std::string_view text)
{
    std::istringstream in{std::string(text)};
    std::string kind, path, handle;
    CopyRecord r;
    if (!std::getline(in, kind) || kind != kRecordKind) return std::nullopt;
    if (!(in >> path >> r.identity.device >> r.identity.inode >> handle >> r.before.size >> r.before.sum >>
          r.after.size >> r.after.sum))
        return std::nullopt;
    const std::optional<std::string> pathBytes = FromHex(path), handleBytes = FromHex(handle);
    if (!pathBytes || pathBytes->empty() || !handleBytes) return std::nullopt;
    r.path = *pathBytes;
    r.identity.handle = *handleBytes;
    return r;
}

RecordedState StateOf(const CopyRecord& record, const std::string& path, const FileIdentity& identity,
                      std::string_view bytes)
{
    if (record.path != path || !(record.identity == identity)) return RecordedState::OtherFile;
    const ContentMark now = MarkOf(bytes);
    if (now == record.before || now == record.after) return RecordedState::Whole;
    // Without a handle a removed file's inode may have gone to a new file
    // of the same name: a rewrite cut short leaves the new content's start
    // over the old content, never more than the longer of the two, never
    // less than the shorter.
    const auto [shortest, longest] = std::minmax(record.before.size, record.after.size);
    if (identity.handle.empty() && (now.size < shortest || now.size > longest)) return RecordedState::OtherFile;
    return RecordedState::Cut;
}
