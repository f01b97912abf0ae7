#pragma once
// A JPEG picture made from a bitmap: baseline JFIF in colour, libjpeg's
// default settings at quality 90.
#include <vector>

#include "platform/FilePath.h"

class TBitmap;

class TJPEGImage {
public:
    // Takes a copy of the bitmap's pixels at 24 bits per pixel.
    void Assign(const TBitmap& bitmap);
    int Width() const { return width_; }
    int Height() const { return height_; }

    // Compresses and writes the picture. An existing file is replaced only
    // by a completely written one. A picture that cannot be compressed
    // raises EInvalidGraphic, a file that cannot be written EFCreateError.
    void SaveToFile(const FilePath& fileName) const;

private:
    std::vector<unsigned char> rgb_;  // rows of red, green, blue bytes
    int width_ = 0, height_ = 0;
};
