// Reaching the Unix side from a test under Wine: running a Unix program
// (ln, chmod, xdotool) and the Unix path behind a Windows one, for the
// links, drive mappings, permissions and real keys a Windows call cannot
// make.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <string>

// Starts the command line (a Unix program with its arguments, by full path)
// and waits until done() says its work is seen, at most ten seconds: Wine
// gives no handle to wait on for a Unix program. False when it could not
// start or its work never showed.
bool RunUnixCommand(const std::string& commandLine, const std::function<bool()>& done);
// The Unix path of a Windows path; "" when Wine cannot tell.
std::string UnixPathOf(const std::string& windowsPath);
// Wine's folder of drive letters (a symbolic link each); "" when unknown.
std::string DosDevicesFolder();
// Runs xdotool with the arguments on the test display (real keys and
// pointer moves, as a user's) and returns once it has ended.
::testing::AssertionResult RunXdotool(const std::string& arguments);
