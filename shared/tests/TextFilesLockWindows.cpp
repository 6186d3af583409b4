/*
 * Opens a file with a share mode of zero and ties the handle to a HeldFile, so other opens are
 * refused until that object is destroyed.
 */
#include "TextFilesLock.h"

#include <windows.h>

namespace shared::files::tests {

namespace {

class WindowsHeldFile : public HeldFile {
public:
    explicit WindowsHeldFile(HANDLE handle) : m_handle(handle) {}
    ~WindowsHeldFile() override { CloseHandle(m_handle); }
    WindowsHeldFile(const WindowsHeldFile&) = delete;
    WindowsHeldFile& operator=(const WindowsHeldFile&) = delete;

private:
    HANDLE m_handle;
};

} // namespace

std::unique_ptr<HeldFile> HoldWithoutSharing(const std::filesystem::path& path)
{
    // OPEN_EXISTING creates nothing: a path without a file gives null, as any failed open does.
    const HANDLE handle = CreateFileW(path.c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr,
                                      OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (handle == INVALID_HANDLE_VALUE)
        return nullptr;
    return std::make_unique<WindowsHeldFile>(handle);
}

} // namespace shared::files::tests
