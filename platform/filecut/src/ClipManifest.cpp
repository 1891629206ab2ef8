/*
 * Writes and checks a JSON manifest that sits beside a cut clip. The manifest records the clip's
 * and its source's sizes and SHA-256 digests, the source bytes the clip copied, and the first and
 * last frames with their recorder times. ManifestToJson and ManifestFromJson turn a ClipManifest
 * into text and back, and reading refuses anything whose format, version, hashes or byte
 * arithmetic do not hold. WriteManifest puts the text in place through a CTemporaryFile.
 * VerifyClip reads the manifest found by ManifestPathFor, rehashes the clip and, when the source
 * is still there, rehashes it too and compares the clip against it byte for byte in one pass.
 */
#include "ClipManifest.h"

#include "korvex/TemporaryFile.h"

#include <nettle/sha2.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <memory>
#include <nlohmann/json.hpp>
#include <sstream>
#include <vector>

namespace korvex::filecut {
namespace {

using json = nlohmann::ordered_json;

// Size of each read when hashing or comparing. The buffers in Sha256OfFile and VerifyClip are
// allocated at this size, so no piece may exceed it.
constexpr std::size_t kChunkBytes = 1 << 20;
// VerifyClip does not read a manifest larger than this, which bounds the text handed to the JSON
// parser.
constexpr std::uintmax_t kMaxManifestBytes = 1 << 20;
// Written as "format" and required verbatim on reading, so other JSON found beside a clip is
// refused.
constexpr const char *kFormat = "korvex-clip-manifest";

// An empty time means no time and is written as JSON null. readTime and readFrame turn null back
// into an empty string.
json timeJson(const std::string &time) { return time.empty() ? json(nullptr) : json(time); }

json frameJson(const ClipFrame &frame) { return {{"number", frame.nNumber}, {"time", timeJson(frame.strTime)}}; }

// Accepts null, which gives an empty time, or a string. Any other kind, such as a number, fails
// the whole manifest.
bool readTime(const json &j, std::string &time) {
    if (!j.is_null() && !j.is_string()) return false;
    time = j.is_string() ? j.get<std::string>() : std::string();
    return true;
}

// The frame number must be present and an unsigned JSON number. A missing "time" is treated like
// null.
bool readFrame(const json &j, ClipFrame &frame) {
    if (!j.is_object() || !j.contains("number") || !j["number"].is_number_unsigned()) return false;
    frame.nNumber = j["number"].get<std::uint32_t>();
    const json &time = j.value("time", json(nullptr));
    if (!time.is_null() && !time.is_string()) return false;
    frame.strTime = time.is_string() ? time.get<std::string>() : std::string();
    return true;
}

// Matches a SHA-256 as HexDigest writes it: exactly 64 lowercase hex digits, so an uppercase
// digest is refused.
bool isHash(const std::string &text) {
    return text.size() == 64 &&
           std::all_of(text.begin(), text.end(), [](char c) { return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'); });
}

// True only for an existing regular file (stat follows symlinks). A directory or a missing path
// gives false.
bool isRegularFile(const std::string &path) {
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

}  // namespace

// ---- SHA-256 ---------------------------------------------------------------------------------

struct CSha256::Context {
    sha256_ctx ctx;
};

// The nettle context is initialised once here, so each CSha256 hashes one stream of Update calls.
CSha256::CSha256() : m_pContext(new Context) { sha256_init(&m_pContext->ctx); }

CSha256::~CSha256() { delete m_pContext; }

void CSha256::Update(const std::uint8_t *data, std::size_t size) { sha256_update(&m_pContext->ctx, size, data); }

// Finishes the hash and renders the 32-byte digest as 64 lowercase hex characters, high nibble
// first: byte 0xa5 becomes "a5". nettle's digest call also resets the context, so calling this
// again without new data gives the digest of empty input.
std::string CSha256::HexDigest() {
    std::uint8_t digest[SHA256_DIGEST_SIZE];
    sha256_digest(&m_pContext->ctx, sizeof digest, digest);
    static const char kHex[] = "0123456789abcdef";
    std::string text;
    for (std::uint8_t b : digest) {
        text += kHex[b >> 4];
        text += kHex[b & 15];
    }
    return text;
}

// Hashes the whole file in kChunkBytes pieces. A failed open or read yields nullopt rather than a
// digest of part of the file, and an empty file gives the digest of no bytes.
std::optional<std::string> Sha256OfFile(const std::string &path) {
    CClipSource file;
    if (!file.Open(path)) return std::nullopt;
    const std::uint64_t size = file.Size();
    std::vector<std::uint8_t> chunk(kChunkBytes);
    CSha256 hash;
    for (std::uint64_t at = 0; at < size;) {
        // The last piece is whatever remains: a 2.5 MiB file is read as 1 MiB, 1 MiB and 0.5 MiB.
        const std::size_t n = static_cast<std::size_t>(std::min<std::uint64_t>(kChunkBytes, size - at));
        if (!file.ReadAt(at, chunk.data(), n)) return std::nullopt;
        hash.Update(chunk.data(), n);
        at += n;
    }
    return hash.HexDigest();
}

// ---- the manifest ----------------------------------------------------------------------------

std::string ManifestPathFor(const std::string &clipPath) { return clipPath + ".manifest.json"; }

// ordered_json keeps keys in the order written here, so the file reads top-down as format,
// version, tool, source, clip, bytes and frames. dump(2) indents by two spaces, and a newline ends
// the file.
std::string ManifestToJson(const ClipManifest &m) {
    const json j = {
        {"format", kFormat},
        {"version", ClipManifest::kVersion},
        {"tool", m.strTool},
        {"source",
         {{"path", m.strSourcePath},
          {"size", m.nSourceSize},
          {"sha256", m.strSourceSha256},
          {"recorder_time", {{"first", timeJson(m.sourceTimes.strFirst)}, {"last", timeJson(m.sourceTimes.strLast)}}}}},
        {"clip", {{"file", m.strClipName}, {"size", m.nClipSize}, {"sha256", m.strClipSha256}}},
        {"bytes",
         {{"header", m.nHeaderBytes}, {"source_start", m.range.nStart}, {"source_end", m.range.nEnd}}},
        {"first_frame", frameJson(m.first)},
        {"last_frame", frameJson(m.last)},
    };
    return j.dump(2) + "\n";
}

// A syntax error does not throw: with the third argument false, a bad document comes back
// discarded. Format and version are checked before any other field. Every other field is read
// inside a try, so a missing key or a value of the wrong JSON kind becomes a single message.
// error, when given, receives the reason and is left untouched on success.
std::optional<ClipManifest> ManifestFromJson(const std::string &text, std::string *error) {
    auto bad = [&](const char *why) -> std::optional<ClipManifest> {
        if (error) *error = why;
        return std::nullopt;
    };
    const json j = json::parse(text, nullptr, false);
    if (j.is_discarded() || !j.is_object()) return bad("not JSON");
    if (j.value("format", "") != kFormat) return bad("not a clip manifest");
    if (j.value("version", 0) != ClipManifest::kVersion) return bad("a manifest of another version");
    try {
        ClipManifest m;
        m.strTool = j.at("tool").get<std::string>();
        const json &source = j.at("source");
        m.strSourcePath = source.at("path").get<std::string>();
        m.nSourceSize = source.at("size").get<std::uint64_t>();
        m.strSourceSha256 = source.at("sha256").get<std::string>();
        // recorder_time is optional, and without it both source times stay empty. When present it
        // must be an object whose times are null or strings.
        if (source.contains("recorder_time")) {
            const json &times = source.at("recorder_time");
            if (!times.is_object() || !readTime(times.value("first", json(nullptr)), m.sourceTimes.strFirst) ||
                !readTime(times.value("last", json(nullptr)), m.sourceTimes.strLast))
                return bad("the source's recorder times are malformed");
        }
        const json &clip = j.at("clip");
        m.strClipName = clip.at("file").get<std::string>();
        m.nClipSize = clip.at("size").get<std::uint64_t>();
        m.strClipSha256 = clip.at("sha256").get<std::string>();
        const json &bytes = j.at("bytes");
        m.nHeaderBytes = bytes.at("header").get<std::uint32_t>();
        m.range.nStart = bytes.at("source_start").get<std::uint64_t>();
        m.range.nEnd = bytes.at("source_end").get<std::uint64_t>();
        if (!readFrame(j.at("first_frame"), m.first) || !readFrame(j.at("last_frame"), m.last))
            return bad("a frame entry is malformed");
        if (!isHash(m.strSourceSha256) || !isHash(m.strClipSha256)) return bad("a SHA-256 is malformed");
        // The clip must be exactly the written header followed by the copied range. A 188-byte
        // header and range [1000, 5000) give 188 + 4000 = 4188 bytes. A range that runs backwards
        // is refused before the subtraction could wrap.
        if (m.range.nEnd < m.range.nStart || m.nClipSize != m.nHeaderBytes + (m.range.nEnd - m.range.nStart))
            return bad("the byte range does not add up to the clip's size");
        return m;
    } catch (const json::exception &) {
        return bad("a field is missing or of the wrong kind");
    }
}

// The text is built before the temporary file is opened, and only Commit puts it at path. When a
// step fails but the file reports no reason, WriteFailed is returned rather than None.
WriteError WriteManifest(const std::string &path, const ClipManifest &manifest, const WriteRules &rules) {
    const std::string text = ManifestToJson(manifest);
    CTemporaryFile file(path, rules);
    if (file.IsOpen() && file.Write(text.data(), text.size()) && file.Commit()) return WriteError::None;
    return file.Error() == WriteError::None ? WriteError::WriteFailed : file.Error();
}

// ---- the check -------------------------------------------------------------------------------

bool VerifyReport::Passed() const {
    // The clip's own size and hash must match even when the source is gone. A missing source is no
    // failure, but a present one must match in size, hash and every compared byte.
    if (!manifest || !strError.empty() || !bClipSizeOk || !bClipHashOk) return false;
    return !bSourcePresent || (bSourceSizeOk && bSourceHashOk && !firstDifference);
}

// Returns early with strError set when the manifest cannot be read or parsed, or when the clip
// cannot be opened or read. Fields filled before that point keep their values.
VerifyReport VerifyClip(const std::string &clipPath) {
    VerifyReport report;
    {
        std::error_code ec;
        const std::string manifestPath = ManifestPathFor(clipPath);
        std::ifstream in(manifestPath, std::ios::binary);
        struct stat st {};
        // The size is checked with stat before reading, so an oversized file is never loaded into
        // memory.
        if (!in || ::stat(manifestPath.c_str(), &st) != 0 || static_cast<std::uintmax_t>(st.st_size) > kMaxManifestBytes) {
            report.strError = "cannot read " + manifestPath;
            return report;
        }
        std::ostringstream text;
        text << in.rdbuf();
        std::string why;
        report.manifest = ManifestFromJson(text.str(), &why);
        if (!report.manifest) {
            report.strError = manifestPath + ": " + why;
            return report;
        }
    }
    const ClipManifest &m = *report.manifest;
    CClipSource clip;
    if (!clip.Open(clipPath)) {
        report.strError = "cannot read " + clipPath;
        return report;
    }
    report.nClipSize = clip.Size();
    report.bClipSizeOk = report.nClipSize == m.nClipSize;

    CClipSource source;
    // The source counts as present only if it is still a regular file that opens. Its size and
    // hash are judged apart from the byte comparison below.
    report.bSourcePresent = isRegularFile(m.strSourcePath) && source.Open(m.strSourcePath);
    if (report.bSourcePresent) {
        report.bSourceSizeOk = source.Size() == m.nSourceSize;
        const std::optional<std::string> sourceHash = Sha256OfFile(m.strSourcePath);
        report.bSourceHashOk = sourceHash && *sourceHash == m.strSourceSha256;
    }

    // One pass over the clip: its hash, and byte for byte against the source's range.
    auto sourceOffsetOf = [&](std::uint64_t clipOffset) {
        // Clip bytes before nHeaderBytes are compared with the same offsets in the source, and
        // later bytes map into the copied range. With a 188-byte header and range start 1000, clip
        // offset 200 maps to source offset 1012.
        return clipOffset < m.nHeaderBytes ? clipOffset : m.range.nStart + (clipOffset - m.nHeaderBytes);
    };
    std::vector<std::uint8_t> mine(kChunkBytes), theirs(kChunkBytes);
    CSha256 hash;
    const std::uint64_t expected = m.nClipSize;
    for (std::uint64_t at = 0; at < report.nClipSize;) {
        // A piece never straddles the end of the header, where the source offsets jump.
        std::uint64_t limit = report.nClipSize;
        // Ending the first piece at the header's end keeps each piece one contiguous source read.
        // With a 188-byte header, the first piece is 188 bytes and the next starts at clip offset
        // 188.
        if (at < m.nHeaderBytes) limit = std::min<std::uint64_t>(limit, m.nHeaderBytes);
        const std::size_t n = static_cast<std::size_t>(std::min<std::uint64_t>(kChunkBytes, limit - at));
        if (!clip.ReadAt(at, mine.data(), n)) {
            report.strError = "cannot read " + clipPath;
            return report;
        }
        hash.Update(mine.data(), n);
        // Comparison stops at the first difference and never goes past the manifest's clip size,
        // but hashing continues over every byte the clip actually has.
        if (report.bSourcePresent && !report.firstDifference && at < expected) {
            const std::size_t compared = static_cast<std::size_t>(std::min<std::uint64_t>(n, expected - at));
            const std::uint64_t from = sourceOffsetOf(at);
            std::size_t i = 0;
            // A failed source read leaves i at 0, so the difference is placed at the start of this
            // piece.
            if (source.ReadAt(from, theirs.data(), compared)) {
                while (i < compared && mine[i] == theirs[i]) ++i;
            }
            if (i < compared) report.firstDifference = at + i;
        }
        at += n;
    }
    report.bClipHashOk = hash.HexDigest() == m.strClipSha256;
    // A clip that ends early or goes on too long differs where the two part.
    if (report.bSourcePresent && !report.firstDifference && report.nClipSize != expected)
        report.firstDifference = std::min(report.nClipSize, expected);
    // The same mapping gives the source offset. For a clip longer than expected, this is the
    // source byte just past the copied range.
    if (report.firstDifference) report.nSourceOffsetOfDifference = sourceOffsetOf(*report.firstDifference);
    return report;
}

}  // namespace korvex::filecut
