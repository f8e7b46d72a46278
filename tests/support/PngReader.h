/*
 * Reads a PNG through libpng into a PngImage, keeping palette and pixel indices apart so that
 * tests can compare exact indices; a file that cannot be opened or read gives false.
 */
#pragma once

#include "device/Framebuffer.h"

#include <png.h>

#include <csetjmp>
#include <cstdio>
#include <filesystem>
#include <vector>

namespace trainer::testing {

struct PngImage {
    int width = 0;
    int height = 0;
    int bitDepth = 0;
    int colourType = 0;
    std::vector<Rgb> palette;
    // One palette index per byte, rows from the top without padding: at width 640, pixel (2, 1) is
    // at 1 * 640 + 2 = 642.
    std::vector<std::uint8_t> pixels;
};

// Reads an 8-bit palette PNG back without any transformation, for tests.
inline bool readPng(const std::filesystem::path& file, PngImage& image) {
    std::FILE* in = std::fopen(file.c_str(), "rb");
    if (in == nullptr) {
        return false;
    }
    png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    // libpng reports errors by jumping back here with a nonzero value, so this must come before
    // the first read.
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_read_struct(&png, &info, nullptr);
        std::fclose(in);
        return false;
    }
    png_init_io(png, in);
    png_read_info(png, info);
    image.width = static_cast<int>(png_get_image_width(png, info));
    image.height = static_cast<int>(png_get_image_height(png, info));
    image.bitDepth = png_get_bit_depth(png, info);
    image.colourType = png_get_color_type(png, info);
    png_colorp palette = nullptr;
    int count = 0;
    png_get_PLTE(png, info, &palette, &count);
    // Entries are appended, so an image that already holds a palette would keep the old colours in
    // front.
    for (int i = 0; i < count; ++i) {
        image.palette.push_back({palette[i].red, palette[i].green, palette[i].blue});
    }
    image.pixels.resize(static_cast<std::size_t>(image.width) * image.height);
    for (int y = 0; y < image.height; ++y) {
        png_read_row(png, image.pixels.data() + static_cast<std::size_t>(y) * image.width, nullptr);
    }
    png_read_end(png, nullptr);
    png_destroy_read_struct(&png, &info, nullptr);
    std::fclose(in);
    return true;
}

} // namespace trainer::testing
