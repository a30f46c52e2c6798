// The alarm's sounds reach the desktop's sound server: a private PulseAudio whose only sink is a
// null sink, its monitor recorded while the warning event and a sound file play.

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "calendar/ui/CalendarUi.h"

extern char** environ;

namespace {

namespace fs = std::filesystem;

pid_t Spawn(std::vector<std::string> args, const std::string& output)
{
    std::vector<char*> argv;
    for (std::string& arg : args)
        argv.push_back(arg.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 1, output.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    pid_t pid = -1;
    const int failed = posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    return failed ? -1 : pid;
}

void Stop(pid_t pid)
{
    if (pid <= 0)
        return;
    kill(pid, SIGTERM);
    int status = 0;
    waitpid(pid, &status, 0);
}

// Samples of 16-bit mono sound louder than a whisper.
int LoudSamples(const fs::path& raw)
{
    std::ifstream in(raw, std::ios::binary);
    int loud = 0;
    int16_t sample = 0;
    while (in.read(reinterpret_cast<char*>(&sample), sizeof sample))
        loud += std::abs(int(sample)) > 100;
    return loud;
}

// Half a second of a 440 Hz tone as a WAV file.
void WriteTone(const fs::path& path)
{
    const int rate = 22050, count = rate / 2;
    std::ofstream out(path, std::ios::binary);
    auto put = [&out](uint32_t value, int bytes) { out.write(reinterpret_cast<const char*>(&value), bytes); };
    out.write("RIFF", 4);
    put(36 + count * 2, 4);
    out.write("WAVEfmt ", 8);
    put(16, 4);
    put(1, 2);
    put(1, 2);
    put(rate, 4);
    put(rate * 2, 4);
    put(2, 2);
    put(16, 2);
    out.write("data", 4);
    put(count * 2, 4);
    for (int i = 0; i < count; ++i)
        put(uint16_t(int16_t(12000 * std::sin(2 * M_PI * 440 * i / rate))), 2);
}

class AlarmSound : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_dir = fs::temp_directory_path() / ("kv-sound-" + std::to_string(getpid()));
        fs::create_directories(m_dir);
        // The server and this program find each other by the private socket alone.
        setenv("HOME", m_dir.c_str(), 1);
        setenv("XDG_RUNTIME_DIR", m_dir.c_str(), 1);
        setenv("PULSE_RUNTIME_PATH", m_dir.c_str(), 1);
        const std::string socket = (m_dir / "native").string();
        m_server = Spawn({"pulseaudio", "-n", "--daemonize=no", "--exit-idle-time=-1", "--use-pid-file=no",
                          "--load=module-null-sink sink_name=kvnull",
                          "--load=module-native-protocol-unix socket=" + socket + " auth-anonymous=1"},
                         (m_dir / "server.log").string());
        ASSERT_GT(m_server, 0);
        setenv("PULSE_SERVER", ("unix:" + socket).c_str(), 1);
        for (int i = 0; i < 100 && !fs::exists(socket); ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        ASSERT_TRUE(fs::exists(socket)) << "the sound server did not start";
    }
    void TearDown() override
    {
        Stop(m_server);
        std::error_code ignored;
        fs::remove_all(m_dir, ignored);
    }

    // What the sink plays while `play` runs and for two seconds after, recorded from its monitor
    // (the recording runs a tenth of a second first).
    template <class Play>
    int Record(const std::string& name, Play play)
    {
        const fs::path raw = m_dir / (name + ".raw");
        // A short latency: the recorder hands on what it hears at once, not in seconds' chunks.
        const pid_t recorder = Spawn({"parec", "-d", "kvnull.monitor", "--raw", "--format=s16le", "--rate=22050",
                                      "--channels=1", "--latency-msec=20"},
                                     raw.string());
        EXPECT_GT(recorder, 0);
        std::error_code error;
        for (int i = 0; i < 200 && fs::file_size(raw, error) < 4410; ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(25));
        EXPECT_GE(fs::file_size(raw, error), 4410u) << "the recorder does not record";
        play();
        std::this_thread::sleep_for(std::chrono::milliseconds(2000));
        Stop(recorder);
        return LoudSamples(raw);
    }

    fs::path m_dir;
    pid_t m_server = -1;
};

TEST_F(AlarmSound, TheWarningEventAndASoundFilePlayIntoTheDesktopsSoundServer)
{
    // Nothing played, nothing heard: the recording tells sound from silence.
    EXPECT_EQ(Record("silence", [] {}), 0);
    EXPECT_GT(Record("event", [] { EXPECT_TRUE(PlayWarningEventSound()); }), 1000);
    const fs::path tone = m_dir / "tone.wav";
    WriteTone(tone);
    EXPECT_GT(Record("file", [&tone] { EXPECT_TRUE(PlaySoundFileNamed(tone.c_str())); }), 1000);
    // A file that is not there plays nothing, and says so.
    EXPECT_EQ(Record("missing", [this] { EXPECT_FALSE(PlaySoundFileNamed((m_dir / "none.wav").c_str())); }), 0);
}

} // namespace
