#include "Recorder.h"

#include "AccessUnit.h"
#include "G711.h"
#include "InputVideo.h"
#include "OutputFile.h"
#include "ProgramStream.h"
#include "SyntheticScene.h"
#include "VideoEncoder.h"

#include <fcntl.h>
#include <sys/random.h>
#include <unistd.h>

#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <deque>
#include <functional>
#include <memory>
#include <optional>

extern "C" {
#include <libavutil/frame.h>
}

namespace korvex::rec {

std::atomic<bool> gCancel{false};

namespace {

constexpr int kAudioRate = 8000;

// One second of a 440 Hz tone at about -10 dBFS, coded once; it repeats seamlessly.
std::vector<std::uint8_t> toneSecond(std::uint8_t audioCodec) {
  std::vector<std::uint8_t> coded(kAudioRate);
  for (int i = 0; i < kAudioRate; ++i) {
    const double s = 0.3 * std::sin(2 * M_PI * 440.0 * i / kAudioRate);
    const auto pcm = std::int16_t(std::lround(s * 32767));
    coded[i] = audioCodec == fmt::kAudioUlaw ? linearToUlaw(pcm) : linearToAlaw(pcm);
  }
  return coded;
}

// The pictures of the recording, by frame number.
class PictureSource {
public:
  PictureSource(const RecorderOptions &o) : options_(o), scene_(o.width, o.height) {}
  bool open(std::string &error) {
    if (options_.input.empty()) return true;
    input_ = InputVideo::open(options_.input, options_.width, options_.height, error);
    return input_ != nullptr;
  }
  bool fill(std::int64_t frame, AVFrame *f, std::string &error) {
    if (input_) return input_->pictureAt(double(frame) / options_.fps, f, error);
    scene_.render(frame, f->data[0], f->linesize[0], f->data[1], f->linesize[1], f->data[2], f->linesize[2]);
    return true;
  }
  const SyntheticScene &scene() const { return scene_; }

private:
  const RecorderOptions &options_;
  SyntheticScene scene_;
  std::unique_ptr<InputVideo> input_;
};

struct CodedFrame {
  AccessUnit au;
  std::int64_t pts = 0, dts = 0;  // frame numbers
};

// Encodes pictures [first, first + count) as a stream of its own.
bool encodeRange(const RecorderOptions &o, PictureSource &source, std::int64_t first, std::int64_t count,
                 const std::function<bool(CodedFrame &&, std::string &)> &sink, std::string &error) {
  EncoderSettings settings;
  settings.codec = o.codec;
  settings.width = o.width;
  settings.height = o.height;
  settings.fps = o.fps;
  settings.gop = o.gop;
  settings.bframes = o.bframes;
  settings.bitRate = o.bitRate;
  auto encoder = VideoEncoder::open(settings, error);
  if (!encoder) return false;
  AccessUnitBuilder builder(o.codec);
  std::vector<EncodedPacket> packets;
  auto deliver = [&]() {
    for (EncodedPacket &p : packets) {
      CodedFrame f{builder.build(p.data.data(), p.data.size()), p.pts, p.dts};
      if (!sink(std::move(f), error)) return false;
    }
    packets.clear();
    return true;
  };
  for (std::int64_t i = 0; i < count; ++i) {
    if (gCancel) {
      error = "interrupted";
      return false;
    }
    AVFrame *picture = encoder->picture();
    if (!source.fill(first + i, picture, error) || !encoder->encode(i, packets, error) || !deliver()) return false;
  }
  return encoder->finish(packets, error) && deliver();
}

// Lays the coded frames out as the recording: Program Stream or elementary stream.
class Muxer {
public:
  Muxer(const RecorderOptions &o, OutputFile &out, const SyntheticScene &scene, const fmt::NalCipher *cipher,
        const std::array<std::uint8_t, 8> &nonce)
      : o_(o), out_(out), scene_(scene), ps_(o.codec, o.audio, muxRate(o)), tone_(toneSecond(o.audio)) {
    encryption_.cipher = cipher;
    encryption_.nonce = nonce;
  }

