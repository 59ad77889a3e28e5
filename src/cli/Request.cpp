#include "cli/Request.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <algorithm>
#include <climits>
#include <map>
#include <set>
#include <vector>

#include "cli/Exit.h"
#include "cli/Terminal.h"
#include "formats/JobFile.h"
#include "platform/SafeFile.h"
#include "verdicts/AccuracyClass.h"

namespace travenor::cli {

namespace {

constexpr const char* DESCRIPTION =
    R"(The ratio test set's records and live readings from the command line.

%1
Formats (--format): table (what Save writes), csv and json (one row or object
per record: number, channel, primary_A, secondary_R_A, secondary_S_A,
secondary_T_A, ratio_error_percent, set_primary_A, rated_secondary_A,
measured_ratio_primary_A, status). list takes table or json; report takes
pdf (the default, needing --output), csv or json.

Exit codes:
  0  every record read (live: the readings asked for)
  1  any other failure, said in one line (a device that is missing, or that
     this account may not open, included)
  2  usage
  3  the download stopped short (k of n records; the k records are written);
     convert, report FILE: lines of the file held no record (the others are
     written)
  4  no instrument found
  5  report: at least one record failed its class (the verdicts are written)
  6  report: no record failed, but a CT lacks a record near a point of its
     class, or no record could be judged
  130  interrupted (a download writes the records read so far)

Examples:
  travenor-cli list
  travenor-cli list --format json
  travenor-cli download --format csv --output records.csv
  travenor-cli download --port 3 --output table.txt
  travenor-cli download --device /dev/ttyUSB0 --format json | jq length
  travenor-cli live --count 10 --format csv
  travenor-cli live --port 3 --format json --output readings.json
  travenor-cli convert saved.txt --format csv --output saved.csv
  travenor-cli convert - --format json < saved.txt
  travenor-cli report --class 0.5 --output report.pdf
  travenor-cli report records.csv --class 0.2S --format csv
  travenor-cli report saved.txt --class 0.5 --rated-primary 600 -o report.pdf
  travenor-cli report day.csv --job job.json -o report.pdf)";

// Each command, what it takes and what it does, as the help shows it.
struct CommandHelp {
    const char* name;
    const char* file;  // its file argument, or empty
    const char* what;  // lines of at most 60 characters
};
constexpr CommandHelp COMMAND_HELP[] = {
    {"list", "",
     "the port numbers 1 to 16, the device each stands for, and\nwhether it can be opened"},
    {"download", "",
     "finds the instrument (on --port or --device, else by\nscanning ports 1 to 16), reads "
     "every record and writes them"},
    {"live", "", "writes each live reading as one line, until interrupted or\n--count readings"},
    {"convert", "FILE",
     "reads a table saved by Save (or a csv or json export of\nthis program) and writes its "
     "records"},
    {"report", "[FILE]",
     "judges each CT's records (--job FILE, else one CT per set\nratio) and each record's ratio "
     "error against its class, of the\ndownload or of a saved table or export: a PDF test "
     "report\nto --output FILE, or with --format csv or json the records\nwith "
     "percent_of_rated, limit_percent, verdict and reason"},
};

// The commands as the general help lists them.
QString commandsText() {
    QString text = QStringLiteral("Commands:\n");
    for (const CommandHelp& c : COMMAND_HELP) {
        const QString head = QString::fromLatin1(c.name) +
                             (*c.file != 0 ? QLatin1Char(' ') + QLatin1String(c.file) : QString());
        text += QStringLiteral("  ") + head.leftJustified(15) +
                QString::fromLatin1(c.what).replace(
                    QLatin1Char('\n'), QStringLiteral("\n") + QString(17, QLatin1Char(' '))) +
                QLatin1Char('\n');
    }
    return text;
}

// The options of every command.
struct Options {
    QCommandLineOption port{{QStringLiteral("p"), QStringLiteral("port")},
                            QStringLiteral("the instrument is on port N (1 to 16)"),
                            QStringLiteral("N")};
    QCommandLineOption device{{QStringLiteral("d"), QStringLiteral("device")},
                              QStringLiteral("the instrument is on this device"),
                              QStringLiteral("PATH")};
    QCommandLineOption format{
        {QStringLiteral("f"), QStringLiteral("format")},
        QStringLiteral("table, csv or json (default table); report: pdf (default), csv or json"),
        QStringLiteral("FORMAT")};
    QCommandLineOption output{
        {QStringLiteral("o"), QStringLiteral("output")},
        QStringLiteral("write to FILE (replaced in one step) instead of standard output; - is "
                       "standard output"),
        QStringLiteral("FILE")};
    QCommandLineOption quiet{{QStringLiteral("q"), QStringLiteral("quiet")},
                             QStringLiteral("download: no progress on standard error")};
    QCommandLineOption force{
        QStringLiteral("force"),
        QStringLiteral("download, report: replace FILE even with a download that did not end "
                       "complete (else that goes to FILE's name with .partial)")};
    QCommandLineOption count{QStringLiteral("count"), QStringLiteral("live: stop after K readings"),
                             QStringLiteral("K")};
    QCommandLineOption accuracy{
        QStringLiteral("class"),
        QStringLiteral("report: the accuracy class: IEC 0.1, 0.2, 0.5, 1, 0.2S, 0.5S, 3, 5, "
                       "protection 5P, 5PR, 10P, 10PR (5P20 ...); IEEE 0.15, 0.15S, 0.3, 0.6, 1.2 "
                       "(a ratio screen)"),
        QStringLiteral("C")};
    QCommandLineOption rated{
        QStringLiteral("rated-primary"),
        QStringLiteral("report: the rated primary current in A (else each record's set primary)"),
        QStringLiteral("A")};
    QCommandLineOption factor{
        QStringLiteral("rating-factor"),
        QStringLiteral("report: the rating factor in percent: IEC 120 (default), 150 or 200; "
                       "IEEE 100 (default), 133, 150, 200, 300 or 400"),
        QStringLiteral("F")};
    QCommandLineOption job{
        QStringLiteral("job"),
        QStringLiteral("report: the job file (JSON): which records belong to which CT, its "
                       "class and ratings, and who tested what"),
        QStringLiteral("FILE")};
    QCommandLineOption band{
        QStringLiteral("point-band"),
        QStringLiteral("report: a record counts for a point of its class within PERCENT of the "
                       "point's value (default 10)"),
        QStringLiteral("PERCENT")};

