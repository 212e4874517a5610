#pragma once
#include <string>

namespace tessaria::test {

// A path of the build host, in the form this test program's file functions
// accept: unchanged natively, on Wine's Z: drive in the Windows tree.
std::string HostPath(const std::string& unixPath);

// <source tree>/<relative>, as HostPath gives it.
std::string SourcePath(const std::string& relative);

// <fixture folder>/<name>: where the local servers keep their state (their
// ports, and files they make at start-up such as a test CA certificate).
std::string FixturePath(const std::string& name);

// The port of the local server that the fixture <name> started (see
// tessaria_add_server); fails the current test and returns 0 when none runs.
int ServerPort(const std::string& name);

// "http://127.0.0.1:<port>" of that server.
std::string ServerUrl(const std::string& name);

}  // namespace tessaria::test
