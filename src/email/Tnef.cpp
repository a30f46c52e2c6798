#include "email/Tnef.h"

#include <cstdio>
#include <exception>

#include "foundation/AppUtil.h"
#include "mail_protocols/MimeCodecs.h"
#include "mail_protocols/MimePart.h"

namespace {

constexpr size_t kAttributeHead = 9;  // level byte, id, length
constexpr size_t kChecksumSize = 2;

uint32_t ReadLe32(std::string_view bytes, size_t at)
{
    return static_cast<uint32_t>(static_cast<unsigned char>(bytes[at])) |
           static_cast<uint32_t>(static_cast<unsigned char>(bytes[at + 1])) << 8 |
           static_cast<uint32_t>(static_cast<unsigned char>(bytes[at + 2])) << 16 |
           static_cast<uint32_t>(static_cast<unsigned char>(bytes[at + 3])) << 24;
}

// A title is a string attribute that ends with a zero byte.
std::string_view TitleText(std::string_view data)
{
    const size_t end = data.find('\0');
    return end == std::string_view::npos ? data : data.substr(0, end);
}

}  // namespace

std::string MendReceivedFileName(std::string_view name, int& unnamedCounter, std::string_view extension)
{
    if (IsSafeBaseName(name)) return std::string(name);
    char generated[32];
    std::snprintf(generated, sizeof generated, "ATT%.5i.", unnamedCounter++);
    return generated + std::string(extension);
}

bool ReadTnefFiles(std::string_view bytes, std::vector<CTnefFile>& files, int& unnamedCounter)
{
    if (bytes.size() <= 6 || ReadLe32(bytes, 0) != kTnefSignature) return false;
    bool haveTitle = false, haveData = false;
    std::string_view title, data;
    size_t at = 6;
    while (bytes.size() - at >= kAttributeHead) {
        const auto level = static_cast<uint8_t>(bytes[at]);
        const uint32_t id = ReadLe32(bytes, at + 1);
        const size_t length = ReadLe32(bytes, at + 5);
        const size_t room = bytes.size() - at - kAttributeHead;
        if (length > room || room - length < kChecksumSize) break;  // cut short: keep what was read
        const std::string_view value = bytes.substr(at + kAttributeHead, length);
        if (level == kTnefLevelAttachment) {
            if (id == kTnefAttachData) {
                data = value;
                haveData = true;
            } else if (id == kTnefAttachTitle) {
                title = TitleText(value);
                haveTitle = true;
            }
            if (haveTitle && haveData) {
                files.push_back({MendReceivedFileName(title, unnamedCounter), std::string(data)});
                haveTitle = haveData = false;
            }
        }
        at += kAttributeHead + length + kChecksumSize;
    }
    return true;
}

bool GetTnefFiles(const CInternetMessagePart& part, std::vector<CTnefFile>& files, int& unnamedCounter)
{
    if (part.Encoding() != MIME_ENC_BASE64) return false;
    try {
        return ReadTnefFiles(DecodeBase64(part.Body()), files, unnamedCounter);
    } catch (const std::exception&) {
        TraceOut("catch in GetTnefAttachments\n");
        return false;
    }
}