    std::vector<const QCommandLineOption*> all() const {
        return {&port,  &device,   &format, &output, &quiet, &force,
                &count, &accuracy, &rated,  &factor, &job,   &band};
    }
    void addTo(QCommandLineParser& parser) const {
        parser.addHelpOption();
        parser.addVersionOption();
        for (const QCommandLineOption* option : all()) parser.addOption(*option);
    }
};

// The command's name, and the options that go with it.
struct CommandOptions {
    const char* name;
    Verb verb;
    std::vector<const QCommandLineOption*> options;
};

std::vector<CommandOptions> commandsOf(const Options& o) {
    return {
        {"list", Verb::List, {&o.format}},
        {"download",
         Verb::Download,
         {&o.port, &o.device, &o.format, &o.output, &o.quiet, &o.force}},
        {"live", Verb::Live, {&o.port, &o.device, &o.format, &o.output, &o.count}},
        {"convert", Verb::Convert, {&o.format, &o.output}},
        {"report",
         Verb::Report,
         {&o.port, &o.device, &o.format, &o.output, &o.quiet, &o.force, &o.accuracy, &o.rated,
          &o.factor, &o.job, &o.band}},
    };
}

// One command's help: its use, what it does, its options; empty for no command.
QString commandHelp(const QString& name, const Options& o) {
    const auto commands = commandsOf(o);
    const auto known = std::find_if(commands.begin(), commands.end(),
                                    [&](const CommandOptions& c) { return name == c.name; });
    const auto help = std::find_if(std::begin(COMMAND_HELP), std::end(COMMAND_HELP),
                                   [&](const CommandHelp& c) { return name == c.name; });
    if (known == commands.end() || help == std::end(COMMAND_HELP)) return {};
    QCommandLineParser parser;
    QString what = QString::fromLatin1(help->what);
    what[0] = what[0].toUpper();
    parser.setApplicationDescription(
        what + QStringLiteral(".\n\nExit codes and examples: travenor-cli --help."));
    parser.addPositionalArgument(name, QStringLiteral("the command"), name);
    if (*help->file != 0)
        parser.addPositionalArgument(
            QStringLiteral("FILE"),
            QStringLiteral("a table saved by Save, or a csv or json export; - is standard input"),
            QString::fromLatin1(help->file));
    parser.addHelpOption();
    for (const QCommandLineOption* option : known->options) parser.addOption(*option);
    return parser.helpText();
}

// Help and version reach standard output, or the program fails.
int answer(const std::string& text) {
    const std::string failure = writeStandardOutput(text);
    if (failure.empty()) return OK;
    sayWriteFailure(failure);
    return FAILED;
}

// An option's value as a whole number in [low, high].
std::optional<int> numberIn(const QString& text, int low, int high) {
    bool ok = false;
    const int value = text.toInt(&ok);
    if (!ok || value < low || value > high) return std::nullopt;
    return value;
}

// The report's options into the request; the exit code when they do not hold.
std::optional<int> readReportOptions(const QCommandLineParser& parser, const Options& o,
                                     Request& request) {
    JobDefaults& defaults = request.defaults;
    if (parser.isSet(o.accuracy)) {
        defaults.accuracy = accuracyClass(parser.value(o.accuracy).toStdString());
        if (defaults.accuracy == nullptr)
            return usage(classRefusal(parser.value(o.accuracy).toStdString()));
    } else if (!parser.isSet(o.job)) {
        return usage("report needs --class, or --job with a class for each CT");
    }
    if (request.format == ExportFormat::Table && !parser.isSet(o.output))
        return usage("a PDF report needs --output FILE (- for standard output)");
    if (parser.isSet(o.rated)) {
        const NumberRule rule = RATED_PRIMARY_RULE;
        defaults.ratedPrimary = numberIn(parser.value(o.rated), rule.least, rule.most);
        if (!defaults.ratedPrimary)
            return usage("--rated-primary takes amperes from " + std::to_string(rule.least) +
                         " to " + std::to_string(rule.most));
    }
    if (parser.isSet(o.factor)) {
        bool ok = false;
        defaults.ratingFactor = parser.value(o.factor).toInt(&ok);
        if (!ok || (defaults.accuracy != nullptr &&
                    !isRatingFactor(*defaults.accuracy, *defaults.ratingFactor)))
            return usage("--rating-factor takes " + ratingFactorsText(defaults.accuracy
                                                                          ? *defaults.accuracy
                                                                          : *accuracyClass("0.5")));
    }
    if (parser.isSet(o.band)) {
        const auto band = numberIn(parser.value(o.band), 0, 50);
        if (!band) return usage("--point-band takes a percent from 0 to 50");
        defaults.band = *band;
    }
    if (parser.isSet(o.job)) {
        std::string bytes;
        request.jobFile = parser.value(o.job).toStdString();
        const FileOutcome read = readRegularFile(request.jobFile, bytes, 1u << 20);
        if (!read.ok) {
            say("cannot read " + request.jobFile + ": " + read.reason);
            return FAILED;
        }
        JobRead parsed = readJob(bytes);
        if (!parsed.job) return usage(request.jobFile + ": " + parsed.error);
        request.job = std::move(parsed.job);
    }
    return std::nullopt;
}

}  // namespace

