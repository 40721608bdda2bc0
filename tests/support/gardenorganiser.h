// The real organiser started with the garden book (GardenBook) on its
// start-up list, from a folder of the test's own.
#pragma once

#include "harness.h"
#include "memorybook.h"

#include <memory>
#include <string>
#include <vector>

// Starts it from TestFolder()\name, the book at *bookPath. Its recovery
// copies go to a folder of that test's own too: an organiser that a test
// before ended with unsaved changes kept them in its own, and the offer to
// open them would stand in front of this one.
inline void StartOnGardenBook(const std::string& name, std::unique_ptr<RunningOrganiser>* running,
                              std::string* bookPath)
{
    std::string folder = TestFolder() + "\\" + name;
    CreateDirectoryA(folder.c_str(), NULL);
    std::string local = folder + "\\local";
    CreateDirectoryA(local.c_str(), NULL);
    SetEnvironmentVariableA("LOCALAPPDATA", local.c_str());
    *bookPath = folder + "\\garden.QY";
    std::vector<uint8_t> image = EncodeMemoryBook(GardenBook(), MakePasswordKey(""));
    ASSERT_TRUE(WriteWholeFile(*bookPath, std::string(image.begin(), image.end())));
    ASSERT_TRUE(WriteWholeFile(folder + "\\" STARTUP_FILE, *bookPath + "\r\n"));
    running->reset(new RunningOrganiser(StartOrganiser(folder)));
    ASSERT_NE(running->get()->process.window, (HWND)NULL);
}
