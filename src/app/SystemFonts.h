#pragma once

// Where the platform makes JUCE look for typefaces in an unusually costly way, narrows the search
// before the first text is measured. Call once at start-up, before any window is built.
void narrowTypefaceSearchToDefaultSansSerif();
