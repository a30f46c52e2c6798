#pragma once
// The scanner library's "test" backend alone: a private configuration folder whose dll.conf
// names only "test", set in SANE_CONFIG_DIR, and the same scan made by scanimage for
// comparison. The library reads SANE_CONFIG_DIR once a process, so the folder is made once and
// stays until the process ends (Get).

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <utility>
#include <vector>

#include <filesystem>
#include <dlfcn.h>
#include <unistd.h>

class CScanTestBackend
{
public:
    static CScanTestBackend& Get()
    {
        static CScanTestBackend backend;
        return backend;
    }

private:
    CScanTestBackend()
    {
        std::string pattern = std::filesystem::temp_directory_path().string() + "/kvscanXXXXXX";
        m_ok = mkdtemp(pattern.data()) != nullptr;
        m_path = pattern + "/";
        std::ofstream(m_path + "dll.conf") << "test\n";
        // The backend stays loaded, so that what it leaves behind is named in leak reports.
        m_module = dlopen("/usr/lib/x86_64-linux-gnu/sane/libsane-test.so.1", RTLD_NOW | RTLD_NODELETE);
        if (const char* old = std::getenv("SANE_CONFIG_DIR"))
            m_previous = old, m_hadPrevious = true;
        setenv("SANE_CONFIG_DIR", m_path.c_str(), 1);
    }
    ~CScanTestBackend()
    {
        if (m_hadPrevious)
            setenv("SANE_CONFIG_DIR", m_previous.c_str(), 1);
        else
            unsetenv("SANE_CONFIG_DIR");
        std::error_code ec;
        std::filesystem::remove_all(m_path, ec);
    }

public:
    bool IsReady() const { return m_ok; }
    const std::string& Folder() const { return m_path; }

    // scanimage of the device with the options ("--name=value" each) as PNM bytes; empty when
    // it failed. A batch of one page gets its file name only once the picture is whole and
    // closed; scanimage may then hang in its exit (the backend's reader thread, cancelled at its
    // end, can die holding the loader's lock), so it is killed after a while and the file taken
    // when it is there.
    std::vector<unsigned char> ScanImage(const std::string& device, const std::vector<std::pair<std::string, std::string>>& options) const
    {
        const std::string out = m_path + "scanimage1.pnm";
        std::remove(out.c_str());
        std::string command = "timeout -s KILL 30 scanimage -d '" + device + "' --format=pnm --batch-count=1 '--batch=" + m_path +
                              "scanimage%d.pnm'";
        for (const auto& [name, value] : options)
            command += " '--" + name + "=" + value + "'";
        command += " 2>/dev/null";
        (void)std::system(command.c_str());
        std::ifstream in(out, std::ios::binary);
        if (!in)
            return {};
        return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    }

private:
    std::string m_path;
    std::string m_previous;
    bool m_hadPrevious = false;
    bool m_ok = false;
    void* m_module = nullptr;
};

// A PNM picture (P4, P5 or P6; 16-bit samples big-endian) as 8-bit RGB rows, top row first.
struct CPnmPicture {
    int width = 0, height = 0;
    std::vector<unsigned char> rgb;
    bool Read(const std::vector<unsigned char>& bytes)
    {
        std::size_t at = 0;
        auto token = [&]() {
            std::string t;
            while (at < bytes.size()) {
                const char c = char(bytes[at]);
                if (c == '#') {
                    while (at < bytes.size() && bytes[at] != '\n')
                        ++at;
                } else if (c == ' ' || c == '\n' || c == '\r' || c == '\t') {
                    ++at;
                    if (!t.empty())
                        return t;
                } else {
                    t += c;
                    ++at;
                }
            }
            return t;
        };
        const std::string magic = token();
        width = std::atoi(token().c_str());
        height = std::atoi(token().c_str());
        const int maxval = magic == "P4" ? 1 : std::atoi(token().c_str());
        if (width <= 0 || height <= 0)
            return false;
        rgb.assign(std::size_t(width) * std::size_t(height) * 3, 0);
        const int bytesPerSample = maxval > 255 ? 2 : 1;
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x) {
                unsigned char* out = &rgb[(std::size_t(y) * std::size_t(width) + std::size_t(x)) * 3];
                if (magic == "P4") {
                    const std::size_t i = at + std::size_t(y) * std::size_t((width + 7) / 8) + std::size_t(x / 8);
                    if (i >= bytes.size())
                        return false;
                    out[0] = out[1] = out[2] = (bytes[i] >> (7 - x % 8)) & 1 ? 0 : 255;
                    continue;
                }
                const int channels = magic == "P6" ? 3 : 1;
                for (int c = 0; c < 3; ++c) {
                    const std::size_t i = at + ((std::size_t(y) * std::size_t(width) + std::size_t(x)) * std::size_t(channels) +
                                                std::size_t(channels == 3 ? c : 0)) * std::size_t(bytesPerSample);
                    if (i >= bytes.size())
                        return false;
                    out[c] = bytes[i]; // the high byte of a big-endian sample
                }
            }
        return magic == "P4" || magic == "P5" || magic == "P6";
    }
};