bool wantsPdf(const QStringList& arguments) {
    const Options options;
    QCommandLineParser parser;
    options.addTo(parser);
    if (!parser.parse(arguments)) return false;
    const QStringList positional = parser.positionalArguments();
    return !positional.isEmpty() && positional.front() == QLatin1String("report") &&
           (!parser.isSet(options.format) || parser.value(options.format) == QLatin1String("pdf"));
}

std::variant<Request, int> readRequest(const QStringList& arguments) {
    const Options o;
    QCommandLineParser parser;
    parser.setApplicationDescription(QString::fromUtf8(DESCRIPTION).arg(commandsText()));
    parser.addPositionalArgument(
        QStringLiteral("command"),
        QStringLiteral("list, download, live, convert FILE or report [FILE]"));
    o.addTo(parser);
    QStringList given = arguments;
    // Windows' own way to ask for help.
    std::replace(given.begin() + 1, given.end(), QStringLiteral("/?"), QStringLiteral("--help"));
    if (!parser.parse(given)) return usage(parser.errorText().toStdString());
    if (parser.isSet(QStringLiteral("help")) || parser.isSet(QStringLiteral("help-all"))) {
        // A command's own help where one is named: its use and its options.
        const QStringList named = parser.positionalArguments();
        QString help = named.isEmpty() ? parser.helpText() : commandHelp(named.front(), o);
        if (help.isEmpty()) return usage("unknown command '" + named.front().toStdString() + "'");
        // The program's name, not the path it was started from ("C:\\Program Files\\...").
        help.replace(QCoreApplication::arguments().constFirst(), QStringLiteral("travenor-cli"));
        return answer(help.toStdString());
    }
    if (parser.isSet(QStringLiteral("version")))
        return answer(std::string("travenor-cli ") + TRAVENOR_VERSION + "\n");
    const QStringList args = parser.positionalArguments();
    if (args.isEmpty())
        return usage("one command is needed: list, download, live, convert or report");
    const QString command = args.front();
    const auto commands = commandsOf(o);
    const auto known = std::find_if(commands.begin(), commands.end(), [&](const CommandOptions& c) {
        return command == QLatin1String(c.name);
    });
    if (known == commands.end()) return usage("unknown command '" + command.toStdString() + "'");
    Request request;
    request.verb = known->verb;
    const bool report = request.verb == Verb::Report;
    const bool convert = request.verb == Verb::Convert;
    if (report ? args.size() > 2 : args.size() != (convert ? 2 : 1))
        return usage(convert  ? std::string("convert takes one file")
                     : report ? std::string("report takes one file at most")
                              : command.toStdString() + " takes no further argument");
    if (args.size() == 2) request.file = args.at(1);
    for (const QCommandLineOption* option : o.all())
        if (parser.isSet(*option) &&
            std::find(known->options.begin(), known->options.end(), option) == known->options.end())
            return usage("--" + option->names().constLast().toStdString() + " does not go with " +
                         command.toStdString());

    const QString formatName = parser.isSet(o.format) ? parser.value(o.format)
                               : report               ? QStringLiteral("pdf")
                                                      : QStringLiteral("table");
    if (formatName == QLatin1String("csv") && request.verb != Verb::List) {
        request.format = ExportFormat::Csv;
    } else if (formatName == QLatin1String("json")) {
        request.format = ExportFormat::Json;
    } else if (formatName != QLatin1String(report ? "pdf" : "table")) {
        return usage("unknown format '" + formatName.toStdString() + "' for " +
                     command.toStdString());
    }
    if (parser.isSet(o.port)) {
        const auto port = numberIn(parser.value(o.port), 1, 16);
        if (!port) return usage("--port takes a number from 1 to 16");
        request.port = *port;
    }
    if (parser.isSet(o.port) && parser.isSet(o.device))
        return usage("--port and --device do not go together");
    request.device = parser.value(o.device);
    if (parser.isSet(o.device) && request.device.isEmpty())
        return usage("--device takes a device, not an empty name");
    if (parser.isSet(o.count)) {
        const auto count = numberIn(parser.value(o.count), 1, INT_MAX);
        if (!count) return usage("--count takes a number from 1 up");
        request.count = *count;
    }
    request.output = parser.value(o.output);
    request.quiet = parser.isSet(o.quiet);
    request.force = parser.isSet(o.force);
    if (report)
        if (const auto failed = readReportOptions(parser, o, request)) return *failed;
    return request;
}

}  // namespace travenor::cli
