/*
 * Finds the picture loader's program beside the running one, holds the single host object and
 * shows the two image-format messages. A message is dropped when either the process-wide switch or
 * the installed environment asks for quiet.
 */
#include "images/ImagesHost.h"

#include <atomic>

#include <unistd.h>

#include <climits>

#include "foundation/Messages.h"
#include "images/PictureLoader.h"

namespace {

constexpr unsigned kStopIcon = 16;

} // namespace

std::string IImagesEnvironment::GetPictureLoaderPath()
{
    char path[PATH_MAX];
    const ssize_t length = readlink("/proc/self/exe", path, sizeof path - 1);
    if (length <= 0)
        return kPictureLoaderProgram;
    // readlink adds no terminator, so the string is cut by the returned length.
    std::string program(path, std::size_t(length));
    const std::size_t slash = program.rfind('/');
    // The slash is kept: /opt/app/main gives /opt/app/ followed by the loader's name.
    return program.substr(0, slash == std::string::npos ? 0 : slash + 1) + kPictureLoaderProgram;
}

void IImagesEnvironment::DrawPrintedTile(CPrintContext&, const CDIBitmap&, const RECT&, const RECT&) {}

CImagesHost& ImagesHost()
{
    static CImagesHost host;
    return host;
}

namespace {

std::atomic<bool> g_quietImageErrors{false};

bool IsQuiet() { return g_quietImageErrors.load() || ImagesHost().environment.Get().IsQuietImageErrors(); }

} // namespace

bool SetQuietImageErrors(bool on) { return g_quietImageErrors.exchange(on); }

bool IsQuietImageErrors() { return g_quietImageErrors.load(); }

void ShowImageMemoryError()
{
    if (!IsQuiet())
        SafeMessageBox("Memory error", kStopIcon);
}

void ShowIncompatibleImageFormat()
{
    if (!IsQuiet())
        SafeMessageBox("Incompatible image format. Operation canceled.", kStopIcon);
}
