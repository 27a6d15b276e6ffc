#include "Faceplate.h"

Faceplate::Faceplate() = default;
Faceplate::~Faceplate() = default;
