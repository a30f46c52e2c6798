// The file attachments inside a TNEF stream ("winmail.dat") of Outlook-style mail, and the rule
// that turns a file name a sender chose into a base name that is safe to store.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

class CInternetMessagePart;

struct CTnefFile {
    std::string name;
    std::string bytes;
};

inline constexpr uint32_t kTnefSignature = 0x223E9F78;
inline constexpr uint32_t kTnefAttachData = 0x0006800F;
inline constexpr uint32_t kTnefAttachTitle = 0x00018010;
inline constexpr uint8_t kTnefLevelAttachment = 2;

// The name as it stands when it is a safe base name by the message model's rule for filename=
// and name= (IsSafeBaseName); else "ATT%.5i." with the counter (then raised) and the extension.
std::string MendReceivedFileName(std::string_view name, int& unnamedCounter, std::string_view extension = "DAT");

// Walks the attributes of decoded TNEF bytes from offset 6; every attachment whose title and data
// were both seen is added with a mended name. False when the bytes are no TNEF stream.
bool ReadTnefFiles(std::string_view bytes, std::vector<CTnefFile>& files, int& unnamedCounter);

// The files of an application/ms-tnef part; only a base64 body is read. False when the part is
// not base64, holds no TNEF stream, or reading it failed (logged).
bool GetTnefFiles(const CInternetMessagePart& part, std::vector<CTnefFile>& files, int& unnamedCounter);
