// Draws an SVG document into a square PNG of the given size. The build uses it to make the
// launcher icons of the Linux desktop from the one scalable icon, so the two never drift apart.
#include <juce_gui_basics/juce_gui_basics.h>

#include <iostream>

int main (int argc, char** argv)
{
    if (argc != 4)
    {
        std::cerr << "usage: " << argv[0] << " ICON.svg OUTPUT.png SIZE\n";
        return 2;
    }

    const juce::ScopedJuceInitialiser_GUI juce;

    const juce::File source (juce::File::getCurrentWorkingDirectory().getChildFile (argv[1]));
    const juce::File target (juce::File::getCurrentWorkingDirectory().getChildFile (argv[2]));
    const auto size = juce::String (argv[3]).getIntValue();

    if (size <= 0 || size > 4096)
    {
        std::cerr << "size must be between 1 and 4096 pixels\n";
        return 2;
    }

    auto drawable = juce::Drawable::createFromImageFile (source);

    if (drawable == nullptr)
    {
        std::cerr << "cannot read an SVG drawing from " << source.getFullPathName() << "\n";
        return 1;
    }

    juce::Image image (juce::Image::ARGB, size, size, true);
    {
        juce::Graphics g (image);
        g.setImageResamplingQuality (juce::Graphics::highResamplingQuality);

        // Map the document's view box, not just its inked part, onto the square.
        auto area = drawable->getDrawableBounds();

        if (auto* composite = dynamic_cast<juce::DrawableComposite*> (drawable.get()))
            if (!composite->getContentArea().isEmpty())
                area = composite->getContentArea();

        drawable->draw (g, 1.0f,
                        juce::RectanglePlacement (juce::RectanglePlacement::centred)
                            .getTransformToFit (area, {0.0f, 0.0f, (float) size, (float) size}));
    }

    target.getParentDirectory().createDirectory();
    target.deleteFile();
    juce::FileOutputStream stream (target);

    if (!stream.openedOk() || !juce::PNGImageFormat().writeImageToStream (image, stream))
    {
        std::cerr << "cannot write " << target.getFullPathName() << "\n";
        return 1;
    }

    return 0;
}
