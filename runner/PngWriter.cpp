/*
 * Writes a framebuffer as an 8-bit palette PNG with 16 colours, one of them transparent if asked.
 * writeIndexedPng checks the picture, prepares masked pixels and row pointers and owns the file;
 * writeRows makes the libpng calls. The buffers live in the caller, so a longjmp inside writeRows
 * skips no destructor.
 */
#include "runner/PngWriter.h"

#include <png.h>

#include <csetjmp>
#include <cstdio>
#include <memory>

namespace trainer {

namespace {

struct FileCloser {
    void operator()(std::FILE* file) const { std::fclose(file); }
};

// libpng reports errors by longjmp; nothing with a destructor may live between the setjmp
// and the calls that can fail, so the whole write happens in this one plain function.
bool writeRows(std::FILE* file, const Framebuffer& screen, png_bytep* rows, int transparent) {
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    if (png == nullptr) {
        return false;
    }
    png_infop info = png_create_info_struct(png);
    // setjmp returns 0 at first; a libpng error in any call below comes back here with a nonzero
    // value, and both structs are freed.
    if (info == nullptr || setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        return false;
    }
    png_init_io(png, file);
    png_set_IHDR(png, info, static_cast<png_uint_32>(screen.width),
                 static_cast<png_uint_32>(screen.height), 8, PNG_COLOR_TYPE_PALETTE,
                 PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_color palette[16];
    for (int i = 0; i < 16; ++i) {
        palette[i] = {screen.colours[i].r, screen.colours[i].g, screen.colours[i].b};
    }
    png_set_PLTE(png, info, palette, 16);
    png_byte alpha[16];
    for (int i = 0; i < 16; ++i) {
        alpha[i] = i == transparent ? 0 : 255;
    }
    // The alpha table need only reach the transparent entry, as later ones count as opaque: for
    // index 3 four values are written, 255 255 255 0. With -1, or an index past the palette, no
    // table is written.
    if (transparent >= 0 && transparent < 16) {
        png_set_tRNS(png, info, alpha, transparent + 1, nullptr);
    }
    png_write_info(png, info);
    png_write_image(png, rows);
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    return true;
}

} // namespace

bool writeIndexedPng(const std::filesystem::path& file, const Framebuffer& screen,
                     std::optional<int> transparent) {
    // Checked before the file is opened, so a bad picture leaves an existing file untouched. The
    // row pointers below rely on exactly width times height pixels.
    if (screen.width <= 0 || screen.height <= 0 ||
        screen.pixels.size() != static_cast<std::size_t>(screen.width) * screen.height) {
        return false;
    }
    std::vector<std::uint8_t> pixels = screen.pixels;
    for (auto& pixel : pixels) {
        pixel &= 0x0F; // a value outside the palette would make the file invalid
    }
    std::vector<png_bytep> rows(static_cast<std::size_t>(screen.height));
    for (int y = 0; y < screen.height; ++y) {
        rows[y] = pixels.data() + static_cast<std::size_t>(y) * screen.width;
    }
    std::unique_ptr<std::FILE, FileCloser> out(std::fopen(file.c_str(), "wb"));
    if (!out) {
        return false;
    }
    bool written = writeRows(out.get(), screen, rows.data(), transparent.value_or(-1));
    // Closed by hand because the last buffered bytes may fail only now, and FileCloser would drop
    // that result. fclose stands first so that it also runs when writing failed.
    return std::fclose(out.release()) == 0 && written;
}

} // namespace trainer
