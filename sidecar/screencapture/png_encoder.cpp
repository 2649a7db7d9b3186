#include "png_encoder.hpp"

#include <zlib.h>

#include <algorithm>
#include <atomic>
#include <cstring>
#include <new>
#include <optional>
#include <stdexcept>

#include "parallel.hpp"

namespace screencapture {

namespace {

// A band is at least this many pixels, so a small selection is one band on the caller's
// thread; a 4K screen gives 32 bands (measured: 16 to 32 bands over 4 to 8 threads cost under
// 0.1 % in size against one stream).
constexpr long long pixels_per_band = 65536;
constexpr int most_bands = 32;
// The first rows of a band that are compressed both ways to choose one: about 48 KiB.
constexpr std::size_t sample_bytes = 48 * 1024;

// One row as the file stores it: the filter byte, then R, G, B a pixel; under Sub each byte
// less the same channel of the pixel to its left (zero left of the first).
void filter_row(const PixelRows& p, int y, bool sub, std::uint8_t* out) {
    const std::uint8_t* in = p.row(y);
    const auto w = static_cast<std::size_t>(p.width);
    *out++ = sub ? 1 : 0;
    if (p.layout == PixelRows::Layout::Rgb) {
        if (!sub) {
            std::memcpy(out, in, w * 3);
            return;
        }
        out[0] = in[0], out[1] = in[1], out[2] = in[2];
        for (std::size_t i = 3; i < w * 3; ++i)
            out[i] = static_cast<std::uint8_t>(in[i] - in[i - 3]);
        return;
    }
    if (!sub) {
        for (std::size_t x = 0; x < w; ++x, in += 4, out += 3) {
            out[0] = in[2];
            out[1] = in[1];
            out[2] = in[0];
        }
        return;
    }
    std::uint8_t r0 = 0, g0 = 0, b0 = 0;
    for (std::size_t x = 0; x < w; ++x, in += 4, out += 3) {
        out[0] = static_cast<std::uint8_t>(in[2] - r0);
        out[1] = static_cast<std::uint8_t>(in[1] - g0);
        out[2] = static_cast<std::uint8_t>(in[0] - b0);
        r0 = in[2], g0 = in[1], b0 = in[0];
    }
}

// A raw deflate stream at zlib's fastest level into a buffer sized for the worst case (it
// grows only if zlib's bound was ever wrong), with the Adler-32 of what went in.
class Deflater {
  public:
    Deflater(int strategy, std::size_t input_size) {
        m_live = m_ok = deflateInit2(&m_z, 1, Z_DEFLATED, -MAX_WBITS, 8, strategy) == Z_OK;
        if (m_ok) m_out.resize(deflateBound(&m_z, input_size) + 64);
    }
    ~Deflater() {
        if (m_live) deflateEnd(&m_z);
    }
    Deflater(const Deflater&) = delete;
    Deflater& operator=(const Deflater&) = delete;

    bool ok() const { return m_ok; }
    std::size_t size() const { return m_z.total_out; }
    uLong adler() const { return m_adler; }

    void add(const std::uint8_t* data, std::size_t size, int flush) {
        if (!m_ok) return;
        if (size > 0) m_adler = adler32(m_adler, data, static_cast<uInt>(size));
        m_z.next_in = const_cast<Bytef*>(data);
        m_z.avail_in = static_cast<uInt>(size);
        do {
            if (m_z.total_out == m_out.size()) m_out.resize(m_out.size() * 2);
            m_z.next_out = m_out.data() + m_z.total_out;
            m_z.avail_out = static_cast<uInt>(m_out.size() - m_z.total_out);
            if (deflate(&m_z, flush) == Z_STREAM_ERROR) {
                m_ok = false;
                return;
            }
        } while (m_z.avail_out == 0);
    }

    std::vector<std::uint8_t> take() {
        m_out.resize(m_z.total_out);
        return std::move(m_out);
    }

