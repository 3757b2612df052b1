#include "playback/sample.h"

#include "playback/wavview.h"

#include <QBuffer>
#include <QFile>
#include <QtEndian>
#include <algorithm>
#include <cstring>
#include <samplerate.h>
#include <sndfile.h>

namespace {

constexpr int64_t maxSeconds = 120;
constexpr int64_t maxSourceFrames = maxSeconds * 48000;
constexpr int64_t readFrames = 4096;

struct SndfileCloser
{
    void operator()(SNDFILE* file) const { sf_close(file); }
};
using SndfilePtr = std::unique_ptr<SNDFILE, SndfileCloser>;

// Reads until the decoder returns nothing: the frame count that MP3 headers give is not trusted.
// Returns interleaved stereo at the file's own rate.
std::vector<float> readStereo(SNDFILE* file, int channels, int64_t limit)
{
    std::vector<float> block(size_t(readFrames * channels));
    std::vector<float> stereo;
    int64_t total = 0;
    while (total < limit) {
        const sf_count_t want = std::min<int64_t>(readFrames, limit - total);
        const sf_count_t got = sf_readf_float(file, block.data(), want);
        if (got <= 0)
            break;
        for (sf_count_t i = 0; i < got; ++i) {
            const float* frame = block.data() + i * channels;
            stereo.push_back(frame[0]);
            stereo.push_back(channels > 1 ? frame[1] : frame[0]);
        }
        total += got;
    }
    return stereo;
}

std::vector<float> resampled(const std::vector<float>& stereo, int from, int to)
{
    if (from == to || stereo.empty())
        return stereo;
    const double ratio = double(to) / from;
    const auto inFrames = long(stereo.size() / 2);
    std::vector<float> out(size_t((double(inFrames) * ratio + 16) * 2));
    SRC_DATA data{};
    data.data_in = stereo.data();
    data.input_frames = inFrames;
    data.data_out = out.data();
    data.output_frames = long(out.size() / 2);
    data.src_ratio = ratio;
    if (src_simple(&data, SRC_SINC_MEDIUM_QUALITY, 2) != 0)
        return {};
    out.resize(size_t(data.output_frames_gen * 2));
    return out;
}

// At most `sourceFrames` of the file's frames are read.
std::unique_ptr<Sample> decode(SNDFILE* file, const SF_INFO& info, int rate, int64_t sourceFrames)
{
    if (!file || info.channels < 1 || info.channels > SampleLimits::maxChannels ||
        info.samplerate < SampleLimits::minRate || info.samplerate > SampleLimits::maxRate)
        return nullptr;
    const std::vector<float> stereo =
        readStereo(file, info.channels, std::min(sourceFrames, maxSeconds * info.samplerate));
    if (stereo.empty())
        return nullptr;
    auto sample = std::make_unique<Sample>();
    sample->frames = resampled(stereo, info.samplerate, rate);
    if (sample->frames.empty())
        return nullptr;
    return sample;
}

// What libsndfile reads through its virtual I/O: a header of our own, if any, then a stretch of
// the device, then as many zero bytes as the padding asks for.
struct DeviceFile
{
    QIODevice& device;
    QByteArray header;
    qint64 offset = 0;
    qint64 length = 0;
    qint64 padding = 0;
    sf_count_t position = 0;

