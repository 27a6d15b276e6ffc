#include "CommandLine.h"
#include "Console.h"

#include <iostream>

int main (int argc, char* argv[])
{
    console::useBinaryStandardStreams();
    return commandLine::run (console::arguments (argc, argv), std::cout, std::cerr, MidiOutputs::system());
}
