#include "TestMain.h"

// The tests without windows run without a display.
int main (int argc, char** argv) { return testing_support::runTestProgram (argc, argv); }
