// Writes the editor's pictures as PNG files.
//   quillmere_artgen [output dir] [--preview <dir>] [--fonts <dir>]
// The fonts are read from the resources folder (or --fonts). With --preview it also writes a
// mock-up of the editor with its controls at design size and at twice that size, and reports
// captions that collide with each other or with a control.

#include "Artwork.h"

#include <iostream>

namespace
{
bool writePng (const juce::Image& image, const juce::File& file)
{
    file.deleteFile();
    juce::FileOutputStream out (file);
    if (! out.openedOk())
        return false;
    juce::PNGImageFormat png;
    return png.writeImageToStream (image, out);
}
} // namespace

int main (int argc, char* argv[])
{
    juce::File outputDir { QUILLMERE_RESOURCES_DIR };
    juce::File fontDir { QUILLMERE_RESOURCES_DIR };
    juce::File previewDir;

    for (int i = 1; i < argc; ++i)
    {
        const juce::String arg (argv[i]);
        if (arg == "--preview" && i + 1 < argc)
            previewDir = juce::File::getCurrentWorkingDirectory().getChildFile (argv[++i]);
        else if (arg == "--fonts" && i + 1 < argc)
            fontDir = juce::File::getCurrentWorkingDirectory().getChildFile (argv[++i]);
        else
            outputDir = juce::File::getCurrentWorkingDirectory().getChildFile (arg);
    }

    const auto fonts = artwork::loadFonts (fontDir);
    if (fonts.light == nullptr || fonts.regular == nullptr || fonts.medium == nullptr || fonts.semiBold == nullptr)
    {
        std::cerr << "Open Sans fonts not found in " << fontDir.getFullPathName() << "\n";
        return 1;
    }

    outputDir.createDirectory();
    const auto pictures = artwork::drawAll (fonts);
    for (const auto& picture : pictures)
    {
        const auto file = outputDir.getChildFile (picture.fileName);
        if (! writePng (picture.image, file))
        {
            std::cerr << "cannot write " << file.getFullPathName() << "\n";
            return 1;
        }
        std::cout << file.getFullPathName() << " " << picture.image.getWidth() << "x" << picture.image.getHeight() << " "
                  << file.getSize() << " bytes\n";
    }

    if (previewDir != juce::File())
    {
        previewDir.createDirectory();
        writePng (artwork::drawPreview (fonts, pictures, 1.0f), previewDir.getChildFile ("preview.png"));
        const auto big = artwork::drawPreview (fonts, pictures, 2.0f);
        const int halfW = big.getWidth() / 2, halfH = big.getHeight() / 2;
        for (int row = 0; row < 2; ++row)
            for (int col = 0; col < 2; ++col)
                writePng (big.getClippedImage ({ col * halfW, row * halfH, halfW, halfH }),
                          previewDir.getChildFile ("preview-2x-" + juce::String (row) + juce::String (col) + ".png"));

        const auto problems = artwork::checkLayout (fonts);
        for (const auto& p : problems)
            std::cout << "layout: " << p << "\n";
        std::cout << (problems.isEmpty() ? "layout clean\n" : "layout has problems\n");
    }
    return 0;
}
