/*
 * Test program entry that readies the X display before JUCE starts.
 */
#include "Display.h"
#include "TestMain.h"

int main (int argc, char** argv)
{
    return testing_support::runTestProgram (argc, argv, testing_support::prepareDisplay);
}