  // `shift` moves the frame's numbers (a repeated GOP continues where the last one ended).
  bool write(const CodedFrame &f, std::int64_t shift, std::string &error) {
    if (gCancel) {
      error = "interrupted";
      return false;
    }
    const std::int64_t frame = f.pts + shift, decodeFrame = f.dts + shift;
    if (!ptsOffset_) {
      // Room before frame 0 for the reorder delay, so that no DTS is negative.
      const std::int64_t delay = std::max<std::int64_t>(0, -decodeFrame) * 90000 / o_.fps;
      ptsOffset_ = std::max<std::int64_t>(fmt::kPtsOffset, (delay + 3599) / 3600 * 3600);
      if (o_.ptsStart) ptsOffset_ = std::int64_t(*o_.ptsStart);
    }
    const std::uint64_t pts = ticks(frame), dts = ticks(decodeFrame);
    buffer_.clear();
    if (o_.elementary) {
      writeAccessUnit(buffer_, o_.codec, f.au.nals, encryption_, pts);
    } else if (o_.unaligned) {
      au_.clear();
      writeAccessUnit(au_, o_.codec, f.au.nals, encryption_, pts);
      starts_.push_back(FrameStart{stream_.size(), pts, dts, fmt::encodeMetadata(metadata(frame, f.au.key))});
      stream_.insert(stream_.end(), au_.begin(), au_.end());
      writePackets(false);
      if (o_.audio != fmt::kAudioNone) writeAudio(dts);
    } else {
      ps_.packHeader(buffer_, dts);
      if (f.au.key) {
        ps_.systemHeader(buffer_);
        ps_.programStreamMap(buffer_);
      }
      ps_.metadataPes(buffer_, fmt::encodeMetadata(metadata(frame, f.au.key)));
      au_.clear();
      writeAccessUnit(au_, o_.codec, f.au.nals, encryption_, pts);
      ps_.videoAccessUnit(buffer_, dts, pts, dts, au_.data(), au_.size(), o_.pesSize);
      if (o_.audio != fmt::kAudioNone) writeAudio(dts);
    }
    ++written_;
    return out_.write(buffer_, error);
  }

  // What a stream cut anywhere still holds back.
  bool finish(std::string &error) {
    if (!o_.unaligned) return true;
    buffer_.clear();
    writePackets(true);
    return out_.write(buffer_, error);
  }

private:
  struct FrameStart {
    std::size_t at;  // in stream_
    std::uint64_t pts, dts;
    std::vector<std::uint8_t> metadata;
  };

  // Cuts the video bytes into packets of pesSize bytes, whatever frame they belong to. A
  // packet in which a frame starts carries that frame's time stamps (the first frame's only,
  // when several start in it), preceded by the frame's metadata record.
  void writePackets(bool all) {
    std::size_t pos = 0;
    while (stream_.size() - pos >= o_.pesSize || (all && pos < stream_.size())) {
      const std::size_t n = std::min(o_.pesSize, stream_.size() - pos);
      // Every frame starting here has its metadata record before the packet; the time stamps
      // are the first one's.
      std::optional<FrameStart> stamp;
      ps_.packHeader(buffer_, !starts_.empty() && starts_.front().at < pos + n ? starts_.front().dts : lastScr_);
      if (!wroteMap_) {
        ps_.systemHeader(buffer_);
        ps_.programStreamMap(buffer_);
        wroteMap_ = true;
      }
      while (!starts_.empty() && starts_.front().at < pos + n) {
        ps_.metadataPes(buffer_, starts_.front().metadata);
        if (!stamp) stamp = std::move(starts_.front());
        starts_.pop_front();
      }
      if (stamp) lastScr_ = stamp->dts;
      ps_.videoPes(buffer_, stamp ? &stamp->pts : nullptr, stamp ? &stamp->dts : nullptr, stream_.data() + pos, n);
      pos += n;
    }
    stream_.erase(stream_.begin(), stream_.begin() + std::ptrdiff_t(pos));
    for (FrameStart &s : starts_) s.at -= pos;
  }

  static std::uint64_t muxRate(const RecorderOptions &o) {
    return std::uint64_t(o.bitRate) * 5 / 4 / 8 + (o.audio != fmt::kAudioNone ? kAudioRate : 0) + 16000;
  }
  std::uint64_t ticks(std::int64_t frame) const { return std::uint64_t(frame * 90000 / o_.fps + *ptsOffset_); }

  fmt::FrameMetadata metadata(std::int64_t frame, bool key) const {
    fmt::FrameMetadata m;
    m.frameNum = std::uint32_t(frame);
    m.time = fmt::addMilliseconds(o_.start, frame * 1000 / o_.fps);
    if (key && o_.watermark) {
      fmt::Watermark w = *o_.watermark;
      w.globalTime = fmt::packGlobalTime(*m.time);
      m.watermark = w.toBytes();
    }
    if (o_.ivs) m.targets = scene_.targets(frame);
    if (o_.md) m.motion = scene_.motion(frame);
    return m;
  }

  // The audio following the k-th access unit covers the k-th frame period.
  void writeAudio(std::uint64_t scr) {
    const std::int64_t k = written_;
    const std::int64_t first = k * kAudioRate / o_.fps, end = (k + 1) * kAudioRate / o_.fps;
    samples_.clear();
    for (std::int64_t s = first; s < end; ++s) samples_.push_back(tone_[std::size_t(s % kAudioRate)]);
    if (samples_.empty()) return;
    ps_.packHeader(buffer_, scr);
    ps_.audioPes(buffer_, std::uint64_t(first * 90000 / kAudioRate + *ptsOffset_), samples_.data(), samples_.size());
  }

