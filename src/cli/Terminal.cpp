#include "cli/Terminal.h"

#include <QRegularExpression>
#ifndef _WIN32
#include <fcntl.h>
#endif

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "cli/Exit.h"
#include "platform/SafeFile.h"

namespace travenor::cli {

std::atomic<bool> interrupted{false};

std::string shownAsIs(const std::string& text) {
    std::string shown;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const auto byte = static_cast<unsigned char>(text[i]);
        // Control characters, and the marks that turn the direction of what
        // follows (U+202A-U+202E, U+2066-U+2069), in their escaped form.
        const bool turn =
            byte == 0xE2 && i + 2 < text.size() &&
            ((text[i + 1] == '\x80' && static_cast<unsigned char>(text[i + 2]) >= 0xAA &&
              static_cast<unsigned char>(text[i + 2]) <= 0xAE) ||
             (text[i + 1] == '\x81' && static_cast<unsigned char>(text[i + 2]) >= 0xA6 &&
              static_cast<unsigned char>(text[i + 2]) <= 0xA9));
        char escaped[8];
        if (byte < 0x20 || byte == 0x7F) {
            std::snprintf(escaped, sizeof escaped, "\\x%02x", byte);
            shown += escaped;
        } else if (turn) {
            const unsigned code = 0x2000u +
                                  ((static_cast<unsigned char>(text[i + 1]) & 0x3Fu) << 6) +
                                  (static_cast<unsigned char>(text[i + 2]) & 0x3Fu);
            std::snprintf(escaped, sizeof escaped, "\\u%04x", code);
            shown += escaped;
            i += 2;
        } else {
            shown += text[i];
        }
    }
    return shown;
}

void say(const std::string& line) {
    const std::string shown = "travenor-cli: " + shownAsIs(line) + "\n";
    std::fwrite(shown.data(), 1, shown.size(), stderr);
}

int usage(const std::string& error) {
    say(error);
    std::fprintf(stderr, "Try 'travenor-cli --help'.\n");
    return USAGE;
}

std::optional<int> streamOf(const QString& output) {
    if (output.isEmpty() || output == QLatin1String("-")) return 1;
#ifndef _WIN32
    if (output == QLatin1String("/dev/stdout")) return 1;
    if (output == QLatin1String("/dev/stderr")) return 2;
    static const QRegularExpression fd(QStringLiteral("^/(?:dev|proc/self)/fd/([0-9]{1,6})$"));
    const QRegularExpressionMatch match = fd.match(output);
    if (match.hasMatch() && ::fcntl(match.captured(1).toInt(), F_GETFD) != -1)
        return match.captured(1).toInt();
#endif
    return std::nullopt;
}

std::string writeStandardOutput(const std::string& bytes) {
    return writeStream(1, bytes);
}

void sayWriteFailure(const std::string& failure) {
    if (!failure.ends_with(std::strerror(EPIPE))) say(failure);
}

bool writeOutput(const QString& output, const std::string& text) {
    if (const auto stream = streamOf(output)) {
        const std::string failure = writeStream(*stream, text);
        if (failure.empty()) return true;
        sayWriteFailure(failure);
        return false;
    }
    const FileOutcome saved = replaceFile(output.toStdString(), text);
    if (saved.ok) return true;
    say("cannot write " + output.toStdString() + ": " + saved.reason);
    return false;
}

FileOutcome readStandardInput(std::string& bytes) {
    bytes.clear();
    if (standardStreamClosed(0)) return {false, "it is closed"};
    // A writer that sends nothing does not keep the program from ending.
    const StreamWait wait(INTERRUPTED);
    char chunk[65536];
    for (;;) {
        const std::size_t n = std::fread(chunk, 1, sizeof chunk, stdin);
        bytes.append(chunk, n);
        if (bytes.size() > READ_LIMIT_BYTES)
            return {false, "it holds more than " + std::to_string(READ_LIMIT_BYTES >> 20) +
                               " MB, more than any record file"};
        if (n < sizeof chunk) break;
    }
    if (std::ferror(stdin)) return {false, std::strerror(errno != 0 ? errno : EIO)};
    return {};
}

}  // namespace travenor::cli
