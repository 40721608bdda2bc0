// Small owners of platform resources: each releases what it holds when it
// goes out of scope, so no exit path forgets a handle, a key, a device
// context or a GDI object. Where the order of release
// matters (a message shown only after the file is closed), Close() releases
// early and the destructor then does nothing.
#pragma once

#include "platform/platform.h"

class FileHandle {
  public:
    explicit FileHandle(HANDLE handle = INVALID_HANDLE_VALUE) : handle_(handle) {}
    ~FileHandle()
    {
        Close();
    }
    FileHandle(const FileHandle&) = delete;
    FileHandle& operator=(const FileHandle&) = delete;

    HANDLE Get() const
    {
        return handle_;
    }
    bool IsOpen() const
    {
        return handle_ != INVALID_HANDLE_VALUE && handle_ != nullptr;
    }
    // True when the handle was closed without an error (or was never open).
    bool Close()
    {
        if (!IsOpen())
            return true;
        HANDLE handle = handle_;
        handle_ = INVALID_HANDLE_VALUE;
        return CloseHandle(handle) != 0;
    }

  private:
    HANDLE handle_;
};

class RegistryKey {
  public:
    RegistryKey() = default;
    ~RegistryKey()
    {
        Close();
    }
    RegistryKey(const RegistryKey&) = delete;
    RegistryKey& operator=(const RegistryKey&) = delete;

    HKEY* Receive()
    {
        Close();
        return &key_;
    }
    HKEY Get() const
    {
        return key_;
    }
    void Close()
    {
        if (key_)
            RegCloseKey(key_);
        key_ = nullptr;
    }

  private:
    HKEY key_ = nullptr;
};

class WindowDC {
  public:
    explicit WindowDC(HWND window) : window_(window), dc_(GetDC(window)) {}
    ~WindowDC()
    {
        if (dc_)
            ReleaseDC(window_, dc_);
    }
    WindowDC(const WindowDC&) = delete;
    WindowDC& operator=(const WindowDC&) = delete;

    HDC Get() const
    {
        return dc_;
    }

  private:
    HWND window_;
    HDC dc_;
};

// A font, brush, pen or bitmap the program made and must delete.
template <class Handle> class GdiObject {
  public:
    explicit GdiObject(Handle handle = nullptr) : handle_(handle) {}
    ~GdiObject()
    {
        Reset();
    }
    GdiObject(const GdiObject&) = delete;
    GdiObject& operator=(const GdiObject&) = delete;

    Handle Get() const
    {
        return handle_;
    }
    void Reset(Handle handle = nullptr)
    {
        if (handle_)
            DeleteObject(handle_);
        handle_ = handle;
    }
    Handle Release()
    {
        Handle handle = handle_;
        handle_ = nullptr;
        return handle;
    }

  private:
    Handle handle_;
};
