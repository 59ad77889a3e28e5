// travenor-sim: a simulated ratio test set on a pseudo-terminal.
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <exception>

#include "platform/SafeFile.h"
#include "sim/PtyServer.h"
#include "sim/SimOptions.h"

namespace {
std::atomic<bool> stopRequested{false};
void requestStop(int) {
    stopRequested = true;
}
}  // namespace

int main(int argc, char* argv[]) {
    using namespace travenor::sim;
    travenor::holdClosedStandardStreams();
    std::string error;
    const auto options = parseSimOptions(std::vector<std::string>(argv + 1, argv + argc), error);
    if (!options) {
        std::fprintf(stderr, "travenor-sim: %s\nTry 'travenor-sim --help'.\n", error.c_str());
        return 2;
    }
    // Help and version reach standard output, or the simulator says why not.
    if (options->help || options->version) {
        const std::string failure = travenor::writeStream(
            1, options->help ? simUsage() : std::string("travenor-sim ") + TRAVENOR_VERSION + "\n");
        if (failure.empty()) return 0;
        std::fprintf(stderr, "travenor-sim: %s\n", failure.c_str());
        return 1;
    }

    std::FILE* log = nullptr;
    if (options->logPath == "-") {
        log = stderr;
    } else if (!options->logPath.empty()) {
        // Under the rules of every file the programs write: no pipe to hang
        // on, no device, no link of another user's.
        travenor::FileOutcome opened;
        const int fd = travenor::openLogFile(options->logPath, opened);
        if (fd >= 0) log = ::fdopen(fd, "w");
        if (log == nullptr) {
            std::fprintf(stderr, "travenor-sim: cannot write log %s: %s\n",
                         options->logPath.c_str(), opened.reason.c_str());
            if (fd >= 0) ::close(fd);
            return 1;
        }
    }

    struct sigaction action {};
    action.sa_handler = requestStop;
    sigaction(SIGINT, &action, nullptr);
    sigaction(SIGTERM, &action, nullptr);
    std::signal(SIGPIPE, SIG_IGN);

    try {
        InstrumentModel model(options->config);
        PtyServer server(model, options->linkPath, log);
        std::printf("%s\n", server.devicePath().c_str());
        if (!options->linkPath.empty()) std::printf("%s\n", options->linkPath.c_str());
        std::fflush(stdout);
        server.run(stopRequested);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "travenor-sim: %s\n", e.what());
        return 1;
    }
    // A log that lost lines (a full disk) is no log to trust.
    if (log != nullptr && log != stderr && (std::ferror(log) != 0 || std::fclose(log) != 0)) {
        std::fprintf(stderr, "travenor-sim: cannot write log %s: %s\n", options->logPath.c_str(),
                     std::strerror(errno != 0 ? errno : EIO));
        return 1;
    }
    return 0;
}