  private:
    z_stream m_z{};
    bool m_live = false;  // deflateEnd is owed
    bool m_ok = false;
    uLong m_adler = adler32(0, nullptr, 0);
    std::vector<std::uint8_t> m_out;
};

struct Band {
    std::vector<std::uint8_t> deflated;  // ends on a byte boundary, the last band's as final
    uLong adler = 0;                     // of the filtered rows
    std::size_t raw_size = 0;
    uLong crc = 0;  // of the chunk up to here: its type, the stream header (first band), the data
    bool ok = false;
};

constexpr std::uint8_t zlib_header[2] = {0x78, 0x01};  // deflate, 32 KiB window, fastest level

void encode_band(const PixelRows& p, int y0, int y1, bool first, bool last, Band& band) {
    const std::size_t row_bytes = static_cast<std::size_t>(p.width) * 3 + 1;
    band.raw_size = row_bytes * static_cast<std::size_t>(y1 - y0);
    std::vector<std::uint8_t> plain(row_bytes), sub(row_bytes);
    std::optional<Deflater> repeats, literals;
    repeats.emplace(Z_DEFAULT_STRATEGY, band.raw_size);
    literals.emplace(Z_HUFFMAN_ONLY, band.raw_size);
    const int sample = static_cast<int>(std::clamp<std::size_t>(
        (sample_bytes + row_bytes - 1) / row_bytes, 2, static_cast<std::size_t>(y1 - y0)));
    int y = y0;
    for (; y < y0 + sample; ++y) {
        // A block ends after the sample, so each stream's size so far is exact to a byte.
        const int flush = y + 1 == y0 + sample ? Z_BLOCK : Z_NO_FLUSH;
        filter_row(p, y, false, plain.data());
        repeats->add(plain.data(), row_bytes, flush);
        filter_row(p, y, true, sub.data());
        literals->add(sub.data(), row_bytes, flush);
    }
    const bool use_sub = literals->size() < repeats->size();
    (use_sub ? repeats : literals).reset();
    Deflater& chosen = use_sub ? *literals : *repeats;
    std::uint8_t* row = use_sub ? sub.data() : plain.data();
    for (; y < y1; ++y) {
        filter_row(p, y, use_sub, row);
        chosen.add(row, row_bytes, Z_NO_FLUSH);
    }
    // A sync flush leaves the stream open and byte-aligned: the next band's stream follows on.
    chosen.add(nullptr, 0, last ? Z_FINISH : Z_SYNC_FLUSH);
    if (!chosen.ok()) return;
    band.adler = chosen.adler();
    band.deflated = chosen.take();
    band.crc = crc32(0, reinterpret_cast<const Bytef*>("IDAT"), 4);
    if (first) band.crc = crc32(band.crc, zlib_header, sizeof zlib_header);
    band.crc = crc32(band.crc, band.deflated.data(), static_cast<uInt>(band.deflated.size()));
    band.ok = true;
}

void put_u32(std::uint8_t* out, std::uint32_t v) {
    out[0] = static_cast<std::uint8_t>(v >> 24);
    out[1] = static_cast<std::uint8_t>(v >> 16);
    out[2] = static_cast<std::uint8_t>(v >> 8);
    out[3] = static_cast<std::uint8_t>(v);
}

// A whole small chunk: length, type, data, CRC.
std::vector<std::uint8_t> chunk(const char* type, const std::uint8_t* data, std::size_t size) {
    std::vector<std::uint8_t> out(12 + size);
    put_u32(out.data(), static_cast<std::uint32_t>(size));
    std::memcpy(out.data() + 4, type, 4);
    if (size > 0) std::memcpy(out.data() + 8, data, size);
    put_u32(out.data() + 8 + size,
            static_cast<std::uint32_t>(crc32(0, out.data() + 4, static_cast<uInt>(4 + size))));
    return out;
}

}  // namespace

void encode_png(const PixelRows& p, const PngSink& sink) {
    if (p.width <= 0 || p.height <= 0) throw std::runtime_error("cannot encode an empty picture");
    const long long pixels = static_cast<long long>(p.width) * p.height;
    const int bands = static_cast<int>(
        std::clamp<long long>(pixels / pixels_per_band, 1, std::min(most_bands, p.height)));
    std::vector<Band> parts(static_cast<std::size_t>(bands));
    std::vector<std::atomic<bool>> done(static_cast<std::size_t>(bands));
    auto encode = [&](int b) {
        try {
            encode_band(p, static_cast<int>(static_cast<long long>(p.height) * b / bands),
                        static_cast<int>(static_cast<long long>(p.height) * (b + 1) / bands),
                        b == 0, b + 1 == bands, parts[static_cast<std::size_t>(b)]);
        } catch (const std::bad_alloc&) {
            // The band stays not ok: the encoding fails with a message.
        }
        done[static_cast<std::size_t>(b)] = true;
        done[static_cast<std::size_t>(b)].notify_one();
    };
    // This thread hands the bands on in order as they are done; the workers compress.
    Workers workers(bands, bands > 1 ? worker_count() : 0, encode);

    static constexpr std::uint8_t signature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
    sink(signature, sizeof signature);
    std::uint8_t header[13];
    put_u32(header, static_cast<std::uint32_t>(p.width));
    put_u32(header + 4, static_cast<std::uint32_t>(p.height));
    const std::uint8_t format[5] = {8, 2, 0, 0, 0};  // 8-bit RGB, deflate, filters, no interlace
    std::memcpy(header + 8, format, 5);
    auto ihdr = chunk("IHDR", header, sizeof header);
    sink(ihdr.data(), ihdr.size());

    // One IDAT chunk a band: the first also holds the stream's header, the last its checksum.
    uLong adler = adler32(0, nullptr, 0);
    for (int b = 0; b < bands; ++b) {
        done[static_cast<std::size_t>(b)].wait(false);
        Band& band = parts[static_cast<std::size_t>(b)];
        if (!band.ok) throw std::runtime_error("PNG encoding failed");
        const bool first = b == 0, last = b + 1 == bands;
        adler = adler32_combine(adler, band.adler, static_cast<z_off_t>(band.raw_size));
        std::uint8_t head[10];
        put_u32(head, static_cast<std::uint32_t>(band.deflated.size() + (first ? 2 : 0) +
                                                 (last ? 4 : 0)));
        std::memcpy(head + 4, "IDAT", 4);
        std::memcpy(head + 8, zlib_header, 2);
        sink(head, first ? 10 : 8);
        sink(band.deflated.data(), band.deflated.size());
        std::vector<std::uint8_t>().swap(band.deflated);  // handed on: no need to hold it
        uLong crc = band.crc;
        std::uint8_t tail[8];
        std::size_t tail_size = 0;
        if (last) {
            put_u32(tail, static_cast<std::uint32_t>(adler));
            crc = crc32(crc, tail, 4);
            tail_size = 4;
        }
        put_u32(tail + tail_size, static_cast<std::uint32_t>(crc));
        sink(tail, tail_size + 4);
    }
    auto iend = chunk("IEND", nullptr, 0);
    sink(iend.data(), iend.size());
}

std::vector<std::uint8_t> encode_png(const PixelRows& pixels) {
    std::vector<std::uint8_t> file;
    encode_png(pixels, [&](const std::uint8_t* data, std::size_t size) {
        file.insert(file.end(), data, data + size);
    });
    return file;
}

}  // namespace screencapture
