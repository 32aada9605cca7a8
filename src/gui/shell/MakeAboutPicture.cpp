// Build-time tool: draws the About box picture (a measuring pipe with flow lines) and writes
// it as a JPEG with libjpeg's compressor. Usage: MakeAboutPicture <output.jpg>
#include <cmath>
#include <cstdio>
#include <jpeglib.h>
#include <vector>

namespace {

constexpr int Width = 283;
constexpr int Height = 105;

struct TRgb {
    double R, G, B;
};

TRgb Mix(TRgb a, TRgb b, double t) {
    return {a.R + (b.R - a.R) * t, a.G + (b.G - a.G) * t, a.B + (b.B - a.B) * t};
}

TRgb PixelAt(int x, int y) {
    const TRgb sky{232, 240, 252}, deep{26, 58, 128}, steel{150, 160, 176}, light{236, 240, 246};
    TRgb c = Mix(sky, TRgb{255, 255, 255}, double(y) / Height);
    // The pipe: a horizontal band shaded like a cylinder.
    const double top = 34, bottom = 76;
    if (y >= top && y <= bottom) {
        double t = (y - top) / (bottom - top);
        c = Mix(light, steel, std::fabs(t - 0.3) * 1.4);
        // Flanges of the measuring section.
        if ((x > 86 && x < 96) || (x > 186 && x < 196)) c = Mix(c, deep, 0.35);
        // Flow lines inside the pipe.
        for (int k = 0; k < 3; ++k) {
            double centre = top + 10 + k * 11 + 3 * std::sin(x * 0.07 + k * 1.7);
            double d = std::fabs(y - centre);
            if (d < 1.6) c = Mix(c, deep, 1.0 - d / 1.6);
        }
    }
    // The sensor head above the measuring section, with a round dial.
    double dx = x - 141, dy = y - 20;
    double r = std::sqrt(dx * dx + dy * dy);
    if (y < top && std::fabs(dx) < 5) c = Mix(c, steel, 0.9);
    if (r < 17) c = Mix(TRgb{255, 255, 255}, sky, r / 17);
    if (std::fabs(r - 17) < 1.5) c = deep;
    if (r < 15 && std::fabs(dy * 0.8 + dx * 0.6) < 1.2 && dx > 0 && dy < 0)
        c = TRgb{190, 30, 40}; // the dial's needle
    return c;
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s <output.jpg>\n", argv[0]);
        return 2;
    }
    std::FILE* out = std::fopen(argv[1], "wb");
    if (!out) {
        std::perror(argv[1]);
        return 1;
    }
    jpeg_compress_struct info;
    jpeg_error_mgr error;
    info.err = jpeg_std_error(&error);
    jpeg_create_compress(&info);
    jpeg_stdio_dest(&info, out);
    info.image_width = Width;
    info.image_height = Height;
    info.input_components = 3;
    info.in_color_space = JCS_RGB;
    jpeg_set_defaults(&info);
    jpeg_set_quality(&info, 92, TRUE);
    jpeg_start_compress(&info, TRUE);
    std::vector<JSAMPLE> row(Width * 3);
    for (int y = 0; y < Height; ++y) {
        for (int x = 0; x < Width; ++x) {
            TRgb c = PixelAt(x, y);
            row[x * 3] = static_cast<JSAMPLE>(std::lround(c.R));
            row[x * 3 + 1] = static_cast<JSAMPLE>(std::lround(c.G));
            row[x * 3 + 2] = static_cast<JSAMPLE>(std::lround(c.B));
        }
        JSAMPROW p = row.data();
        jpeg_write_scanlines(&info, &p, 1);
    }
    jpeg_finish_compress(&info);
    jpeg_destroy_compress(&info);
    return std::fclose(out) == 0 ? 0 : 1;
}
