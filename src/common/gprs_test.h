#pragma once

#include <string>
#include <vector>

struct ConnectionJob;

// The suite's GPRS test program and its arguments for a job (advanced
// action 15): types 14 and 15 get the port, the rate argument and the fixed
// test set-up; every other type starts the program without arguments.
std::vector<std::string> GprsTestCommandLine(const ConnectionJob& job);
// Starts it in the current folder and waits for its end; a program that
// cannot be started is reported in an error box.
void RunGprsTest(const ConnectionJob& job);
