#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

// The modal window that tells what the program is and who made it: a rounded black panel with
// the maker's logo, four lines of text, a close button and the support address. It is built for
// each showing and takes its fonts and artwork with it when it goes.
class AboutWindow final : public juce::TopLevelWindow
{
public:
    // Where users write for help: the text and the target of the window's link.
    static constexpr const char* supportEmailAddress = "support@morrowhale.com";

    // The artwork and font files the window is built from. SVG documents are zero-terminated UTF-8;
    // a null or unreadable entry leaves that drawing out or falls back to the default typeface.
    struct Resources
    {
        const char* makerLogoSvg = nullptr;
        const char* closeIconSvg = nullptr;
        const void* textFontData = nullptr;
        size_t textFontSize = 0;
        const void* linkFontData = nullptr;
        size_t linkFontSize = 0;
    };

    // The artwork and fonts compiled into the program.
    static Resources embeddedResources();

    AboutWindow (const juce::String& title, const juce::String& versionText, juce::Component* owner);
    AboutWindow (const juce::String& title, const juce::String& versionText, juce::Component* owner,
                 const Resources& resources);
    ~AboutWindow() override;

    void mouseDown (const juce::MouseEvent&) override;
    void mouseDrag (const juce::MouseEvent&) override;
    void paint (juce::Graphics&) override;
    bool keyPressed (const juce::KeyPress& key) override;
    void resized() override;

private:
    std::unique_ptr<juce::Drawable> makerLogo;
    std::unique_ptr<juce::Drawable> closeIcon;
    juce::Component* owner;
    std::unique_ptr<juce::DrawableButton> exitButton;
    juce::HyperlinkButton supportLink;
    juce::ComponentBoundsConstrainer constrainer;
    juce::ComponentDragger dragger;
    juce::Font linkFont;
    juce::Font textFont;
    juce::String version;
    float designWidth = 608.0f;
    float designHeight = 400.0f;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (AboutWindow)
};
