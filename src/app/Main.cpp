#include "VaxoApplication.h"

START_JUCE_APPLICATION (vaxoApplication)
