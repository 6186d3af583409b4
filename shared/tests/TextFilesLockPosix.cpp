#include "TextFilesLock.h"

namespace shared::files::tests {

// Locks on POSIX are advisory: nothing keeps another program from a file.
std::unique_ptr<HeldFile> HoldWithoutSharing(const std::filesystem::path& /*path*/)
{
    return nullptr;
}

} // namespace shared::files::tests