    sf_count_t stretchEnd() const { return header.size() + length; }
    sf_count_t size() const { return stretchEnd() + padding; }
};

sf_count_t deviceLength(void* user)
{
    return static_cast<DeviceFile*>(user)->size();
}

sf_count_t deviceSeek(sf_count_t offset, int whence, void* user)
{
    auto* file = static_cast<DeviceFile*>(user);
    const sf_count_t base = whence == SEEK_CUR   ? file->position
                            : whence == SEEK_END ? file->size()
                                                 : 0;
    const sf_count_t target = base + offset;
    if (target < 0 || target > file->size())
        return -1;
    file->position = target;
    return target;
}

sf_count_t deviceRead(void* destination, sf_count_t count, void* user)
{
    auto* file = static_cast<DeviceFile*>(user);
    auto* to = static_cast<char*>(destination);
    count = std::clamp<sf_count_t>(file->size() - file->position, 0, count);
    sf_count_t done = 0;
    if (file->position < file->header.size()) {
        done = std::min<sf_count_t>(count, file->header.size() - file->position);
        std::memcpy(to, file->header.constData() + file->position, size_t(done));
    }
    const sf_count_t fromStretch =
        std::min<sf_count_t>(count, file->stretchEnd() - file->position) - done;
    if (fromStretch > 0) {
        const qint64 from = file->offset + file->position + done - file->header.size();
        const qint64 got = file->device.seek(from) ? file->device.read(to + done, fromStretch) : 0;
        done += std::max<qint64>(got, 0);
        if (got < fromStretch)
            count = done;
    }
    std::memset(to + done, 0, size_t(count - done));
    file->position += count;
    return count;
}

sf_count_t deviceWrite(const void*, sf_count_t, void*)
{
    return 0;
}

sf_count_t deviceTell(void* user)
{
    return static_cast<DeviceFile*>(user)->position;
}

bool isMpegFrame(const QByteArray& head)
{
    return head.size() >= 2 && quint8(head[0]) == 0xff && (quint8(head[1]) & 0xe0) == 0xe0;
}

// An MPEG audio frame from its header: its length in bytes (0 for no header: a reserved field or
// free format) and the bits that every frame of its stream repeats (version, layer, rate).
struct MpegFrame
{
    qint64 length = 0;
    quint32 stream = 0;
};

MpegFrame mpegFrame(const QByteArray& head)
{
    if (head.size() < 4)
        return {};
    const auto bits = qFromBigEndian<quint32>(head.constData());
    const int version = bits >> 19 & 3; // 3 MPEG 1, 2 MPEG 2, 0 MPEG 2.5
    const int layer = bits >> 17 & 3;   // 3 layer I, 2 layer II, 1 layer III
    const int bitrateIndex = bits >> 12 & 15;
    const int rateIndex = bits >> 10 & 3;
    if (bits >> 21 != 0x7ff || version == 1 || layer == 0 || bitrateIndex == 0 ||
        bitrateIndex == 15 || rateIndex == 3)
        return {};
    // kbit/s by [MPEG 1 or not][layer I, II, III][index]
    static constexpr int bitrates[2][3][15] = {
        {{0, 32, 64, 96, 128, 160, 192, 224, 256, 288, 320, 352, 384, 416, 448},
         {0, 32, 48, 56, 64, 80, 96, 112, 128, 160, 192, 224, 256, 320, 384},
         {0, 32, 40, 48, 56, 64, 80, 96, 112, 128, 160, 192, 224, 256, 320}},
        {{0, 32, 48, 56, 64, 80, 96, 112, 128, 144, 160, 176, 192, 224, 256},
         {0, 8, 16, 24, 32, 40, 48, 56, 64, 80, 96, 112, 128, 144, 160},
         {0, 8, 16, 24, 32, 40, 48, 56, 64, 80, 96, 112, 128, 144, 160}}};
    static constexpr int rates[3] = {44100, 48000, 32000};
    const bool mpeg1 = version == 3;
    const int rate = rates[rateIndex] >> (mpeg1 ? 0 : version == 2 ? 1 : 2);
    const int bitrate = 1000 * bitrates[mpeg1 ? 0 : 1][3 - layer][bitrateIndex];
    const int padding = bits >> 9 & 1;
    const qint64 length = layer == 3             ? (12 * bitrate / rate + padding) * 4
                          : layer == 1 && !mpeg1 ? 72 * bitrate / rate + padding
                                                 : 144 * bitrate / rate + padding;
    return {length, bits & 0xfffe0c00};
}

QByteArray bytesAt(QIODevice& device, qint64 position, qint64 count)
{
    if (position > device.size() || !device.seek(position))
        return {};
    return device.read(count);
}

// Stray bytes that look like a sync are no stream: a frame must be followed by another of the
// same stream (or by the end of the file) where its length says.
bool mpegStreamAt(QIODevice& device, qint64 position)
{
    const MpegFrame first = mpegFrame(bytesAt(device, position, 4));
    if (first.length == 0)
        return false;
    const qint64 next = position + first.length;
    const MpegFrame second = mpegFrame(bytesAt(device, next, 4));
    return next == device.size() || (second.length > 0 && second.stream == first.stream);
}

// The size of an ID3 tag, from its header: the header, the tag's body and its footer, if any.
qint64 id3TagSize(const QByteArray& head)
{
    constexpr int footerFlag = 0x10;
    qint64 size = 0;
    for (int i = 6; i < 10; ++i)
        size = size << 7 | (quint8(head[i]) & 0x7f);
    return 10 + size + (head[5] & footerFlag ? 10 : 0);
}

// How many zero bytes and tag headers may lie before an MP3 or FLAC stream (tag bodies are
// jumped over by their size).
constexpr qint64 maxLeadIn = 64 * 1024;

// Where the sound that libsndfile is to read starts, or -1 for a file it is not to read.
// libsndfile guesses a format from the first bytes and parses whatever it finds there, and the
// parsers of formats that no kit uses can be kept busy by a few bytes: besides WAV (shown through
// WavView), only FLAC, Ogg and MP3 reach it. ID3 tags and zero padding before an MP3 or FLAC
// stream are cut off here, since libsndfile's own skip of them guesses again at the wrong place.
qint64 playedSoundStart(QIODevice& device)
{
    const QByteArray head = bytesAt(device, 0, 10);
    if (head.size() < 10)
        return -1;
    if (head.startsWith("fLaC") || head.startsWith("OggS") || isMpegFrame(head))
        return 0;
    qint64 position = 0;
    for (qint64 walked = 0; walked < maxLeadIn;) {
        const QByteArray next = bytesAt(device, position, 10);
        if (next.size() == 10 && next.startsWith("ID3")) {
            position += id3TagSize(next);
            walked += next.size();
        } else if (next.startsWith('\0')) {
            const QByteArray zeros = bytesAt(device, position, maxLeadIn - walked);
            const qint64 run =
                std::find_if(zeros.begin(), zeros.end(), [](char c) { return c != '\0'; }) -
                zeros.begin();
            position += run;
            walked += run;
        } else {
            return next.startsWith("fLaC") || mpegStreamAt(device, position) ? position : -1;
        }
    }
    return -1;
}

std::unique_ptr<Sample> decodeDevice(QIODevice& device, int rate, int64_t sourceFrames)
{
    const WavView wav = WavView::of(device);
    if (wav.kind == WavView::Damaged)
        return nullptr;
    DeviceFile file{device, wav.header, wav.dataOffset, wav.dataSize, wav.padding};
    if (wav.kind == WavView::NotWav) {
        file.offset = playedSoundStart(device);
        if (file.offset < 0)
            return nullptr;
        file.length = device.size() - file.offset;
    }
    SF_VIRTUAL_IO io{deviceLength, deviceSeek, deviceRead, deviceWrite, deviceTell};
    SF_INFO info{};
    SndfilePtr sndfile(sf_open_virtual(&io, SFM_READ, &info, &file));
    return decode(sndfile.get(), info, rate, sourceFrames);
}

std::unique_ptr<Sample> decodeFile(const QString& path, int rate, int64_t sourceFrames)
{
    // A pipe or device would block the reader: only files are read.
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly) || file.isSequential())
        return nullptr;
    return decodeDevice(file, rate, sourceFrames);
}

} // namespace

std::unique_ptr<Sample> decodeSampleFile(const QString& path, int rate)
{
    return decodeFile(path, rate, maxSourceFrames);
}

bool isSoundFile(const QString& path)
{
    return decodeFile(path, 44100, readFrames) != nullptr;
}

std::unique_ptr<Sample> decodeSampleBytes(const QByteArray& bytes, int rate)
{
    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    return decodeDevice(buffer, rate, maxSourceFrames);
}
