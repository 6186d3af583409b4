#pragma once

#include <filesystem>
#include <memory>

namespace shared::files::tests {

// Another program's hold on a file: open without sharing, as Windows programs often keep the
// files they work on. Null where the system has no such open (POSIX).
class HeldFile {
public:
    virtual ~HeldFile() = default;
};
std::unique_ptr<HeldFile> HoldWithoutSharing(const std::filesystem::path& path);

} // namespace shared::files::tests
