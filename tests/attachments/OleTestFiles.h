#pragma once
// Real compound files made with libgsf for the tests: a CompObj stream naming a user type, and
// a content stream.

#include <cstring>
#include <string>
#include <vector>

#include <gsf/gsf-outfile-msole.h>
#include <gsf/gsf-outfile.h>
#include <gsf/gsf-output-memory.h>
#include <gsf/gsf-utils.h>

#include "platform/Types.h"

// The bytes of a CompObj stream with the user type (none when empty).
inline std::vector<BYTE> CompObjBytes(const std::string& userType)
{
    std::vector<BYTE> bytes = {0x01, 0x00, 0xFE, 0xFF, 0x03, 0x0A, 0x00, 0x00, 0xFF, 0xFF, 0xFF, 0xFF};
    bytes.resize(28, 0x5A); // the class id
    auto put32 = [&](DWORD value) {
        for (int i = 0; i < 4; ++i)
            bytes.push_back(BYTE(value >> (8 * i)));
    };
    put32(userType.empty() ? 0 : DWORD(userType.size() + 1));
    if (!userType.empty()) {
        bytes.insert(bytes.end(), userType.begin(), userType.end());
        bytes.push_back(0);
    }
    put32(0); // no clipboard format
    put32(0); // no program id
    return bytes;
}

// A compound file holding "\001CompObj" (when a user type is given) and a "Contents" stream.
inline std::vector<BYTE> MakeCompoundFile(const std::string& userType, const std::string& contents = "payload")
{
    gsf_init();
    GsfOutput* memory = gsf_output_memory_new();
    GsfOutfile* file = gsf_outfile_msole_new(memory);
    if (!userType.empty()) {
        const std::vector<BYTE> compObj = CompObjBytes(userType);
        GsfOutput* stream = gsf_outfile_new_child(file, "\001CompObj", FALSE);
        gsf_output_write(stream, compObj.size(), compObj.data());
        gsf_output_close(stream);
        g_object_unref(stream);
    }
    GsfOutput* stream = gsf_outfile_new_child(file, "Contents", FALSE);
    gsf_output_write(stream, contents.size(), reinterpret_cast<const guint8*>(contents.data()));
    gsf_output_close(stream);
    g_object_unref(stream);
    gsf_output_close(GSF_OUTPUT(file));
    g_object_unref(file);
    if (!gsf_output_is_closed(memory))
        gsf_output_close(memory);
    const guint8* data = gsf_output_memory_get_bytes(GSF_OUTPUT_MEMORY(memory));
    std::vector<BYTE> bytes(data, data + gsf_output_size(memory));
    g_object_unref(memory);
    return bytes;
}