  const RecorderOptions &o_;
  OutputFile &out_;
  const SyntheticScene &scene_;
  ProgramStream ps_;
  Encryption encryption_;
  std::vector<std::uint8_t> tone_, samples_, buffer_, au_;
  std::optional<std::int64_t> ptsOffset_;
  std::int64_t written_ = 0;
  std::vector<std::uint8_t> stream_;  // video not yet in a packet (--unaligned)
  std::deque<FrameStart> starts_;
  std::uint64_t lastScr_ = 0;
  bool wroteMap_ = false;
};

fmt::FileHeader makeHeader(const RecorderOptions &o) {
  fmt::FileHeader h;
  h.magic = o.magic;
  h.system = o.elementary ? fmt::kSysES : fmt::kSysPS;
  h.video = o.codec;
  h.audio = o.audio;
  if (o.audio != fmt::kAudioNone) {
    h.channels = 1;
    h.bitsPerSample = 8;
    h.sampleRate = kAudioRate;
  }
  h.bitRate = std::uint32_t(std::min<std::int64_t>(o.bitRate, 0xFFFFFFFF));
  h.fps = std::uint8_t(o.fps);
  h.width = std::uint16_t(o.width);
  h.height = std::uint16_t(o.height);
  return h;
}

}  // namespace

bool writeRecording(const RecorderOptions &o, std::string &error) {
  PictureSource source(o);
  if (!source.open(error)) return false;

  fmt::FileHeader header = makeHeader(o);
  std::optional<fmt::NalCipher> cipher;
  if (o.key) {
    header.encryption = fmt::kEncryptionAes128;
    if (o.nonce) {
      header.nonce = *o.nonce;
    } else if (getrandom(header.nonce.data(), header.nonce.size(), 0) != ssize_t(header.nonce.size())) {
      error = "cannot get random bytes for the encryption nonce";
      return false;
    }
    cipher.emplace(o.key->data());
    header.keyCheck = cipher->keyCheck(header.nonce);
  }

  // Appending goes to the recording itself: through a symbolic link, the file it points to is
  // the one that grows (the link stays a link).
  std::string destination = o.output;
  if (o.append) {
    if (char *real = ::realpath(o.output.c_str(), nullptr)) {
      destination = real;
      std::free(real);
    }
  }
  OutputFile out;
  if (!out.open(destination, WriteRules().Input(o.input), error)) return false;
  if (o.append) {
    // The recording there is copied first; it is replaced only once the whole is written.
    const int fd = ::open(destination.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
      error = "cannot read the recording to append to: " + o.output;
      return false;
    }
    std::vector<std::uint8_t> chunk(1 << 20);
    ssize_t n;
    while ((n = ::read(fd, chunk.data(), chunk.size())) > 0 || (n < 0 && errno == EINTR))
      if (n > 0 && !out.write(chunk.data(), std::size_t(n), error)) break;
    const bool readOk = n == 0;
    ::close(fd);
    if (!error.empty()) return false;
    if (!readOk) {
      error = "cannot read the recording to append to: " + o.output;
      return false;
    }
  } else if (o.header) {
    const auto bytes = fmt::serializeFileHeader(header);
    if (!out.write(bytes.data(), bytes.size(), error)) return false;
  }
  Muxer muxer(o, out, source.scene(), cipher ? &*cipher : nullptr, header.nonce);

  if (!o.loop) {
    auto sink = [&](CodedFrame &&f, std::string &e) { return muxer.write(f, 0, e); };
    if (!encodeRange(o, source, 0, o.frames, sink, error)) return false;
  } else {
    // One GOP coded once and written again and again; a last, shorter GOP is coded apart.
    const std::int64_t gop = std::min<std::int64_t>(o.gop, o.frames);
    const std::int64_t repeats = o.frames / gop, rest = o.frames % gop;
    std::vector<CodedFrame> cycle;
    auto keep = [&](CodedFrame &&f, std::string &) {
      cycle.push_back(std::move(f));
      return true;
    };
    if (!encodeRange(o, source, 0, gop, keep, error)) return false;
    for (std::int64_t r = 0; r < repeats; ++r)
      for (const CodedFrame &f : cycle)
        if (!muxer.write(f, r * gop, error)) return false;
    if (rest > 0) {
      auto sink = [&](CodedFrame &&f, std::string &e) { return muxer.write(f, repeats * gop, e); };
      if (!encodeRange(o, source, 0, rest, sink, error)) return false;
    }
  }
  return muxer.finish(error) && out.commit(error);
}

}  // namespace korvex::rec
